/*
 * Tests the geometry behind the dashboard chart and donut on a 300×200 canvas, namely grid lines,
 * value-to-point mapping, the curve segments joining points, splitting interleaved series into two
 * curves, donut arcs, and percentage text and colours. Points spread evenly across the width, and
 * a value v on scale s lands at y = h − v / s × 0.86h − 5. For example, v = 5 on scale 10 gives
 * 200 − 86 − 5 = 109.
 */
#include "dashboard_model/dashboard_chart_geometry.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

const QSizeF kCanvas(300, 200);

} // namespace

TEST(DashboardChartGeometry, PointsOfOneCurve) {
    // The lines fall at each fifth of the height, edges excluded.
    EXPECT_EQ(chartGridLines(200), (QList<double>{40, 80, 120, 160}));
    const struct {
        QList<double> values;
        QList<QPointF> points;
    } cases[] = {
        {{}, {}},
        {{7}, {}},
        // Zeros lie 5 above the bottom; the scale is at least 1.
        {{0, 0}, {QPointF(0, 195), QPointF(300, 195)}},
        // The largest value sits at 0.14 × h − 5.
        {{5, 10}, {QPointF(0, 200 - 0.5 * 172 - 5), QPointF(300, 23)}},
        // Below the zero line, on a scale of 1.
        {{-1, 0, 1}, {QPointF(0, 200 + 172 - 5), QPointF(150, 195), QPointF(300, 23)}},
        {{0.5, -2}, {QPointF(0, 200 - 86 - 5), QPointF(300, 200 + 344 - 5)}},
    };
    for (const auto& c : cases) {
        // A single value gives no points. chartScale gives 10 for {5, 10} but 1 for {0.5, −2},
        // because only the largest value counts and the scale never drops under 1. So −2 plots at
        // 200 + 344 − 5 = 539, below the canvas.
        const QList<QPointF> points = chartPoints(c.values, kCanvas, chartScale(c.values));
        ASSERT_EQ(points.size(), c.points.size());
        for (qsizetype i = 0; i < points.size(); ++i) {
            EXPECT_DOUBLE_EQ(points[i].x(), c.points[i].x());
            EXPECT_DOUBLE_EQ(points[i].y(), c.points[i].y());
        }
    }
}

TEST(DashboardChartGeometry, SegmentsAreFlatAtEveryPoint) {
    const QList<ChartSegment> segments =
        chartSegments({QPointF(0, 100), QPointF(100, 20), QPointF(300, 60)});
    EXPECT_EQ(segments,
              (QList<ChartSegment>{{QPointF(50, 100), QPointF(50, 20), QPointF(100, 20)},
                                   {QPointF(200, 20), QPointF(200, 60), QPointF(300, 60)}}));
}

TEST(DashboardChartGeometry, EachSeriesIsACurveThroughItsOwnValues) {
    // Disbursed 10, 20, 40 and collected 0, 40, 20, interleaved as the chart receives them.
    const ChartCurves curves = chartCurves({10, 0, 20, 40, 40, 20}, kCanvas);
    // Both series share one scale, the largest value over both (40), so y(40) = 23. Each series of
    // three values spreads over x = 0, 150 and 300.
    const auto y = [](double value) { return 200 - value / 40 * 172 - 5; };
    ASSERT_EQ(curves.first.size(), 3);
    ASSERT_EQ(curves.second.size(), 3);
    const double xs[] = {0, 150, 300};
    const double first[] = {10, 20, 40};
    const double second[] = {0, 40, 20};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(curves.first[i].x(), xs[i]);
        EXPECT_DOUBLE_EQ(curves.first[i].y(), y(first[i]));
        EXPECT_DOUBLE_EQ(curves.second[i].x(), xs[i]);
        EXPECT_DOUBLE_EQ(curves.second[i].y(), y(second[i]));
    }
    // One trend point gives each series a single value: nothing to join.
    const ChartCurves single = chartCurves({5, 9}, kCanvas);
    EXPECT_TRUE(single.first.isEmpty());
    EXPECT_TRUE(single.second.isEmpty());
    EXPECT_TRUE(chartCurves({}, kCanvas).first.isEmpty());
}

TEST(DashboardChartGeometry, DonutArcsCloseTheCircleFromTheTop) {
    // Zero and negative entries draw no arc but keep their index in entry. Arcs start at −π/2, and
    // each sweeps its share of 2π (1/3 gives 2π/3). The two kept shares sum to 1, so the last arc
    // ends at 3π/2, a full turn later.
    const QList<ArcSpan> arcs = donutArcs({1.0 / 3, 0, 2.0 / 3, -1});
    ASSERT_EQ(arcs.size(), 2);
    EXPECT_DOUBLE_EQ(arcs[0].start, -std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(arcs[0].sweep, 2 * std::numbers::pi / 3);
    EXPECT_EQ(arcs[0].entry, 0);
    EXPECT_DOUBLE_EQ(arcs[1].start, arcs[0].start + arcs[0].sweep);
    EXPECT_EQ(arcs[1].entry, 2);
    EXPECT_NEAR(arcs[1].start + arcs[1].sweep, 1.5 * std::numbers::pi, 1e-12);
    EXPECT_TRUE(donutArcs({}).isEmpty());
}

TEST(DashboardChartGeometry, PercentagesAndPalette) {
    const struct {
        qint64 count;
        qint64 total;
        const char* text;
    } cases[] = {
        {1, 3, "33.3%"}, {2, 3, "66.7%"}, {1, 1, "100.0%"}, {1, 8, "12.5%"}, {0, 0, "0.0%"}};
    for (const auto& c : cases) {
        EXPECT_EQ(distributionPercent(c.count, c.total), QString::fromUtf8(c.text));
    }
    const QColor primary(0x11, 0x22, 0x33);
    const QColor error(0xEE, 0x00, 0x00);
    const QList<QColor> palette{primary,
                                QColor::fromRgba(0xFF34C759),
                                QColor::fromRgba(0xFFFF9500),
                                QColor::fromRgba(0xFFAF52DE),
                                error,
                                QColor::fromRgba(0xFF8E8E93),
                                primary};
    for (int i = 0; i < palette.size(); ++i) {
        // The colours cycle every six indices, with index 4 taking the error colour passed in and
        // index 6 coming back to primary.
        EXPECT_EQ(distributionColor(i, primary, error), palette[i]) << i;
    }
}
