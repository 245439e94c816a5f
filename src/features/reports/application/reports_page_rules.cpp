/*
 * Page rules for the reports screen: the metric cards built from the metrics JSON, the fixed list
 * of downloads, and the key, path, text and bounds of accounting periods. Each is a free function
 * with no shared state, apart from the static lists that are built on first call and returned by
 * reference.
 */
#include "features/reports/application/reports_page_rules.h"

#include "core/domain/figures.h"
#include "core/domain/money.h"
#include "core/domain/url_encoding.h"

namespace {

// A key ending in "_cents" is shown as money and any other key as a count, so "overdue_cents"
// becomes a money figure and "clients" a plain number.
QString metricText(const Json& metrics, const QString& key) {
    const Json& value = member(metrics, ss(key));
    return key.endsWith(QLatin1String("_cents")) ? moneyFigure(value) : countFigure(value);
}

} // namespace

// Always four cards, in this fixed order, each carrying its key, its label and the formatted value
// from the metrics.
QList<ReportMetricCard> reportMetricCards(const Json& metrics) {
    static const QList<std::pair<QString, QString>> cards = {
        {QStringLiteral("clients"), QStringLiteral("Clientes activos")},
        {QStringLiteral("pending_requests"), QStringLiteral("Pedidos pendentes")},
        {QStringLiteral("outstanding_cents"), QStringLiteral("Saldo em dívida")},
        {QStringLiteral("overdue_cents"), QStringLiteral("Montante vencido")},
    };
    QList<ReportMetricCard> result;
    for (const auto& [key, label] : cards) {
        result.append({key, label, metricText(metrics, key)});
    }
    return result;
}

// Two reports, each with a CSV and a PDF entry: a title, a button text, a server path, a file
// name, a flag and an identifier. The flag is true for exactly the two PDF entries.
const QList<ReportDownload>& reportDownloads() {
    static const QString portfolio = QStringLiteral("Estado da carteira");
    static const QString centralBank = QStringLiteral("Relatório mensal do Banco Central");
    static const QList<ReportDownload> downloads = {
        {portfolio, QStringLiteral("Gerar CSV"), QStringLiteral("/reports/portfolio.csv"),
         QStringLiteral("estado_carteira.csv"), false, QStringLiteral("report-portfolio-csv")},
        {portfolio, QStringLiteral("Gerar PDF"), QStringLiteral("/reports/portfolio.pdf"),
         QStringLiteral("estado_carteira.pdf"), true, QStringLiteral("report-portfolio-pdf")},
        {centralBank, QStringLiteral("Gerar CSV"), QStringLiteral("/reports/central-bank.csv"),
         QStringLiteral("relatorio_mensal_banco_central.csv"), false,
         QStringLiteral("report-central-bank-csv")},
        {centralBank, QStringLiteral("Gerar PDF"), QStringLiteral("/reports/central-bank.pdf"),
         QStringLiteral("relatorio_mensal_banco_central.pdf"), true,
         QStringLiteral("report-central-bank-pdf")},
    };
    return downloads;
}

// The year is padded to four digits and the month to two, so month 3 of year 987 gives "0987-03".
QString accountingPeriodKey(QDate month) {
    return QStringLiteral("%1-%2")
        .arg(month.year(), 4, 10, QLatin1Char('0'))
        .arg(month.month(), 2, 10, QLatin1Char('0'));
}

// The key goes through encodePathSegment before it is placed between "/accounting-periods/" and
// "/close".
QString accountingPeriodClosePath(QDate month) {
    return QStringLiteral("/accounting-periods/") + encodePathSegment(accountingPeriodKey(month)) +
           QStringLiteral("/close");
}

// The same parts as the key, with the month first: month 3 of year 987 gives "03/0987".
QString accountingPeriodMonthText(QDate month) {
    return QStringLiteral("%1/%2")
        .arg(month.month(), 2, 10, QLatin1Char('0'))
        .arg(month.year(), 4, 10, QLatin1Char('0'));
}

QDate firstOfMonth(QDate date) {
    return QDate(date.year(), date.month(), 1);
}

// The range runs from the first of January 2000 to the thirty-first of December ten years after
// today's year, so a today in year Y allows dates up to the end of year Y + 10.
AccountingPeriodRange accountingPeriodRange(QDate today) {
    return {QDate(2000, 1, 1), QDate(today.year() + 10, 12, 31)};
}
