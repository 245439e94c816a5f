/*
 * Exercises the dashboard's period choices: the four presets worked out from a given day, the
 * selection that taps on calendar days begin and end, the mark each day gets against that
 * selection, paging between months, and the count of blank cells before a month's first day. Every
 * expectation is a fixed date or a Portuguese label, so each case can be checked by hand.
 */
#include "dashboard_model/dashboard_period_selection.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

// In the first case "Últimos 30 dias" runs from 2025-02-14 to 2025-03-15, thirty days counting
// today. The January case shows the previous month and that window both reaching back into 2024,
// while "Este ano" stays 2025.
TEST(DashboardPeriodSelection, Presets) {
    const struct {
        QDate today;
        QList<DashboardPeriod> periods;
    } cases[] = {
        {QDate(2025, 3, 15),
         {{QDate(2025, 3, 1), QDate(2025, 3, 31)},
          {QDate(2025, 2, 1), QDate(2025, 2, 28)},
          {QDate(2025, 2, 14), QDate(2025, 3, 15)},
          {QDate(2025, 1, 1), QDate(2025, 12, 31)}}},
        {QDate(2025, 1, 10),
         {{QDate(2025, 1, 1), QDate(2025, 1, 31)},
          {QDate(2024, 12, 1), QDate(2024, 12, 31)},
          {QDate(2024, 12, 12), QDate(2025, 1, 10)},
          {QDate(2025, 1, 1), QDate(2025, 12, 31)}}},
    };
    for (const auto& c : cases) {
        const QList<DashboardPreset> presets = dashboardPresets(c.today);
        // ASSERT stops the case before the indexing below could run past a shorter list.
        ASSERT_EQ(presets.size(), 4);
        EXPECT_EQ(presets[0].label, QStringLiteral("Este mês"));
        EXPECT_EQ(presets[1].label, QStringLiteral("Mês anterior"));
        EXPECT_EQ(presets[2].label, QStringLiteral("Últimos 30 dias"));
        EXPECT_EQ(presets[3].label, QStringLiteral("Este ano"));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(presets[i].period, c.periods[i]) << i;
        }
    }
}

// A tap before the current start, or a tap after a finished range, begins a new one-day selection.
// A later tap ends it, and a second tap on the same day ends it on that day. So the last two rows
// share a period and differ only in end().
TEST(DashboardPeriodSelection, TapsBeginAndEndTheSelection) {
    const DashboardPeriod march{QDate(2025, 3, 1), QDate(2025, 3, 31)};
    DashboardPeriodSelection selection(march);
    // visible() is the first day of the month on show, taken from the start of the initial period.
    EXPECT_EQ(selection.visible(), QDate(2025, 3, 1));
    EXPECT_EQ(selection.label(), QStringLiteral("Março 2025"));
    // Applying right away gives the initial period back.
    EXPECT_EQ(selection.period(), march);

    const struct {
        int day;
        DashboardPeriod period;
        const char* label;
    } taps[] = {
        {10, {QDate(2025, 3, 10), QDate(2025, 3, 10)}, "10 Mar 2025"},
        {5, {QDate(2025, 3, 5), QDate(2025, 3, 5)}, "5 Mar 2025"},
        {20, {QDate(2025, 3, 5), QDate(2025, 3, 20)}, "5 Mar – 20 Mar 2025"},
        {12, {QDate(2025, 3, 12), QDate(2025, 3, 12)}, "12 Mar 2025"},
        {12, {QDate(2025, 3, 12), QDate(2025, 3, 12)}, "12 Mar 2025"},
    };
    for (const auto& tap : taps) {
        selection.tap(QDate(2025, 3, tap.day));
        EXPECT_EQ(selection.period(), tap.period) << tap.day;
        EXPECT_EQ(selection.label(), QString::fromUtf8(tap.label));
    }
    // The last tap ended the selection on its first day.
    EXPECT_TRUE(selection.end().has_value());
}

TEST(DashboardPeriodSelection, MarksAndMonths) {
    DashboardPeriodSelection selection({QDate(2025, 1, 5), QDate(2025, 1, 9)});
    using Mark = DashboardPeriodSelection::DayMark;
    EXPECT_EQ(selection.mark(QDate(2025, 1, 4)), Mark::plain);
    EXPECT_EQ(selection.mark(QDate(2025, 1, 5)), Mark::endpoint);
    EXPECT_EQ(selection.mark(QDate(2025, 1, 7)), Mark::inside);
    EXPECT_EQ(selection.mark(QDate(2025, 1, 9)), Mark::endpoint);
    EXPECT_EQ(selection.mark(QDate(2025, 1, 10)), Mark::plain);
    selection.previousMonth();
    EXPECT_EQ(selection.visible(), QDate(2024, 12, 1));
    selection.nextMonth();
    selection.nextMonth();
    EXPECT_EQ(selection.visible(), QDate(2025, 2, 1));

    // June 2025 begins on a Sunday, September 2025 on a Monday.
    EXPECT_EQ(leadingBlankDays(QDate(2025, 6, 1)), 6);
    EXPECT_EQ(leadingBlankDays(QDate(2025, 9, 1)), 0);
    // Weeks start on Monday: 1 January 2025 is a Wednesday, two cells after Monday.
    EXPECT_EQ(leadingBlankDays(QDate(2025, 1, 1)), 2);
}
