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

const QString kPoll = QStringLiteral("/notifications?limit=100&offset=0");

QCoro::Task<> countVerify(int* count, std::optional<ApiFailure> failure) {
    ++*count;
    if (failure) {
        throw *failure;
    }
    co_return;
}

Json rowsNamed(std::initializer_list<const char*> names) {
    Json rows = Json::array();
    for (const char* name : names) {
        rows.push_back({{"id", name}, {"name", name}});
    }
    return rows;
}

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
        repository.reply(kPoll, Json::array());
    }
    void TearDown() override {
        setHasCachedReads(false);
        Clock::reset();
    }

    // A controller whose poll never fires on its own unless a test asks for a short interval.
    std::unique_ptr<WorkspaceController> make(std::chrono::milliseconds poll = 1h) {
        auto controller = std::make_unique<WorkspaceController>(
            WorkspaceSource{[this]() -> Repository& { return repository; },
                            [this] { return countVerify(&verifications, verifyFailure); }},
            [this] { return searchText; }, poll);
        QObject::connect(controller.get(), &Notifier::changed, [this] { ++changes; });
        return controller;
    }

    FakeRepository repository;
    QString searchText;
    int verifications = 0;
    std::optional<ApiFailure> verifyFailure;
    int changes = 0;
};

} // namespace

TEST_F(WorkspaceControllerTest, StartsOnTheDashboardOfThisMonthWithNothingShown) {
    Clock::pin(QDateTime(QDate(2025, 3, 15), QTime(9, 0)));
    auto controller = make();
    EXPECT_EQ(controller->route(), "dashboard");
    EXPECT_EQ(controller->offset(), 0);
    EXPECT_TRUE(controller->loading());
    EXPECT_FALSE(controller->refreshing());
    EXPECT_FALSE(controller->error().has_value());
    EXPECT_EQ(controller->dashboardRange(),
              (DashboardPeriod{QDate(2025, 3, 1), QDate(2025, 3, 31)}));

    repository.reply(QStringLiteral("/dashboard"), Json{{"clients", 4}});
    runSync(controller->load());
    EXPECT_EQ(repository.getCount(QStringLiteral("/dashboard?from=2025-03-01&to=2025-03-31")), 1);
    EXPECT_EQ(controller->metrics(), (Json{{"clients", 4}}));
    EXPECT_EQ(verifications, 1);
    EXPECT_FALSE(controller->loading());
}

// The reply of the first of two quick route changes arrives last and must not win.
TEST_F(WorkspaceControllerTest, AStaleReplyNeverOverwritesANewerRoute) {
    auto controller = make();
    repository.holdReads(true);
    auto first = controller->open(QStringLiteral("clients"));
    auto second = controller->open(QStringLiteral("businesses"));
    ASSERT_EQ(repository.heldCount(), 4);
    ASSERT_EQ(repository.heldPath(0), "/clients?limit=50&offset=0&q=");
    ASSERT_EQ(repository.heldPath(2), "/businesses?limit=50&offset=0&q=");

    repository.reply(QStringLiteral("/businesses"), rowsNamed({"Loja A", "Loja B"}));
    repository.release(2);
    repository.release(2);
    runSync(std::move(second));
    ASSERT_EQ(controller->rows().size(), 2);
    EXPECT_FALSE(controller->loading());
    const int changesAfterNewest = changes;

    repository.reply(QStringLiteral("/clients"), rowsNamed({"Ana"}));
    repository.release(0);
    repository.release(0);
    runSync(std::move(first));
    EXPECT_EQ(controller->route(), "businesses");
    ASSERT_EQ(controller->rows().size(), 2);
    EXPECT_EQ(readText(controller->rows().at(0), "name"), "Loja A");
    EXPECT_EQ(changes, changesAfterNewest);

    // A stale failure does not set the error either.
    repository.holdReads(true);
    auto stale = controller->load();
    auto fresh = controller->load();
    repository.release(2);
    repository.release(2);
    runSync(std::move(fresh));
    repository.fail(QStringLiteral("/businesses"), QStringLiteral("Sem ligação."));
    repository.releaseAll();
    runSync(std::move(stale));
    EXPECT_FALSE(controller->error().has_value());
    EXPECT_EQ(controller->rows().size(), 2);
}

