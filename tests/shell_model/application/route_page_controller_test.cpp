/*
 * Tests the controller that reads one route's list a page at a time from a repository. The tests
 * check four things: only the newest read may change what it shows; a failure keeps the rows and
 * exposes a message; a remembered page paints first once cached reads are on; and paging and
 * search text shape the request path. Each test builds the controller with make(), which links it
 * to the fake repository and to the fixture's searchText and counts every changed signal. Reads
 * can be held in the fake and released one at a time, so a test decides the order in which replies
 * arrive.
 */
#include "data/api/cached_reads.h"
#include "shell_model/application/route_page_controller.h"
#include "support/fake_repository.h"
#include "support/qt_printers.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a JSON array of rows whose id and name are both the given text, so {"Ana", "Rui"} yields
// two rows; the tests look only at the count and at the name member.
Json pageRowsNamed(std::initializer_list<const char*> names) {
    Json rows = Json::array();
    for (const char* name : names) {
        rows.push_back({{"id", name}, {"name", name}});
    }
    return rows;
}

class RoutePageControllerTest : public ::testing::Test {
protected:
    // The cached-reads flag is process-wide, so it is cleared before and after each test;
    // otherwise a test that turns it on would give the next test a memory pass it never asked for.
    void SetUp() override { setHasCachedReads(false); }
    void TearDown() override { setHasCachedReads(false); }

    // The search text is given as a lambda that is read on every request, so a test can change
    // searchText between loads and the next path picks up the new text.
    std::unique_ptr<RoutePageController> make(const QString& route = QString()) {
        auto controller = std::make_unique<RoutePageController>(
            [this]() -> Repository& { return repository; }, route,
            [this] { return searchText; });
        // changes counts every Notifier::changed emission; comparing it before and after a step
        // shows whether that step emitted anything.
        QObject::connect(controller.get(), &Notifier::changed, [this] { ++changes; });
        return controller;
    }

    FakeRepository repository;
    QString searchText;
    int changes = 0;
};

} // namespace

// The reply of the first of two quick route changes arrives last and must not win.
TEST_F(RoutePageControllerTest, AStaleReplyNeverOverwritesANewerRoute) {
    auto controller = make();
    // Holding reads lets both opens be issued before either reply exists; held reads are listed in
    // the order asked, so clients is 0 and businesses is 1.
    repository.holdReads(true);
    auto first = controller->open(QStringLiteral("clients"));
    auto second = controller->open(QStringLiteral("businesses"));
    ASSERT_EQ(repository.heldCount(), 2);
    // A list path is the route with limit 50, offset 0 and the search text as q, which is empty
    // here.
    ASSERT_EQ(repository.heldPath(0), "/clients?limit=50&offset=0&q=");
    ASSERT_EQ(repository.heldPath(1), "/businesses?limit=50&offset=0&q=");

    // The newer read is answered and released first, so the older clients read is bound to arrive
    // after it.
    repository.reply(QStringLiteral("/businesses"), pageRowsNamed({"Loja A", "Loja B"}));
    repository.release(1);
    runSync(std::move(second));
    ASSERT_EQ(controller->rows().size(), 2);
    EXPECT_FALSE(controller->loading());
    const int changesAfterNewest = changes;

    // The older clients reply now completes; the route, the rows and the change count must all
    // stay exactly as the businesses reply left them.
    repository.reply(QStringLiteral("/clients"), pageRowsNamed({"Ana"}));
    repository.release(0);
    runSync(std::move(first));
    EXPECT_EQ(controller->route(), "businesses");
    ASSERT_EQ(controller->rows().size(), 2);
    EXPECT_EQ(readText(controller->rows().at(0), "name"), "Loja A");
    EXPECT_EQ(changes, changesAfterNewest);

    // A stale failure does not set the error either.
    auto stale = controller->load();
    auto fresh = controller->load();
    // The newer of the two loads is released and finishes first; the older one then fails, and
    // because it is stale it must neither set the error nor clear the two rows.
    repository.release(1);
    runSync(std::move(fresh));
    repository.fail(QStringLiteral("/businesses"), QStringLiteral("Sem ligação."));
    repository.releaseAll();
    runSync(std::move(stale));
    EXPECT_FALSE(controller->error().has_value());
    EXPECT_EQ(controller->rows().size(), 2);
}

