#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// The keyboard focus ring: the edge of a focused field (the brand colour at 75 %), 2 wide.
// Painted controls draw it with paintFocusRing; the style sheet gives the standard ones the same.
QColor focusRingColor();
constexpr double kFocusRingWidth = 2.0;
// Strokes the ring along `rect`, inside it, with continuous corners of `radius`.
void paintFocusRing(QPainter& painter, const QRectF& rect, double radius,
                    const QColor& color = focusRingColor());
// Strokes the ring along `outline` (its centre line).
void paintFocusRing(QPainter& painter, const QPainterPath& outline,
                    const QColor& color = focusRingColor());
