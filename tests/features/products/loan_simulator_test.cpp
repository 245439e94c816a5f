/*
 * Unit tests for the loan simulation domain. SimulationProduct::fromJson turns a back-end product
 * row into a product. LoanSimulator takes that product, an amount, a term and a start time, and
 * builds a LoanSimulation with one row per instalment plus totals. The tests cover both interest
 * methods, period rates and counts for each rate period and payment frequency, due dates, term
 * clamping, rate tiers in each term unit, fee lookup by label, and the defaults used when a row
 * omits or mistypes members. Rounded money figures are compared through cents, so binary fractions
 * cannot break an equality.
 */
#include "features/products/domain/loan_simulator.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Starts on the 31st so monthly due dates land in months shorter than 31 days and exercise
// end-of-month clamping.
const QDateTime kStart(QDate(2025, 1, 31), QTime(10, 30));

SimulationProduct product(Json row) {
    return SimulationProduct::fromJson(row);
}

// Rate period and payment frequency are left to their defaults, annual and monthly; bps are
// hundredths of a percent, so 1200 is 12% a year, or 1% a month.
SimulationProduct monthly(qint64 bps, const char* method, qint64 minMonths = 1,
                          qint64 maxMonths = 360) {
    return product({{"id", "p1"},
                    {"annual_rate_bps", bps},
                    {"interest_method", method},
                    {"min_months", minMonths},
                    {"max_months", maxMonths}});
}

// Rounds to two decimals, so 88.8488 becomes 88.85 and expectations can be written as the amounts
// a user sees.
double cents(double value) {
    return std::round(value * 100) / 100;
}

} // namespace

TEST(LoanSimulator, DecliningBalancePaysALevelInstalmentAndSettlesTheRestInTheLastRow) {
    // 1000 at 1% a month over 12 months gives the level payment 1000 × 0.01 / (1 − 1.01^−12) ≈
    // 88.85.
    const LoanSimulation s =
        LoanSimulator(monthly(1200, "declining_balance"), 1000, 12, kStart).simulate();
    ASSERT_EQ(s.periods, 12);
    ASSERT_EQ(s.installments.size(), 12);
    // The period rate depends only on the rate and its period, not on the interest method, so even
    // the unknown method "x" yields 0.01.
    EXPECT_DOUBLE_EQ(monthly(1200, "x").periodRate(), 0.01);
    EXPECT_EQ(cents(s.installment), 88.85);
    for (int i = 0; i < 11; ++i) {
        EXPECT_NEAR(s.installments[i].payment, s.installment, 1e-9) << i;
    }
    // The first row's interest is 1% of the full 1000, and its principal is the rest of the
    // payment: 88.85 − 10.00 = 78.85.
    EXPECT_EQ(cents(s.installments[0].interest), 10.00);
    EXPECT_EQ(cents(s.installments[0].principal), 78.85);
    // The last row takes up the rounding left by the others so the balance closes at zero, which
    // is why its payment may drift by up to a cent from the level one.
    EXPECT_NEAR(s.installments.last().balance, 0, 1e-9);
    EXPECT_NEAR(s.installments.last().payment, s.installment, 0.01);
    double paid = 0;
    for (const SimulationInstallment& row : s.installments) {
        paid += row.payment;
    }
    // Totals are derived from the rows, not from 12 × installment: interest is everything paid
    // beyond the 1000 lent, and total cost is everything paid, as this product has no fees.
    EXPECT_DOUBLE_EQ(s.totalInterest, paid - 1000);
    EXPECT_EQ(cents(s.totalInterest), 66.19);
    EXPECT_DOUBLE_EQ(s.totalCost, paid);

    // Without interest: twelve equal rows of principal.
    const LoanSimulation free =
        LoanSimulator(monthly(0, "declining_balance"), 1000, 12, kStart).simulate();
    // At a zero rate the annuity formula becomes 0/0; the expected rows are instead 1000 / 12 of
    // principal each, with no interest.
    for (const SimulationInstallment& row : free.installments) {
        EXPECT_NEAR(row.principal, 1000.0 / 12, 1e-9);
        EXPECT_EQ(row.interest, 0);
    }
    EXPECT_EQ(free.totalInterest, 0);
}

