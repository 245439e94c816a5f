/*
 * Tests the shell-level controller that holds the route, the session check, the notification list,
 * the pending writes and a timed poll, all read through the fake repository. make() builds it from
 * a WorkspaceSource that carries the repository getter and a verify coroutine. The coroutine
 * counts its calls and throws verifyFailure when one is set, and the poll interval is one hour
 * unless a test passes a shorter one. Tests drive the controller through open, load, poll and the
 * refresh calls, and switch it between foreground and background. They also set a busy flag and a
 * per-screen reload, then check which reads reached the repository and how many changed signals
 * fired.
 */
#include "data/api/cached_reads.h"
#include "core/domain/clock.h"
#include "shell_model/application/workspace_controller.h"
#include "support/fake_repository.h"
#include "support/qt_printers.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

// The notifications path read by both the poll and a load, with a limit of 100; tests compare read
// counts on this exact string.
const QString kPoll = QStringLiteral("/notifications?limit=100&offset=0");

// Counts each session check before throwing the given failure, so a failed check still shows up in
// verifications.
QCoro::Task<> countVerify(int* count, std::optional<ApiFailure> failure) {
    ++*count;
    if (failure) {
        throw *failure;
    }
    co_return;
}

// Builds a pending write that differs from the others only by its key, which is how the poll test
// tells lists apart.
PendingWrite pendingWrite(const QString& key) {
    PendingWrite write;
    write.key = key;
    write.userId = QStringLiteral("u1");
    write.method = QStringLiteral("POST");
    write.path = QStringLiteral("/payments");
    write.body = Json::object();
    write.createdAt = QStringLiteral("2025-03-01T10:00:00.000Z");
    return write;
}

class WorkspaceControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setHasCachedReads(false);
        // Every load reads kPoll, so it is given an empty-array answer by default; tests that need
        // notifications replace it.
        repository.reply(kPoll, Json::array());
    }
    void TearDown() override {
        setHasCachedReads(false);
        // The clock is reset along with the cached-reads flag so neither carries over into the
        // next test.
        Clock::reset();
    }

    // A controller whose poll never fires on its own unless a test asks for a short interval.
    std::unique_ptr<WorkspaceController> make(std::chrono::milliseconds poll = 1h) {
        // The verify lambda reads verifyFailure on every call, so a test can set the failure after
        // make() and the next check still throws.
        auto controller = std::make_unique<WorkspaceController>(
            WorkspaceSource{[this]() -> Repository& { return repository; },
                            [this] { return countVerify(&verifications, verifyFailure); }},
            poll);
        QObject::connect(controller.get(), &Notifier::changed, [this] { ++changes; });
        return controller;
    }

    FakeRepository repository;
    int verifications = 0;
    std::optional<ApiFailure> verifyFailure;
    int changes = 0;
};

} // namespace

TEST_F(WorkspaceControllerTest, StartsOnTheDashboardAndALoadChecksTheSessionAndReadsItsParts) {
    auto controller = make();
    EXPECT_EQ(controller->route(), "dashboard");
    // A new controller reports loading before its first load, because nothing has been read yet.
    EXPECT_TRUE(controller->loading());
    EXPECT_FALSE(controller->refreshing());
    EXPECT_FALSE(controller->error().has_value());

    // Pending writes set before the load appear after it, showing that a load reads them beside
    // the session check and the notification read.
    repository.setPending({pendingWrite(QStringLiteral("k1"))});
    runSync(controller->load());
    EXPECT_EQ(verifications, 1);
    EXPECT_EQ(repository.getCount(kPoll), 1);
    EXPECT_EQ(controller->pending().size(), 1);
    // The screens read their own data: the shell reads no route of its own.
    EXPECT_EQ(repository.getCount(QStringLiteral("/dashboard")), 0);
    EXPECT_FALSE(controller->loading());
}

