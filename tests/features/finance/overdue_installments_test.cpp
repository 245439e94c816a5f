#include "features/finance/domain/finance_rows.h"
#include "features/finance/domain/overdue_installments.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

Json loan() {
    return Json{{"id", "l-1"}, {"code", "CT-7"}, {"client_name", "Rosa Tembe"}, {"status", "x"}};
}

Json due(const char* date, qint64 remaining) {
    return Json{{"number", 3}, {"due_date", date}, {"remaining_cents", remaining}};
}

QDateTime at(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(23, 45));
}

} // namespace

// Days until due across month, year and leap-day boundaries decide which list an instalment is
// in; a due date equal to today is upcoming and never overdue.
TEST(OverdueInstallments, DaysUntilDueAcrossMonthAndYearEnds) {
    struct Case {
        QDateTime now;
        const char* dueDate;
        qint64 days;
    };
    const Case cases[] = {
        {at(2025, 3, 10), "2025-03-10", 0},
        {at(2025, 3, 10), "2025-03-09", -1},
        {at(2024, 12, 31), "2025-01-01", 1},
        {at(2025, 1, 1), "2024-12-31", -1},
        {at(2024, 2, 28), "2024-03-01", 2},  // leap year: 29 February between
        {at(2023, 2, 28), "2023-03-01", 1},  // common year
        {at(2024, 3, 1), "2024-02-29", -1},  // the leap day itself
        {at(2024, 1, 31), "2024-03-01", 30}, // the last day of the default horizon
        {at(2023, 12, 2), "2024-01-01", 30},
        {at(2023, 12, 1), "2024-01-01", 31}, // beyond it
        {at(2025, 3, 10), "2025-03-09T23:30:00Z", -1},
    };
    for (const Case& c : cases) {
        const QList<Json> rows{due(c.dueDate, 500)};
        const QList<Json> overdue = overdueInstallments(loan(), rows, c.now);
        const QList<Json> upcoming = upcomingInstallments(loan(), rows, c.now);
        const std::string where = std::string(c.dueDate) + " on " + c.now.toString().toStdString();
        if (c.days < 0) {
            ASSERT_EQ(overdue.size(), 1) << where;
            EXPECT_TRUE(upcoming.isEmpty()) << where;
            EXPECT_EQ(overdue[0]["days_until_due"], c.days) << where;
            EXPECT_EQ(overdue[0]["days_past_due"], -c.days) << where;
        } else if (c.days <= 30) {
            EXPECT_TRUE(overdue.isEmpty()) << where;
            ASSERT_EQ(upcoming.size(), 1) << where;
            EXPECT_EQ(upcoming[0]["days_until_due"], c.days) << where;
            EXPECT_EQ(upcoming[0]["days_past_due"], 0) << where;
        } else {
            EXPECT_TRUE(overdue.isEmpty()) << where;
            EXPECT_TRUE(upcoming.isEmpty()) << where;
        }
    }
    // A shorter horizon is honoured.
    EXPECT_TRUE(upcomingInstallments(loan(), {due("2025-03-18", 1)}, at(2025, 3, 10), 7).isEmpty());
    EXPECT_EQ(upcomingInstallments(loan(), {due("2025-03-17", 1)}, at(2025, 3, 10), 7).size(), 1);
}