// The flat method charges the period rate on the original amount in every row: 100 bps a month on
// 1000 is 10 per row and 30 over three rows, whatever the balance.
TEST(LoanSimulator, FlatInterestIsChargedOnTheWholeAmountEveryPeriod) {
    const SimulationProduct flat = product({{"annual_rate_bps", 100},
                                            {"rate_period", "monthly"},
                                            {"interest_method", "flat"},
                                            {"min_months", 1},
                                            {"max_months", 12}});
    const LoanSimulation s = LoanSimulator(flat, 1000, 3, kStart).simulate();
    ASSERT_EQ(s.installments.size(), 3);
    for (const SimulationInstallment& row : s.installments) {
        EXPECT_DOUBLE_EQ(row.interest, 10);
    }
    // Principal is split evenly; the third row is checked only to within 1e-9 because it settles
    // whatever the first two left, and its balance must then be exactly zero.
    EXPECT_DOUBLE_EQ(s.installments[0].principal, 1000.0 / 3);
    EXPECT_DOUBLE_EQ(s.installments[1].principal, 1000.0 / 3);
    EXPECT_NEAR(s.installments[2].principal, 1000.0 / 3, 1e-9);
    EXPECT_EQ(s.installments[2].balance, 0);
    EXPECT_NEAR(s.totalInterest, 30, 1e-9);
    EXPECT_NEAR(s.totalCost, 1030, 1e-9);
    // Method labels are the Portuguese texts shown beside the plan.
    EXPECT_EQ(flat.methodLabel(), QStringLiteral("Juro flat"));
    EXPECT_EQ(monthly(0, "declining_balance").methodLabel(), QStringLiteral("Saldo decrescente"));
}

// An annual rate is divided by the periods in a year: 52 weeks, 26 fortnights or 4 quarters. A
// monthly rate is first scaled to a year, e.g. 0.12 × 12 / 52 for weekly, and is tripled for
// quarters. The last row expects an unknown frequency to keep the monthly rate, and a zero-month
// term to still give one period.
TEST(LoanSimulator, PeriodRatesAndPaymentsPerFrequency) {
    const struct {
        const char* period;
        const char* frequency;
        qint64 months;
        double rate; // for 1,200 bps
        int periods;
    } cases[] = {
        {"annual", "monthly", 12, 0.01, 12},
        {"annual", "weekly", 3, 0.12 / 52, 13},
        {"annual", "biweekly", 1, 0.12 / 26, 2},
        {"annual", "quarterly", 4, 0.03, 2},
        {"monthly", "monthly", 20000, 0.12, 10000},
        {"monthly", "weekly", 12, 0.12 * 12 / 52, 52},
        {"monthly", "biweekly", 6, 0.12 * 12 / 26, 13},
        {"monthly", "quarterly", 1, 0.36, 1},
        {"monthly", "other", 0, 0.12, 1},
    };
    for (const auto& c : cases) {
        const SimulationProduct p = product({{"annual_rate_bps", 1200},
                                             {"rate_period", c.period},
                                             {"payment_frequency", c.frequency}});
        EXPECT_NEAR(p.periodRate(), c.rate, 1e-15) << c.period << " " << c.frequency;
        // Period counts turn months into instalments: 3 months weekly is 3 × 52 / 12 = 13, 6
        // months fortnightly is 13, and 20000 months monthly is expected to stop at 10000.
        EXPECT_EQ(p.periodsForMonths(c.months), c.periods) << c.frequency << " " << c.months;
    }
}

