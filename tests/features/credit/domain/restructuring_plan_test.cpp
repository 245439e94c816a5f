/*
 * Tests the credit restructuring domain: how restructuredSchedule splits capital and interest and
 * dates the instalments, how many periods a term gives, how LoanPosition splits past payments, and
 * how RestructuringPlan::fromForm turns form selections and texts into a plan with a schedule, a
 * reason and a payload, or refuses it. The fixture pins Clock to 2025-01-21 10:30 before each test
 * and resets it afterwards, so every date counted from today is fixed. Helpers parse JSON text
 * into instalment rows and split a schedule into parallel columns. Refusals are caught as
 * ApiFailure, checked for status 0, and compared by message.
 */
#include "core/domain/clock.h"
#include "core/domain/failures.h"
#include "core/domain/formatters.h"
#include "features/credit/domain/restructuring_plan.h"
#include "support/qt_printers.h"
#include "support/test_texts.h"

#include <gtest/gtest.h>

namespace {

// Copies each element of a JSON array text into a list, the row shape that
// LoanPosition::fromInstallments and RestructuringPlan::fromForm take.
QList<Json> rowsOf(const char* json) {
    QList<Json> rows;
    for (const Json& row : Json::parse(json)) {
        rows.append(row);
    }
    return rows;
}

// Paid principal 1000, paid interest 100, outstanding principal 1000, unpaid interest 300.
const char* const partlyPaid = R"([
    {"number": 1, "principal_cents": 1000, "interest_cents": 200, "paid_cents": 1100},
    {"number": 2, "principal_cents": "1000", "interest_cents": 200.0, "paid_cents": 0}])";

// The Payload test expects this id, the status "overdue" and the 6 months back in
// previousSnapshot, so changing them means changing that expected text.
CreditCase loanCase() {
    CreditCase creditCase;
    creditCase.id = q("3f2a1c4e-8b7d-4e21-9c3a-5d6e7f8a9b0c");
    creditCase.status = q("overdue");
    creditCase.months = 6;
    return creditCase;
}

// Keeps a schedule as parallel columns, so that one EXPECT_EQ per column compares a whole schedule
// and a failure shows the full list.
struct Dues {
    QList<qint64> principal;
    QList<qint64> interest;
    QStringList dates;
};

Dues duesOf(const QList<ScheduleRow>& rows) {
    Dues dues;
    for (const ScheduleRow& row : rows) {
        dues.principal << row.principalCents;
        dues.interest << row.interestCents;
        // Dates are kept as yyyy-MM-dd text, the form in which the test tables write their
        // expected dates.
        dues.dates << dateOnly(row.dueDate);
    }
    return dues;
}

class RestructuringPlanTest : public ::testing::Test {
protected:
    // Pinning today to 2025-01-21 fixes the paid row's date and the start of every new schedule:
    // with 10 grace days the new rows count from 2025-01-31.
    void SetUp() override { Clock::pin(QDateTime(QDate(2025, 1, 21), QTime(10, 30))); }
    void TearDown() override { Clock::reset(); }

    // The term string is read as term days, rate in percent, unit and count, so the default means
    // 60 days at 5.00 % over 2 months; frequency is always monthly here.
    static RestructuringPlan plan(const char* type, const char* term = "60:5.00:months:2",
                                  const char* grace = "", const char* justification = "",
                                  const char* rows = partlyPaid) {
        Json selections = {{"term", term}, {"reason", type}, {"frequency", "monthly"}};
        Json texts = {{"graceDays", grace}, {"justification", justification}};
        return RestructuringPlan::fromForm(loanCase(), rowsOf(rows), selections, texts);
    }

    // Returns the refusal message, or "(accepted)" when fromForm returns a plan; any other
    // exception type escapes and fails the test.
    static QString refusal(const Json& selections, const Json& texts, const char* rows = partlyPaid,
                           const CreditCase& creditCase = loanCase()) {
        try {
            RestructuringPlan::fromForm(creditCase, rowsOf(rows), selections, texts);
        } catch (const ApiFailure& failure) {
            EXPECT_EQ(failure.status(), 0);
            return failure.message();
        }
        return QStringLiteral("(accepted)");
    }
};

} // namespace

