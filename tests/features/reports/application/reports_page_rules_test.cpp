/*
 * Checks the pure rules behind the reports page: four metric cards built from a metrics reply, the
 * fixed download list, and the accounting-period close path, month text and date-picker range.
 * values flattens the cards to label=value strings, so one comparison covers labels, order and
 * formatting. Money members are cents shown with dot thousands, comma decimals and MT; counts are
 * shown as digits. Anything that cannot be read as the expected number shows an em dash.
 */
#include "features/reports/application/reports_page_rules.h"

#include <gtest/gtest.h>

namespace {

// Cards come out in a fixed order: clients, pending requests, outstanding amount, overdue amount.
// Tests below index them as 0 to 3.
QStringList values(const Json& metrics) {
    QStringList shown;
    for (const ReportMetricCard& card : reportMetricCards(metrics)) {
        shown << card.label + QStringLiteral("=") + card.value;
    }
    return shown;
}

} // namespace

TEST(ReportsPageRules, FourFiguresWithMoneyForCentsAndTextOtherwise) {
    EXPECT_EQ(
        values(Json{{"clients", 42},
                    {"pending_requests", 3},
                    {"outstanding_cents", 123456789},
                    {"overdue_cents", 5000}}),
        (QStringList{QStringLiteral("Clientes activos=42"), QStringLiteral("Pedidos pendentes=3"),
                     QStringLiteral("Saldo em dívida=1.234.567,89 MT"),
                     QStringLiteral("Montante vencido=50,00 MT")}));
    // Absent members read as zero; a count sent as text shows its digits, a word is no count.
    EXPECT_EQ(values(Json{{"pending_requests", "7"}}).at(1), QStringLiteral("Pedidos pendentes=7"));
    // A word in place of a count gives a dash, while the three absent members still read as zero.
    EXPECT_EQ(
        values(Json{{"clients", "mais de 40"}}),
        (QStringList{QStringLiteral("Clientes activos=—"), QStringLiteral("Pedidos pendentes=0"),
                     QStringLiteral("Saldo em dívida=0,00 MT"),
                     QStringLiteral("Montante vencido=0,00 MT")}));
    // Money given as a numeric text is still money.
    EXPECT_EQ(reportMetricCards(Json{{"overdue_cents", "250"}}).at(3).value,
              QStringLiteral("2,50 MT"));
}

// A hostile reply: money that is not a number is no amount, never a made-up 0,00 MT.
TEST(ReportsPageRules, MoneyThatIsNotANumberShowsADash) {
    // Each figure must give a dash: non-numeric or non-finite text, an empty string, containers, a
    // boolean, a double far beyond the 64-bit range, and an unsigned value above the signed 64-bit
    // maximum.
    for (const Json& figure :
         {Json("NaN"), Json("abc"), Json("inf"), Json(""), Json::array(), Json::object(),
          Json(true), Json(1e300), Json(18446744073709551615ULL)}) {
        EXPECT_EQ(reportMetricCards(Json{{"overdue_cents", figure}}).at(3).value,
                  QStringLiteral("—"))
            << figure.dump();
    }
    // mid(2).at(0) is the third card, the outstanding amount; a valid zero overdue beside it
    // leaves that dash unchanged.
    EXPECT_EQ(reportMetricCards(Json{{"outstanding_cents", "NaN"}, {"overdue_cents", 0}})
                  .mid(2)
                  .at(0)
                  .value,
              QStringLiteral("—"));
    // The largest signed 64-bit value still formats exactly: 9223372036854775807 cents is
    // 92.233.720.368.547.758,07 MT.
    EXPECT_EQ(reportMetricCards(Json{{"overdue_cents", 9223372036854775807LL}}).at(3).value,
              QStringLiteral("92.233.720.368.547.758,07 MT"));
}

// A hostile reply: a count that is not a number shows "—", never "NaN", "inf" or "1e+308".
TEST(ReportsPageRules, CountsThatAreNotNumbersShowADash) {
    for (const Json& figure : {Json("NaN"), Json("inf"), Json("1e308"), Json(1e308), Json("abc"),
                               Json::array(), Json(18446744073709551615ULL)}) {
        const QList<ReportMetricCard> cards =
            reportMetricCards(Json{{"clients", figure}, {"pending_requests", figure}});
        EXPECT_EQ(cards.at(0).value, QStringLiteral("—")) << figure.dump();
        EXPECT_EQ(cards.at(1).value, QStringLiteral("—")) << figure.dump();
    }
    // Counts are printed as raw digits with no thousands grouping, unlike money.
    EXPECT_EQ(reportMetricCards(Json{{"clients", 9223372036854775807LL}}).at(0).value,
              QStringLiteral("9223372036854775807"));
}

TEST(ReportsPageRules, TheFourDownloadsAndTheirFileNames) {
    QStringList rows;
    // Each download is flattened to card|button|path|fileName, so one list comparison pins all
    // four entries in order.
    for (const ReportDownload& d : reportDownloads()) {
        rows << d.card + QLatin1Char('|') + d.button + QLatin1Char('|') + d.path +
                    QLatin1Char('|') + d.fileName;
    }
    EXPECT_EQ(rows,
              (QStringList{
                  QStringLiteral("Estado da carteira|Gerar CSV|/reports/portfolio.csv|"
                                 "estado_carteira.csv"),
                  QStringLiteral("Estado da carteira|Gerar PDF|/reports/portfolio.pdf|"
                                 "estado_carteira.pdf"),
                  QStringLiteral("Relatório mensal do Banco Central|Gerar CSV|"
                                 "/reports/central-bank.csv|relatorio_mensal_banco_central.csv"),
                  QStringLiteral("Relatório mensal do Banco Central|Gerar PDF|"
                                 "/reports/central-bank.pdf|relatorio_mensal_banco_central.pdf"),
              }));
}

// The close path and month text use only the year and month of any day. The picker range starts at
// 1 January 2000; for 16 December 2026 it ends on 31 December 2036.
TEST(ReportsPageRules, AccountingPeriodPathsMonthTextAndPickerRange) {
    EXPECT_EQ(accountingPeriodClosePath(QDate(2025, 3, 1)),
              QStringLiteral("/accounting-periods/2025-03/close"));
    EXPECT_EQ(accountingPeriodClosePath(QDate(2024, 12, 31)),
              QStringLiteral("/accounting-periods/2024-12/close"));
    EXPECT_EQ(accountingPeriodMonthText(QDate(2025, 3, 17)), QStringLiteral("03/2025"));
    EXPECT_EQ(firstOfMonth(QDate(2025, 3, 17)), QDate(2025, 3, 1));
    const AccountingPeriodRange range = accountingPeriodRange(QDate(2026, 12, 16));
    EXPECT_EQ(range.first, QDate(2000, 1, 1));
    EXPECT_EQ(range.last, QDate(2036, 12, 31));
}
