/*
 * Exercises how ReliableRepository keeps a write on the device before sending it, under a per-user
 * key, and what each outcome does to that stored entry. Each fixture test runs against a Road: its
 * FakeBackend scripts replies or faults, and its in-memory device holds the stored list as JSON
 * text. seed and stored write and read that list directly, so tests can set up or check an entry
 * without going through the repository. SetUp pins the clock and TearDown resets it, so createdAt
 * values and comparisons against kCutOff are fixed. Table-driven tests build a fresh Road per
 * case, so no stored entry, scripted answer or key count leaks between cases.
 */
#include "road_support.h"

#include "data/api/api_activity.h"
#include "core/domain/clock.h"
#include "data/localization/user_messages.h"

#include <QElapsedTimer>

using namespace std::chrono_literals;

namespace {

// Refusal text expected when a different write is attempted while a stored one is still open;
// compared verbatim with ApiFailure::message().
const QString kOpenWrite = QStringLiteral("Existe uma operação por confirmar. Abra Pendências e "
                                          "consulte o resultado antes de criar outra.");
// Expected text when the stored write's operation reads "pending"; the settling table pairs it
// with status 425.
const QString kStillProcessing = QStringLiteral(
    "A operação anterior ainda está a ser processada. Aguarde alguns segundos e tente de novo.");
// Expected text, with status 0, when a write's request is never answered within the Road timeout.
const QString kNoAnswerUnconfirmed = QStringLiteral(
    "Sem resposta do servidor. A operação não está confirmada; consulte Pendências.");

// Stored writes are judged against this instant. In the settling table, an "unknown" operation
// created exactly at it is resent, while one created a single second before it makes the new write
// be refused.
const QDateTime kCutOff(QDate(2026, 11, 12), QTime(7, 30), Qt::UTC);

// Builds the entry the repository would keep for a POST to /payments; only key and createdAt vary
// per test. userId defaults to user-1, the user that seed and stored use by default.
PendingWrite storedWrite(const QString& key, const QString& createdAt,
                         const QString& userId = QStringLiteral("user-1")) {
    PendingWrite write;
    write.key = key;
    write.userId = userId;
    write.method = QStringLiteral("POST");
    write.path = QStringLiteral("/payments");
    write.body = Json{{"amountCents", 500}, {"loanId", "L1"}};
    write.createdAt = createdAt;
    return write;
}

// Deadlines of the tests: one no answered request ever reaches on a loaded machine, and a short
// one for a phase in which the only request never gets an answer anyway.
constexpr std::chrono::milliseconds kAnswered = 30s;
constexpr std::chrono::milliseconds kUnanswered = 100ms;

// Waits, within a generous limit, until `condition` holds.
class PendingWriteTest : public ::testing::Test {
protected:
    // kAnswered is long enough that no answered request times out. The clock pinned here is what
    // the repository stamps as createdAt, as the first fixture test checks for the k1 entry.
    void SetUp() override {
        road.timeout = kAnswered;
        road.start();
        Clock::pin(QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC));
    }
    // Unpins the clock so no pinned instant leaks into later tests, including tests that pin it
    // again themselves.
    void TearDown() override { Clock::reset(); }

    ReliableRepository& repo() { return *road.repository; }

    // Writes a one-entry list for write.userId straight into the device, under the same key that
    // stored() reads. This bypasses the repository, so a test can start with an open write already
    // present.
    void seed(const PendingWrite& write) {
        road.device->values.insert(
            QStringLiteral("tolvenar.%1.pending.%2").arg(kScope, write.userId),
            QString::fromUtf8(dumpJson(Json::array({write.toJson()}))));
    }
    // Parses the device text back into writes; when parsing fails, value_or supplies an empty
    // array and so an empty list.
    QList<PendingWrite> stored(const QString& user = QStringLiteral("user-1")) {
        const auto text =
            road.device->values.value(QStringLiteral("tolvenar.%1.pending.%2").arg(kScope, user));
        QList<PendingWrite> writes;
        for (const Json& item : parseJson(text.toUtf8()).value_or(Json::array())) {
            writes.append(PendingWrite::fromJson(item));
        }
        return writes;
    }
    // A POST to /clients, which differs from storedWrite's /payments request, so against a seeded
    // entry it counts as a different write.
    QCoro::Task<Json> newWrite() {
        return repo().write(QStringLiteral("POST"), QStringLiteral("/clients"),
                            Json{{"name", "Ana"}});
    }

    // Shared by every fixture test; the table tests shadow it with a local Road per case.
    Road road;
};

} // namespace