TEST_F(WorkspaceControllerTest, AFailedLoadKeepsItsRowsAndExposesTheMessage) {
    auto controller = make();
    repository.reply(QStringLiteral("/clients"), rowsNamed({"Ana", "Rui"}));
    runSync(controller->open(QStringLiteral("clients")));
    ASSERT_EQ(controller->rows().size(), 2);

    repository.fail(QStringLiteral("/clients"), QStringLiteral("Sem ligação ao servidor."), 0);
    repository.holdReads(true);
    auto reload = controller->load();
    // Rows are shown, so the reload only refreshes.
    EXPECT_FALSE(controller->loading());
    EXPECT_TRUE(controller->refreshing());
    repository.releaseAll();
    runSync(std::move(reload));
    EXPECT_EQ(controller->rows().size(), 2);
    EXPECT_EQ(controller->error(), QStringLiteral("Sem ligação ao servidor."));
    EXPECT_FALSE(controller->loading());
    EXPECT_FALSE(controller->refreshing());

    // A reply of the wrong shape fails the same way; the next good load clears the error.
    repository.reply(QStringLiteral("/clients"), Json{{"name", "Ana"}});
    repository.holdReads(false);
    runSync(controller->load());
    EXPECT_EQ(controller->error(), QStringLiteral("Resposta inválida do servidor."));
    EXPECT_EQ(controller->rows().size(), 2);
    repository.reply(QStringLiteral("/clients"), rowsNamed({"Ana"}));
    runSync(controller->load());
    EXPECT_FALSE(controller->error().has_value());
    EXPECT_EQ(controller->rows().size(), 1);
}

TEST_F(WorkspaceControllerTest, AFailedProfileCheckStopsTheLoadWithItsMessage) {
    auto controller = make();
    verifyFailure = ApiFailure(QStringLiteral("Perfil sem acesso."), 403);
    runSync(controller->open(QStringLiteral("clients")));
    EXPECT_EQ(controller->error(), QStringLiteral("Perfil sem acesso."));
    EXPECT_EQ(repository.getCount(QStringLiteral("/clients?limit=50&offset=0&q=")), 0);
    EXPECT_FALSE(controller->loading());
}

TEST_F(WorkspaceControllerTest, FirstPaintComesFromMemoryOnceTheBackEndHasAnswered) {
    auto controller = make();
    repository.remember(QStringLiteral("/clients?limit=50&offset=0&q="), rowsNamed({"Ana"}));
    repository.reply(QStringLiteral("/clients"), rowsNamed({"Ana", "Rui"}));

    // Before any read was answered in this process there is no cache pass.
    repository.holdReads(true);
    auto cold = controller->open(QStringLiteral("clients"));
    EXPECT_TRUE(controller->rows().isEmpty());
    EXPECT_TRUE(controller->loading());
    repository.releaseAll();
    runSync(std::move(cold));
    EXPECT_EQ(controller->rows().size(), 2);

    setHasCachedReads(true);
    auto warm = controller->open(QStringLiteral("clients"));
    ASSERT_EQ(controller->rows().size(), 1); // from memory, while the server read waits
    EXPECT_FALSE(controller->loading());
    EXPECT_TRUE(controller->refreshing());
    repository.releaseAll();
    runSync(std::move(warm));
    EXPECT_EQ(controller->rows().size(), 2);

    // A miss in memory is no failure: the server read still decides.
    auto miss = controller->open(QStringLiteral("journal"));
    EXPECT_TRUE(controller->loading());
    repository.reply(QStringLiteral("/journal"), rowsNamed({"L1"}));
    repository.releaseAll();
    runSync(std::move(miss));
    EXPECT_EQ(controller->rows().size(), 1);
    EXPECT_FALSE(controller->error().has_value());
}

TEST_F(WorkspaceControllerTest, AScreenThatReadsItsOwnDataGetsOnlyThePendingWrites) {
    auto controller = make();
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
    runSync(controller->refreshPending());
    ASSERT_EQ(controller->pending().size(), 1);

    repository.setPending({pendingWrite(QStringLiteral("k1")), pendingWrite(QStringLiteral("k2"))});
    repository.holdReads(true);
    auto opening = controller->open(QStringLiteral("pending"));
    EXPECT_FALSE(controller->loading());
    EXPECT_TRUE(controller->refreshing());
    repository.releaseAll();
    runSync(std::move(opening));
    EXPECT_EQ(controller->pending().size(), 2);
    EXPECT_TRUE(controller->rows().isEmpty());
    // "pending" is never asked of the back end as a list.
    EXPECT_EQ(repository.getCount(QStringLiteral("/pending?limit=50&offset=0&q=")), 0);
}

