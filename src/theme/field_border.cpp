/*
 * Strokes an input field's outline as one closed path of four straight edges and four quarter
 * arcs, each corner with its own radius, and restores the painter's state afterwards.
 */
#include "theme/field_border.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

void FieldBorder::paint(QPainter& painter, const QRectF& rect, double, double, double) const {
    // A width of zero or less, or a fully transparent colour, draws nothing.
    if (m_side.width <= 0 || m_side.color.alpha() == 0) {
        return;
    }
    // The stroke lies inside the rectangle so that a 2-wide focus line is not clipped.
    const double inset = m_side.width / 2;
    const QRectF r = rect.adjusted(inset, inset, -inset, -inset);
    // Each radius is kept between 0 and half the shorter side, so opposite arcs cannot overlap: a
    // 40 by 20 rectangle with width 2 insets to 38 by 18, and a radius of 12 becomes 9.
    const auto clampRadius = [&r](double radius) {
        return std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    };
    const double tl = clampRadius(m_radii[0]), tr = clampRadius(m_radii[1]);
    const double br = clampRadius(m_radii[2]), bl = clampRadius(m_radii[3]);
    QPainterPath path;
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(m_side.color, m_side.width));
    painter.drawPath(path);
    painter.restore();
}