// Round-trips a PendingWrite through JSON. toJson keeps a fixed member order, a missing createdAt
// is filled from the clock, and a non-string createdAt is turned into text. A missing required
// member or a non-object body throws FormatError.
TEST(PendingWriteRecord, KeepsItsMembersInOrderAndReadsLeniently) {
    const PendingWrite write =
        storedWrite(QStringLiteral("k"), QStringLiteral("2026-12-01T09:00:00.000Z"));
    EXPECT_EQ(
        dumpJson(write.toJson()),
        QByteArray(
            R"({"key":"k","userId":"user-1","method":"POST","path":"/payments",)"
            R"("body":{"amountCents":500,"loanId":"L1"},"createdAt":"2026-12-01T09:00:00.000Z"})"));
    EXPECT_EQ(PendingWrite::fromJson(write.toJson()), write);

    Clock::pin(QDateTime(QDate(2026, 12, 2), QTime(10, 11, 12, 345), Qt::UTC));
    Json json = write.toJson();
    json.erase("createdAt");
    // The filled-in createdAt uses ISO form with milliseconds and a Z suffix: the pinned
    // 10:11:12.345 comes back as that exact text.
    EXPECT_EQ(PendingWrite::fromJson(json).createdAt, QStringLiteral("2026-12-02T10:11:12.345Z"));
    // A number is accepted and turned into its text, 17 becoming "17", rather than rejected.
    json["createdAt"] = 17;
    EXPECT_EQ(PendingWrite::fromJson(json).createdAt, QStringLiteral("17"));
    // Reset by hand because this is a plain TEST, so no fixture TearDown runs after it.
    Clock::reset();

    // Each of these five members is required, so dropping any one makes fromJson throw; the
    // streamed name shows which member failed.
    for (const char* missing : {"key", "userId", "method", "path", "body"}) {
        Json broken = write.toJson();
        broken.erase(missing);
        EXPECT_THROW(PendingWrite::fromJson(broken), FormatError) << missing;
    }
    Json notAnObject = write.toJson();
    // An array body is rejected as well, so body must be a JSON object.
    notAnObject["body"] = Json::array();
    EXPECT_THROW(PendingWrite::fromJson(notAnObject), FormatError);
}

// The fallback records the stored list at the moment the fake backend receives the request,
// showing the entry already exists before anything is sent.
TEST_F(PendingWriteTest, AWriteIsStoredBeforeItIsSentAndLeavesWhenConfirmed) {
    road.backend.setIdempotent(true);
    QList<PendingWrite> storedAtArrival;
    road.backend.setFallback([this, &storedAtArrival](const RecordedRequest&) {
        storedAtArrival = stored();
        // Returning std::nullopt supplies no scripted reply; the fallback only observes the
        // request.
        return std::nullopt;
    });
    const Json reply = runSync(newWrite());
    EXPECT_EQ(reply, (Json{{"id", 1}, {"key", "k1"}}));
    ASSERT_EQ(storedAtArrival.size(), 1);
    EXPECT_EQ(storedAtArrival.first().key, QStringLiteral("k1"));
    EXPECT_EQ(storedAtArrival.first().body, (Json{{"name", "Ana"}}));
    EXPECT_EQ(storedAtArrival.first().createdAt, QStringLiteral("2026-12-01T09:00:00.000Z"));
    // The stored key and the Idempotency-Key header are the same k1, which is what lets a later
    // retry be matched to this request.
    EXPECT_EQ(road.backend.requests().first().header("Idempotency-Key"), "k1");
    // A confirmed write leaves an empty list "[]" on the device rather than removing the entry.
    EXPECT_EQ(road.storedPendingText(), QStringLiteral("[]"));
}