// The annotated row is the loan's row with the instalment's keys set over it, so two instalments
// of one loan carry the same "id"; what still owes nothing, or has no readable date, is dropped.
TEST(OverdueInstallments, AnnotatesWithTheLoanAndDropsSettledOrUndatedRows) {
    const QList<Json> rows{
        // A stated 0 is settled, whatever principal, interest and paid say (the loan book's rule).
        {{"number", 1},
         {"due_date", "2025-01-10"},
         {"remaining_cents", 0},
         {"principal_cents", 5000},
         {"interest_cents", 500},
         {"paid_cents", 2000}},
        // No "remaining_cents": principal + interest - paid.
        {{"number", 2},
         {"due_date", "2025-02-10"},
         {"principal_cents", 5000},
         {"interest_cents", 500},
         {"paid_cents", 2000}},
        {{"number", 3},
         {"due_date", "2025-02-11"},
         {"principal_cents", 5000},
         {"interest_cents", 500},
         {"paid_cents", 5500}},
        {{"number", 4}, {"due_date", "ontem"}, {"remaining_cents", 900}},
        {{"number", 5}, {"remaining_cents", 900}},
        {{"number", 6}, {"due_date", "2024-12-01"}, {"remaining_cents", "1200.5"}},
        // Amounts that cannot be read: the instalment stays, its amount shown as unreadable.
        {{"number", 7}, {"due_date", "2024-12-02"}, {"remaining_cents", "NaN"}},
        {{"number", 8},
         {"due_date", "2024-12-03"},
         {"principal_cents", "muito"},
         {"interest_cents", 500},
         {"paid_cents", 0}},
    };
    const QList<Json> overdue = overdueInstallments(loan(), rows, at(2025, 3, 10));
    ASSERT_EQ(overdue.size(), 4);
    EXPECT_EQ(overdue[2]["installment_number"], 7);
    EXPECT_EQ(overdue[2]["remaining_cents"], "—");
    EXPECT_EQ(overdue[3]["installment_number"], 8);
    EXPECT_EQ(overdue[3]["remaining_cents"], "—");
    // Shown as a dash, and the area's total cannot be told.
    const QStringList cells = financeCells(FinanceArea::overdue, overdue[2], FinanceAccountNames({}));
    EXPECT_TRUE(cells.contains(QStringLiteral("—")));
    const QList<FinanceMetric> metrics = financeMetrics(FinanceArea::overdue, overdue, {});
    ASSERT_FALSE(metrics.isEmpty());
    EXPECT_EQ(metrics.front().value, QStringLiteral("—"));
    EXPECT_EQ(overdue[0], (Json{{"id", "l-1"},
                                {"code", "CT-7"},
                                {"client_name", "Rosa Tembe"},
                                {"status", "x"},
                                {"loan_code", "CT-7"},
                                {"installment_number", 2},
                                {"due_date", "2025-02-10"},
                                {"remaining_cents", 3500},
                                {"days_until_due", -28},
                                {"days_past_due", 28}}));
    EXPECT_EQ(overdue[1]["remaining_cents"], 1201);
    EXPECT_EQ(overdue[1]["id"], "l-1");
    // A loan without a code still gets the key, without a value.
    const QList<Json> uncoded =
        overdueInstallments(Json{{"id", "l-2"}}, {due("2025-03-01", 10)}, at(2025, 3, 10));
    ASSERT_EQ(uncoded.size(), 1);
    ASSERT_TRUE(uncoded[0].contains("loan_code"));
    EXPECT_TRUE(uncoded[0]["loan_code"].is_null());
}

TEST(OverdueInstallments, DueStatusThresholdsAndWording) {
    const std::pair<qint64, DueStatus> cases[] = {
        {-91, {DueLevel::critical, QStringLiteral("Crítico · 91 dias em atraso")}},
        {-1000, {DueLevel::critical, QStringLiteral("Crítico · 1000 dias em atraso")}},
        {-90, {DueLevel::severe, QStringLiteral("Atraso grave · 90 dias")}},
        {-31, {DueLevel::severe, QStringLiteral("Atraso grave · 31 dias")}},
        {-30, {DueLevel::late, QStringLiteral("Vencido · 30 dias")}},
        {-2, {DueLevel::late, QStringLiteral("Vencido · 2 dias")}},
        {-1, {DueLevel::late, QStringLiteral("Vencido · 1 dia")}},
        {0, {DueLevel::today, QStringLiteral("Vence hoje")}},
        {1, {DueLevel::week, QStringLiteral("Vence em 1 dia")}},
        {7, {DueLevel::week, QStringLiteral("Vence em 7 dias")}},
        {8, {DueLevel::upcoming, QStringLiteral("A vencer em 8 dias")}},
        {1500, {DueLevel::upcoming, QStringLiteral("A vencer em 1500 dias")}},
    };
    for (const auto& [days, status] : cases) {
        EXPECT_EQ(dueStatus(days), status) << days;
    }
}

// Status codes read in Portuguese; an unknown code is shown as it stands.
TEST(FinanceRows, StatusLabels) {
    const std::pair<const char*, const char*> cases[] = {
        {"active", "Activo"},     {"settled", "Liquidado"}, {"paid", "Liquidado"},
        {"overdue", "Em atraso"}, {"", "Confirmado"},       {"written_off", "Abatido"},
        {"on_hold", "on_hold"},
    };
    for (const auto& [code, label] : cases) {
        EXPECT_EQ(financeStatusLabel(QString::fromUtf8(code)), QString::fromUtf8(label)) << code;
    }
}