TEST_F(RoutePageControllerTest, AFailedLoadKeepsItsRowsAndExposesTheMessage) {
    auto controller = make();
    repository.reply(QStringLiteral("/clients"), pageRowsNamed({"Ana", "Rui"}));
    runSync(controller->open(QStringLiteral("clients")));
    ASSERT_EQ(controller->rows().size(), 2);

    // The next clients read fails with this message; holding reads lets the test look at the flags
    // while the reload is still in flight.
    repository.fail(QStringLiteral("/clients"), QStringLiteral("Sem ligação ao servidor."), 0);
    repository.holdReads(true);
    auto reload = controller->load();
    // Rows are shown, so the reload only refreshes.
    EXPECT_FALSE(controller->loading());
    EXPECT_TRUE(controller->refreshing());
    repository.releaseAll();
    runSync(std::move(reload));
    EXPECT_EQ(controller->rows().size(), 2);
    // The rows from the last good load stay, while error() carries the failure's message and both
    // busy flags are back to false.
    EXPECT_EQ(controller->error(), QStringLiteral("Sem ligação ao servidor."));
    EXPECT_FALSE(controller->loading());
    EXPECT_FALSE(controller->refreshing());

    // A reply of the wrong shape fails the same way; the next good load clears the error.
    repository.reply(QStringLiteral("/clients"), Json{{"name", "Ana"}});
    // With reads no longer held, the load runs to completion at once; an object where an array is
    // expected is treated as a failure with its own message.
    repository.holdReads(false);
    runSync(controller->load());
    EXPECT_EQ(controller->error(), QStringLiteral("Resposta inválida do servidor."));
    EXPECT_EQ(controller->rows().size(), 2);
    repository.reply(QStringLiteral("/clients"), pageRowsNamed({"Ana"}));
    // A good reply clears the error and replaces the rows, taking the count from two down to one.
    runSync(controller->load());
    EXPECT_FALSE(controller->error().has_value());
    EXPECT_EQ(controller->rows().size(), 1);
}

TEST_F(RoutePageControllerTest, FirstPaintComesFromMemoryOnceTheBackEndHasAnswered) {
    auto controller = make();
    // The memory copy holds one row for the exact first-page path while the server answers with
    // two, so the row count shows which source painted.
    repository.remember(QStringLiteral("/clients?limit=50&offset=0&q="), pageRowsNamed({"Ana"}));
    repository.reply(QStringLiteral("/clients"), pageRowsNamed({"Ana", "Rui"}));

    // Before any read was answered in this process there is no cache pass.
    repository.holdReads(true);
    // With cached reads off, nothing is shown yet, so the open reports loading rather than
    // refreshing.
    auto cold = controller->open(QStringLiteral("clients"));
    EXPECT_TRUE(controller->rows().isEmpty());
    EXPECT_TRUE(controller->loading());
    repository.releaseAll();
    runSync(std::move(cold));
    EXPECT_EQ(controller->rows().size(), 2);

    // Once the flag is on, reopening the same route shows the one remembered row at once and only
    // refreshes; the server's two rows then replace it.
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
    // Reads are still held from earlier; journal has nothing remembered, so with nothing shown the
    // controller is loading until the server reply arrives.
    EXPECT_TRUE(controller->loading());
    repository.reply(QStringLiteral("/journal"), pageRowsNamed({"L1"}));
    repository.releaseAll();
    runSync(std::move(miss));
    EXPECT_EQ(controller->rows().size(), 1);
    EXPECT_FALSE(controller->error().has_value());
}

TEST_F(RoutePageControllerTest, PagesMoveByFiftyAndCarryTheEncodedSearchText) {
    auto controller = make();
    Json full = Json::array();
    // Fifty rows make a full page, and only a full page lets the controller move forward.
    for (int i = 0; i < 50; ++i) {
        full.push_back({{"id", i}});
    }
    repository.reply(QStringLiteral("/payments"), full);
    // The expected path shows the text trimmed and form-encoded: spaces become plus signs and the
    // ampersand becomes %26.
    searchText = QStringLiteral("  ana & rui  ");
    runSync(controller->open(QStringLiteral("payments")));
    EXPECT_EQ(repository.getCount(QStringLiteral("/payments?limit=50&offset=0&q=ana+%26+rui")), 1);
    EXPECT_FALSE(controller->canGoBack());
    ASSERT_TRUE(controller->canGoForward());

    // Each forward step adds the limit of 50 to the offset and reads that page with the same q.
    runSync(controller->nextPage());
    EXPECT_EQ(controller->offset(), 50);
    EXPECT_EQ(repository.getCount(QStringLiteral("/payments?limit=50&offset=50&q=ana+%26+rui")), 1);

    repository.reply(QStringLiteral("/payments"), pageRowsNamed({"last"}));
    // A one-row reply is a short page, so it is the last one; the further nextPage is refused and
    // the offset stays at 100.
    runSync(controller->nextPage());
    EXPECT_EQ(controller->offset(), 100);
    EXPECT_FALSE(controller->canGoForward()); // a page that is not full is the last
    runSync(controller->nextPage());
    EXPECT_EQ(controller->offset(), 100);

    runSync(controller->previousPage());
    EXPECT_EQ(controller->offset(), 50);
    // Going back re-reads offset 50, so that path's count rises from one to two.
    EXPECT_EQ(repository.getCount(QStringLiteral("/payments?limit=50&offset=50&q=ana+%26+rui")), 2);
    // The search's submit reads the first page again with the text as it is now.
    searchText = QStringLiteral("rui");
    runSync(controller->firstPage());
    EXPECT_EQ(controller->offset(), 0);
    EXPECT_EQ(repository.getCount(QStringLiteral("/payments?limit=50&offset=0&q=rui")), 1);
    // Another route starts again from its first page, with nothing shown.
    ASSERT_FALSE(controller->rows().isEmpty());
    // setRoute resets the offset and clears the rows at once, without waiting for any read.
    controller->setRoute(QStringLiteral("receipts"));
    EXPECT_EQ(controller->offset(), 0);
    EXPECT_TRUE(controller->rows().isEmpty());
}