// The day of the month comes from the start each time, not from the previous due date. So 31
// January steps to 28 February, since QDate::addMonths clamps to a month's last day, and then back
// to 31 March.
TEST(LoanSimulator, MonthlyDueDatesFallOnTheMonthsLastDayWhenItIsShorter) {
    const SimulationProduct p = monthly(1200, "flat");
    const QList<QDate> expected{QDate(2025, 2, 28), QDate(2025, 3, 31), QDate(2025, 4, 30),
                                QDate(2025, 5, 31)};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(p.dueDate(kStart, i), expected[i - 1]) << i;
    }
    // In a leap year the same step lands on 29 February.
    EXPECT_EQ(p.dueDate(QDateTime(QDate(2024, 1, 31), QTime(0, 0)), 1), QDate(2024, 2, 29));
    // The plan carries the same dates.
    const LoanSimulation s = LoanSimulator(p, 1000, 4, kStart).simulate();
    ASSERT_EQ(s.installments.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.installments[i].dueDate, expected[i]);
    }
    // Weekly and fortnightly plans count days; quarterly ones months three at a time.
    EXPECT_EQ(product({{"payment_frequency", "weekly"}}).dueDate(kStart, 2), QDate(2025, 2, 14));
    EXPECT_EQ(product({{"payment_frequency", "biweekly"}}).dueDate(kStart, 1), QDate(2025, 2, 14));
    EXPECT_EQ(product({{"payment_frequency", "quarterly"}}).dueDate(kStart, 1), QDate(2025, 4, 30));
}

// Terms are clamped into the product's month bounds, and a fractional term is rounded to a whole
// period, 6.5 giving 7.
TEST(LoanSimulator, TermsOutsideTheProductsBoundsAreClamped) {
    const SimulationProduct p = monthly(1200, "declining_balance", 3, 24);
    EXPECT_EQ(LoanSimulator(p, 1000, 0, kStart).simulate().periods, 3);
    EXPECT_EQ(LoanSimulator(p, 1000, 500, kStart).simulate().periods, 24);
    EXPECT_EQ(LoanSimulator(p, 1000, 6.5, kStart).simulate().periods, 7);
    // A product whose bounds cross simulates its minimum.
    EXPECT_EQ(LoanSimulator(monthly(1200, "flat", 6, 2), 1000, 12, kStart).simulate().periods, 6);
}

// An empty simulation keeps the amount as its total cost, with no rows, fees or interest. A
// missing product leaves the amount as given, while a negative or zero amount is reported as 0.
TEST(LoanSimulator, EmptyResults) {
    const auto expectEmpty = [](const LoanSimulation& s, double amount) {
        EXPECT_EQ(s.amount, amount);
        EXPECT_EQ(s.totalCost, amount);
        EXPECT_EQ(s.installment, 0);
        EXPECT_EQ(s.totalInterest, 0);
        EXPECT_EQ(s.fees, 0);
        EXPECT_EQ(s.periods, 0);
        EXPECT_TRUE(s.installments.isEmpty());
    };
    expectEmpty(LoanSimulator(std::nullopt, 500, 12, kStart).simulate(), 500);
    expectEmpty(LoanSimulator(monthly(1200, "flat"), -50, 12, kStart).simulate(), 0);
    expectEmpty(LoanSimulator(monthly(1200, "flat"), 0, 12, kStart).simulate(), 0);
}