// Principal is split evenly, with the cents left over going to the first rows, and each row's
// interest is the rate applied to the balance still owed, half a cent rounding away from zero.
TEST(RestructuredSchedule, EqualPrincipalAndInterestOnTheBalance) {
    struct Row {
        qint64 capital;
        int periods;
        double rate;
        QList<qint64> principal;
        QList<qint64> interest;
    };
    const Row rows[] = {
        {100000, 3, 5.0, {33334, 33333, 33333}, {5000, 3333, 1667}},
        {10, 3, 5.0, {4, 3, 3}, {1, 0, 0}},
        {10, 3, 0.0, {4, 3, 3}, {0, 0, 0}},
        // Half a cent rounds away from zero: 1.50 % of 100 cents is 1.5, of 300 is 4.5.
        {300, 2, 1.5, {150, 150}, {5, 2}},
        // 1.15 % of 30,00 is 34,5 cents exactly; in binary fractions it is 34,4999…
        {3000, 1, 1.15, {3000}, {35}},
        {6000, 2, 2.55, {3000, 3000}, {153, 77}},
        {7, 1, 12.5, {7}, {1}},
    };
    // Worked case: 100000 at 5 % over 3 gives interest 5000 on 100000, then 3333 on 66666
    // (3333.3), then 1667 on 33333 (1666.65 rounded up).
    for (const Row& row : rows) {
        // The 0 is the number of grace days, and the dates run from 2025-01-01; only the amounts
        // are checked here.
        const Dues dues = duesOf(restructuredSchedule(q("monthly"), 0, row.periods, row.capital, 90,
                                                      QDate(2025, 1, 1), row.rate));
        EXPECT_EQ(dues.principal, row.principal) << row.capital << " at " << row.rate;
        EXPECT_EQ(dues.interest, row.interest) << row.capital << " at " << row.rate;
    }
}

// For every mix of capital and period count, the principal adds up exactly to the capital and no
// row is more than one cent below the first. For example, 359 over 7 periods must give two rows of
// 52 and five of 51.
TEST(RestructuredSchedule, PrincipalAlwaysSumsToTheCapital) {
    for (const qint64 capital : {qint64(1), qint64(359), qint64(360), qint64(123456789)}) {
        for (const int periods : {1, 7, 360}) {
            const QList<ScheduleRow> rows =
                restructuredSchedule(q("weekly"), 0, periods, capital, 90, QDate(2025, 1, 1), 3.0);
            ASSERT_EQ(rows.size(), periods);
            qint64 sum = 0;
            for (const ScheduleRow& row : rows) {
                sum += row.principalCents;
                EXPECT_LE(rows.first().principalCents - row.principalCents, 1);
            }
            EXPECT_EQ(sum, capital) << capital << " in " << periods;
            // Rows are numbered from 1, so the last number equals the period count.
            EXPECT_EQ(rows.last().number, periods);
        }
    }
    // Zero periods still give a single instalment rather than an empty schedule.
    EXPECT_EQ(restructuredSchedule(q("monthly"), 0, 0, 500, 30, QDate(2025, 1, 1), 1.0).size(), 1);
}

// The count is the term divided by the period length and rounded up, with at least 1 and at most
// 360. For example, 45 days weekly is 45/7 = 6.4, so 7; biweekly 45/14 = 3.2, so 4; monthly 45/30
// = 1.5, so 2.
TEST(RestructuredSchedule, Periods) {
    struct Row {
        qint64 termDays;
        const char* frequency;
        int periods;
    };
    const Row rows[] = {
        {45, "weekly", 7},   {45, "biweekly", 4},     {45, "monthly", 2},     {45, "single", 1},
        {45, "yearly", 2},   {20000, "monthly", 360}, {20000, "weekly", 360}, {30, "monthly", 1},
        {31, "monthly", 2},  {0, "monthly", 1},       {-30, "weekly", 1},     {14, "biweekly", 1},
        {15, "biweekly", 2},
    };
    // An unknown frequency such as "yearly" counts like monthly, "single" is always one period,
    // and a zero or negative term still gives one.
    for (const Row& row : rows) {
        EXPECT_EQ(restructuringPeriods(row.termDays, q(row.frequency)), row.periods)
            << row.termDays << " " << row.frequency;
    }
}