TEST_F(PendingWriteTest, IdenticalWritesInFlightAreJoinedAndOthersWaitTheirTurnEvenAfterAFailure) {
    road.backend.setIdempotent(true);
    // /a is answered 422 after 40 ms, so b and c are issued while /a is still in flight.
    road.backend.queue("POST", QStringLiteral("/a"),
                       ScriptedReply::json(Json{{"message", "inválido"}}, 422).after(40));
    QStringList log;
    road.backend.setFallback(
        [this, &log](const RecordedRequest& request) -> std::optional<ScriptedReply> {
            // Each write arrives only after the one before it has been settled on the device.
            const auto writes = stored();
            // Each log line is the arriving path followed by the path of the first stored entry at
            // that moment.
            log.append(request.path() + QLatin1Char(':') +
                       (writes.isEmpty() ? QString() : writes.first().path));
            return std::nullopt;
        });
    auto a1 = repo().write(QStringLiteral("POST"), QStringLiteral("/a"), Json{{"n", 1}});
    auto a2 = repo().write(QStringLiteral("POST"), QStringLiteral("/a"), Json{{"n", 1}});
    auto b = repo().write(QStringLiteral("POST"), QStringLiteral("/b"), Json{{"n", 2}});
    auto c = repo().write(QStringLiteral("POST"), QStringLiteral("/c"), Json{{"n", 3}});
    // Three, not four: the two identical /a writes (same method, path and body) count as one.
    EXPECT_EQ(apiActivity().writes(), 3);
    EXPECT_EQ(apiFailureOf(std::move(a1)).status(), 422);
    // a2 receives a1's 422 failure without a second /a request.
    EXPECT_EQ(apiFailureOf(std::move(a2)).status(), 422);
    runSync(std::move(b));
    runSync(std::move(c));
    EXPECT_EQ(apiActivity().writes(), 0);

    QStringList order;
    for (const RecordedRequest& request : road.backend.requests()) {
        order.append(request.path());
    }
    // /a appears once, which confirms the join, and /a's 422 did not stop /b and /c from being
    // sent afterwards.
    EXPECT_EQ(order, (QStringList{"/a", "/b", "/c"}));
    // The fallback sees only /b and /c, because /a had a queued reply. Each saw its own entry
    // first in the list, so /a's entry was removed on the 422 before /b was stored and sent.
    EXPECT_EQ(log, (QStringList{"/b:/b", "/c:/c"}));
    EXPECT_EQ(road.storedPendingText(), QStringLiteral("[]"));
}

TEST_F(PendingWriteTest, AnUnansweredWriteSurvivesARestartAndItsRetryKeepsTheKey) {
    road.backend.setIdempotent(true);
    // The first attempt is received and applied, but its answer never comes.
    bool first = true;
    // Only the first POST is applied and then left unanswered; every later POST, including the
    // retry, is handled normally.
    road.backend.setFaultPlan([&first](const RecordedRequest& request) {
        if (request.method == "POST" && first) {
            first = false;
            return FakeBackend::Fault::SilenceAfterApply;
        }
        return FakeBackend::Fault::None;
    });
    // The program closes while the answer is awaited.
    auto write = newWrite();
    // Waits until the backend has applied the write, so the restart falls exactly where the result
    // exists on the backend but not on the device.
    ASSERT_TRUE(waitUntil([this] { return !road.backend.applied().isEmpty(); }));
    // restart stands for closing and reopening the program; the awaited write then fails with
    // status 0.
    road.restart();
    EXPECT_EQ(apiFailureOf(std::move(write)).status(), 0);

    // After the restart, the entry read from the device still carries key k1 and the original
    // body.
    const QList<PendingWrite> pending = runSync(repo().pending());
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending.first().key, QStringLiteral("k1"));
    EXPECT_EQ(pending.first().body, (Json{{"name", "Ana"}}));

    // The back end applied it: the retry gives the first result and applies nothing again.
    EXPECT_EQ(runSync(repo().retry(pending.first())), (Json{{"id", 1}, {"key", "k1"}}));
    // Still one application: the idempotent backend answers the retry under k1 with the first
    // result instead of applying it again.
    EXPECT_EQ(road.backend.applied().size(), 1);
    EXPECT_TRUE(runSync(repo().pending()).isEmpty());
}

