/*
 * Turns dashboard metrics into the specs the home screen draws: KPI cards with formatted money and
 * counts, two four-row projections with each row's share of their total, a fixed list of quick
 * actions, the panel rights, and column counts chosen by width. Figures are looked up by key as
 * optional values and formatted by moneyFigure and countFigure.
 */
#include "dashboard_model/dashboard_blocks.h"

#include "core/domain/figures.h"

namespace {

QString moneyOf(const DashboardMetrics& metrics, std::string_view key) {
    return moneyFigure(metrics.figure(key));
}

QString countOf(const DashboardMetrics& metrics, std::string_view key) {
    return countFigure(metrics.figure(key));
}

// The four rows and their total. A member that cannot be read shows "—" and so does the total it
// is part of, as does a total past the 64-bit range; without a total the bars stay empty.
ProjectionSpec projection(const DashboardMetrics& metrics, QString title, DashboardAccent accent,
                          const QList<std::pair<QString, std::string_view>>& members,
                          QString totalLabel) {
    // Members of 600, 300, 100 and 0 cents give a total of 1000 and row shares of 0.6, 0.3, 0.1
    // and 0.0, with the total row at 1.0.
    std::optional<qint64> total = 0;
    for (const auto& entry : members) {
        total = checkedAdd(total, metrics.figure(entry.second));
    }
    // A zero total gives no shares, so the division below never divides by zero and every bar
    // stays at 0.
    const bool shares = total && *total != 0;
    ProjectionSpec spec{std::move(title), accent, {}};
    for (const auto& [label, key] : members) {
        const std::optional<qint64> cents = metrics.figure(key);
        spec.rows.append(
            {label, moneyFigure(cents), shares && cents ? double(*cents) / double(*total) : 0.0});
    }
    // The trailing true marks this row as the total; its bar is full only when shares exist.
    spec.rows.append({std::move(totalLabel), moneyFigure(total), shares ? 1.0 : 0.0, true});
    return spec;
}

} // namespace

// The last field is set only on the two cards whose captions end in "ver lista"; every other card
// leaves it empty.
QList<KpiCardSpec> kpiCards(const DashboardMetrics& metrics) {
    // The separator joins each count caption to its "ver lista" suffix.
    const QString dot = QStringLiteral(" · ");
    return {
        {QStringLiteral("home:disbursed"),
         QStringLiteral("Créditos concedidos"),
         moneyOf(metrics, "disbursed_this_month_cents"),
         countOf(metrics, "active_loans") + QStringLiteral(" créditos activos"),
         DashboardAccent::primary,
         {}},
        {QStringLiteral("home:overdue"), QStringLiteral("Créditos vencidos"),
         moneyOf(metrics, "overdue_cents"),
         countOf(metrics, "overdue_loans") + QStringLiteral(" créditos em atraso") + dot +
             QStringLiteral("ver lista"),
         DashboardAccent::error, QStringLiteral("finance-overdue")},
        {QStringLiteral("home:due-soon"), QStringLiteral("A vencer em 7 dias"),
         moneyOf(metrics, "due_soon_cents"),
         countOf(metrics, "due_soon_loans") + QStringLiteral(" créditos") + dot +
             QStringLiteral("ver lista"),
         DashboardAccent::amber, QStringLiteral("finance-upcoming")},
        // The back end does not report overdue interest apart: a zero here would read as measured.
        {QStringLiteral("home:late-interest"),
         QStringLiteral("Juros em atraso"),
         QStringLiteral("—"),
         QStringLiteral("não separado pela API"),
         DashboardAccent::error,
         {}},
        {QStringLiteral("home:clients"),
         QStringLiteral("Clientes activos"),
         countOf(metrics, "clients"),
         QStringLiteral("clientes cadastrados"),
         DashboardAccent::secondary,
         {}},
        {QStringLiteral("home:daily-disbursement"),
         QStringLiteral("Desembolso diário"),
         moneyOf(metrics, "disbursed_this_month_cents"),
         QStringLiteral("no período seleccionado"),
         DashboardAccent::tertiary,
         {}},
        {QStringLiteral("home:daily-repayment"),
         QStringLiteral("Reembolso diário"),
         moneyOf(metrics, "collected_this_month_cents"),
         QStringLiteral("no período seleccionado"),
         DashboardAccent::secondary,
         {}},
        {QStringLiteral("home:portfolio"),
         QStringLiteral("Carteira activa"),
         moneyFigure(member(metrics.data(), "outstanding_cents")),
         QStringLiteral("saldo actual por receber"),
         DashboardAccent::primary,
         {}},
        {QStringLiteral("home:pending-requests"),
         QStringLiteral("Pedidos pendentes"),
         countOf(metrics, "pending_requests"),
         QStringLiteral("aguardam decisão"),
         DashboardAccent::tertiary,
         {}},
    };
}

