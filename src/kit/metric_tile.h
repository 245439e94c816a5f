#pragma once

#include "theme/icon_fonts.h"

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
    // The value as shown; it changes only through setValue, so that the card always fits it.
    const ElidedLabel* valueView() const { return m_value; }
    // Shows a value whole: the card grows past its width when the value needs it (a large sum)
    // and comes back to it when the value is short again.
    void setValue(const QString& value);

private:
    int m_width = 0;
    int m_iconSpace = 0;
    ElidedLabel* m_label = nullptr;
    ElidedLabel* m_value = nullptr;
};