TEST_F(PendingWriteTest, AWriteTheBackEndNeverReceivedIsResentUnderItsKey) {
    road.backend.setIdempotent(true);
    bool first = true;
    // This time the first POST is received but left unanswered before it is applied, so the
    // backend never applied it.
    road.backend.setFaultPlan([&first](const RecordedRequest& request) {
        if (request.method == "POST" && first) {
            first = false;
            return FakeBackend::Fault::SilenceBeforeApply;
        }
        return FakeBackend::Fault::None;
    });
    // Made before the cut-off, so an unknown operation is never resent blindly; the program
    // closes while the answer is awaited.
    Clock::pin(kCutOff.addSecs(-60));
    auto write = newWrite();
    // count returns how many matching requests arrived; non-zero means the POST reached the
    // backend.
    ASSERT_TRUE(waitUntil([this] { return road.backend.count("POST", QStringLiteral("/clients")); }));
    // The clock moves a day past the cut-off before the restart, while the entry's createdAt stays
    // 60 seconds before it.
    Clock::pin(kCutOff.addDays(1));
    road.restart();
    EXPECT_EQ(apiFailureOf(std::move(write)).status(), 0);
    const QList<PendingWrite> pending = runSync(repo().pending());
    ASSERT_EQ(pending.size(), 1);

    // While it is open, a different write is refused and nothing new is sent.
    const ApiFailure refusal = apiFailureOf(
        repo().write(QStringLiteral("POST"), QStringLiteral("/accounts"), Json{{"name", "Caixa"}}));
    // Status 0 with kOpenWrite means the write was refused locally; the counts below show no
    // /accounts request and no extra /clients request.
    EXPECT_EQ(refusal.status(), 0);
    EXPECT_EQ(refusal.message(), kOpenWrite);
    EXPECT_EQ(road.backend.count("POST", QStringLiteral("/accounts")), 0);
    EXPECT_EQ(road.backend.count("POST", QStringLiteral("/clients")), 1);

    // The user's retry sends it again under its own key.
    runSync(repo().retry(pending.first()));
    // Two /clients POSTs: the lost first one and the retry, which reuses k1 and the stored body.
    const auto posts = road.backend.requestsTo("POST", QStringLiteral("/clients"));
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(posts.at(1).header("Idempotency-Key"), "k1");
    EXPECT_EQ(posts.at(1).json(), (Json{{"name", "Ana"}}));
    // One application in total, since the first attempt was never applied.
    EXPECT_EQ(road.backend.applied().size(), 1);
    EXPECT_EQ(road.storedPendingText(), QStringLiteral("[]"));
}

TEST_F(PendingWriteTest, ADifferentWriteIsRefusedWhileTheStoredOneIsOpen) {
    // Created one second before kCutOff, so an "unknown" operation does not allow a blind resend.
    seed(storedWrite(QStringLiteral("k0"), kCutOff.addSecs(-1).toString(Qt::ISODateWithMs)));
    // The repository reads the stored key's operation before deciding about the new write.
    road.backend.answer("GET", QStringLiteral("/operations/k0"),
                        ScriptedReply::json(Json{{"status", "unknown"}}));
    const ApiFailure failure = apiFailureOf(newWrite());
    EXPECT_EQ(failure.status(), 0);
    EXPECT_EQ(failure.message(), kOpenWrite);
    // Neither the new /clients write nor the stored /payments one is sent.
    EXPECT_EQ(road.backend.count("POST", QStringLiteral("/clients")), 0);
    EXPECT_EQ(road.backend.count("POST", QStringLiteral("/payments")), 0);
    ASSERT_EQ(stored().size(), 1);
    EXPECT_EQ(stored().first().key, QStringLiteral("k0"));
}