TEST_F(WorkspaceControllerTest, ALoadReadsTheNotificationsThePollReadsAndKeepsThemOnAFailure) {
    auto controller = make();
    repository.reply(kPoll, Json::array({{{"id", "n1"}}, {{"id", "n2"}}}));
    repository.reply(QStringLiteral("/clients"), rowsNamed({"Ana"}));
    runSync(controller->open(QStringLiteral("clients")));
    EXPECT_EQ(controller->notifications().size(), 2);
    EXPECT_EQ(repository.getCount(QStringLiteral("/notifications?limit=3&offset=0")), 0);

    repository.fail(kPoll, QStringLiteral("Falha."));
    runSync(controller->load());
    EXPECT_EQ(controller->notifications().size(), 2);
    EXPECT_EQ(controller->rows().size(), 1);
    EXPECT_FALSE(controller->error().has_value());
}

TEST_F(WorkspaceControllerTest, PagesMoveByFiftyAndCarryTheEncodedSearchText) {
    auto controller = make();
    Json full = Json::array();
    for (int i = 0; i < 50; ++i) {
        full.push_back({{"id", i}});
    }
    repository.reply(QStringLiteral("/payments"), full);
    searchText = QStringLiteral("  ana & rui  ");
    runSync(controller->open(QStringLiteral("payments")));
    EXPECT_EQ(repository.getCount(QStringLiteral("/payments?limit=50&offset=0&q=ana+%26+rui")), 1);
    EXPECT_FALSE(controller->canGoBack());
    ASSERT_TRUE(controller->canGoForward());

    runSync(controller->nextPage());
    EXPECT_EQ(controller->offset(), 50);
    EXPECT_EQ(repository.getCount(QStringLiteral("/payments?limit=50&offset=50&q=ana+%26+rui")), 1);

    repository.reply(QStringLiteral("/payments"), rowsNamed({"last"}));
    runSync(controller->nextPage());
    EXPECT_EQ(controller->offset(), 100);
    EXPECT_FALSE(controller->canGoForward()); // a page that is not full is the last
    runSync(controller->nextPage());
    EXPECT_EQ(controller->offset(), 100);

    runSync(controller->previousPage());
    EXPECT_EQ(controller->offset(), 50);
    // Opening a route starts again from its first page.
    runSync(controller->open(QStringLiteral("payments")));
    EXPECT_EQ(controller->offset(), 0);
}

TEST_F(WorkspaceControllerTest, ThePollNotifiesOnlyOfRealChanges) {
    auto controller = make();
    const Json first = Json::array({{{"id", "n1"}, {"read_at", nullptr}, {"title", "A"}},
                                    {{"id", "n2"}, {"read_at", nullptr}, {"title", "B"}}});
    repository.reply(kPoll, first);
    repository.setPending({pendingWrite(QStringLiteral("k1"))});
    runSync(controller->poll());
    EXPECT_EQ(controller->notifications().size(), 2);
    EXPECT_EQ(controller->pending().size(), 1);
    EXPECT_EQ(changes, 2);

    // The same replies again: nothing changes, nobody is told.
    runSync(controller->poll());
    EXPECT_EQ(changes, 2);

    // Members other than the identity and the read mark do not count.
    Json archived = first;
    archived[0]["archived_at"] = "2025-03-02T08:00:00Z";
    archived[1]["title"] = "B2";
    repository.reply(kPoll, archived);
    runSync(controller->poll());
    EXPECT_EQ(changes, 2);

    Json read = first;
    read[1]["read_at"] = "2025-03-02T08:00:00Z";
    repository.reply(kPoll, read);
    runSync(controller->refreshNotifications());
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(textForm(member(controller->notifications().at(1), "read_at")),
              "2025-03-02T08:00:00Z");

    // Pending writes compare by key and position.
    PendingWrite sameKey = pendingWrite(QStringLiteral("k1"));
    sameKey.path = QStringLiteral("/other");
    repository.setPending({sameKey});
    runSync(controller->refreshPending());
    EXPECT_EQ(changes, 3);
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
    repository.reply(kPoll, Json::array({first[0], "n2"}));
    runSync(controller->poll());
    repository.reply(kPoll, Json{{"data", "none"}});
    runSync(controller->poll());
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(controller->notifications().size(), 2);
}

