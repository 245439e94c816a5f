#include "data/api/api_activity.h"
#include "kit/api_activity_indicator.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>

using namespace std::chrono_literals;

namespace {

// Leaves the process-wide counters as it found them.
struct ActivityScope {
    int reads = 0, writes = 0;
    void begin(bool write) {
        apiActivity().begin(write);
        ++(write ? writes : reads);
    }
    void end(bool write) {
        apiActivity().end(write);
        --(write ? writes : reads);
    }
    ~ActivityScope() {
        while (reads > 0)
            end(false);
        while (writes > 0)
            end(true);
    }
};

} // namespace

TEST(ApiActivityBarTest, AppearsOnlyAfterItsDelayOfActivity) {
    // 250 ms unless told otherwise; the cases below inject their delays instead of waiting
    // them out.
    QWidget plain;
    EXPECT_EQ(ApiActivityBar().listener().delay(), 250ms);
    EXPECT_EQ(SavingIndicator(&plain).listener().delay(), 250ms);

    QWidget page;
    page.resize(600, 400);
    // Its delay never ends within the test: everything below happens "before 250 ms".
    auto* waiting = new ApiActivityBar(false, &page, 1h);
    auto* waitingPill = new SavingIndicator(&page, 1h);
    page.show();
    EXPECT_EQ(waiting->height(), 3);
    EXPECT_FALSE(waiting->barShown());

    ActivityScope activity;
    // A read that ends before the delay shows nothing.
    activity.begin(false);
    EXPECT_TRUE(waiting->listener().isWaiting());
    pumpEvents(20);
    EXPECT_FALSE(waiting->barShown());
    activity.end(false);
    EXPECT_FALSE(waiting->listener().isWaiting());
    EXPECT_FALSE(waiting->barShown());

    // A write that lasts shows the bar ("A guardar") and the pill once the delay has passed,
    // not before.
    auto* bar = new ApiActivityBar(false, &page, 40ms);
    auto* saving = new SavingIndicator(&page, 40ms);
    QElapsedTimer clock;
    clock.start();
    activity.begin(true);
    EXPECT_FALSE(bar->barShown());
    EXPECT_FALSE(saving->pillShown());
    ASSERT_TRUE(waitUntil([bar] { return bar->barShown(); }));
    EXPECT_GE(clock.elapsed(), 40);
    EXPECT_EQ(bar->barLabel(), QStringLiteral("A guardar"));
    EXPECT_TRUE(saving->pillShown());
    EXPECT_EQ(saving->findChild<QLabel*>(QStringLiteral("saving-indicator-text"))->text(),
              QStringLiteral("A guardar…"));
    EXPECT_TRUE(saving->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(waiting->barShown());
    EXPECT_FALSE(waitingPill->pillShown());

    // While visible, a read alone keeps the bar ("A carregar") and hides the pill.
    activity.begin(false);
    activity.end(true);
    EXPECT_TRUE(bar->barShown());
    EXPECT_EQ(bar->barLabel(), QStringLiteral("A carregar"));
    EXPECT_FALSE(saving->pillShown());

    activity.end(false);
    EXPECT_FALSE(bar->barShown());
}

TEST(ApiActivityBarTest, ActivityThatRestartsRestartsTheDelay) {
    ApiActivityBar bar(false, nullptr, 1h);
    const ActivityListener& listener = bar.listener();
    ActivityScope activity;
    activity.begin(false);
    pumpEvents(20);
    // A further change while waiting leaves the delay running from the first start.
    const auto before = listener.remaining();
    activity.begin(true);
    EXPECT_LE(listener.remaining(), before);
    pumpEvents(20);
    const auto late = listener.remaining();
    activity.end(true);
    activity.end(false);
    EXPECT_FALSE(listener.isWaiting());
    // Idle, then active again: the delay counts from the new start.
    activity.begin(false);
    EXPECT_TRUE(listener.isWaiting());
    EXPECT_GT(listener.remaining(), late);
    EXPECT_FALSE(bar.barShown());
}

TEST(ApiActivityBarTest, AlwaysVisibleShowsWithoutActivity) {
    ApiActivityBar bar(true);
    EXPECT_TRUE(bar.barShown());
    EXPECT_EQ(bar.barLabel(), QStringLiteral("A carregar"));
    bar.setAlwaysVisible(false);
    EXPECT_FALSE(bar.barShown());
}

TEST(ApiActivityBarTest, ActivityInFlightAtStartStartsTheDelay) {
    ActivityScope activity;
    activity.begin(false);
    ApiActivityBar bar(false, nullptr, 50ms);
    EXPECT_FALSE(bar.barShown());
    EXPECT_TRUE(bar.listener().isWaiting());
    EXPECT_TRUE(waitUntil([&bar] { return bar.barShown(); }));
}

TEST(ApiActivityBarTest, DisposedWhileWaitingNeverRebuilds) {
    ActivityScope activity;
    int rebuilds = 0;
    {
        QObject owner;
        ActivityListener listener([&rebuilds](int, int) { ++rebuilds; }, &owner, 30ms);
        activity.begin(false);
        EXPECT_TRUE(listener.isWaiting());
    }
    pumpEvents(60);
    EXPECT_EQ(rebuilds, 0);
}
