/*
 * Paints the dashboard's charts. `ChartPanel` is a two-series curve chart with a legend and axis
 * labels. `DistributionPanel` is a donut with a scrolling legend. The geometry comes from
 * `chartGridLines`, `chartCurves`, `chartSegments` and `donutArcs`, and this file turns it into
 * lines, paths, gradient fills and arcs. Each setter compares against its stored values and
 * repaints only on a change. `DistributionPanel` rebuilds its legend rows on every `setEntries`
 * and flips a stacked widget between an empty notice and the donut.
 */
#include "features/dashboard/presentation/dashboard_charts.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "kit/elided_label.h"
#include "kit/kit_text.h"
#include "kit/transparent_scroll.h"
#include "dashboard_model/dashboard_chart_geometry.h"
#include "features/dashboard/presentation/dashboard_panels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <numbers>

namespace {

// A fixed colour for the grid lines that does not follow theme changes.
const QColor kGridColor = QColor::fromRgba(0xFFE5E5EA);

// The path starts at the first point, so the list must not be empty; `paintCurve` guarantees at
// least two points.
QPainterPath curvePath(const QList<QPointF>& points) {
    QPainterPath path(points.first());
    for (const ChartSegment& segment : chartSegments(points)) {
        path.cubicTo(segment.control1, segment.control2, segment.end);
    }
    return path;
}

// The fill area follows the curve, then closes down to the bottom-right and bottom-left corners.
// Its vertical gradient runs from 18% opacity at the top to 1% at the bottom, under a 3 px
// round-capped line.
void paintCurve(QPainter& painter, const QList<QPointF>& points, const QColor& color, double w,
                double h) {
    if (points.size() < 2) {
        return;
    }
    const QPainterPath curve = curvePath(points);
    QPainterPath area = curve;
    area.lineTo(w, h);
    area.lineTo(0, h);
    area.closeSubpath();
    QLinearGradient fill(0, 0, 0, h);
    fill.setColorAt(0, withOpacity(color, 0.18));
    fill.setColorAt(1, withOpacity(color, 0.01));
    painter.fillPath(area, fill);
    QPen line(color, 3);
    line.setCapStyle(Qt::RoundCap);
    painter.strokePath(curve, line);
}

// One row of axis labels, each centred in an equal share of the width and fading out at the
// edges of its share when it does not fit.
class AxisLabels : public QWidget {
public:
    explicit AxisLabels(QWidget* parent) : QWidget(parent) {
        QFont small = font();
        small.setPixelSize(11);
        setFont(small);
        setFixedHeight(fontMetrics().height() + 4);
    }
    // Repaints only when the list differs from the stored one.
    void setLabels(const QStringList& labels) {
        if (labels != m_labels) {
            m_labels = labels;
            update();
        }
    }
    const QStringList& labels() const { return m_labels; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (m_labels.isEmpty()) {
            return;
        }
        QPainter painter(this);
        const QColor ink = activeTokens().muted;
        // Each label gets an equal cell. For example, a 300 px row with 12 labels gives 25 px
        // cells. A label wider than its cell is drawn left-aligned, clipped to the cell, and fades
        // over the cell's last 20%.
        const double cell = double(width()) / double(m_labels.size());
        for (qsizetype i = 0; i < m_labels.size(); ++i) {
            const QRectF box(cell * double(i), 0, cell, height());
            const double textWidth = fontMetrics().horizontalAdvance(m_labels[i]);
            if (textWidth <= cell) {
                painter.setPen(ink);
                painter.drawText(box, Qt::AlignCenter, m_labels[i]);
                continue;
            }
            QLinearGradient fade(box.left(), 0, box.right(), 0);
            fade.setColorAt(0, ink);
            fade.setColorAt(0.8, ink);
            fade.setColorAt(1, withOpacity(ink, 0));
            painter.save();
            painter.setClipRect(box);
            painter.setPen(QPen(QBrush(fade), 1));
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, m_labels[i]);
            painter.restore();
        }
    }

private:
    QStringList m_labels;
};

} // namespace

DashboardChartPainter::DashboardChartPainter(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dashboard-chart"));
    setFixedHeight(190);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DashboardChartPainter::setValues(const QList<double>& values, QColor lineColor,
                                      QColor baseColor) {
    // Skips the repaint when the values and both colours are unchanged.
    if (values == m_values && lineColor == m_line && baseColor == m_base) {
        return;
    }
    m_values = values;
    m_line = lineColor;
    m_base = baseColor;
    update();
}

void DashboardChartPainter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = height();
    painter.setPen(QPen(kGridColor, 1));
    // The grid lines are drawn first so the curves and their fills lie over them.
    for (const double y : chartGridLines(h)) {
        painter.drawLine(QPointF(0, y), QPointF(w, y));
    }
    const ChartCurves curves = chartCurves(m_values, QSizeF(w, h));
    // With no curve points, only the grid is painted, and the baseline is left out too.
    if (curves.first.isEmpty() && curves.second.isEmpty()) {
        return;
    }
    // The second series first, so the first one's line stays on top where they meet.
    paintCurve(painter, curves.second, m_base, w, h);
    paintCurve(painter, curves.first, m_line, w, h);
    // The baseline sits 4 px above the bottom edge, in the second series' colour.
    painter.setPen(QPen(m_base, 2));
    painter.drawLine(QPointF(0, h - 4), QPointF(w, h - 4));
}