// The current screen's reload runs with every load, beside the shell's reads; a route opened
// anew has none until the shell gives the new screen's.
TEST_F(WorkspaceControllerTest, ALoadRunsTheCurrentScreensReloadUntilTheRouteChanges) {
    auto controller = make();
    int reloads = 0;
    // The reload only counts its runs; it stays attached while the route stays the same, including
    // the switch to audit below.
    controller->setScreenReload([&reloads]() -> QCoro::Task<> {
        ++reloads;
        co_return;
    });
    runSync(controller->load());
    EXPECT_EQ(reloads, 1);
    // A route of its own data reads only the pending writes, and still reloads its screen.
    controller->setRoute(QStringLiteral("audit"));
    runSync(controller->load());
    EXPECT_EQ(reloads, 2);

    // Opening another route drops the stored reload, so neither the open's own load nor a later
    // load runs it.
    runSync(controller->open(QStringLiteral("clients")));
    EXPECT_EQ(reloads, 2);
    runSync(controller->load());
    EXPECT_EQ(reloads, 2);

    // After disposal nothing reloads.
    controller->setScreenReload([&reloads]() -> QCoro::Task<> {
        ++reloads;
        co_return;
    });
    // A reload set just before dispose is never run by a later load.
    controller->dispose();
    runSync(controller->load());
    EXPECT_EQ(reloads, 2);
}

TEST_F(WorkspaceControllerTest, AFailedProfileCheckStopsTheLoadWithItsMessage) {
    auto controller = make();
    // The check throws with status 403; the load stops there, so notifications are never read and
    // the message becomes the error.
    verifyFailure = ApiFailure(QStringLiteral("Perfil sem acesso."), 403);
    runSync(controller->open(QStringLiteral("clients")));
    EXPECT_EQ(controller->error(), QStringLiteral("Perfil sem acesso."));
    EXPECT_EQ(repository.getCount(kPoll), 0);
    EXPECT_FALSE(controller->loading());
}

TEST_F(WorkspaceControllerTest, AScreenThatReadsItsOwnDataGetsOnlyThePendingWrites) {
    auto controller = make();
    // With cached reads on, opening each of these routes records no repository call and no session
    // check, yet loading still ends false; the streamed label names the route that fails.
    setHasCachedReads(true);
    for (const char* route : {"audit", "admin-users", "credit-approval"}) {
        repository.calls.clear();
        runSync(controller->open(QString::fromLatin1(route)));
        EXPECT_TRUE(repository.calls.isEmpty()) << route;
        EXPECT_FALSE(controller->loading()) << route;
    }
    EXPECT_EQ(verifications, 0);
}

TEST_F(WorkspaceControllerTest, ThePendingRouteWithWritesListedRefreshesInsteadOfLoading) {
    auto controller = make();
    repository.setPending({pendingWrite(QStringLiteral("k1"))});
    // One write is listed first, so the pending route opens with something already shown.
    runSync(controller->refreshPending());
    ASSERT_EQ(controller->pending().size(), 1);

    repository.setPending({pendingWrite(QStringLiteral("k1")), pendingWrite(QStringLiteral("k2"))});
    repository.holdReads(true);
    // Because writes are already listed, opening pending only refreshes while the held read waits,
    // and the second write arrives on release.
    auto opening = controller->open(QStringLiteral("pending"));
    EXPECT_FALSE(controller->loading());
    EXPECT_TRUE(controller->refreshing());
    repository.releaseAll();
    runSync(std::move(opening));
    EXPECT_EQ(controller->pending().size(), 2);
    // "pending" is never asked of the back end as a list.
    EXPECT_EQ(repository.getCount(QStringLiteral("/pending?limit=50&offset=0&q=")), 0);
}

TEST_F(WorkspaceControllerTest, ALoadReadsTheNotificationsThePollReadsAndKeepsThemOnAFailure) {
    auto controller = make();
    repository.reply(kPoll, Json::array({{{"id", "n1"}}, {{"id", "n2"}}}));
    runSync(controller->open(QStringLiteral("clients")));
    EXPECT_EQ(controller->notifications().size(), 2);
    // The load reads the poll's own path; no shorter list with a limit of 3 is asked for.
    EXPECT_EQ(repository.getCount(QStringLiteral("/notifications?limit=3&offset=0")), 0);

    // A failed notification read keeps the two notifications already held and sets no error.
    repository.fail(kPoll, QStringLiteral("Falha."));
    runSync(controller->load());
    EXPECT_EQ(controller->notifications().size(), 2);
    EXPECT_FALSE(controller->error().has_value());
}

