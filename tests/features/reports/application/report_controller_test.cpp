/*
 * Tests how ReportController loads a report from a fake repository. Each list is read in pages of
 * 100, moving the offset on until a page comes back with fewer than 100 records. Loans are joined
 * to clients through client_id, and a back end that ignores the offset ends in an error instead of
 * an endless read. A failed list fails the load while the rows already shown stay. A change of
 * period rebuilds the rows from records already read. The fixture turns cached reads off and
 * always answers the first page of clients.
 */
#include "data/api/cached_reads.h"
#include "features/reports/application/report_controller.h"
#include "support/fake_repository.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

namespace {

// Builds count loans coded CR-first onwards, all pointing at the single client answered in SetUp,
// so every row can be joined to that client's name.
Json loansFrom(int first, int count) {
    Json page = Json::array();
    for (int i = first; i < first + count; ++i) {
        page.push_back(Json{{"code", ss(QStringLiteral("CR-%1").arg(i))}, {"client_id", "c1"}});
    }
    return page;
}

// Builds the exact path the controller requests, for example page("/loans", 100) gives
// "/loans?limit=100&offset=100".
QString page(const char* path, int offset) {
    return QStringLiteral("%1?limit=100&offset=%2").arg(QLatin1String(path)).arg(offset);
}

class ReportControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cached reads are turned off so every read reaches the fake repository. TearDown turns
        // them off again so that the setting does not carry over.
        setHasCachedReads(false);
        repository.reply(page("/clients", 0), Json::array({Json{{"id", "c1"}, {"name", "Ana"}}}));
    }
    void TearDown() override { setHasCachedReads(false); }

    // The paths are sorted so comparisons do not depend on the order of the reads.
    QStringList paths() const {
        QStringList all;
        for (const FakeRepository::Call& call : repository.calls) {
            all << call.path;
        }
        all.sort();
        return all;
    }

    FakeRepository repository;
};

} // namespace

// A report covers every record, page after page, until a page comes back short.
TEST_F(ReportControllerTest, ReadsEveryPageUntilAShortOne) {
    // 100 + 100 + 50 = 250 records. The third page is short, so no read at offset 300 follows.
    repository.reply(page("/loans", 0), loansFrom(0, 100));
    repository.reply(page("/loans", 100), loansFrom(100, 100));
    repository.reply(page("/loans", 200), loansFrom(200, 50));
    ReportController controller(repository);
    ASSERT_TRUE(runSync(controller.load(QStringLiteral("Créditos"))));
    ASSERT_EQ(controller.rows().size(), 250);
    // Row 249 is the last one: its first cell is the loan code and its second cell the joined
    // client name.
    EXPECT_EQ(controller.rows().at(249).cells.at(0), QStringLiteral("CR-249"));
    EXPECT_EQ(controller.rows().at(249).cells.at(1), QStringLiteral("Ana"));
    // Only the lists the kind prints are read.
    EXPECT_EQ(paths(), (QStringList{page("/clients", 0), page("/loans", 0), page("/loans", 100),
                                    page("/loans", 200)}));
}

// A first page of exactly 100 cannot be known to be the last, so offset 100 is read once and its
// empty answer ends the load at 100 rows.
TEST_F(ReportControllerTest, AnExactlyFullLastPageIsFollowedByAnEmptyOne) {
    repository.reply(page("/loans", 0), loansFrom(0, 100));
    repository.reply(page("/loans", 100), Json::array());
    ReportController controller(repository);
    ASSERT_TRUE(runSync(controller.load(QStringLiteral("Carta para BM"))));
    EXPECT_EQ(controller.rows().size(), 100);
    EXPECT_EQ(repository.getCount(page("/loans", 100)), 1);
}

TEST_F(ReportControllerTest, ABackEndThatIgnoresTheOffsetFailsInsteadOfReadingForEver) {
    // The reply is registered on the bare path. The checks expect three reads in all (clients,
    // then loans at offsets 0 and 100) before the load fails.
    repository.reply(QStringLiteral("/loans"), loansFrom(0, 100));
    ReportController controller(repository);
    EXPECT_FALSE(runSync(controller.load(QStringLiteral("Créditos"))));
    EXPECT_EQ(controller.error(), QStringLiteral("Resposta inválida do servidor."));
    EXPECT_EQ(paths().count(page("/loans", 100)), 1);
    EXPECT_EQ(paths().size(), 3);
}

