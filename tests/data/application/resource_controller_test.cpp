/*
 * Tests ResourceController's load protocol through a small list controller. run() takes a new
 * generation, marks the controller loading or refreshing, and awaits a read that returns an
 * ApplyStep closure. Only the newest generation's step is applied and followed by a change
 * notification. FakeRepository holds and releases reads so the tests can force answers out of
 * order. When cached reads are switched on, an empty screen is first painted from remembered
 * replies without a request. That switch is a free function, so the fixture turns it off before
 * and after every test.
 */
#include "data/api/cached_reads.h"
#include "data/application/resource_controller.h"
#include "support/fake_repository.h"
#include "support/run_sync.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace {

// A list screen's controller: the rows of "/loans", and of "/clients" too when asked.
class RowsController : public ResourceController {
public:
    // Each changed signal is counted, so a test can prove that a stale or abandoned load emitted
    // nothing.
    explicit RowsController(Repository& repository, bool withClients = false)
        : ResourceController(repository), withClients(withClients) {
        QObject::connect(this, &Notifier::changed, [this] { ++notifications; });
    }

    // Rows count as shown once the array has any entry. The tests see loading() before that and
    // refreshing() after.
    bool isEmpty() const override { return rows.empty(); }
    QCoro::Task<bool> load();

    Json rows = Json::array();
    bool withClients;
    int notifications = 0;
};

// Awaits the loans page and, when asked, the clients page. It then returns a closure that writes
// the rows, and the controller applies that closure only if this run is still current. The closure
// captures the rows by value.
QCoro::Task<ResourceController::ApplyStep> readRows(Repository* repository,
                                                    RowsController* controller, bool withClients) {
    Json loans = co_await repository->get(QStringLiteral("/loans?limit=100&offset=0"));
    if (withClients) {
        Json clients = co_await repository->get(QStringLiteral("/clients?limit=100&offset=0"));
        // The whole clients reply is appended as one element of the loans array, not merged row by
        // row.
        loans.push_back(clients);
    }
    co_return [controller, loans] { controller->rows = loans; };
}

QCoro::Task<bool> RowsController::load() {
    // The flag is read at the call and captured by value, so the read uses the value from the
    // moment load started.
    const bool clients = withClients;
    return run(
        [this, clients](Repository* repository) { return readRows(repository, this, clients); });
}

class ResourceControllerTest : public ::testing::Test {
protected:
    void SetUp() override { setHasCachedReads(false); }
    void TearDown() override { setHasCachedReads(false); }

    FakeRepository repository;
};

} // namespace

TEST_F(ResourceControllerTest, OnlyTheNewestLoadAppliesItsData) {
    RowsController controller(repository);
    repository.holdReads(true);
    auto first = controller.load();
    auto second = controller.load();
    // Both reads are waiting, and each load took a generation, so two calls leave it at 2.
    ASSERT_EQ(repository.heldCount(), 2);
    EXPECT_EQ(controller.generation(), 2);
    EXPECT_TRUE(controller.loading());

    // The second answers first.
    repository.reply(QStringLiteral("/loans"), Json::array({"new"}));
    // release(1) lets the second held read answer before the first.
    repository.release(1);
    EXPECT_TRUE(runSync(std::move(second)));
    EXPECT_EQ(controller.rows, Json::array({"new"}));
    EXPECT_FALSE(controller.loading());
    EXPECT_FALSE(controller.refreshing());
    const int notifications = controller.notifications;

    repository.reply(QStringLiteral("/loans"), Json::array({"old"}));
    repository.release(0);
    // The first load is now stale. It returns false, keeps the newer rows and emits no change.
    EXPECT_FALSE(runSync(std::move(first)));
    EXPECT_EQ(controller.rows, Json::array({"new"}));
    EXPECT_EQ(controller.notifications, notifications);

    // A stale failure does not set the error either.
    repository.holdReads(true);
    auto stale = controller.load();
    auto fresh = controller.load();
    // The scripted failure answers the next released read, and release(0) frees the oldest held
    // one, which is the stale load.
    repository.fail(QStringLiteral("/loans"), QStringLiteral("Servidor indisponível."), 0);
    repository.release(0);
    EXPECT_FALSE(runSync(std::move(stale)));
    EXPECT_FALSE(controller.error().has_value());
    // The fresh load is still out and rows are already shown, so the controller reports refreshing
    // rather than loading.
    EXPECT_TRUE(controller.refreshing());
    repository.reply(QStringLiteral("/loans"), Json::array({"newest"}));
    repository.release(0);
    EXPECT_TRUE(runSync(std::move(fresh)));
    EXPECT_FALSE(controller.refreshing());
}