// A tier is chosen by the requested term in the product's term unit, and its rate is charged once
// on the amount: 45 days falls in the up-to-60 tier, so 1000 × 18% = 180 in a single row due 45
// days after the start.
TEST(LoanSimulator, TieredPlans) {
    const SimulationProduct days = product(
        {{"term_unit", "days"},
         {"rate_tiers", {{{"upTo", 30}, {"rateBps", 1000}}, {{"upTo", 60}, {"rateBps", 1800}}}}});
    const LoanSimulation s = LoanSimulator(days, 1000, 45, kStart).simulate();
    ASSERT_EQ(s.installments.size(), 1);
    EXPECT_EQ(s.installments[0].dueDate, kStart.date().addDays(45));
    EXPECT_DOUBLE_EQ(s.totalInterest, 180);
    EXPECT_DOUBLE_EQ(s.installment, 1180);
    EXPECT_DOUBLE_EQ(s.totalCost, 1180);
    // A term past the last tier, or zero, matches no tier and gives no rows, leaving the total
    // cost equal to the amount.
    EXPECT_EQ(LoanSimulator(days, 1000, 61, kStart).simulate().periods, 0);
    EXPECT_EQ(LoanSimulator(days, 1000, 0, kStart).simulate().periods, 0);
    EXPECT_EQ(LoanSimulator(days, 1000, 61, kStart).simulate().totalCost, 1000);

    const SimulationProduct weeks =
        product({{"term_unit", "weeks"}, {"rate_tiers", {{{"upTo", 4}, {"rateBps", 500}}}}});
    // A weekly unit turns a term of 3 into 21 days for the due date.
    const LoanSimulation w = LoanSimulator(weeks, 1000, 3, kStart).simulate();
    ASSERT_EQ(w.installments.size(), 1);
    EXPECT_EQ(w.installments[0].dueDate, kStart.date().addDays(21));

    // With months as the unit the tier rate still applies once: 15% of 1200 is 180, spread as 30
    // of interest over six monthly rows of 200 principal. The 1% fee adds 12 outside the rows,
    // giving 1380 + 12.
    const SimulationProduct months = product({{"rate_tiers", {{{"upTo", 6}, {"rateBps", 1500}}}},
                                              {"fees", {{{"name", "Seguro"}, {"percentage", 1}}}}});
    const LoanSimulation m = LoanSimulator(months, 1200, 6, kStart).simulate();
    ASSERT_EQ(m.installments.size(), 6);
    for (const SimulationInstallment& row : m.installments) {
        EXPECT_DOUBLE_EQ(row.principal, 200);
        EXPECT_DOUBLE_EQ(row.interest, 30);
    }
    EXPECT_EQ(m.installments[0].dueDate, QDate(2025, 2, 28));
    EXPECT_DOUBLE_EQ(m.fees, 12);
    EXPECT_DOUBLE_EQ(m.totalCost, 1380 + 12);
}

// A fee row feeds insurancePercent when its label mentions seguro, in any case. It feeds
// openingFeePercent when the label reads as an opening fee, such as Abertura or the type
// origination. Percentages may be numbers or numeric strings.
TEST(LoanSimulator, FeesComeFromTheFirstFeeWhoseLabelMatches) {
    const SimulationProduct p =
        product({{"fees",
                  {{{"name", "Prémio de SEGURO de vida"}, {"percentage", 1.5}},
                   {{"type", "origination"}, {"rate", "2"}}}}});
    EXPECT_DOUBLE_EQ(p.insurancePercent, 1.5);
    EXPECT_DOUBLE_EQ(p.openingFeePercent, 2);
    // Fees are percentages of the amount: (1.5 + 2)% of 10000 is 350, and a product without fee
    // rows charges none.
    EXPECT_DOUBLE_EQ(LoanSimulator(monthly(0, "flat"), 10000, 1, kStart).simulate().fees, 0);
    SimulationProduct withFees = monthly(0, "flat");
    withFees.insurancePercent = p.insurancePercent;
    withFees.openingFeePercent = p.openingFeePercent;
    EXPECT_DOUBLE_EQ(LoanSimulator(withFees, 10000, 1, kStart).simulate().fees, 350);

    // One row feeds both; the first match stops the scan even when its value is no number; a
    // null name falls back to the type; "rate_percent" comes before "rate".
    const SimulationProduct both =
        product({{"fees",
                  {{{"name", "admin e seguro"}, {"rate_percent", "3"}, {"rate", 9}},
                   {{"name", "Abertura"}, {"percentage", 5}}}}});
    EXPECT_DOUBLE_EQ(both.openingFeePercent, 3);
    EXPECT_DOUBLE_EQ(both.insurancePercent, 3);
    const SimulationProduct text = product(
        {{"fees",
          {{{"name", "Abertura"}, {"percentage", "x"}}, {{"name", "abertura"}, {"rate", 4}}}}});
    EXPECT_DOUBLE_EQ(text.openingFeePercent, 0);
    const SimulationProduct typed =
        product({{"fees", {{{"name", nullptr}, {"type", "Insurance"}, {"rate", 0.5}}}}});
    EXPECT_DOUBLE_EQ(typed.insurancePercent, 0.5);
}

