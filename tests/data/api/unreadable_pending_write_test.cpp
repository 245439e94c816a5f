/*
 * Tests how the reliable repository treats a user's stored unconfirmed-write entry that no longer
 * reads. Each test seeds the in-memory device store directly with damaged text after the road has
 * started. It then drives unreadablePending, pending, write, restart and dismissUnreadable, and
 * checks both the device keys and what the fake back end received or applied. A pinned clock fixes
 * the keptAt stamps, and an idempotent back end lets a resent write be confirmed rather than
 * applied twice.
 */
#include "road_support.h"

#include "data/api/cached_reads.h"
#include "core/domain/clock.h"
#include "support/captured_log.h"

using namespace std::chrono_literals;

// A damaged stored unconfirmed write may be a payment the back end applied: it is kept aside
// under its own key, reported with what can still be recognised in it, survives every later
// write, and goes only when the user dismisses it.
namespace {

// Idempotency key planted in damaged text; the tests expect it to be recovered whenever its full
// text survives.
const QString kKey = QStringLiteral("1b4e28ba-2fa1-11d2-883f-0016d3cca427");
// These two identifiers sit where a key might be mistaken, as user id and inside the body, and
// must never be reported as the key.
const QString kUserUuid = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
const QString kLoanUuid = QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7");
// Appears only inside stored bodies: never in the developer log.
const QString kBodyMarker = QStringLiteral("Nota-do-corpo-4471");

// Same naming as Road::storedPendingText; the repository must read and rewrite exactly this device
// key for the user.
QString pendingKey(const QString& user = QStringLiteral("user-1")) {
    return QStringLiteral("tolvenar.%1.pending.%2").arg(kScope, user);
}
// Device key of the user's kept-aside list, whose elements carry a "text" and a "keptAt" member.
QString unreadableKey(const QString& user = QStringLiteral("user-1")) {
    return QStringLiteral("tolvenar.%1.pending-unreadable.%2").arg(kScope, user);
}

class UnreadablePendingWriteTest : public ::testing::Test {
protected:
    // A 30 s deadline keeps a slow answer from turning into a failure. The pinned 09:00 UTC time
    // is what every keptAt below is compared with.
    void SetUp() override {
        road.timeout = 30s;
        road.start();
        road.backend.setIdempotent(true);
        Clock::pin(QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC));
    }
    // Unpins the clock so that later tests do not see the fixed time.
    void TearDown() override { Clock::reset(); }

    ReliableRepository& repo() { return *road.repository; }
    QList<UnreadablePendingWrite> unreadable() { return runSync(repo().unreadablePending()); }
    // Every write first settles whatever the pending entry holds, so this is how the tests make
    // the damage get kept aside.
    Json writeClient(int n) {
        return runSync(
            repo().write(QStringLiteral("POST"), QStringLiteral("/clients"), Json{{"n", n}}));
    }

    Road road;
};

} // namespace