ProjectionSpec pendingProjection(const DashboardMetrics& metrics) {
    return projection(metrics, QStringLiteral("Projecção pendente"), DashboardAccent::error,
                      {{QStringLiteral("Capital a ser devolvido"), "pending_principal_cents"},
                       {QStringLiteral("Juros a ser devolvido"), "pending_interest_cents"},
                       {QStringLiteral("Mora a ser paga"), "pending_late_interest_cents"},
                       {QStringLiteral("Multa a ser paga"), "pending_penalty_cents"}},
                      QStringLiteral("Total a ser pago"));
}

ProjectionSpec paidProjection(const DashboardMetrics& metrics) {
    return projection(metrics, QStringLiteral("Projecção paga"), DashboardAccent::green,
                      {{QStringLiteral("Capital pago"), "paid_principal_cents"},
                       {QStringLiteral("Juros pago"), "paid_interest_cents"},
                       {QStringLiteral("Mora paga"), "paid_late_interest_cents"},
                       {QStringLiteral("Multa paga"), "paid_penalty_cents"}},
                      QStringLiteral("Total pago"));
}

const QList<QuickAction>& quickActions() {
    // Built once, on the first call, as a function-local static, so the returned reference stays
    // valid for the rest of the program. Each entry holds a label, a name and an icon name.
    static const QList<QuickAction> actions{
        {QStringLiteral("Novo Empréstimo"), QStringLiteral("financing"),
         QStringLiteral("MoneyHand24Regular")},
        {QStringLiteral("Registar Cliente"), QStringLiteral("clients"),
         QStringLiteral("PersonAdd24Regular")},
        {QStringLiteral("Receber Pagamento"), QStringLiteral("collections"),
         QStringLiteral("Payment24Regular")},
        {QStringLiteral("Saldos"), QStringLiteral("finance-balances"),
         QStringLiteral("BuildingBank24Regular")},
        {QStringLiteral("Simulador"), QStringLiteral("simulator"),
         QStringLiteral("Calculator24Regular")},
    };
    return actions;
}

const QStringList& panelRights() {
    // A function-local static like quickActions, built once and returned by reference.
    static const QStringList rights{QStringLiteral("home:ageing"),
                                    QStringLiteral("home:recent-repayments"),
                                    QStringLiteral("home:recent-disbursements"),
                                    QStringLiteral("home:recent-activity"),
                                    QStringLiteral("home:loan-distribution"),
                                    QStringLiteral("home:client-distribution")};
    return rights;
}

int kpiColumns(int width) {
    // The count jumps from 2 to 4 and is never 3: width 539 gives 1, widths 540–999 give 2, and
    // 1000 or more gives 4.
    return width >= 1000 ? 4 : width >= 540 ? 2 : 1;
}

int panelColumns(int width) {
    // Width 729 gives 1, widths 730–1149 give 2, and 1150 or more gives 3.
    return width >= 1150 ? 3 : width >= 730 ? 2 : 1;
}

int quickActionColumns(int width, int actions) {
    // From 720 up, each action gets its own column, so all fit on one row, with at least one
    // column even when there are no actions; widths 420–719 give 2.
    return width >= 720 ? std::max(actions, 1) : width >= 420 ? 2 : 1;
}

bool projectionsSideBySide(int width) {
    // Below 900 the two projections stack instead.
    return width >= 900;
}