TEST_F(WorkspaceControllerTest, ThePollNotifiesOnlyOfRealChanges) {
    auto controller = make();
    const Json first = Json::array({{{"id", "n1"}, {"read_at", nullptr}, {"title", "A"}},
                                    {{"id", "n2"}, {"read_at", nullptr}, {"title", "B"}}});
    repository.reply(kPoll, first);
    repository.setPending({pendingWrite(QStringLiteral("k1"))});
    // The first poll changes both lists, and each change emits once, so the count reaches 2.
    runSync(controller->poll());
    EXPECT_EQ(controller->notifications().size(), 2);
    EXPECT_EQ(controller->pending().size(), 1);
    EXPECT_EQ(changes, 2);

    // The same replies again: nothing changes, nobody is told.
    runSync(controller->poll());
    EXPECT_EQ(changes, 2);

    // Members other than the identity and the read mark do not count.
    Json archived = first;
    // A new archived_at member and a changed title leave the identity and read mark as they were,
    // so no signal is sent.
    archived[0]["archived_at"] = "2025-03-02T08:00:00Z";
    archived[1]["title"] = "B2";
    repository.reply(kPoll, archived);
    runSync(controller->poll());
    EXPECT_EQ(changes, 2);

    Json read = first;
    // Marking the second notification read is a real change; refreshNotifications emits once and
    // stores the new value.
    read[1]["read_at"] = "2025-03-02T08:00:00Z";
    repository.reply(kPoll, read);
    runSync(controller->refreshNotifications());
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(textForm(member(controller->notifications().at(1), "read_at")),
              "2025-03-02T08:00:00Z");

    // Pending writes compare by key and position.
    PendingWrite sameKey = pendingWrite(QStringLiteral("k1"));
    // Same key k1 at the same position with a different path counts as unchanged.
    sameKey.path = QStringLiteral("/other");
    repository.setPending({sameKey});
    runSync(controller->refreshPending());
    EXPECT_EQ(changes, 3);
    // A new key emits (4), and emptying the list emits again (5).
    repository.setPending({pendingWrite(QStringLiteral("k2"))});
    runSync(controller->refreshPending());
    EXPECT_EQ(changes, 4);
    repository.setPending({});
    runSync(controller->refreshPending());
    EXPECT_EQ(changes, 5);
    EXPECT_TRUE(controller->pending().isEmpty());

    // A failed poll read, or a reply of the wrong shape, changes nothing.
    repository.fail(kPoll, QStringLiteral("Sem ligação."));
    runSync(controller->poll());
    // An array holding a bare string and, next, an object with no list are both rejected, so the
    // notifications and the count stay as they were.
    repository.reply(kPoll, Json::array({first[0], "n2"}));
    runSync(controller->poll());
    repository.reply(kPoll, Json{{"data", "none"}});
    runSync(controller->poll());
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(controller->notifications().size(), 2);
}

TEST_F(WorkspaceControllerTest, ThePollStopsInTheBackgroundAndAResumeReadsBothAndReloads) {
    // A 10 ms interval lets the poll fire on its own inside waitUntil.
    auto controller = make(10ms);
    runSync(controller->open(QStringLiteral("clients")));
    int reloads = 0;
    controller->setScreenReload([&reloads]() -> QCoro::Task<> {
        ++reloads;
        co_return;
    });
    EXPECT_TRUE(controller->pollArmed());
    // The armed poll ticks on its own and re-arms itself.
    ASSERT_TRUE(waitUntil([&] { return repository.getCount(kPoll) >= 2; }));

    // Going to the background disarms the poll at once.
    controller->setForeground(false);
    EXPECT_FALSE(controller->pollArmed());
    const int polls = repository.getCount(kPoll);
    // Reads asked for while in the background do nothing.
    runSync(controller->poll());
    runSync(controller->refreshPending());
    EXPECT_EQ(repository.getCount(kPoll), polls);
    EXPECT_FALSE(controller->pollArmed());

    EXPECT_EQ(reloads, 0);
    controller->setForeground(true);
    // Both reads and the reload (which reads the same notifications, and the screen's data) start
    // at once, before any timer.
    EXPECT_EQ(repository.getCount(kPoll), polls + 2);
    ASSERT_TRUE(waitUntil([&] { return reloads == 1; }));
    // After the reload, the re-armed poll keeps ticking, pushing the count at least four above the
    // background mark.
    ASSERT_TRUE(waitUntil([&] { return repository.getCount(kPoll) >= polls + 4; }));
}