TEST_F(UnreadablePendingWriteTest, EachKindOfDamageIsKeptAsideReportedAndSurvivesLaterWrites) {
    // key and path are what should be recovered from the damaged text; user selects whose entry is
    // seeded.
    struct Case {
        const char* name;
        QString text;
        std::optional<QString> key;
        std::optional<QString> path;
        QString user = QStringLiteral("user-1");
    };
    // A complete single write, not wrapped in a list; the cases below cut or corrupt it.
    const QString full =
        QStringLiteral(R"({"key":"%1","userId":"user-1","method":"POST","path":"/payments",)"
                       R"("body":{"amountCents":500,"note":"%2"},)"
                       R"("createdAt":"2026-12-01T08:00:00.000Z"})")
            .arg(kKey, kBodyMarker);
    // "truncated" drops the last 40 characters, inside the body, so the key and path survive.
    // Keeping only the first 20 characters leaves 12 of the key's 36, too few to recover it.
    const Case cases[] = {
        {"truncated", QLatin1Char('[') + full.left(full.size() - 40), kKey, "/payments"},
        {"truncated inside the key", full.left(20), {}, {}},
        {"garbage", QStringLiteral("\u00ff\u00fe%%\u0001 n\u00e3o \u00e9 JSON ]]"), {}, {}},
        {"garbage around a key",
         QStringLiteral("\u0001\u0002 %1 \u0003 /payments").arg(kKey),
         kKey,
         {}},
        {"empty", QString(), {}, {}},
        {"missing user id",
         QStringLiteral(R"([{"key":"%1","method":"POST","path":"/payments","body":{"n":"%2"}}])")
             .arg(kKey, kBodyMarker),
         kKey, "/payments"},
        {"body of the wrong type",
         QStringLiteral(
             R"([{"key":"%1","userId":"user-1","method":"POST","path":"/payments","body":"%2"}])")
             .arg(kKey, kBodyMarker),
         kKey, "/payments"},
        {"key of the wrong type",
         QStringLiteral(
             R"([{"key":7,"userId":"user-1","method":"POST","path":"/loans/L1/disburse","body":{}}])"),
         {},
         "/loans/L1/disburse"},
        {"an object instead of a list", full, kKey, "/payments"},
        // The user's own id and identifiers inside the body are never taken for the key.
        {"ids that are not the key",
         QStringLiteral(R"([{"key":null,"userId":"%1","method":"POST","path":"/payments",)"
                        R"("body":{"loanId":"%2"}}])")
             .arg(kUserUuid, kLoanUuid),
         {},
         "/payments",
         kUserUuid},
    };
    // Each case gets its own Road so that stores and key counters never mix; the fixture's road is
    // unused here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Road road;
        road.timeout = 30s;
        road.session.user = c.user;
        road.start();
        road.backend.setIdempotent(true);
        ReliableRepository& repo = *road.repository;
        // Seeded after start, so the repository only meets the damage when it reads the store.
        road.device->values.insert(pendingKey(c.user), c.text);

        // Reported at once, before any write has touched the entry.
        QList<UnreadablePendingWrite> found = runSync(repo.unreadablePending());
        ASSERT_EQ(found.size(), 1);
        const UnreadablePendingWrite first = found.first();
        EXPECT_EQ(first.key, c.key);
        EXPECT_EQ(first.path, c.path);
        // The reference prefers the key and falls back to the path; with neither, it is empty.
        EXPECT_EQ(first.reference(), c.key ? c.key : c.path);
        // The damaged entry yields no readable write to retry or cancel.
        EXPECT_TRUE(runSync(repo.pending()).isEmpty());

        // A new write is not refused; the damaged text is kept verbatim under its own key first.
        EXPECT_EQ(
            runSync(repo.write(QStringLiteral("POST"), QStringLiteral("/clients"), Json{{"n", 1}})),
            (Json{{"id", 1}, {"key", "k1"}}));
        // Once the damage is kept aside, the pending entry is rewritten as an empty list.
        EXPECT_EQ(road.device->values.value(pendingKey(c.user)), QStringLiteral("[]"));
        const Json kept =
            parseJson(road.device->values.value(unreadableKey(c.user)).toUtf8()).value_or(Json());
        ASSERT_TRUE(kept.is_array());
        ASSERT_EQ(kept.size(), 1u);
        // An unreadable element of a list that still parses is kept as that element's text.
        const std::optional<Json> list = parseJson(c.text.toUtf8());
        // For "missing user id", the list parses, so only its one object is kept, in compact form.
        // Truncated or garbage text does not parse and is kept whole.
        const QString element =
            list && list->is_array() ? QString::fromUtf8(dumpJson(list->at(0))) : c.text;
        EXPECT_EQ(readText(kept[0], "text"), element);
        EXPECT_EQ(readText(kept[0], "keptAt"), QStringLiteral("2026-12-01T09:00:00.000Z"));

        // Further writes, a write left open and a restart leave it alone; it is told once.
        runSync(repo.write(QStringLiteral("POST"), QStringLiteral("/clients"), Json{{"n", 2}}));
        // Restart builds a new repository over the same device store, so the kept copy must come
        // back from storage, with the same id.
        road.restart();
        found = runSync(road.repository->unreadablePending());
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found.first().id, first.id);
        EXPECT_EQ(found.first().reference(), first.reference());
        EXPECT_EQ(found.first().keptAt, QStringLiteral("2026-12-01T09:00:00.000Z"));

        // Only a deliberate dismissal deletes it.
        runSync(road.repository->dismissUnreadable(first.id));
        EXPECT_FALSE(road.device->values.contains(unreadableKey(c.user)));
        EXPECT_TRUE(runSync(road.repository->unreadablePending()).isEmpty());
        // Two applications are the two client writes; the damaged payment was never sent.
        EXPECT_EQ(road.backend.applied().size(), 2);
    }
}

