#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

// The geometry of the dashboard's painted charts, apart from any painter: where the grid lines,
// the curve points and the donut's arcs fall on a canvas of a given size.

// The heights of the four grid lines: h × i / 5 for i = 1 … 4.
QList<double> chartGridLines(double height);
// The largest value, at least 1: every point of a chart is scaled by it.
double chartScale(const QList<double>& values);
// The points of one curve: x spread evenly from 0 to the width, y = h − value / scale × h × 0.86
// − 5. Fewer than two values give no points.
QList<QPointF> chartPoints(const QList<double>& values, QSizeF size, double scale);

// One cubic segment of a curve, from the previous point to `end`: both control points at the
// horizontal middle, the first at the previous point's height and the second at the end's.
struct ChartSegment {
    QPointF control1;
    QPointF control2;
    QPointF end;
    bool operator==(const ChartSegment&) const = default;
};
QList<ChartSegment> chartSegments(const QList<QPointF>& points);

// A chart's values hold two series interleaved (the first at even positions, the second at odd
// ones). Each series is drawn as a curve of its own through its own values, both on the scale of
// the largest value of either; a series of fewer than two values has no curve.
struct ChartCurves {
    QList<QPointF> first;
    QList<QPointF> second;
};
ChartCurves chartCurves(const QList<double>& interleaved, QSizeF size);

// One arc of the donut, in radians on the screen (y down, so angles grow clockwise), starting at
// the top (−π/2).
struct ArcSpan {
    double start = 0;
    double sweep = 0;
    // The entry the arc stands for.
    int entry = 0;
};
// The arcs of the fractions in order; a fraction of 0 or less takes no room.
QList<ArcSpan> donutArcs(const QList<double>& fractions);

// count × 100 / total with one decimal and a point: "33.3%".
QString distributionPercent(qint64 count, qint64 total);
// The colour of distribution entry i: primary, green, orange, purple, error, grey, then again.
QColor distributionColor(int index, const QColor& primary, const QColor& error);