// One instalment per month: a due day the month lacks falls on the month's last day, and every
// date is counted from the first one, so a short month does not shift the months after it.
TEST(RestructuredSchedule, MonthlyDatesStayInTheirMonth) {
    struct Row {
        QDate start;
        qint64 graceDays;
        QStringList dates;
    };
    const Row rows[] = {
        {QDate(2025, 1, 21), 10, {q("2025-02-28"), q("2025-03-31"), q("2025-04-30")}},
        {QDate(2024, 1, 21), 10, {q("2024-02-29"), q("2024-03-31"), q("2024-04-30")}},
        {QDate(2025, 1, 31), 0, {q("2025-02-28"), q("2025-03-31"), q("2025-04-30")}},
        {QDate(2023, 12, 31), 0, {q("2024-01-31"), q("2024-02-29"), q("2024-03-31")}},
        {QDate(2025, 1, 30), 0, {q("2025-02-28"), q("2025-03-30"), q("2025-04-30")}},
        {QDate(2025, 11, 15), 0, {q("2025-12-15"), q("2026-01-15"), q("2026-02-15")}},
        {QDate(2100, 1, 29), 0, {q("2100-02-28"), q("2100-03-29"), q("2100-04-29")}},
    };
    // Grace days move the start before the monthly steps: 2025-01-21 plus 10 is 2025-01-31, so
    // each later due date falls on the 31st or on the month's last day.
    for (const Row& row : rows) {
        const Dues dues =
            duesOf(restructuredSchedule(q("monthly"), row.graceDays, 3, 300, 90, row.start, 1.0));
        // The 2025-01-30 row shows a due day being restored after February (02-28 and then 03-30),
        // and the year 2100 gets 28 February because it is not a leap year.
        EXPECT_EQ(dues.dates, row.dates) << dateOnly(row.start).toStdString();
    }

    // Thirty years from a 31st: every month once, each on its 31st or its last day.
    const QDate base(2024, 1, 31);
    // An unknown frequency dates its rows monthly, like "monthly".
    const QList<ScheduleRow> thirtyYears =
        restructuredSchedule(q("anything"), 0, 360, 36000, 10800, base, 1.0);
    ASSERT_EQ(thirtyYears.size(), 360);
    for (int i = 0; i < thirtyYears.size(); ++i) {
        // The expected month is counted from the first of the base month, so this check cannot
        // itself slip on a short month.
        const QDate expectedMonth = QDate(2024, 1, 1).addMonths(i + 1);
        const QDate due = thirtyYears.at(i).dueDate;
        EXPECT_EQ(QDate(due.year(), due.month(), 1), expectedMonth) << i;
        EXPECT_EQ(due.day(), std::min(31, expectedMonth.daysInMonth())) << i;
    }
}

// Weekly and biweekly rows start one period after the start plus grace: 2025-12-20 plus 2 days is
// 12-22, so the first due date is 12-29. A single instalment falls the whole term later: 12-20
// plus 5 is 12-25, and 45 days after that is 2026-02-08.
TEST(RestructuredSchedule, WeeklyFortnightlyAndSingleDates) {
    const QDate start(2025, 12, 20);
    EXPECT_EQ(duesOf(restructuredSchedule(q("weekly"), 2, 3, 300, 21, start, 0)).dates,
              (QStringList{q("2025-12-29"), q("2026-01-05"), q("2026-01-12")}));
    EXPECT_EQ(duesOf(restructuredSchedule(q("biweekly"), 0, 2, 300, 28, start, 0)).dates,
              (QStringList{q("2026-01-03"), q("2026-01-17")}));
    EXPECT_EQ(duesOf(restructuredSchedule(q("single"), 5, 1, 300, 45, start, 0)).dates,
              (QStringList{q("2026-02-08")}));
}

