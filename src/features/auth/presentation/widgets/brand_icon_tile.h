#pragma once

#include "theme/icon_fonts.h"

#include <QWidget>

// A square tile in the soft tint of the brand colour with an icon in that colour at its centre;
// it follows the brand and the brightness on every paint.
class BrandIconTile : public QWidget {
public:
    BrandIconTile(const IconGlyph& icon, int size, double radius, int iconSize,
                  QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    IconGlyph m_icon;
    double m_radius;
    int m_iconSize;
};
