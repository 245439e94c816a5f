/*
 * Checks the period value type and its helpers: the month that contains a date or a date-time, the
 * month of the pinned clock, the query text sent to the API, the Portuguese labels and short
 * names, and equality with matching hashes.
 */
#include "core/domain/clock.h"
#include "dashboard_model/dashboard_period.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QSet>

// Covers both February lengths (2024 is a leap year) and dates on the first and last day of their
// month.
TEST(DashboardPeriod, MonthOfADate) {
    const struct {
        QDate date;
        QDate start;
        QDate end;
    } cases[] = {
        {QDate(2024, 2, 1), QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {QDate(2024, 2, 29), QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {QDate(2025, 2, 14), QDate(2025, 2, 1), QDate(2025, 2, 28)},
        {QDate(2025, 12, 31), QDate(2025, 12, 1), QDate(2025, 12, 31)},
        {QDate(2025, 4, 30), QDate(2025, 4, 1), QDate(2025, 4, 30)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dashboardMonth(c.date), (DashboardPeriod{c.start, c.end}))
            << c.date.toString(Qt::ISODate).toStdString();
    }
    // Any time of the day counts by its local calendar date.
    const DashboardPeriod march{QDate(2025, 3, 1), QDate(2025, 3, 31)};
    // The first and the last second of 1 March both give March, so the time part does not move
    // these dates into another month.
    EXPECT_EQ(dashboardMonth(QDateTime(QDate(2025, 3, 1), QTime(0, 0))), march);
    EXPECT_EQ(dashboardMonth(QDateTime(QDate(2025, 3, 1), QTime(23, 59, 59))), march);
}

TEST(DashboardPeriod, TheFirstPeriodIsTheMonthOfTheClock) {
    // 23:30 is late in the day. The period is read while the clock is pinned, and the clock is
    // reset right after, before the check.
    Clock::pin(QDateTime(QDate(2024, 2, 10), QTime(23, 30)));
    const DashboardPeriod period = currentDashboardMonth();
    Clock::reset();
    EXPECT_EQ(period, (DashboardPeriod{QDate(2024, 2, 1), QDate(2024, 2, 29)}));
}

TEST(DashboardPeriod, QueryText) {
    EXPECT_EQ(dashboardPeriodQuery(dashboardMonth(QDate(2025, 1, 15))),
              QStringLiteral("from=2025-01-01&to=2025-01-31"));
    // A three-digit year is zero-padded to four digits, as in ISO dates.
    EXPECT_EQ(dashboardPeriodQuery({QDate(987, 3, 7), QDate(2025, 11, 9)}),
              QStringLiteral("from=0987-03-07&to=2025-11-09"));
}

// A whole month gives its name and year, a whole year gives the year alone, and a single day gives
// one date. Other ranges print the year once when both ends share it. 1–28 Feb 2024 is not the
// whole month, since 2024 has a 29 February.
TEST(DashboardPeriod, Labels) {
    const struct {
        QDate start;
        QDate end;
        QString label;
    } cases[] = {
        {QDate(2024, 2, 1), QDate(2024, 2, 29), QStringLiteral("Fevereiro 2024")},
        {QDate(2025, 1, 1), QDate(2025, 12, 31), QStringLiteral("2025")},
        {QDate(2025, 1, 1), QDate(2025, 1, 31), QStringLiteral("Janeiro 2025")},
        {QDate(2025, 3, 1), QDate(2025, 3, 31), QStringLiteral("Março 2025")},
        {QDate(2025, 3, 3), QDate(2025, 3, 3), QStringLiteral("3 Mar 2025")},
        {QDate(2025, 3, 1), QDate(2025, 3, 30), QStringLiteral("1 Mar – 30 Mar 2025")},
        {QDate(2025, 1, 1), QDate(2025, 3, 31), QStringLiteral("1 Jan – 31 Mar 2025")},
        {QDate(2025, 2, 14), QDate(2025, 3, 15), QStringLiteral("14 Fev – 15 Mar 2025")},
        {QDate(2024, 12, 20), QDate(2025, 1, 5), QStringLiteral("20 Dez 2024 – 5 Jan 2025")},
        {QDate(2024, 2, 1), QDate(2024, 2, 28), QStringLiteral("1 Fev – 28 Fev 2024")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dashboardPeriodLabel({c.start, c.end}), c.label) << c.label.toStdString();
    }
    EXPECT_EQ(dashboardShortDate(QDate(2025, 3, 7)), QStringLiteral("7 Mar"));
    // Index 7 is August, so the list starts at January with index 0.
    EXPECT_EQ(dashboardShortMonthNames().at(7), QStringLiteral("Ago"));
}

TEST(DashboardPeriod, PeriodsOfTheSameDatesAreEqualAndHashAlike) {
    const DashboardPeriod a = dashboardMonth(QDate(2025, 3, 9));
    const DashboardPeriod b{QDate(2025, 3, 1), QDate(2025, 3, 31)};
    EXPECT_EQ(a, b);
    // Equal periods must hash alike for the QSet below to hold only one element.
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(a, (DashboardPeriod{QDate(2025, 3, 1), QDate(2025, 3, 30)}));
    EXPECT_EQ((QSet<DashboardPeriod>{a, b}).size(), 1);
}