// A payment covers the row's principal first and its interest only with what is left. In
// partlyPaid, row 1's payment of 1100 gives 1000 of principal and 100 of interest, and the unpaid
// interest is 100 + 200 = 300.
TEST(LoanPosition, PrincipalIsPaidBeforeInterest) {
    EXPECT_EQ(LoanPosition::fromInstallments(rowsOf(partlyPaid)),
              (LoanPosition{1000, 100, 1000, 300}));
    struct Row {
        const char* rows;
        LoanPosition position;
    };
    const Row rows[] = {
        // Paid beyond principal and interest: only both count.
        {R"([{"principal_cents": 1000, "interest_cents": 200, "paid_cents": 5000}])",
         {1000, 200, 0, 0}},
        {R"([{"principal_cents": 1000, "interest_cents": 200, "paid_cents": 400}])",
         {400, 0, 600, 200}},
        {R"([{"principal_cents": "1000.5", "interest_cents": "x", "paid_cents": null}])",
         {0, 0, 1001, 0}},
        // A negative payment is none.
        {R"([{"principal_cents": 1000, "interest_cents": 200, "paid_cents": -300}])",
         {0, 0, 1000, 200}},
        {R"([])", {0, 0, 0, 0}},
    };
    // Amounts written as text or as floating-point numbers are read, "1000.5" rounds to 1001, and
    // unreadable, null or negative values count as 0.
    for (const Row& row : rows) {
        EXPECT_EQ(LoanPosition::fromInstallments(rowsOf(row.rows)), row.position) << row.rows;
    }
}

// Every type except renewal keeps the outstanding 1000 as new capital. Renewal adds the 300 of
// unpaid interest to the capital and carries none. Waiver drops the carried interest, and its
// effective rate is 0 while the entered rate stays 5.0.
TEST_F(RestructuringPlanTest, CapitalAndInterestPerType) {
    struct Row {
        const char* type;
        qint64 newCapital;
        qint64 carried;
        double effectiveRate;
    };
    const Row rows[] = {
        {"hardship", 1000, 300, 5.0}, {"term", 1000, 300, 5.0}, {"grace", 1000, 300, 5.0},
        {"renewal", 1300, 0, 5.0},    {"waiver", 1000, 0, 0.0}, {"settlement", 1000, 300, 5.0},
    };
    for (const Row& row : rows) {
        const RestructuringPlan built = plan(row.type, "60:5.00:months:2", "5", "Acordo");
        EXPECT_EQ(built.newCapitalCents, row.newCapital) << row.type;
        EXPECT_EQ(built.carriedInterestCents, row.carried) << row.type;
        EXPECT_DOUBLE_EQ(built.effectiveRate(), row.effectiveRate) << row.type;
        EXPECT_DOUBLE_EQ(built.rate, 5.0) << row.type;
    }
    // Only the paid row keeps its 100 of already paid interest; the waiver's new rows charge none.
    const RestructuringPlan waiver = plan("waiver", "60:5.00:months:2", "", "Gerência");
    for (const ScheduleRow& row : waiver.schedule()) {
        EXPECT_EQ(row.interestCents, row.number == 1 ? 100 : 0);
    }
    // The payload reports the effective rate, so a waiver sends 0.0 and not the entered 5.0.
    EXPECT_EQ(waiver.toPayload()["newSnapshot"]["monthlyRate"].dump(), "0.0");
}

// The paid row is dated today. The 1000 of new capital is split 500 and 500, and the first new row
// takes 5 % of 1000 (50) plus the 300 of carried interest, then 5 % of 500 (25).
TEST_F(RestructuringPlanTest, ThePaidRowComesFirstAndTheCarriedInterestWithTheFirstNewRow) {
    const QList<ScheduleRow> rows = plan("hardship", "60:5.00:months:2", "10").schedule();
    const QList<ScheduleRow> expected{
        {1, QDate(2025, 1, 21), 1000, 100},
        {2, QDate(2025, 2, 28), 500, 50 + 300},
        {3, QDate(2025, 3, 31), 500, 25},
    };
    EXPECT_EQ(rows, expected);

    // Nothing paid yet: no paid row, the new rows count from 1.
    const QList<ScheduleRow> fresh =
        plan("term", "30:2.00:days:30", "", "",
             R"([{"principal_cents": 600, "interest_cents": 40, "paid_cents": 0}])")
            .schedule();
    // Even with a term in days, the monthly frequency puts the single row a month after
    // 2025-01-21, with 2 % of 600 (12) plus the 40 carried.
    const QList<ScheduleRow> freshExpected{{1, QDate(2025, 2, 21), 600, 12 + 40}};
    EXPECT_EQ(fresh, freshExpected);
}

