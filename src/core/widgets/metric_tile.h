#pragma once

#include "app/theme/icon_fonts.h"

#include <QColor>
#include <QFrame>
#include <QString>

#include <optional>

class ElidedLabel;

// A fixed-width card with a label (at most two lines) above a large value (one line).
class MetricTile : public QFrame {
    Q_OBJECT
public:
    MetricTile(const QString& label, const QString& value,
               std::optional<IconGlyph> icon = std::nullopt,
               std::optional<QColor> color = std::nullopt, int width = 220,
               QWidget* parent = nullptr);

    ElidedLabel* labelView() const { return m_label; }
    ElidedLabel* valueView() const { return m_value; }

private:
    ElidedLabel* m_label = nullptr;
    ElidedLabel* m_value = nullptr;
};