TEST_F(UnreadablePendingWriteTest, AReadableWriteBesideADamagedOneIsStillSettled) {
    PendingWrite open;
    open.key = QStringLiteral("k0");
    open.userId = QStringLiteral("user-1");
    open.method = QStringLiteral("POST");
    open.path = QStringLiteral("/payments");
    open.body = Json{{"amountCents", 500}};
    open.createdAt = QStringLiteral("2026-12-01T08:00:00.000Z");
    // This element has a key and a path but no method, user or body, so it does not read as a
    // write.
    const Json damaged = Json{{"key", ss(kKey)}, {"path", "/cash-entries"}};
    road.device->values.insert(pendingKey(),
                               QString::fromUtf8(dumpJson(Json::array({open.toJson(), damaged}))));
    EXPECT_EQ(runSync(repo().pending()), QList<PendingWrite>{open});
    ASSERT_EQ(unreadable().size(), 1);
    EXPECT_EQ(unreadable().first().key, kKey);

    // The open write is settled as always (unknown after the cut-off: resent under its key) and
    // the damaged element is kept aside, not dropped.
    writeClient(1);
    ASSERT_EQ(road.backend.applied().size(), 2);
    EXPECT_EQ(road.backend.applied().first().key, QStringLiteral("k0"));
    EXPECT_EQ(road.device->values.value(pendingKey()), QStringLiteral("[]"));
    const QList<UnreadablePendingWrite> kept = unreadable();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().path, QStringLiteral("/cash-entries"));
    EXPECT_FALSE(kept.first().keptAt.isEmpty());
}

TEST_F(UnreadablePendingWriteTest, ASecondDamagedEntryIsKeptBesideTheFirstAndEachIsDismissedAlone) {
    road.device->values.insert(pendingKey(), QStringLiteral("{\"key\":\"%1\"").arg(kKey));
    writeClient(1);
    // A list cut before its closing bracket, unlike the unclosed object seeded first.
    road.device->values.insert(pendingKey(), QStringLiteral("[{\"path\":\"/payments\"}"));
    // The same damage read again is not kept twice.
    writeClient(2);
    // Identical damage seeded again; the expected count of two shows it is matched against what is
    // already kept.
    road.device->values.insert(pendingKey(), QStringLiteral("[{\"path\":\"/payments\"}"));
    writeClient(3);
    QList<UnreadablePendingWrite> kept = unreadable();
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept.at(0).key, kKey);
    EXPECT_EQ(kept.at(1).path, QStringLiteral("/payments"));

    // An unknown name changes nothing; the first goes and the second stays.
    const QString before = road.device->values.value(unreadableKey());
    // An id that matches nothing must leave the stored list byte for byte as it was.
    runSync(repo().dismissUnreadable(QStringLiteral("0000")));
    EXPECT_EQ(road.device->values.value(unreadableKey()), before);
    runSync(repo().dismissUnreadable(kept.at(0).id));
    kept = unreadable();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().path, QStringLiteral("/payments"));
}

// Here the damage is still in the pending entry itself, so dismissing it must clear both device
// keys.
TEST_F(UnreadablePendingWriteTest, ADismissalBeforeAnyWriteTakesTheDamageOutOfTheEntryToo) {
    road.device->values.insert(pendingKey(), QStringLiteral("[{\"key\":\"%1\",").arg(kKey));
    const QList<UnreadablePendingWrite> found = unreadable();
    ASSERT_EQ(found.size(), 1);
    runSync(repo().dismissUnreadable(found.first().id));
    EXPECT_TRUE(unreadable().isEmpty());
    // The entry becomes an empty list, and the kept-aside key is removed rather than left holding
    // an empty list.
    EXPECT_EQ(road.device->values.value(pendingKey()), QStringLiteral("[]"));
    EXPECT_FALSE(road.device->values.contains(unreadableKey()));
}