// A legend entry: a 9-unit dot and its label.
class ChartPanel::Legend : public QWidget {
public:
    Legend(const QString& label, QWidget* parent) : QWidget(parent), m_label(label) {
        QFont small = font();
        small.setPixelSize(12);
        setFont(small);
        // The width is 9 for the dot, 6 for the gap, the text's advance, and 2 spare pixels. The
        // text is drawn from x=15 so it starts right after the dot and the gap.
        setFixedSize(9 + 6 + fontMetrics().horizontalAdvance(label) + 2,
                     fontMetrics().height() + 2);
    }
    void setColor(const QColor& color) {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(QRectF(0, (height() - 9) / 2.0, 9, 9));
        painter.setPen(activeTokens().ink2);
        painter.drawText(QRect(15, 0, width() - 15, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         m_label);
    }

private:
    QString m_label;
    QColor m_color;
};

ChartPanel::ChartPanel(const QString& title, const QString& firstLabel, const QString& secondLabel,
                       QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_title = kitLabel(title, 16, 700, activeTokens().ink, Qt::AlignLeft | Qt::AlignVCenter,
                       std::nullopt, this);
    m_title->setObjectName(QStringLiteral("dashboard-chart-title"));
    column->addWidget(m_title);
    auto* legend = new QHBoxLayout();
    legend->setSpacing(18);
    legend->addStretch(1);
    m_first = new Legend(firstLabel, this);
    m_second = new Legend(secondLabel, this);
    legend->addWidget(m_first);
    legend->addWidget(m_second);
    legend->addStretch(1);
    column->addLayout(legend);
    m_chart = new DashboardChartPainter(this);
    column->addWidget(m_chart);
    auto* labels = new AxisLabels(this);
    labels->setObjectName(QStringLiteral("dashboard-chart-labels"));
    // Stored as a plain widget pointer. The constructor only ever puts an `AxisLabels` here, which
    // is what the casts in `setData` and `labels` rely on.
    m_labels = labels;
    column->addWidget(m_labels);
}

// The legend dots and the curves get the same two colours, so each series matches its legend
// entry.
void ChartPanel::setData(const QList<double>& values, const QStringList& labels, QColor firstColor,
                         QColor secondColor) {
    m_first->setColor(firstColor);
    m_second->setColor(secondColor);
    m_chart->setValues(values, firstColor, secondColor);
    static_cast<AxisLabels*>(m_labels)->setLabels(labels);
}

QStringList ChartPanel::labels() const {
    return static_cast<const AxisLabels*>(m_labels)->labels();
}

DashboardDonutPainter::DashboardDonutPainter(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dashboard-donut"));
    setFixedSize(120, 120);
}

void DashboardDonutPainter::setSegments(const QList<DonutSegment>& segments, QColor track,
                                        qint64 total) {
    if (segments == m_segments && track == m_track && total == m_total) {
        return;
    }
    m_segments = segments;
    m_track = track;
    m_total = total;
    update();
}

void DashboardDonutPainter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c(width() / 2.0, height() / 2.0);
    // In the 120×120 widget r is 52. With a 14 px pen, the ring then spans 45 to 59 px from the
    // centre and stays inside the widget.
    const double r = std::min(width(), height()) / 2.0 - 8;
    const QRectF circle(c.x() - r, c.y() - r, 2 * r, 2 * r);
    QPen track(withOpacity(m_track, 0.10), 14);
    track.setCapStyle(Qt::RoundCap);
    painter.setPen(track);
    painter.drawEllipse(circle);
    QList<double> fractions;
    for (const DonutSegment& segment : m_segments) {
        fractions.append(segment.fraction);
    }
    // `drawArc` takes sixteenths of a degree, counted counter-clockwise from three o'clock. For
    // example, a sweep of π/2 becomes -1440 once negated.
    constexpr double sixteenthsPerRadian = 180.0 / std::numbers::pi * 16;
    for (const ArcSpan& arc : donutArcs(fractions)) {
        // `arc.entry` indexes `m_segments`, which works because `fractions` was built from that
        // same list in the same order.
        QPen pen(m_segments[arc.entry].color, 14);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        // The painter's angles run counter-clockwise; the arcs run clockwise on the screen.
        painter.drawArc(circle, int(std::lround(-arc.start * sixteenthsPerRadian)),
                        int(std::lround(-arc.sweep * sixteenthsPerRadian)));
    }
    const ThemeTokens& t = activeTokens();
    QFont big = font();
    big.setPixelSize(22);
    big.setWeight(QFont::Bold);
    painter.setFont(big);
    painter.setPen(t.ink);
    // The total is drawn just above the centre, and the word "total" just below it.
    painter.drawText(QRectF(0, c.y() - 22, width(), 26), Qt::AlignCenter, QString::number(m_total));
    QFont small = font();
    small.setPixelSize(11);
    painter.setFont(small);
    painter.setPen(t.muted);
    painter.drawText(QRectF(0, c.y() + 4, width(), 16), Qt::AlignCenter, QStringLiteral("total"));
}