// An unreadable list of accounts or cash entries is a failure on the report, never an empty
// list; the rows already shown stay.
TEST_F(ReportControllerTest, AFailedAccountsOrCashEntriesReadIsShown) {
    // "Financeiros" reads accounts and cash entries; the one account gives one row.
    repository.reply(page("/accounts", 0),
                     Json::array({Json{{"code", "CX-1"}, {"balance_cents", 500}}}));
    repository.reply(page("/cash-entries", 0), Json::array());
    ReportController controller(repository);
    ASSERT_TRUE(runSync(controller.load(QStringLiteral("Financeiros"))));
    ASSERT_EQ(controller.rows().size(), 1);

    // Each of the two lists fails in turn in a fresh controller. The load fails with the server's
    // message and no rows.
    for (const char* failing : {"/accounts", "/cash-entries"}) {
        FakeRepository broken;
        broken.reply(page("/accounts", 0), Json::array());
        broken.reply(page("/cash-entries", 0), Json::array());
        broken.fail(page(failing, 0), QStringLiteral("Serviço indisponível."), 503);
        ReportController fresh(broken);
        EXPECT_FALSE(runSync(fresh.load(QStringLiteral("Financeiros")))) << failing;
        EXPECT_EQ(fresh.error(), QStringLiteral("Serviço indisponível.")) << failing;
        EXPECT_TRUE(fresh.isEmpty());
    }

    // Reloading the controller that already holds a row fails with the error while keeping that
    // row.
    repository.fail(page("/cash-entries", 0), QStringLiteral("Serviço indisponível."), 503);
    EXPECT_FALSE(runSync(controller.load(QStringLiteral("Financeiros"))));
    EXPECT_EQ(controller.error(), QStringLiteral("Serviço indisponível."));
    EXPECT_EQ(controller.rows().size(), 1);
}

TEST_F(ReportControllerTest, AnyOtherFailedListFailsTheLoad) {
    repository.reply(page("/requests", 0), Json::array());
    // "Registos" reads requests and payments. The payments failure, given with no status, still
    // fails the whole load and leaves no rows.
    repository.fail(page("/payments", 0), QStringLiteral("Sem ligação."));
    ReportController controller(repository);
    EXPECT_FALSE(runSync(controller.load(QStringLiteral("Registos"))));
    EXPECT_EQ(controller.error(), QStringLiteral("Sem ligação."));
    EXPECT_TRUE(controller.rows().isEmpty());
}

TEST_F(ReportControllerTest, ThePeriodRebuildsTheRowsFromTheRecordsRead) {
    repository.reply(page("/loans", 0),
                     Json::array({Json{{"code", "A"}, {"disbursed_at", "2025-01-10"}},
                                  Json{{"code", "B"}, {"disbursed_at", "2025-02-10"}}}));
    ReportController controller(repository);
    int notified = 0;
    QObject::connect(&controller, &Notifier::changed, [&] { ++notified; });
    // The period is set before the load, so only the February loan makes a row.
    controller.setPeriod(QDate(2025, 2, 1), QDate(2025, 2, 28));
    ASSERT_TRUE(runSync(controller.load(QStringLiteral("Créditos"))));
    ASSERT_EQ(controller.rows().size(), 1);
    EXPECT_EQ(controller.rows().at(0).cells.at(0), QStringLiteral("B"));
    const int reads = int(repository.calls.size());
    const int before = notified;
    // Widening the period to January filters the records already read again: both loans show, with
    // exactly one change notification.
    controller.setPeriod(QDate(2025, 1, 1), QDate(2025, 2, 28));
    EXPECT_EQ(controller.rows().size(), 2);
    EXPECT_EQ(notified, before + 1);
    // The same period again changes nothing; no list is read again.
    controller.setPeriod(QDate(2025, 1, 1), QDate(2025, 2, 28));
    EXPECT_EQ(notified, before + 1);
    EXPECT_EQ(int(repository.calls.size()), reads);
}
