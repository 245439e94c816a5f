#pragma once

#include "theme/design_tokens.h"
#include "core/domain/json.h"
#include "dashboard_model/dashboard_blocks.h"
#include "dashboard_model/dashboard_period.h"
#include "features/dashboard/presentation/dashboard_panels.h"

#include <QAbstractButton>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class ActivityListPanel;
class ChartPanel;
class DistributionPanel;
class FluentSurface;
class QLabel;
class QScrollArea;
class RiskPanel;
class WorkspaceSession;

// One indicator card: an icon tile beside the title, the value (shrunk to fit) and the caption.
class KpiCard : public QWidget {
    Q_OBJECT
public:
    explicit KpiCard(QWidget* parent = nullptr);
    void setSpec(const KpiCardSpec& spec, bool linked);
    const KpiCardSpec& spec() const { return m_spec; }
    bool linked() const { return m_linked; }
    // The value's pixel size after shrinking it to the card's width.
    double valuePixelSize() const;

signals:
    void activated(const QString& route);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The texts as painted for a width of the text column, laid out again only when the width,
    // the font or the card's figures change.
    struct Texts {
        double width = -1;
        QFont base;
        KpiCardSpec spec;
        QFont titleFont;
        QString title;
        QFont valueFont;
        QFont captionFont;
        QString caption;
    };
    const Texts& laidOutTexts(double textWidth);

    KpiCardSpec m_spec;
    bool m_linked = false;
    ShadowCache m_shadows;
    LayerCache m_layer;
    LayerCache m_tileLayer;
    KeptIcon m_trendIcon;
    Texts m_texts;
};

// A tile of the quick actions; the first one shown is filled with the primary colour.
class QuickActionTile : public QAbstractButton {
    Q_OBJECT
public:
    QuickActionTile(const QuickAction& action, QWidget* parent = nullptr);
    void setEmphasised(bool emphasised);
    bool emphasised() const { return m_emphasised; }
    const QuickAction& action() const { return m_action; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QuickAction m_action;
    bool m_emphasised = false;
    ShadowCache m_shadows;
    LayerCache m_layer;
    KeptIcon m_icon;
};

class DashboardView : public QWidget {
    Q_OBJECT
public:
    DashboardView(WorkspaceSession& session, Json metrics, DashboardPeriod period,
                  std::function<void(DashboardPeriod)> onPeriod,
                  std::function<bool(const QString&)> canAccess,
                  std::function<void(const QString&)> select, QWidget* parent = nullptr);

    // A new reply or period from the shell: the figures, lists and charts follow it.
    void setData(Json metrics, DashboardPeriod period);
    // The user's rights may have changed (a role scope arrived): the blocks follow them, and
    // nothing is touched when they did not change.
    void followAccess();
    const Json& metrics() const { return m_metrics; }
    const DashboardPeriod& dashboardRange() const { return m_period; }

    // Opens the period picker; a period other than the current one goes to the shell.
    void pickDashboardPeriod();
    // The quick actions the user may open, in table order.
    QList<QuickAction> dashboardShortcuts() const;

    // The width the blocks are laid out for.
    int layoutWidth() const { return m_laidOutWidth; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class PeriodChip;
    class ProjectionCard;
    void refresh();
    void relayout();
    QColor accentColor(DashboardAccent accent) const;
    bool allows(const QString& key) const;
    // What the rights allow, one flag per right and route the screen asks about.
    QList<bool> accessFlags() const;

    WorkspaceSession* m_session;
    Json m_metrics;
    DashboardPeriod m_period;
    std::function<void(DashboardPeriod)> m_onPeriod;
    std::function<bool(const QString&)> m_canAccess;
    std::function<void(const QString&)> m_select;
    bool m_picking = false;
    QList<bool> m_access;
    int m_laidOutWidth = -1;

    QScrollArea* m_scroll;
    QWidget* m_content;
    QWidget* m_header;
    QLabel* m_greeting;
    // The greeting's closing wave, a glyph of the shipped icon font.
    QLabel* m_wave;
    QLabel* m_title;
    QLabel* m_lead;
    PeriodChip* m_chip;
    QList<KpiCard*> m_cards;
    QList<ProjectionCard*> m_projections;
    QList<FluentSurface*> m_projectionSurfaces;
    QList<QuickActionTile*> m_actions;
    RiskPanel* m_ageing;
    QList<ActivityListPanel*> m_lists;
    QList<DistributionPanel*> m_distributions;
    // The six panels' surfaces in the grid's order.
    QList<FluentSurface*> m_panels;
    ChartPanel* m_disbursementChart;
    ChartPanel* m_requestsChart;
    QList<FluentSurface*> m_charts;
};