DistributionPanel::DistributionPanel(const QString& title, IconGlyph icon, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    m_header = new PanelHeader(icon, title, this);
    column->addWidget(m_header);
    // Page 0 is the empty notice and page 1 is the donut with its legend. `showsEmpty` and
    // `setEntries` both rely on this order.
    m_body = new QStackedWidget(this);
    m_empty = new PanelEmpty(icon, QStringLiteral("Sem dados para apresentar."));
    m_body->addWidget(m_empty);
    auto* filled = new QWidget();
    auto* row = new QHBoxLayout(filled);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(18);
    m_donut = new DashboardDonutPainter(filled);
    row->addWidget(m_donut, 0, Qt::AlignVCenter);
    m_legend = new QWidget();
    m_legendRows = new QVBoxLayout(m_legend);
    m_legendRows->setContentsMargins(0, 0, 4, 0);
    // The list is at least as high as its rows: beyond the panel it scrolls.
    m_legendRows->setSizeConstraint(QLayout::SetMinimumSize);
    m_legendRows->setSpacing(10);
    row->addWidget(transparentScroll(m_legend, filled), 1);
    m_body->addWidget(filled);
    column->addWidget(m_body, 1);
    // Starts in the empty state, with its subtitle and an empty donut.
    setEntries({});
}

void DistributionPanel::setEntries(const QList<DistributionEntry>& entries) {
    const ThemeTokens& t = activeTokens();
    const QColor primary = t.scheme.primary;
    // The total is the sum of all counts. For example, counts 3 and 1 give a total of 4, segment
    // fractions of 0.75 and 0.25, and the subtitle "4 no total".
    qint64 total = 0;
    for (const DistributionEntry& entry : entries) {
        total += entry.count;
    }
    m_header->setSubtitle(total > 0 ? QString::number(total) + QStringLiteral(" no total")
                                    : QStringLiteral("Sem dados no período"));
    m_header->setColor(primary);
    // Removes every old row and the trailing stretch item. A stretch item has no widget, so it is
    // deleted through `delete item` alone.
    while (QLayoutItem* item = m_legendRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QList<DonutSegment> segments;
    // When the total is not above 0, no rows or segments are made, which also avoids dividing by
    // zero.
    for (qsizetype i = 0; i < entries.size() && total > 0; ++i) {
        const QColor color = distributionColor(int(i), primary, t.scheme.error);
        segments.append({double(entries[i].count) / double(total), color});
        auto* line = new FixedRow(20, m_legend);
        line->setObjectName(QStringLiteral("dashboard-legend"));
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        auto* dot = new IconTile(8, 4, line);
        dot->setLook({}, color, color);
        layout->addWidget(dot, 0, Qt::AlignVCenter);
        auto* label = new ElidedLabel(entries[i].label, 1, line);
        label->setObjectName(QStringLiteral("dashboard-legend-label"));
        layout->addWidget(label, 1);
        QLabel* percent = kitLabel(distributionPercent(entries[i].count, total), 12, 600, t.ink2,
                                   Qt::AlignRight | Qt::AlignVCenter, std::nullopt, line);
        percent->setObjectName(QStringLiteral("dashboard-legend-percent"));
        layout->addWidget(percent);
        m_legendRows->addWidget(line);
    }
    m_legendRows->addStretch(1);
    m_donut->setSegments(segments, primary, total);
    // A total of 0 switches to the empty page, even when entries were given.
    m_body->setCurrentIndex(total > 0 ? 1 : 0);
}

bool DistributionPanel::showsEmpty() const {
    return m_body->currentIndex() == 0;
}

// Reads each legend row back as "label percent". The rows removed by `setEntries` are deleted
// right away, so only the current rows are found.
QStringList DistributionPanel::legendTexts() const {
    QStringList texts;
    for (QWidget* line : m_legend->findChildren<QWidget*>(QStringLiteral("dashboard-legend"))) {
        auto* label = line->findChild<ElidedLabel*>(QStringLiteral("dashboard-legend-label"));
        auto* percent = line->findChild<QLabel*>(QStringLiteral("dashboard-legend-percent"));
        texts.append(label->text() + QLatin1Char(' ') + percent->text());
    }
    return texts;
}