// Hostile figures in the finance records: a cell or tile over a figure that cannot be read shows
// "—" (a missing one 0,00 MT), and so does a sum past the 64-bit range, never a wrapped amount.
TEST(FinanceRows, HostileFiguresShowADash) {
    const FinanceAccountNames kNoAccounts{QList<Json>{}};
    const struct {
        Json value; // null: the member is missing
        const char* cell;
        const char* tile; // the row's figure beside one of 1,00 MT
    } cases[] = {
        {Json("NaN"), "—", "—"},
        {Json("inf"), "—", "—"},
        {Json("1e308"), "—", "—"},
        {Json(1e308), "—", "—"},
        {Json("abc"), "—", "—"},
        {Json(std::numeric_limits<qint64>::min()), "—", "—"}, // no magnitude in 64 bits
        {Json(), "0,00 MT", "1,00 MT"},
        {Json("12.5"), "0,13 MT", "1,13 MT"},
    };
    for (const auto& c : cases) {
        Json row = Json::object();
        if (!c.value.is_null()) {
            row["amount_cents"] = c.value;
            row["principal_cents"] = c.value;
        }
        const QString cell = QString::fromUtf8(c.cell);
        EXPECT_EQ(financeCell(FinanceArea::reversals, row, QStringLiteral("amount"), kNoAccounts), cell)
            << c.value.dump();
        EXPECT_EQ(financeCell(FinanceArea::disbursements, row, QStringLiteral("principal"), kNoAccounts),
                  c.value.is_number_integer() ? QStringLiteral("-92.233.720.368.547.758,08 MT")
                                              : cell)
            << c.value.dump();
        const QList<Json> rows{row, Json{{"amount_cents", 100}, {"principal_cents", 100}}};
        EXPECT_EQ(financeMetrics(FinanceArea::reversals, rows, {}).first().value,
                  QString::fromUtf8(c.tile))
            << c.value.dump();
        EXPECT_EQ(financeMetrics(FinanceArea::disbursements, rows, {}).first().value,
                  QString::fromUtf8(c.tile))
            << c.value.dump();
    }
    const qint64 max = std::numeric_limits<qint64>::max();
    const QList<Json> huge{Json{{"balance_cents", max}}, Json{{"balance_cents", max}}};
    EXPECT_EQ(financeMetrics(FinanceArea::balances, huge, {}).first(),
              (FinanceMetric{QStringLiteral("Total"), QStringLiteral("—")}));
    const QList<Json> paid{Json{{"amount_cents", max}}, Json{{"amount_cents", -max}}};
    EXPECT_EQ(financeMetrics(FinanceArea::reversals, paid, {}).first(),
              (FinanceMetric{QStringLiteral("Total pago"), QStringLiteral("—")}));
}

// An account is named by the first account of its identifier; an unknown one by the identifier,
// an empty one by a dash. The search text is the row's values in key order, then its cells.
TEST(FinanceRows, AccountNamesAndSearchText) {
    const FinanceAccountNames names(QList<Json>{
        Json{{"id", "a-1"}, {"name", "Caixa central"}},
        Json{{"id", 7}, {"name", "BCI"}},
        Json{{"id", "a-1"}, {"name", "Caixa repetida"}},
    });
    EXPECT_EQ(names.nameOf(QStringLiteral("a-1")), QStringLiteral("Caixa central"));
    EXPECT_EQ(names.nameOf(QStringLiteral("7")), QStringLiteral("BCI"));
    EXPECT_EQ(names.nameOf(QStringLiteral("a-9")), QStringLiteral("a-9"));
    EXPECT_EQ(names.nameOf(QString()), QStringLiteral("—"));

    const Json payment{{"account_id", "a-1"}, {"amount_cents", -12345}, {"reversed", true}};
    const QStringList cells = financeCells(FinanceArea::reversals, payment, names);
    ASSERT_EQ(cells.size(), 8);
    EXPECT_EQ(cells.at(4), QStringLiteral("Caixa central"));
    EXPECT_EQ(cells.at(6), QStringLiteral("123,45 MT"));
    EXPECT_EQ(cells.at(7), QStringLiteral("Estornado"));
    // A row without an account is named by its own identifier (an account of "Saldos").
    EXPECT_EQ(financeCell(FinanceArea::balances, Json{{"id", 7}}, QStringLiteral("account"),
                          names),
              QStringLiteral("BCI"));
    EXPECT_EQ(financeSearchText(payment, cells),
              QStringLiteral("a-1 -12345 true ") + cells.join(QLatin1Char(' ')));
}