TEST_F(WorkspaceControllerTest, AResumeDuringAWriteOrALoadDoesNotReload) {
    auto controller = make();
    runSync(controller->open(QStringLiteral("clients")));
    int reloads = 0;
    const auto screenReload = [&reloads]() -> QCoro::Task<> {
        ++reloads;
        co_return;
    };
    controller->setScreenReload(screenReload);

    controller->setForeground(false);
    // Being busy during the resume skips the reload, but the resume's poll read still runs.
    controller->setBusy(true);
    controller->setForeground(true);
    EXPECT_EQ(reloads, 0);
    // The open's load and the resume's poll read.
    EXPECT_EQ(repository.getCount(kPoll), 2);

    controller->setBusy(false);
    repository.holdReads(true);
    auto loading = controller->open(QStringLiteral("clients")); // nothing shown: loading
    // The open dropped the reload, so it is set again; a resume while the held load is still
    // loading must not run it either.
    controller->setScreenReload(screenReload);
    ASSERT_TRUE(controller->loading());
    controller->setForeground(false);
    controller->setForeground(true);
    repository.releaseAll();
    runSync(std::move(loading));
    EXPECT_EQ(reloads, 0);
    repository.holdReads(false);
    // Once nothing is loading, a plain load runs the reload exactly once.
    runSync(controller->load());
    EXPECT_EQ(reloads, 1);
}

TEST_F(WorkspaceControllerTest, DisposalDropsTheLoadInFlightAndStopsThePoll) {
    auto controller = make();
    repository.holdReads(true);
    // The open's load is held in flight while the poll is already armed.
    auto load = controller->open(QStringLiteral("clients"));
    EXPECT_TRUE(controller->pollArmed());
    // After dispose the held load completes, but its pending writes are not stored and no signal
    // is emitted.
    controller->dispose();
    EXPECT_FALSE(controller->pollArmed());
    const int changesAtDisposal = changes;
    repository.setPending({pendingWrite(QStringLiteral("k1"))});
    repository.releaseAll();
    runSync(std::move(load));
    EXPECT_TRUE(controller->pending().isEmpty());
    EXPECT_EQ(changes, changesAtDisposal);
    // A resume after disposal does not re-arm the poll.
    controller->setForeground(false);
    controller->setForeground(true);
    EXPECT_FALSE(controller->pollArmed());
    // Only the dropped load's own read: no poll.
    EXPECT_EQ(repository.getCount(kPoll), 1);
}

TEST_F(WorkspaceControllerTest, SettersNotifyOnlyWhenTheValueChanges) {
    auto controller = make();
    // Setting the route and busy to the values they already have emits nothing.
    controller->setRoute(QStringLiteral("dashboard"));
    controller->setBusy(false);
    EXPECT_EQ(changes, 0);

    controller->setBusy(true);
    controller->setRoute(QStringLiteral("clients"));
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(controller->busy());
    EXPECT_EQ(controller->route(), "clients");

    // Replacing the notifications emits once, even though it is not a setter of a single value.
    controller->replaceNotifications({Json{{"id", 1}}});
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(controller->notifications().size(), 1);
}

TEST_F(WorkspaceControllerTest, WritesGoThroughTheActiveRepository) {
    auto controller = make();
    // The fake answers writes by path; a 409 failure comes out of write() as a thrown ApiFailure.
    repository.replyWrite(QStringLiteral("/clients"), Json{{"id", "c1"}});
    const Json reply = runSync(controller->write(QStringLiteral("POST"), QStringLiteral("/clients"),
                                                 Json{{"name", "Ana"}}));
    EXPECT_EQ(reply, (Json{{"id", "c1"}}));
    repository.failWrite(QStringLiteral("/loans"), QStringLiteral("Recusado."), 409);
    EXPECT_THROW(runSync(controller->write(QStringLiteral("PATCH"), QStringLiteral("/loans"),
                                           Json::object())),
                 ApiFailure);
}
