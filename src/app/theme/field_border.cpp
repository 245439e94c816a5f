/*
 * Builds and paints the outline of a field: one border side (colour and width) plus four corner
 * radii, ordered top-left, top-right, bottom-right, bottom-left. copyWith, scale and the lerp
 * functions each return a new border and never change the one they are called on, so two states
 * can be blended by t. paint strokes a rounded-rectangle path inside the given rectangle.
 */
#include "app/theme/field_border.h"

#include "app/theme/design_tokens.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

FieldBorder FieldBorder::copyWith(std::optional<BorderSide> side) const {
    // An empty optional keeps the current side; the radii are always kept.
    return FieldBorder(side.value_or(m_side), m_radii);
}

FieldBorder FieldBorder::scale(double t) const {
    Radii radii = m_radii;
    for (double& r : radii) {
        r *= t;
    }
    // Width and every radius are multiplied by t while the colour stays; t = 0.5 turns a 2-wide
    // border with radius 8 into a 1-wide border with radius 4.
    return FieldBorder(BorderSide{m_side.color, m_side.width * t}, radii);
}

FieldBorder FieldBorder::lerp(const FieldBorder& a, const FieldBorder& b, double t) {
    Radii radii{};
    for (size_t i = 0; i < radii.size(); ++i) {
        // Linear for each corner and not clamped, so t outside 0..1 extrapolates: radii 4 and 8 at
        // t = 1.5 give 10.
        radii[i] = a.m_radii[i] + (b.m_radii[i] - a.m_radii[i]) * t;
    }
    const BorderSide side{blend(a.m_side.color, b.m_side.color, t),
                          a.m_side.width + (b.m_side.width - a.m_side.width) * t};
    return FieldBorder(side, radii);
}

FieldBorder FieldBorder::lerpFrom(const FieldBorder& other, double t) const {
    // Blends from `other` towards this border: t = 0 gives `other` and t = 1 gives this one.
    return lerp(other, *this, t);
}

FieldBorder FieldBorder::lerpTo(const FieldBorder& other, double t) const {
    return lerp(*this, other, t);
}

void FieldBorder::paint(QPainter& painter, const QRectF& rect, double, double, double) const {
    if (m_side.width <= 0 || m_side.color.alpha() == 0) {
        return;
    }
    // The stroke lies inside the rectangle so that a 2-wide focus line is not clipped.
    const double inset = m_side.width / 2;
    const QRectF r = rect.adjusted(inset, inset, -inset, -inset);
    // Caps each radius at half the shorter side so that arcs never overlap; on a 40×20 rectangle
    // (after the inset) a radius of 12 becomes 10, and a negative radius becomes 0.
    const auto clampRadius = [&r](double radius) {
        return std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    };
    const double tl = clampRadius(m_radii[0]), tr = clampRadius(m_radii[1]);
    const double br = clampRadius(m_radii[2]), bl = clampRadius(m_radii[3]);
    QPainterPath path;
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    // Every arc has a negative sweep, which runs clockwise on screen: top-right goes from 90° to
    // 0°, bottom-right from 0° to -90°, and so on, so each arc begins where the line before it
    // ended.
    path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    // Saving and restoring leaves the caller's pen, brush and render hints as they were after the
    // stroke.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(m_side.color, m_side.width));
    painter.drawPath(path);
    painter.restore();
}
