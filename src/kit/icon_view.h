#pragma once

#include "theme/icon_fonts.h"

#include <QColor>
#include <QWidget>

#include <optional>

// One icon glyph drawn at a size in a colour (the theme's primary colour when none).
class IconView : public QWidget {
    Q_OBJECT
public:
    IconView(IconGlyph glyph, int size, std::optional<QColor> color = std::nullopt,
             QWidget* parent = nullptr);

    void setGlyph(IconGlyph glyph);
    void setColor(std::optional<QColor> color);
    QColor shownColor() const;
    const IconGlyph& glyph() const { return m_glyph; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    IconGlyph m_glyph;
    int m_size;
    std::optional<QColor> m_color;
};
