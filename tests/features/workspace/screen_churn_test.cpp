// Opening and closing a list screen again and again must leave the process as large as it was:
// whatever a screen makes goes with it, and what it shares with the rest of the program is made
// once.

#include "support/screen_churn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Enough openings for a loss of a few kilobytes each to stand far above the allocator's noise.
constexpr int kCycles = 60;
// The shell itself keeps one to two kilobytes per opening of a list; the losses mended here were
// 5 to 100 kilobytes.
constexpr double kBytesPerCycle = 4000;

struct ChurnCase {
    const char* route;
    const char* name;
};

void PrintTo(const ChurnCase& c, std::ostream* out) {
    *out << c.route;
}

class ScreenChurnTest : public ::testing::TestWithParam<ChurnCase> {};

TEST_P(ScreenChurnTest, OpeningAndClosingTheScreenLeavesTheHeapAndTheObjectsAsTheyWere) {
    const QString route = QString::fromLatin1(GetParam().route);
    // Two hundred records in every list: the report reads two pages of each, and a table has
    // more rows than it shows. More only slows the test (under the sanitizers, past its limit).
    screen_churn::Shell shell(200);
    ASSERT_TRUE(shell.started);
    // The first openings fill what is made once (fonts, style caches, the read cache).
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(shell.cycle(route)) << "opening " << i;
    }
    ASSERT_EQ(shell.workspace->route(), screen_churn::Shell::kHome);

    screen_churn::LiveObjects objects;
    // The heap after each opening. What is held for a while (a worker thread's buffers, a reply
    // not yet let go) comes and goes; what a screen leaves behind only grows. So the least of
    // the last few openings is weighed against the middle one of the first few (a dip there
    // would read as growth).
    std::vector<std::size_t> heap;
    for (int i = 0; i < kCycles; ++i) {
        ASSERT_TRUE(shell.cycle(route)) << "opening " << i;
        heap.push_back(screen_churn::heapInUse());
    }
    constexpr int kWindow = 5;
    std::vector<std::size_t> first(heap.begin(), heap.begin() + kWindow);
    std::nth_element(first.begin(), first.begin() + kWindow / 2, first.end());
    const std::size_t before = first[kWindow / 2];
    const std::size_t after = *std::min_element(heap.end() - kWindow, heap.end());

    // A screen kept alive would be dozens of objects per opening.
    EXPECT_LE(objects.count(), 4) << "objects left behind by " << kCycles << " openings: " << objects.classes();
    const double perCycle = (double(after) - double(before)) / (kCycles - kWindow);
    EXPECT_LT(perCycle, kBytesPerCycle) << "bytes kept per opening";
}

INSTANTIATE_TEST_SUITE_P(
    ListScreens, ScreenChurnTest,
    ::testing::Values(
        ChurnCase{"clients", "Clients"}, ChurnCase{"businesses", "Businesses"},
        ChurnCase{"payments", "RecordList"}, ChurnCase{"report-credits", "ReportScreen"},
        ChurnCase{"reports", "ReportsPage"}, ChurnCase{"finance-earnings", "Earnings"},
        ChurnCase{"products", "Products"}, ChurnCase{"admin-users", "AdministrationUsers"},
        ChurnCase{"admin-aml", "AdministrationAml"}, ChurnCase{"risk-scores", "RiskCentre"},
        ChurnCase{"financing", "CreditStage"}),
    [](const ::testing::TestParamInfo<ChurnCase>& info) { return std::string(info.param.name); });

} // namespace
