#pragma once

#include "theme/icon_fonts.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

class IconView;

// A page title with its icon (size 32, the theme's primary colour unless given), a subtitle and
// one action at the end.
class PageTitleRow : public QWidget {
    Q_OBJECT
public:
    PageTitleRow(IconGlyph icon, const QString& title, const QString& subtitle,
                 std::optional<QColor> color = std::nullopt, QWidget* action = nullptr,
                 QWidget* parent = nullptr);

    IconView* iconView() const { return m_icon; }

private:
    IconView* m_icon = nullptr;
};
