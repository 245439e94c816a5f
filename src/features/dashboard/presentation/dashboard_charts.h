#pragma once

#include "theme/icon_fonts.h"
#include "dashboard_model/dashboard_metrics.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class ElidedLabel;
class PanelEmpty;
class PanelHeader;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

// The dashboard's painted charts: the area chart of the trend panels and the donut of the
// distributions, both over the geometry of dashboard_chart_geometry.

// The area chart: grid, and for each of the two interleaved series its own curve, area and
// line, the first series in the line colour, the second in the base colour; then the baseline.
class DashboardChartPainter : public QWidget {
    Q_OBJECT
public:
    explicit DashboardChartPainter(QWidget* parent = nullptr);
    void setValues(const QList<double>& values, QColor lineColor, QColor baseColor);
    const QList<double>& values() const { return m_values; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<double> m_values;
    QColor m_line;
    QColor m_base;
};

// "Desembolsos e cobranças" and "Pedidos de crédito": title, legend, chart and axis labels.
class ChartPanel : public QWidget {
    Q_OBJECT
public:
    ChartPanel(const QString& title, const QString& firstLabel, const QString& secondLabel,
               QWidget* parent = nullptr);
    void setData(const QList<double>& values, const QStringList& labels, QColor firstColor,
                 QColor secondColor);
    DashboardChartPainter* chart() const { return m_chart; }
    QStringList labels() const;

private:
    class Legend;
    QLabel* m_title;
    Legend* m_first;
    Legend* m_second;
    DashboardChartPainter* m_chart;
    QWidget* m_labels;
};

struct DonutSegment {
    double fraction = 0;
    QColor color;
    bool operator==(const DonutSegment&) const = default;
};

// The donut: a faint track and one arc per segment from the top, clockwise; the total in the
// middle.
class DashboardDonutPainter : public QWidget {
    Q_OBJECT
public:
    explicit DashboardDonutPainter(QWidget* parent = nullptr);
    void setSegments(const QList<DonutSegment>& segments, QColor track, qint64 total);
    const QList<DonutSegment>& segments() const { return m_segments; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<DonutSegment> m_segments;
    QColor m_track;
    qint64 m_total = 0;
};

// "Distribuição dos créditos" and "Distribuição dos clientes": the donut beside its legend.
class DistributionPanel : public QWidget {
    Q_OBJECT
public:
    DistributionPanel(const QString& title, IconGlyph icon, QWidget* parent = nullptr);
    void setEntries(const QList<DistributionEntry>& entries);
    PanelHeader* header() const { return m_header; }
    DashboardDonutPainter* donut() const { return m_donut; }
    bool showsEmpty() const;
    // Each legend line as "<label> <percentage>".
    QStringList legendTexts() const;

private:
    PanelHeader* m_header;
    QStackedWidget* m_body;
    PanelEmpty* m_empty;
    DashboardDonutPainter* m_donut;
    QWidget* m_legend;
    QVBoxLayout* m_legendRows;
};
