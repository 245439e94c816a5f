/*
 * Paints a fixed-size square tile: a rounded shape filled with a soft tint of the current brand
 * primary, and the icon centred on it in the full primary colour. Both colours are read at paint
 * time, so the next repaint shows a brand or brightness change.
 */
#include "features/auth/presentation/widgets/brand_icon_tile.h"

#include "theme/app_theme.h"
#include "theme/brand.h"
#include "theme/design_tokens.h"

#include <QPainter>

BrandIconTile::BrandIconTile(const IconGlyph& icon, int size, double radius, int iconSize,
                             QWidget* parent)
    : QWidget(parent), m_icon(icon), m_radius(radius), m_iconSize(iconSize) {
    setFixedSize(size, size);
}

void BrandIconTile::paintEvent(QPaintEvent*) {
    const QColor primary = brandPalette().value()->primary;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(FluentTokens::shape(QRectF(rect()), m_radius),
                     AppPalette::soft(primary, activeTokens().dark));
    // Centres the icon on both axes, since the tile is square: a 48 tile with a 24 icon gives an
    // inset of 12.
    const double inset = (width() - m_iconSize) / 2.0;
    painter.drawPixmap(QPointF(inset, inset),
                       iconPixmap(m_icon, m_iconSize, primary, devicePixelRatioF()));
}