// The reason joins the type's reason and the justification with " — " and keeps the
// justification's spaces. The previous balance is 1000 outstanding plus 300 unpaid, and the
// principalCents of 2000 is the sum of the rows' principal.
TEST_F(RestructuringPlanTest, Payload) {
    const Json body = plan("hardship", "60:5.00:months:2", "10", "  Acordo verbal ").toPayload();
    const Json expected = Json::parse(R"({
        "loanId": "3f2a1c4e-8b7d-4e21-9c3a-5d6e7f8a9b0c",
        "reason": "Dificuldade temporária —   Acordo verbal ",
        "previousSnapshot": {"principalCents": 2000, "outstandingPrincipalCents": 1000,
            "unpaidInterestCents": 300, "balanceCents": 1300, "months": 6, "status": "overdue"},
        "newSnapshot": {"principalCents": 2000, "newCapitalCents": 1000,
            "carriedInterestCents": 300, "months": 2, "termDays": 60, "monthlyRate": 5.0,
            "paymentFrequency": "monthly", "graceDays": 10, "adjustmentType": "hardship",
            "schedule": [
                {"number": 1, "dueDate": "2025-01-21", "principalCents": 1000, "interestCents": 100},
                {"number": 2, "dueDate": "2025-02-28", "principalCents": 500, "interestCents": 350},
                {"number": 3, "dueDate": "2025-03-31", "principalCents": 500, "interestCents": 25}]}})");
    // Compared as text: member order and 5.0 against 5 count.
    EXPECT_EQ(body.dump(), expected.dump());

    // Renewal's principalCents is 300 above the hardship's 2000, the capitalised interest. months
    // is the period count (45 days monthly gives 2), not the term's last field, and the schedule
    // holds the paid row plus 2 new rows.
    const Json renewal = plan("renewal", "45:1.50:days:45").toPayload();
    EXPECT_EQ(renewal["reason"], "Renovação (capitalização)");
    EXPECT_EQ(renewal["newSnapshot"]["principalCents"], 2300);
    EXPECT_EQ(renewal["newSnapshot"]["months"], 2);
    EXPECT_EQ(renewal["newSnapshot"]["monthlyRate"].dump(), "1.5");
    EXPECT_EQ(renewal["newSnapshot"]["schedule"].size(), 3u);
}