TEST_F(WorkspaceControllerTest, ThePollStopsInTheBackgroundAndAResumeReadsBothAndReloads) {
    auto controller = make(10ms);
    repository.reply(QStringLiteral("/clients"), rowsNamed({"Ana"}));
    runSync(controller->open(QStringLiteral("clients")));
    EXPECT_TRUE(controller->pollArmed());
    // The armed poll ticks on its own and re-arms itself.
    ASSERT_TRUE(waitUntil([&] { return repository.getCount(kPoll) >= 2; }));

    controller->setForeground(false);
    EXPECT_FALSE(controller->pollArmed());
    const int polls = repository.getCount(kPoll);
    const int lists = repository.getCount(QStringLiteral("/clients?limit=50&offset=0&q="));
    // Reads asked for while in the background do nothing.
    runSync(controller->poll());
    runSync(controller->refreshPending());
    EXPECT_EQ(repository.getCount(kPoll), polls);
    EXPECT_FALSE(controller->pollArmed());

    repository.reply(QStringLiteral("/clients"), rowsNamed({"Ana", "Rui"}));
    controller->setForeground(true);
    // Both reads and the reload (which reads the same notifications) start at once, before any
    // timer.
    EXPECT_EQ(repository.getCount(kPoll), polls + 2);
    ASSERT_TRUE(waitUntil([&] { return controller->rows().size() == 2; }));
    EXPECT_EQ(repository.getCount(QStringLiteral("/clients?limit=50&offset=0&q=")), lists + 1);
    ASSERT_TRUE(waitUntil([&] { return repository.getCount(kPoll) >= polls + 4; }));
}

TEST_F(WorkspaceControllerTest, AResumeDuringAWriteOrALoadDoesNotReload) {
    auto controller = make();
    repository.reply(QStringLiteral("/clients"), rowsNamed({"Ana"}));
    runSync(controller->open(QStringLiteral("clients")));
    const QString list = QStringLiteral("/clients?limit=50&offset=0&q=");

    controller->setForeground(false);
    controller->setBusy(true);
    controller->setForeground(true);
    EXPECT_EQ(repository.getCount(list), 1);
    // The open's load and the resume's poll read.
    EXPECT_EQ(repository.getCount(kPoll), 2);

    controller->setBusy(false);
    repository.holdReads(true);
    auto loading = controller->open(QStringLiteral("clients")); // nothing shown: loading
    ASSERT_TRUE(controller->loading());
    controller->setForeground(false);
    controller->setForeground(true);
    repository.releaseAll();
    runSync(std::move(loading));
    EXPECT_EQ(repository.getCount(list), 2);
}

TEST_F(WorkspaceControllerTest, DisposalDropsTheLoadInFlightAndStopsThePoll) {
    auto controller = make();
    repository.holdReads(true);
    auto load = controller->open(QStringLiteral("clients"));
    EXPECT_TRUE(controller->pollArmed());
    controller->dispose();
    EXPECT_FALSE(controller->pollArmed());
    const int changesAtDisposal = changes;
    repository.reply(QStringLiteral("/clients"), rowsNamed({"Ana"}));
    repository.releaseAll();
    runSync(std::move(load));
    EXPECT_TRUE(controller->rows().isEmpty());
    EXPECT_EQ(changes, changesAtDisposal);
    controller->setForeground(false);
    controller->setForeground(true);
    EXPECT_FALSE(controller->pollArmed());
    // Only the dropped load's own read: no poll.
    EXPECT_EQ(repository.getCount(kPoll), 1);
}

TEST_F(WorkspaceControllerTest, SettersNotifyOnlyWhenTheValueChanges) {
    auto controller = make();
    controller->setRoute(QStringLiteral("dashboard"));
    controller->setBusy(false);
    controller->setDashboardRange(controller->dashboardRange());
    EXPECT_EQ(changes, 0);

    const DashboardPeriod march{QDate(2025, 3, 1), QDate(2025, 3, 31)};
    controller->setDashboardRange(march);
    controller->setBusy(true);
    controller->setRoute(QStringLiteral("clients"));
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(controller->dashboardRange(), march);
    EXPECT_TRUE(controller->busy());
    EXPECT_EQ(controller->route(), "clients");

    controller->replaceRows({Json{{"id", 1}}});
    controller->replaceMetrics(Json::array()); // figures are always a map
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(controller->rows().size(), 1);
    EXPECT_TRUE(controller->metrics().is_object());
}

TEST_F(WorkspaceControllerTest, WritesAndDownloadsGoThroughTheActiveRepository) {
    auto controller = make();
    repository.replyWrite(QStringLiteral("/clients"), Json{{"id", "c1"}});
    const Json reply = runSync(controller->write(QStringLiteral("POST"), QStringLiteral("/clients"),
                                                 Json{{"name", "Ana"}}));
    EXPECT_EQ(reply, (Json{{"id", "c1"}}));
    repository.failWrite(QStringLiteral("/loans"), QStringLiteral("Recusado."), 409);
    EXPECT_THROW(runSync(controller->write(QStringLiteral("PATCH"), QStringLiteral("/loans"),
                                           Json::object())),
                 ApiFailure);
    runSync(controller->download(QStringLiteral("/reports/portfolio.pdf")));
    EXPECT_EQ(repository.calls.last().method, "BYTES");
    EXPECT_EQ(repository.calls.last().path, "/reports/portfolio.pdf");
}