// Fee entries that are not objects are skipped, so the third entry still supplies the opening fee.
// A fees member that is an object rather than a list yields no fee. Neither case stops the rest of
// the row, such as the name, from being read.
TEST(LoanSimulator, MalformedFeesAreSkippedNotFatal) {
    const SimulationProduct listed =
        product({{"name", "A"}, {"fees", {5, "abertura", {{"name", "Abertura"}, {"rate", 2}}}}});
    EXPECT_EQ(listed.name, QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(listed.openingFeePercent, 2);
    const SimulationProduct object = product({{"fees", {{"name", "Abertura"}}}});
    EXPECT_EQ(object.openingFeePercent, 0);
}

// An empty row falls back to fixed defaults: an annual rate period, declining balance, monthly
// payments, months as the term unit and a 30-day maximum term.
TEST(LoanSimulator, ReadsAProductRowWithDefaults) {
    const SimulationProduct empty = product(Json::object());
    EXPECT_EQ(empty.name, QStringLiteral("Produto"));
    EXPECT_TRUE(empty.active);
    EXPECT_EQ(empty.ratePeriod, QStringLiteral("annual"));
    EXPECT_EQ(empty.interestMethod, QStringLiteral("declining_balance"));
    EXPECT_EQ(empty.paymentFrequency, QStringLiteral("monthly"));
    EXPECT_EQ(empty.termUnit, QStringLiteral("months"));
    EXPECT_EQ(empty.minMonths, 1);
    EXPECT_EQ(empty.maxTermDays, 30);

    // Active false and status inactive each make a product inactive, and inactive status wins over
    // active true; an active member held as a string is ignored, so "false" leaves the default of
    // true.
    const struct {
        Json row;
        bool active;
    } activity[] = {
        {{{"active", false}}, false},  {{{"status", "inactive"}}, false},
        {{{"status", "draft"}}, true}, {{{"active", true}, {"status", "inactive"}}, false},
        {{{"active", "false"}}, true},
    };
    for (const auto& c : activity) {
        EXPECT_EQ(product(c.row).active, c.active) << c.row.dump();
    }
    // A whole-number string such as "6" is read as a number, while "12.5" gives 0, and a numeric
    // id becomes the string "7".
    const SimulationProduct numbers = product({{"annual_rate_bps", "12.5"},
                                               {"min_months", "6"},
                                               {"max_months", 6.0},
                                               {"id", 7},
                                               {"term_unit", "weeks"},
                                               {"min_term_days", 10},
                                               {"max_term_days", 100}});
    EXPECT_EQ(numbers.annualRateBps, 0);
    EXPECT_EQ(numbers.minMonths, 6);
    EXPECT_EQ(numbers.maxMonths, 1);
    EXPECT_EQ(numbers.id, QStringLiteral("7"));
    // In weeks the day bounds are converted inward: 10 days rounds up to 2 weeks and 100 days
    // rounds down to 14, so the range never goes past the stored days.
    EXPECT_EQ(numbers.minTerm(), 2);
    EXPECT_EQ(numbers.maxTerm(), 14);
    EXPECT_EQ(numbers.unitWord(), QStringLiteral("semanas"));
    // In days the stored day bounds are used as they are, and in months the month bounds are used.
    EXPECT_EQ(
        product({{"term_unit", "days"}, {"min_term_days", 10}, {"max_term_days", 45}}).maxTerm(),
        45);
    EXPECT_EQ(product({{"min_months", 2}, {"max_months", 9}}).minTerm(), 2);
}
