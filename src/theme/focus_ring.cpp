/*
 * Draws the keyboard focus ring as an antialiased 2-wide stroke with no fill, either along a given
 * path or inside a rectangle with continuous corners.
 */
#include "theme/focus_ring.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"

#include <QPainter>
#include <QPen>

QColor focusRingColor() {
    return withOpacity(activeTokens().primary, 0.75);
}

void paintFocusRing(QPainter& painter, const QPainterPath& outline, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, kFocusRingWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
    painter.restore();
}

void paintFocusRing(QPainter& painter, const QRectF& rect, double radius, const QColor& color) {
    // Insetting by half the width, 1, puts the stroke's outer edge on the rectangle's edge.
    const double half = kFocusRingWidth / 2;
    paintFocusRing(painter, FluentTokens::shape(rect.adjusted(half, half, -half, -half), radius),
                   color);
}
