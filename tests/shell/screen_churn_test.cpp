// Opening and closing a list screen again and again must leave the process as large as it was:
// whatever a screen makes goes with it, and what it shares with the rest of the program is made
// once.

#include "support/screen_churn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Enough openings for a loss of a few kilobytes each to stand far above the allocator's noise.
constexpr int kCycles = 45;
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
    // not yet let go) comes and goes, a cache filled once steps up once and one emptied steps
    // down; what a screen leaves behind grows all the way. So the growth is weighed over each
    // quarter of the openings, from the least of a few openings at its ends, and the second
    // smallest of the four counts: a leak raises all four, a step up or down moves one.
    std::vector<std::size_t> heap;
    for (int i = 0; i < kCycles; ++i) {
        ASSERT_TRUE(shell.cycle(route)) << "opening " << i;
        heap.push_back(screen_churn::heapInUse());
    }
    constexpr int kWindow = 5;
    constexpr int kParts = 4;
    const auto leastFrom = [&](int first) {
        return double(*std::min_element(heap.begin() + first, heap.begin() + first + kWindow));
    };
    std::vector<double> growth;
    for (int part = 0; part < kParts; ++part) {
        const int from = part * (kCycles - kWindow) / kParts;
        const int to = (part + 1) * (kCycles - kWindow) / kParts;
        growth.push_back((leastFrom(to) - leastFrom(from)) / (to - from));
    }
    std::sort(growth.begin(), growth.end());
    const double perCycle = growth[1];

    // A screen kept alive would be dozens of objects per opening.
    EXPECT_LE(objects.count(), 4)
        << "objects left behind by " << kCycles << " openings: " << objects.classes();
    std::string series;
    for (const std::size_t bytes : heap) {
        series += std::to_string((long long)(bytes) - (long long)(heap.front())) + " ";
    }
    EXPECT_LT(perCycle, kBytesPerCycle)
        << "bytes kept per opening; the heap after each, from the first: " << series;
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
