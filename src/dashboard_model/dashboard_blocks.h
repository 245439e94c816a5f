#pragma once

#include "dashboard_model/dashboard_metrics.h"

#include <QList>
#include <QString>

// What the dashboard shows, block by block, from the reply and the user's rights: the indicator
// cards, the projections, the quick actions and the breakpoints of its grids.

enum class DashboardAccent { primary, error, amber, secondary, tertiary, green };

struct KpiCardSpec {
    // The dashboard right ("home:…") that shows the card.
    QString right;
    QString title;
    QString value;
    QString caption;
    DashboardAccent accent = DashboardAccent::primary;
    // The route a tap opens, when the user may open it; empty for none.
    QString link;
    bool operator==(const KpiCardSpec&) const = default;
};
// The nine indicator cards in their order, whatever the rights.
QList<KpiCardSpec> kpiCards(const DashboardMetrics& metrics);

struct ProjectionRow {
    QString label;
    QString amount;
    // The row's part of the total, 0 to 1; the total row has 1 (0 when the total is 0).
    double share = 0;
    bool total = false;
    bool operator==(const ProjectionRow&) const = default;
};
struct ProjectionSpec {
    QString title;
    DashboardAccent accent = DashboardAccent::error;
    QList<ProjectionRow> rows;
};
// "Projecção pendente" and "Projecção paga", each four rows and the total row.
ProjectionSpec pendingProjection(const DashboardMetrics& metrics);
ProjectionSpec paidProjection(const DashboardMetrics& metrics);

struct QuickAction {
    QString label;
    QString route;
    // The Fluent glyph name of its icon.
    QString icon;
};
// "Novo Empréstimo", "Registar Cliente", "Receber Pagamento", "Saldos", "Simulador".
const QList<QuickAction>& quickActions();

// The rights of the six panels, in the grid's order.
const QStringList& panelRights();

// Columns of the indicator grid (4 from 1000, 2 from 540, else 1), of the panel grid (3 from
// 1150, 2 from 730, else 1) and per line of quick actions (all from 720, 2 from 420, else 1).
int kpiColumns(int width);
int panelColumns(int width);
int quickActionColumns(int width, int actions);
// The projection cards stand side by side from 900.
bool projectionsSideBySide(int width);