TEST_F(UnreadablePendingWriteTest, KeptCopiesThatNoLongerReadAreStillKeptWhole) {
    // The kept-aside list itself is not JSON; it must be preserved as one element ahead of the new
    // one.
    road.device->values.insert(unreadableKey(), QStringLiteral("lixo %1").arg(kKey));
    road.device->values.insert(pendingKey(), QStringLiteral("[{\"path\":\"/payments\""));
    writeClient(1);
    const QList<UnreadablePendingWrite> kept = unreadable();
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept.at(0).key, kKey);
    EXPECT_EQ(kept.at(1).path, QStringLiteral("/payments"));
    const Json stored =
        parseJson(road.device->values.value(unreadableKey()).toUtf8()).value_or(Json());
    ASSERT_TRUE(stored.is_array());
    EXPECT_EQ(readText(stored[0], "text"), QStringLiteral("lixo %1").arg(kKey));
}

TEST_F(UnreadablePendingWriteTest, NothingIsSentWhenTheDamagedEntryCannotBeKeptAside) {
    const QString damaged = QStringLiteral("[{\"key\":\"%1\",\"path\":\"/payments\"").arg(kKey);
    road.device->values.insert(pendingKey(), damaged);
    // The store refuses writes to the kept-aside key, so the damage cannot be moved out of the
    // pending entry.
    road.device->failingKeys.insert(unreadableKey());
    try {
        writeClient(1);
        ADD_FAILURE() << "the write went through";
    } catch (const StateError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Não foi possível guardar os dados locais."));
    }
    // Nothing may be sent while the damage would otherwise be overwritten.
    EXPECT_TRUE(road.backend.requests().isEmpty());
    EXPECT_EQ(road.device->values.value(pendingKey()), damaged);
    EXPECT_EQ(unreadable().size(), 1);

    // Nor is the copy dismissed while it cannot be taken out of the entry.
    EXPECT_THROW(runSync(repo().dismissUnreadable(unreadable().first().id)), StateError);
    EXPECT_EQ(road.device->values.value(pendingKey()), damaged);
}

TEST_F(UnreadablePendingWriteTest, ReportedWithoutAUserOrFromTheCacheOnlyViewAsStored) {
    road.device->values.insert(pendingKey(), QStringLiteral("[{\"key\":\"%1\"").arg(kKey));
    // The cache-only view can list the damage but raises CacheMiss instead of dismissing it.
    CacheOnlyRepository view(&repo());
    ASSERT_EQ(runSync(view.unreadablePending()).size(), 1);
    EXPECT_THROW(runSync(view.dismissUnreadable(runSync(view.unreadablePending()).first().id)),
                 CacheMiss);
    road.session.user.reset();
    // Without a user nothing is reported, and a dismissal fails as 401. For another user the
    // per-user key holds nothing.
    EXPECT_TRUE(unreadable().isEmpty());
    EXPECT_EQ(apiFailureOf(repo().dismissUnreadable(QStringLiteral("x"))).status(), 401);
    road.session.user = QStringLiteral("user-2");
    EXPECT_TRUE(unreadable().isEmpty());
}

TEST_F(UnreadablePendingWriteTest, NeitherTheBodyNorTheTokenReachesTheLog) {
    CapturedLog log;
    // "garbage" after the closing bracket stops the whole text from parsing.
    road.device->values.insert(
        pendingKey(),
        QStringLiteral(R"([{"key":"%1","userId":"user-1","method":"POST","path":"/payments",)"
                       R"("body":{"note":"%2"}]garbage)")
            .arg(kKey, kBodyMarker));
    ASSERT_EQ(unreadable().size(), 1);
    writeClient(1);
    runSync(repo().dismissUnreadable(unreadable().first().id));
    EXPECT_FALSE(log.lines().isEmpty()); // the kept-aside step is logged
    // Neither the body marker, the token, an authorization header nor the raw damaged text may
    // appear in any logged line.
    EXPECT_EQ(log.linesContaining({kBodyMarker, QStringLiteral("token-1"), QStringLiteral("Bearer"),
                                   QStringLiteral("garbage")}),
              QStringList());
}