TEST_F(ResourceControllerTest, AnEmptyScreenPaintsFromMemoryFirstWithoutSending) {
    setHasCachedReads(true);
    // The cached reply is remembered under the exact page path the read asks for.
    repository.remember(QStringLiteral("/loans?limit=100&offset=0"), Json::array({"cached"}));
    repository.holdReads(true);
    RowsController controller(repository);
    auto load = controller.load();

    // Checked before anything is released: the rows came from memory during the synchronous start
    // of load.
    EXPECT_EQ(controller.rows, Json::array({"cached"}));
    EXPECT_FALSE(controller.loading());
    EXPECT_TRUE(controller.refreshing());
    EXPECT_EQ(repository.calls.size(), 1); // the real read only; the cached pass sent nothing

    repository.reply(QStringLiteral("/loans"), Json::array({"fresh"}));
    repository.releaseAll();
    EXPECT_TRUE(runSync(std::move(load)));
    EXPECT_EQ(controller.rows, Json::array({"fresh"}));
    EXPECT_FALSE(controller.refreshing());
}

// There is no cached paint while cached reads are off. With them on, the two-read controller also
// asks for /clients, which was never remembered, so nothing from memory is shown and it stays
// loading.
TEST_F(ResourceControllerTest, NoCachedPaintBeforeAnyReadOrWhenOneReadMisses) {
    repository.remember(QStringLiteral("/loans?limit=100&offset=0"), Json::array({"cached"}));
    repository.holdReads(true);
    {
        RowsController controller(repository);
        auto load = controller.load();
        EXPECT_TRUE(controller.rows.empty());
        EXPECT_TRUE(controller.loading());
        repository.reply(QStringLiteral("/loans"), Json::array());
        repository.releaseAll();
        runSync(std::move(load));
    }
    setHasCachedReads(true);
    RowsController controller(repository, /*withClients=*/true);
    auto load = controller.load();
    EXPECT_TRUE(controller.rows.empty());
    EXPECT_TRUE(controller.loading());
    EXPECT_FALSE(controller.refreshing());
    repository.reply(QStringLiteral("/clients"), Json::array());
    repository.releaseAll();
    EXPECT_TRUE(runSync(std::move(load)));
    EXPECT_FALSE(controller.loading());
}

TEST_F(ResourceControllerTest, AFailedLoadKeepsTheRowsAndShowsTheFailuresText) {
    RowsController controller(repository);
    repository.reply(QStringLiteral("/loans"), Json::array({"a"}));
    EXPECT_TRUE(runSync(controller.load()));
    EXPECT_FALSE(controller.error().has_value());

    repository.fail(QStringLiteral("/loans"),
                    QStringLiteral("Servidor indisponível. A operação não foi alterada."), 0);
    EXPECT_FALSE(runSync(controller.load()));
    // error() holds the failure's text exactly as the repository gave it.
    EXPECT_EQ(controller.error(),
              QStringLiteral("Servidor indisponível. A operação não foi alterada."));
    EXPECT_EQ(controller.rows, Json::array({"a"}));
    EXPECT_FALSE(controller.loading());
    EXPECT_FALSE(controller.refreshing());

    // The next load clears the error as it starts.
    repository.holdReads(true);
    auto load = controller.load();
    // Checked while the new read is still held: the error is cleared as the load starts, not when
    // it ends.
    EXPECT_FALSE(controller.error().has_value());
    repository.reply(QStringLiteral("/loans"), Json::array({"b"}));
    repository.releaseAll();
    EXPECT_TRUE(runSync(std::move(load)));
}

TEST_F(ResourceControllerTest, ADisposedOrDestroyedControllerIsLeftAlone) {
    repository.holdReads(true);
    RowsController controller(repository);
    auto load = controller.load();
    // After dispose, the late answer makes the load return false without applying rows or
    // notifying.
    controller.dispose();
    const int notifications = controller.notifications;
    repository.reply(QStringLiteral("/loans"), Json::array({"late"}));
    repository.releaseAll();
    EXPECT_FALSE(runSync(std::move(load)));
    EXPECT_TRUE(controller.rows.empty());
    EXPECT_EQ(controller.notifications, notifications);

    // The controller is deleted while its read is held, and the task still completes, returning
    // false.
    auto* doomed = new RowsController(repository);
    auto orphan = doomed->load();
    delete doomed;
    repository.releaseAll();
    EXPECT_FALSE(runSync(std::move(orphan)));
}