TEST_F(PendingWriteTest, SettlingTheStoredWriteDecidesWhetherTheNewOneMayGo) {
    struct Case {
        const char* name;
        ScriptedReply operation;
        QString createdAt;
        // Outcome of the new write: nothing for success, else the failure's status and text.
        std::optional<std::pair<int, QString>> refusal;
        // Whether settling sends the stored /payments write again under its key k0.
        bool storedResent;
    };
    // afterCutOff is kCutOff itself, so the boundary counts as after; beforeCutOff is one second
    // earlier.
    const QString afterCutOff = kCutOff.toString(Qt::ISODateWithMs);
    const QString beforeCutOff = kCutOff.addSecs(-1).toString(Qt::ISODateWithMs);
    // confirmed, cancelled, failed and a 404 clear the entry and let the new write go, and pending
    // refuses with 425. unknown resends only when createdAt is at or after the cut-off. A
    // createdAt that is no timestamp, an unexpected status, or a 503 or 401 read keeps the entry
    // and refuses with kOpenWrite.
    const Case cases[] = {
        {"confirmed",
         ScriptedReply::json(Json{{"status", "confirmed"}, {"result", {{"id", 1}}}}),
         afterCutOff,
         {},
         false},
        {"cancelled", ScriptedReply::json(Json{{"status", "cancelled"}}), afterCutOff, {}, false},
        {"failed", ScriptedReply::json(Json{{"status", "failed"}}), afterCutOff, {}, false},
        {"pending", ScriptedReply::json(Json{{"status", "pending"}}), afterCutOff,
         std::pair{425, kStillProcessing}, false},
        {"unknown after cut-off",
         ScriptedReply::json(Json{{"status", "unknown"}}),
         afterCutOff,
         {},
         true},
        {"unknown before cut-off", ScriptedReply::json(Json{{"status", "unknown"}}), beforeCutOff,
         std::pair{0, kOpenWrite}, false},
        {"unknown, unreadable time", ScriptedReply::json(Json{{"status", "unknown"}}),
         QStringLiteral("ontem"), std::pair{0, kOpenWrite}, false},
        {"strange status", ScriptedReply::json(Json{{"status", "queued"}}), afterCutOff,
         std::pair{0, kOpenWrite}, false},
        {"operation not found", ScriptedReply::json(Json::object(), 404), afterCutOff, {}, false},
        {"operation read 425", ScriptedReply::json(Json{{"message", "wait"}}, 425), afterCutOff,
         std::pair{425, QString()}, false},
        {"operation read 503", ScriptedReply::json(Json::object(), 503), afterCutOff,
         std::pair{0, kOpenWrite}, false},
        {"operation read 401", ScriptedReply::json(Json::object(), 401), afterCutOff,
         std::pair{0, kOpenWrite}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Road per case, so every case starts with exactly one stored write and no earlier
        // requests.
        Road road;
        road.timeout = kAnswered;
        road.start();
        road.backend.answer("GET", QStringLiteral("/operations/k0"), c.operation);
        road.backend.answer("POST", QStringLiteral("/payments"),
                            ScriptedReply::json(Json{{"ok", 1}}));
        road.backend.answer("POST", QStringLiteral("/clients"),
                            ScriptedReply::json(Json{{"id", "c1"}}));
        const PendingWrite write = storedWrite(QStringLiteral("k0"), c.createdAt);
        // Same key that seed() uses, written inline because seed() acts on the fixture's road, not
        // this local one.
        road.device->values.insert(QStringLiteral("tolvenar.%1.pending.user-1").arg(kScope),
                                   QString::fromUtf8(dumpJson(Json::array({write.toJson()}))));
        auto task = road.repository->write(QStringLiteral("POST"), QStringLiteral("/clients"),
                                           Json{{"name", "Ana"}});
        if (!c.refusal) {
            EXPECT_EQ(runSync(std::move(task)), (Json{{"id", "c1"}}));
            EXPECT_EQ(road.storedPendingText(), QStringLiteral("[]"));
            EXPECT_EQ(road.backend.count("POST", QStringLiteral("/clients")), 1);
        } else {
            const ApiFailure failure = apiFailureOf(std::move(task));
            EXPECT_EQ(failure.status(), c.refusal->first);
            // An empty expected text, as in the 425 read case, means only the status is checked.
            if (!c.refusal->second.isEmpty()) {
                EXPECT_EQ(failure.message(), c.refusal->second);
            }
            EXPECT_EQ(road.backend.count("POST", QStringLiteral("/clients")), 0);
            // On refusal the device text is the original entry byte for byte, so nothing was
            // rewritten.
            EXPECT_EQ(road.storedPendingText(),
                      QString::fromUtf8(dumpJson(Json::array({write.toJson()}))));
        }
        const auto resent = road.backend.requestsTo("POST", QStringLiteral("/payments"));
        EXPECT_EQ(resent.size(), c.storedResent ? 1 : 0);
        if (c.storedResent && !resent.isEmpty()) {
            EXPECT_EQ(resent.first().header("Idempotency-Key"), "k0");
        }
    }
}

TEST_F(PendingWriteTest, TheSameRequestAgainConsultsItsOperationInsteadOfWritingTwice) {
    struct Case {
        const char* status;
        bool resent;
        std::optional<int> failure;
    };
    // pending, failed and unknown are resent under k0, and confirmed returns the operation's
    // stored result without sending. cancelled fails with 409.
    for (const Case& c :
         {Case{"pending", true, {}}, Case{"failed", true, {}}, Case{"unknown", true, {}},
          Case{"confirmed", false, {}}, Case{"cancelled", false, 409}}) {
        SCOPED_TRACE(c.status);
        Road road;
        road.timeout = kAnswered;
        road.start();
        // This createdAt lies before kCutOff, yet "unknown" is still resent. Because this is the
        // same request, resending under k0 is what is expected here, unlike the different write in
        // the settling table.
        const PendingWrite write =
            storedWrite(QStringLiteral("k0"), QStringLiteral("2026-01-01T00:00:00.000Z"));
        road.device->values.insert(QStringLiteral("tolvenar.%1.pending.user-1").arg(kScope),
                                   QString::fromUtf8(dumpJson(Json::array({write.toJson()}))));
        road.backend.answer(
            "GET", QStringLiteral("/operations/k0"),
            ScriptedReply::json(Json{{"status", c.status}, {"result", {{"from", "operation"}}}}));
        road.backend.answer("POST", QStringLiteral("/payments"),
                            ScriptedReply::json(Json{{"from", "resend"}}));
        // Repeats the stored method, path and body exactly, so the write is matched to k0 instead
        // of getting a new key.
        auto task = road.repository->write(write.method, write.path, write.body);
        if (c.failure) {
            const ApiFailure failure = apiFailureOf(std::move(task));
            EXPECT_EQ(failure.status(), 409);
            EXPECT_EQ(failure.message(),
                      QStringLiteral("A operação foi cancelada antes de ser executada."));
        } else {
            EXPECT_EQ(runSync(std::move(task)),
                      (Json{{"from", c.resent ? "resend" : "operation"}}));
        }
        const auto posts = road.backend.requestsTo("POST", QStringLiteral("/payments"));
        ASSERT_EQ(posts.size(), c.resent ? 1 : 0);
        if (c.resent) {
            EXPECT_EQ(posts.first().header("Idempotency-Key"), "k0");
        }
        EXPECT_EQ(road.storedPendingText(), QStringLiteral("[]"));
        EXPECT_EQ(road.keys, 0); // no new key was ever made
    }

    // The same members in another order are another request: the stored write is settled first.
    seed(storedWrite(QStringLiteral("k0"), QStringLiteral("2026-01-01T00:00:00.000Z")));
    road.backend.answer("GET", QStringLiteral("/operations/k0"),
                        ScriptedReply::json(Json{{"status", "confirmed"}}));
    road.backend.answer("POST", QStringLiteral("/payments"), ScriptedReply::json(Json::object()));
    // Members in reverse order relative to storedWrite, so no match: k0 is settled through its
    // confirmed operation, and this write goes out under a newly made key, k1.
    runSync(repo().write(QStringLiteral("POST"), QStringLiteral("/payments"),
                         Json{{"loanId", "L1"}, {"amountCents", 500}}));
    EXPECT_EQ(road.backend.requestsTo("POST", QStringLiteral("/payments"))
                  .first()
                  .header("Idempotency-Key"),
              "k1");
}

TEST_F(PendingWriteTest, OnlyAnOpenOutcomeKeepsTheWriteStored) {
    struct Case {
        ScriptedReply reply;
        bool stays;
    };
    // 422 and 409 are definite answers and remove the entry. 503, 401, 408, no answer and a
    // dropped connection leave the outcome open and keep it.
    const Case cases[] = {
        {ScriptedReply::json(Json{{"message", "inválido"}}, 422), false},
        {ScriptedReply::json(Json::object(), 409), false},
        {ScriptedReply::json(Json::object(), 503), true},
        {ScriptedReply::json(Json::object(), 401), true},
        {ScriptedReply::json(Json::object(), 408), true},
        {ScriptedReply::silence(), true},
        {ScriptedReply::drop(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.status);
        // Only a never-answered reply waits for the whole deadline, so it alone gets the short
        // kUnanswered timeout.
        const bool silent = c.reply.action == ScriptedReply::Action::NeverAnswer;
        Road road;
        road.timeout = silent ? kUnanswered : kAnswered;
        road.start();
        road.backend.answer("POST", QStringLiteral("/clients"), c.reply);
        const ApiFailure failure = apiFailureOf(road.repository->write(
            QStringLiteral("POST"), QStringLiteral("/clients"), Json{{"n", 1}}));
        // Only the silent case pins the message; the other cases' failure texts are not checked
        // here.
        if (silent) {
            EXPECT_EQ(failure.status(), 0);
            EXPECT_EQ(failure.message(), kNoAnswerUnconfirmed);
        }
        EXPECT_EQ(runSync(road.repository->pending()).size(), c.stays ? 1 : 0);
    }
}

TEST_F(PendingWriteTest, RetryAndCancelBelongToTheWritesOwnUser) {
    const PendingWrite write =
        storedWrite(QStringLiteral("k0"), QStringLiteral("2026-12-01T08:00:00.000Z"));
    seed(write);
    const QString before = road.storedPendingText();
    // Switching the session user makes the seeded write belong to someone else.
    road.session.user = QStringLiteral("user-2");
    // retry and cancel each refuse with 403 and their own text, and neither sends a request nor
    // rewrites the stored list.
    ApiFailure failure = apiFailureOf(repo().retry(write));
    EXPECT_EQ(failure.status(), 403);
    EXPECT_EQ(failure.message(), QStringLiteral("Esta operação pertence a outro utilizador."));
    failure = apiFailureOf(repo().cancel(write));
    EXPECT_EQ(failure.status(), 403);
    EXPECT_EQ(failure.message(), QStringLiteral("Operação de outro utilizador."));
    EXPECT_TRUE(road.backend.requests().isEmpty());
    EXPECT_EQ(road.storedPendingText(), before);

    // Another user writes on: their own entry, the first user's write untouched.
    road.backend.setIdempotent(true);
    // user-2's own write is confirmed and leaves an empty list under user-2's key.
    runSync(repo().write(QStringLiteral("POST"), QStringLiteral("/clients"), Json{{"n", 1}}));
    EXPECT_EQ(road.storedPendingText(QStringLiteral("user-2")), QStringLiteral("[]"));
    EXPECT_EQ(road.storedPendingText(), before);
    // pending() lists only the current user's entries.
    EXPECT_TRUE(runSync(repo().pending()).isEmpty());
    road.session.user = QStringLiteral("user-1");
    EXPECT_EQ(runSync(repo().pending()), QList<PendingWrite>{write});
}

TEST_F(PendingWriteTest, ARetryOfAWriteNoLongerStoredLeavesTheStoredOneAlone) {
    const PendingWrite current =
        storedWrite(QStringLiteral("k0"), QStringLiteral("2026-12-01T08:00:00.000Z"));
    seed(current);
    PendingWrite stale = current;
    stale.key = QStringLiteral("old");
    // Same write under another key: refused with status 0, nothing is sent, and the entry stored
    // under k0 stays as it was.
    const ApiFailure failure = apiFailureOf(repo().retry(stale));
    EXPECT_EQ(failure.status(), 0);
    EXPECT_EQ(failure.message(),
              QStringLiteral("A pendência local já não existe e foi removida. Tente novamente."));
    EXPECT_EQ(stored(), QList<PendingWrite>{current});
    EXPECT_TRUE(road.backend.requests().isEmpty());

    // The stored entry changed under the same key: it is dropped.
    PendingWrite edited = current;
    edited.body = Json{{"amountCents", 900}};
    // Refused with status 0 as well, but this time the entry under k0 is removed, because its key
    // matches while its content differs.
    EXPECT_EQ(apiFailureOf(repo().retry(edited)).status(), 0);
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(PendingWriteTest, ARetryWhoseOperationIsUnknownKeepsTheWriteUntilTheResendIsAnswered) {
    const PendingWrite write =
        storedWrite(QStringLiteral("k0"), QStringLiteral("2026-12-01T08:00:00.000Z"));
    seed(write);
    // A 404 for the operation sends the retry on to a resend under k0.
    road.backend.answer("GET", QStringLiteral("/operations/k0"),
                        ScriptedReply::json(Json::object(), 404));
    // The resend gets no answer: the connection drops.
    road.backend.answer("POST", QStringLiteral("/payments"), ScriptedReply::drop());
    EXPECT_EQ(apiFailureOf(repo().retry(write)).status(), 0);
    // A dropped resend leaves the entry stored for a later attempt.
    EXPECT_EQ(stored(), QList<PendingWrite>{write});
    const auto resent = road.backend.requestsTo("POST", QStringLiteral("/payments"));
    ASSERT_FALSE(resent.isEmpty());
    EXPECT_EQ(resent.first().header("Idempotency-Key"), "k0");

    road.backend.answer("POST", QStringLiteral("/payments"),
                        ScriptedReply::json(Json{{"ok", true}}));
    // The scripted 404 still answers the operation read. This time the resend gets an answer,
    // whose body becomes the result, and the entry is cleared.
    EXPECT_EQ(runSync(repo().retry(write)), (Json{{"ok", true}}));
    EXPECT_TRUE(stored().isEmpty());

    // A retry whose operation reads "confirmed" gives its result without sending again.
    seed(write);
    road.backend.answer(
        "GET", QStringLiteral("/operations/k0"),
        ScriptedReply::json(Json{{"status", "confirmed"}, {"result", {{"id", 7}}}}));
    // Clears recorded requests so the count below sees only this retry.
    road.backend.clearRequests();
    EXPECT_EQ(runSync(repo().retry(write)), (Json{{"id", 7}}));
    EXPECT_EQ(road.backend.count("POST", QStringLiteral("/payments")), 0);
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(PendingWriteTest, CancelAsksTheBackEndAndClearsOnlyOnAKnownOutcome) {
    const PendingWrite write =
        storedWrite(QStringLiteral("k0"), QStringLiteral("2026-12-01T08:00:00.000Z"));
    // Both known outcomes clear the entry and return the status text.
    for (const char* status : {"confirmed", "cancelled"}) {
        SCOPED_TRACE(status);
        seed(write);
        road.backend.answer("POST", QStringLiteral("/operations/k0/cancel"),
                            ScriptedReply::json(Json{{"status", status}}));
        EXPECT_EQ(runSync(repo().cancel(write)), QString::fromLatin1(status));
        EXPECT_TRUE(stored().isEmpty());
    }
    // The cancel request carries the write's key as Idempotency-Key and has no body.
    const RecordedRequest& sent = road.backend.requests().last();
    EXPECT_EQ(sent.header("Idempotency-Key"), "k0");
    EXPECT_TRUE(sent.body.isEmpty());

    seed(write);
    road.backend.answer("POST", QStringLiteral("/operations/k0/cancel"),
                        ScriptedReply::json(Json{{"status", "failed"}}));
    // Any other status, here "failed", comes back as status 0 with an unknown-result text, and the
    // entry is kept.
    const ApiFailure failure = apiFailureOf(repo().cancel(write));
    EXPECT_EQ(failure.status(), 0);
    EXPECT_EQ(failure.message(), QStringLiteral("Resultado desconhecido."));
    EXPECT_EQ(stored(), QList<PendingWrite>{write});

    // Cancelling a write that has meanwhile been replaced leaves the newer stored write alone.
    PendingWrite stale = write;
    stale.key = QStringLiteral("old");
    road.backend.answer("POST", QStringLiteral("/operations/old/cancel"),
                        ScriptedReply::json(Json{{"status", "confirmed"}}));
    // The backend confirms the stale key's cancel and cancel returns that status, but the entry
    // under k0 stays because its key differs.
    EXPECT_EQ(runSync(repo().cancel(stale)), QStringLiteral("confirmed"));
    EXPECT_EQ(stored(), QList<PendingWrite>{write});
}

TEST_F(PendingWriteTest, NothingIsSentWhenTheWriteCannotBeStored) {
    // With the device refusing to save, the write throws StateError before any request goes out.
    road.device->failWrites = true;
    try {
        runSync(newWrite());
        ADD_FAILURE() << "the write went through";
    } catch (const StateError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Não foi possível guardar os dados locais."));
    }
    road.device->failWrites = false;
    // Nor is a write stored whose path the transport would refuse.
    EXPECT_THROW(
        runSync(repo().write(QStringLiteral("POST"), QStringLiteral("/a/../b"), Json::object())),
        ArgumentError);
    // Without a session user the write fails with 401.
    road.session.user.reset();
    const ApiFailure failure = apiFailureOf(newWrite());
    EXPECT_EQ(failure.status(), 401);
    EXPECT_EQ(failure.message(), QStringLiteral("Entre novamente."));
    // Covers all three refusals above: nothing was sent and nothing was stored.
    EXPECT_TRUE(road.backend.requests().isEmpty());
    EXPECT_TRUE(stored().isEmpty());
}

// The key of a stored write comes from the device: one that holds path characters, or is only
// dots, never sends the request elsewhere; the path check refuses it before anything goes out.
TEST_F(PendingWriteTest, AStoredKeyWithPathCharactersSendsNothing) {
    // A key with slashes and a query fails the path check with its own text; a key made only of
    // dots fails the identifier check.
    const std::pair<const char*, QString> cases[] = {
        {"k0/../../clients?limit=1", QStringLiteral("Caminho inválido.")},
        {".", invalidIdentifierMessage()},
        {"..", invalidIdentifierMessage()},
    };
    for (const auto& [key, message] : cases) {
        SCOPED_TRACE(key);
        const PendingWrite write =
            storedWrite(QString::fromUtf8(key), QStringLiteral("2026-12-01T08:00:00.000Z"));
        seed(write);
        // Counts requests before the cancel, so the check below shows this cancel sent nothing.
        const qsizetype before = road.backend.requests().size();
        try {
            runSync(repo().cancel(write));
            ADD_FAILURE() << "the cancel was sent";
        } catch (const std::exception& refused) {
            EXPECT_EQ(QString::fromUtf8(refused.what()), message);
        }
        EXPECT_EQ(road.backend.requests().size(), before);
        EXPECT_EQ(stored(), QList<PendingWrite>{write});
    }
}
