/*
 * Computes where the dashboard's painted charts fall on a canvas, without drawing anything.
 * chartCurves splits the interleaved values into two series and scales both by chartScale of the
 * whole list. chartPoints places each series on the canvas, and chartSegments turns those points
 * into cubic segments. donutArcs lays the fractions around a circle, and the distribution helpers
 * give each slice its text and colour. No state is shared, so the functions can be called in any
 * order.
 */
#include "dashboard_model/dashboard_chart_geometry.h"

#include <algorithm>
#include <numbers>

QList<double> chartGridLines(double height) {
    QList<double> lines;
    // For a height of 200 the lines fall at 40, 80, 120 and 160; the top and bottom edges get
    // none.
    for (int i = 1; i <= 4; ++i) {
        lines.append(height * i / 5);
    }
    return lines;
}

double chartScale(const QList<double>& values) {
    // Starting at 1 keeps the divisor positive, so all-zero values never divide by zero; values
    // {0.2, 0.5} give scale 1 and sit low rather than filling the height.
    double scale = 1;
    for (const double value : values) {
        scale = std::max(scale, value);
    }
    return scale;
}

QList<QPointF> chartPoints(const QList<double>& values, QSizeF size, double scale) {
    QList<QPointF> points;
    const qsizetype n = values.size();
    // x divides by n − 1, so a single value would divide by zero.
    if (n < 2) {
        return points;
    }
    const double w = size.width();
    const double h = size.height();
    points.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        // Values {0, 5, 10} on 300×100 with scale 10 give x = 0, 150, 300 and y = 95, 52, 9.
        points.append(
            QPointF(double(i) * w / double(n - 1), h - (values[i] / scale) * h * 0.86 - 5));
    }
    return points;
}

QList<ChartSegment> chartSegments(const QList<QPointF>& points) {
    QList<ChartSegment> segments;
    // Each segment ends at points[i], so the path starts at points[0]; (0,95)→(150,52) gets
    // controls (75,95) and (75,52), flat at both ends.
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPointF& from = points[i - 1];
        const QPointF& to = points[i];
        const double middle = (from.x() + to.x()) / 2;
        segments.append({QPointF(middle, from.y()), QPointF(middle, to.y()), to});
    }
    return segments;
}

ChartCurves chartCurves(const QList<double>& interleaved, QSizeF size) {
    QList<double> first;
    QList<double> second;
    for (qsizetype i = 0; i < interleaved.size(); ++i) {
        (i % 2 == 0 ? first : second).append(interleaved[i]);
    }
    // The scale is taken over both series together, so the two curves share one vertical axis.
    const double scale = chartScale(interleaved);
    return {chartPoints(first, size, scale), chartPoints(second, size, scale)};
}

QList<ArcSpan> donutArcs(const QList<double>& fractions) {
    QList<ArcSpan> arcs;
    double start = -std::numbers::pi / 2;
    for (qsizetype i = 0; i < fractions.size(); ++i) {
        // A skipped entry does not advance `start`, and `entry` keeps the original index; {0.5, 0,
        // 0.25} gives (−π/2, π, 0) and (π/2, π/2, 2).
        if (fractions[i] <= 0) {
            continue;
        }
        const double sweep = 2 * std::numbers::pi * fractions[i];
        // Fractions are not normalised: a sum below 1 leaves a gap before the top.
        arcs.append({start, sweep, int(i)});
        start += sweep;
    }
    return arcs;
}

QString distributionPercent(qint64 count, qint64 total) {
    if (total == 0) {
        return QStringLiteral("0.0%");
    }
    // 2 of 3 gives 66.666… and prints "66.7%".
    return QString::number(double(count) * 100.0 / double(total), 'f', 1) + QLatin1Char('%');
}

QColor distributionColor(int index, const QColor& primary, const QColor& error) {
    // Index 7 wraps to 1; a negative index gives a negative remainder and lands on the default.
    switch (index % 6) {
    case 0:
        return primary;
    case 1:
        return QColor::fromRgba(0xFF34C759);
    case 2:
        return QColor::fromRgba(0xFFFF9500);
    case 3:
        return QColor::fromRgba(0xFFAF52DE);
    case 4:
        return error;
    default:
        return QColor::fromRgba(0xFF8E8E93);
    }
}
