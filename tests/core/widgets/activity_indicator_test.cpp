/*
 * Tests the delayed activity indicators, which are a bar that appears only once API activity has
 * lasted past a delay and a saving pill shown only while writes run. ActivityScope drives the
 * process-wide apiActivity() counters and always leaves them balanced when a test exits.
 * pumpEvents runs the event loop for the given milliseconds so the widgets' timers can fire. The
 * cases cover restarting the delay, an always-visible mode, activity already running at
 * construction, and a listener destroyed while it waits.
 */
#include "core/api/api_activity.h"
#include "core/widgets/api_activity_indicator.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>

using namespace std::chrono_literals;

namespace {

// Leaves the process-wide counters as it found them.
struct ActivityScope {
    // Begins not yet ended by this scope, one count per kind. The destructor ends exactly these,
    // so an assertion that fails mid-test doesn't leave the shared counters raised for later
    // tests.
    int reads = 0, writes = 0;
    void begin(bool write) {
        apiActivity().begin(write);
        // The conditional yields a reference to one of the two counters, so a single increment
        // updates the matching kind.
        ++(write ? writes : reads);
    }
    void end(bool write) {
        apiActivity().end(write);
        --(write ? writes : reads);
    }
    ~ActivityScope() {
        // Each end call decrements its counter, so both loops stop at zero. Reads are ended before
        // writes.
        while (reads > 0)
            end(false);
        while (writes > 0)
            end(true);
    }
};

} // namespace

TEST(ApiActivityBarTest, AppearsOnlyAfter250MsOfActivity) {
    QWidget page;
    auto* bar = new ApiActivityBar(false, &page);
    auto* saving = new SavingIndicator(&page);
    page.resize(600, 400);
    page.show();
    // The bar already has its 3-pixel height while hidden, so visibility is checked through
    // barShown rather than the widget's size.
    EXPECT_EQ(bar->height(), 3);
    EXPECT_FALSE(bar->barShown());

    ActivityScope activity;
    // A read that ends after 200 ms shows nothing.
    activity.begin(false);
    // 200 ms is under the 250 ms delay. After the read ends, a further 150 ms (350 ms in total)
    // shows that ending activity cancels the pending show instead of letting it fire late.
    pumpEvents(200);
    EXPECT_FALSE(bar->barShown());
    activity.end(false);
    pumpEvents(150);
    EXPECT_FALSE(bar->barShown());

    // A write that lasts shows the bar ("A guardar") and the pill from 250 ms on.
    QElapsedTimer clock;
    // The clock starts just before the write so elapsed() measures the delay. The loop polls in 5
    // ms steps with a 10 s ceiling, so a bar that never appears fails the checks instead of
    // hanging.
    clock.start();
    activity.begin(true);
    pumpEvents(180);
    EXPECT_FALSE(bar->barShown());
    EXPECT_FALSE(saving->pillShown());
    while (!bar->barShown() && clock.elapsed() < 10000) {
        pumpEvents(5);
    }
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_TRUE(bar->barShown());
    EXPECT_EQ(bar->barLabel(), QStringLiteral("A guardar"));
    EXPECT_TRUE(saving->pillShown());
    EXPECT_EQ(saving->findChild<QLabel*>(QStringLiteral("saving-indicator-text"))->text(),
              QStringLiteral("A guardar…"));
    // The pill lets mouse events pass through to the widgets beneath it.
    EXPECT_TRUE(saving->testAttribute(Qt::WA_TransparentForMouseEvents));

    // While visible, a read alone keeps the bar ("A carregar") and hides the pill.
    activity.begin(false);
    activity.end(true);
    EXPECT_TRUE(bar->barShown());
    EXPECT_EQ(bar->barLabel(), QStringLiteral("A carregar"));
    EXPECT_FALSE(saving->pillShown());

    activity.end(false);
    // With no activity left, the bar hides immediately; there is no delay on the way out.
    EXPECT_FALSE(bar->barShown());
}

TEST(ApiActivityBarTest, ActivityThatRestartsRestartsTheDelay) {
    ApiActivityBar bar;
    ActivityScope activity;
    activity.begin(false);
    pumpEvents(150);
    activity.end(false);
    activity.begin(false);
    pumpEvents(150); // 300 ms since the first start, 150 since the restart
    EXPECT_FALSE(bar.barShown());
    // This is 300 ms after the restart, past the 250 ms default.
    pumpEvents(150);
    EXPECT_TRUE(bar.barShown());
}

TEST(ApiActivityBarTest, AlwaysVisibleShowsWithoutActivity) {
    // The true argument shows the bar with no activity, labelled as loading. Switching it off with
    // nothing in flight hides it at once.
    ApiActivityBar bar(true);
    EXPECT_TRUE(bar.barShown());
    EXPECT_EQ(bar.barLabel(), QStringLiteral("A carregar"));
    bar.setAlwaysVisible(false);
    EXPECT_FALSE(bar.barShown());
}

TEST(ApiActivityBarTest, ActivityInFlightAtStartStartsTheDelay) {
    ActivityScope activity;
    activity.begin(false);
    // The third argument shortens the delay to 50 ms. The read is already running when the bar is
    // built, so the delay counts from construction and the bar shows by 80 ms.
    ApiActivityBar bar(false, nullptr, 50ms);
    EXPECT_FALSE(bar.barShown());
    pumpEvents(80);
    EXPECT_TRUE(bar.barShown());
}

TEST(ApiActivityBarTest, DisposedWhileWaitingNeverRebuilds) {
    ActivityScope activity;
    int rebuilds = 0;
    {
        QObject owner;
        // The listener waits 30 ms before calling back, with owner as its parent. Leaving the
        // block destroys owner mid-wait, and pumping 60 ms afterwards checks that the callback
        // never runs.
        ActivityListener listener([&rebuilds](int, int) { ++rebuilds; }, &owner, 30ms);
        activity.begin(false);
        EXPECT_TRUE(listener.isWaiting());
    }
    pumpEvents(60);
    EXPECT_EQ(rebuilds, 0);
}