// The term is checked first: it needs at least two fields, a positive whole number of days and a
// finite rate that is not negative, so even a grace of 999 reports the term. Grace days outside 0
// to 365 are refused next. For the grace type, the days must be a whole number from 1, with spaces
// trimmed. A waiver needs at least three characters once trimmed.
TEST_F(RestructuringPlanTest, FormChecksInOrder) {
    const QString term = q("Escolha o prazo do tipo de crédito para a reestruturação.");
    const QString grace = q("Indique uma carência entre 0 e 365 dias.");
    const QString graceDays = q("Indique quantos dias o cliente fica sem pagar.");
    const QString waiver = q("Indique o motivo do perdão de juros e mora.");
    const QString capital =
        q("O crédito seleccionado não tem capital em dívida para reestruturar.");
    const QString accepted = q("(accepted)");
    struct Row {
        const char* selections;
        const char* texts;
        QString outcome;
    };
    const Row rows[] = {
        {R"({"reason": "hardship"})", "{}", term},
        {R"({"term": null})", "{}", term},
        {R"({"term": "360"})", R"({"graceDays": "999"})", term},
        {R"({"term": "0:5.00:months:0"})", "{}", term},
        {R"({"term": "30:-1:days:30"})", "{}", term},
        {R"({"term": "30:x:days:30"})", "{}", term},
        {R"({"term": "30:nan:days:30"})", "{}", term},
        {R"({"term": "30:inf:days:30"})", "{}", term},
        {R"({"term": "30.5:5:days:30"})", "{}", term},
        {R"({"term": "30:5"})", "{}", accepted},
        {R"({"term": "30:0:days:30"})", "{}", accepted},
        {R"({"term": "30:5.00:days:30"})", R"({"graceDays": "366"})", grace},
        {R"({"term": "30:5.00:days:30", "reason": "grace"})", R"({"graceDays": "-1"})", grace},
        {R"({"term": "30:5.00:days:30"})", R"({"graceDays": "365"})", accepted},
        {R"({"term": "30:5.00:days:30"})", R"({"graceDays": "abc"})", accepted},
        {R"({"term": "30:5.00:days:30", "reason": "grace"})", R"({"graceDays": "0"})", graceDays},
        {R"({"term": "30:5.00:days:30", "reason": "grace"})", R"({"graceDays": "2.5"})", graceDays},
        {R"({"term": "30:5.00:days:30", "reason": "grace"})", R"({"graceDays": " 1 "})", accepted},
        {R"({"term": "30:5.00:days:30", "reason": "waiver"})", R"({"justification": " ab  "})",
         waiver},
        {R"({"term": "30:5.00:days:30", "reason": "waiver"})", "{}", waiver},
        {R"({"term": "30:5.00:days:30", "reason": "waiver"})", R"({"justification": "abc"})",
         accepted},
        {R"({"term": "30:5.00:days:30", "reason": "hardship"})", R"({"justification": ""})",
         accepted},
    };
    // Grace days that cannot be read, such as "abc", are accepted for types other than grace.
    for (const Row& row : rows) {
        EXPECT_EQ(refusal(Json::parse(row.selections), Json::parse(row.texts)), row.outcome)
            << row.selections << " " << row.texts;
    }

    // An empty instalment list and a fully paid principal both leave nothing to restructure.
    const Json fine = Json::parse(R"({"term": "30:5.00:days:30"})");
    EXPECT_EQ(refusal(fine, Json::object(), "[]"), capital);
    EXPECT_EQ(refusal(fine, Json::object(),
                      R"([{"principal_cents": 100, "interest_cents": 50, "paid_cents": 100}])"),
              capital);
    // A renewal may restructure unpaid interest alone.
    EXPECT_EQ(refusal(Json::parse(R"({"term": "30:5.00:days:30", "reason": "renewal"})"),
                      Json::object(),
                      R"([{"principal_cents": 100, "interest_cents": 50, "paid_cents": 100}])"),
              accepted);
    // The waiver's justification is checked before the loan is.
    EXPECT_EQ(refusal(Json::parse(R"({"term": "30:5.00:days:30", "reason": "waiver"})"),
                      Json::object(), "[]"),
              waiver);
}

// Without a reason or frequency the plan is a monthly hardship plan with 0 grace days, and the
// typed justification is joined after the type's reason.
TEST_F(RestructuringPlanTest, DefaultsAndTheTypedJustification) {
    const RestructuringPlan built = RestructuringPlan::fromForm(
        loanCase(), rowsOf(partlyPaid), Json::parse(R"({"term": "90:2.50:months:3"})"),
        Json::parse(R"({"justification": "  Perda de colheita "})"));
    EXPECT_EQ(built.adjustmentType, q("hardship"));
    EXPECT_EQ(built.frequency, q("monthly"));
    EXPECT_EQ(built.termDays, 90);
    EXPECT_EQ(built.graceDays, 0);
    EXPECT_DOUBLE_EQ(built.rate, 2.5);
    EXPECT_EQ(built.reason(), q("Dificuldade temporária —   Perda de colheita "));

    // With no justification, the reason is the type's reason alone, with no dash.
    const RestructuringPlan plain = plan("topup");
    EXPECT_EQ(plain.reason(), q("Reforço de capital"));
}

// The identifier sits only under "client", so the case has no id of its own and the form is
// refused with the message below.
TEST_F(RestructuringPlanTest, ACaseWithoutItsOwnIdentifierIsRefused) {
    CreditCase nested = CreditCase::fromJson(Json::parse(R"({"status": "active",
            "client": {"id": "a1b2c3d4-e5f6-4789-8abc-def012345678"}})"),
                                             true);
    const QString message = q("O processo seleccionado não possui um identificador válido. "
                              "Actualize a lista e seleccione-o novamente.");
    EXPECT_EQ(
        refusal(Json::parse(R"({"term": "30:5.00:days:30"})"), Json::object(), partlyPaid, nested),
        message);
}
