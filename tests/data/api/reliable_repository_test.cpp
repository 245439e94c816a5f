/*
 * Exercises ReliableRepository's reads: identical requests in flight are joined, a list under
 * "data" is unwrapped, and cache-only reads are answered from memory. When the backend is
 * unavailable, reads fall back to a device copy kept under a key that carries scope, user, a
 * generation and the base64url path. Copies are written only after the reply is handed back, which
 * is why tests call pumpEvents before checking the device. A confirmed write raises the generation
 * and drops device copies tied to its path. The last tests cover the bytes and public-write calls
 * and ApiActivity listeners.
 */
#include "road_support.h"

#include "data/api/api_activity.h"
#include "data/api/cached_reads.h"

using namespace std::chrono_literals;

namespace {

class ReliableRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        road.start();
        // hasCachedReads is global state; resetting it keeps an earlier test's reads from showing
        // here.
        setHasCachedReads(false);
    }

    // Rebuilds the device key independently of cacheKey, so tests check the stored layout itself.
    // The '=' padding stays because OmitTrailingEquals is not passed.
    QString copyKey(const QString& path, int generation) const {
        return QStringLiteral("tolvenar.v3.%1.cache.user-1.%2.%3")
            .arg(kScope)
            .arg(generation)
            .arg(QString::fromLatin1(path.toUtf8().toBase64(QByteArray::Base64UrlEncoding)));
    }

    ReliableRepository& repo() { return *road.repository; }

    Road road;
};

// Takes path by value so the coroutine frame owns its copy; a reference to the loader's temporary
// would dangle after suspension.
QCoro::Task<Json> cachedGet(Repository* repository, QString path) {
    co_return co_await repository->get(path);
}

// Whether the device already held the copy at the moment the reply was handed back.
QCoro::Task<bool> copiedBeforeReply(ReliableRepository* repository, MemoryKeyValueStore* device,
                                    QString path, QString key) {
    // Checked right after get resumes; false means the copy is written later, after the caller
    // already has the reply.
    co_await repository->get(path);
    co_return device->values.contains(key);
}

} // namespace

TEST_F(ReliableRepositoryTest, CacheKeysCarryScopeUserGenerationAndTheEncodedPath) {
    const QString path = QStringLiteral("/loans?limit=100&offset=0");
    EXPECT_EQ(repo().cacheKey(path),
              QStringLiteral(
                  "tolvenar.v3.scope0123.cache.user-1.0.L2xvYW5zP2xpbWl0PTEwMCZvZmZzZXQ9MA=="));
    // Clearing the read cache moves the generation from 0 to 1, and keys built after that carry
    // the new generation.
    repo().clearReadCache();
    EXPECT_EQ(repo().cacheKey(QStringLiteral("/a")),
              QStringLiteral("tolvenar.v3.scope0123.cache.user-1.1.L2E="));
    // With no user, the key uses anonymous in place of the user id.
    road.session.user.reset();
    EXPECT_EQ(repo().cacheKey(QStringLiteral("/a")),
              QStringLiteral("tolvenar.v3.scope0123.cache.anonymous.1.L2E="));
}

TEST_F(ReliableRepositoryTest, IdenticalReadsInFlightCostOneRequestAndShareTheOutcome) {
    road.backend.answer("GET", QStringLiteral("/loans"),
                        ScriptedReply::json(Json{{"data", {1, 2}}}).after(40));
    // The same path twice before either settles: one read counted in activity, one request sent.
    auto first = repo().get(QStringLiteral("/loans?limit=100&offset=0"));
    auto second = repo().get(QStringLiteral("/loans?limit=100&offset=0"));
    EXPECT_EQ(apiActivity().reads(), 1);
    EXPECT_EQ(runSync(std::move(first)), Json::array({1, 2}));
    EXPECT_EQ(runSync(std::move(second)), Json::array({1, 2}));
    EXPECT_EQ(road.backend.count("GET", QStringLiteral("/loans")), 1);
    EXPECT_EQ(apiActivity().reads(), 0);

    // Failures are shared as well: both callers get a 404 from a single request.
    road.backend.answer("GET", QStringLiteral("/gone"),
                        ScriptedReply::json(Json{{"message", "x"}}, 404).after(40));
    auto third = repo().get(QStringLiteral("/gone"));
    auto fourth = repo().get(QStringLiteral("/gone"));
    EXPECT_EQ(apiFailureOf(std::move(third)).status(), 404);
    EXPECT_EQ(apiFailureOf(std::move(fourth)).status(), 404);
    EXPECT_EQ(road.backend.count("GET", QStringLiteral("/gone")), 1);

    // Once settled, the same read goes out again.
    runSync(repo().get(QStringLiteral("/loans?limit=100&offset=0")));
    // Count 2: get does not answer a settled read from memory; it sends again.
    EXPECT_EQ(road.backend.count("GET", QStringLiteral("/loans")), 2);
}

TEST_F(ReliableRepositoryTest, AListUnderDataIsUnwrappedAndAnythingElseStaysWhole) {
    // Only the first case is unwrapped. With total beside data, a null data, a bare array or a
    // string, the answer comes back unchanged.
    const std::pair<Json, Json> cases[] = {
        {Json{{"data", {1, 2}}}, Json::array({1, 2})},
        {Json{{"data", {{"a", 1}}}, {"total", 1}}, Json{{"data", {{"a", 1}}}, {"total", 1}}},
        {Json::array({3}), Json::array({3})},
        {Json{{"data", nullptr}}, Json{{"data", nullptr}}},
        {Json("text"), Json("text")},
    };
    for (const auto& [answer, expected] : cases) {
        SCOPED_TRACE(answer.dump());
        road.backend.answer("GET", QStringLiteral("/r"), ScriptedReply::json(answer));
        EXPECT_EQ(runSync(repo().get(QStringLiteral("/r"))), expected);
    }
}

TEST_F(ReliableRepositoryTest, ACacheOnlyReadAnswersFromMemoryOrFailsWithoutSending) {
    std::function<QCoro::Task<Json>(Repository*)> loader = [](Repository* repository) {
        return cachedGet(repository, QStringLiteral("/loans"));
    };
    // Nothing read yet, so readFromCache throws CacheMiss instead of calling the backend.
    EXPECT_THROW(runSync(readFromCache<Json>(&repo(), loader)), CacheMiss);
    EXPECT_TRUE(road.backend.requests().isEmpty());
    EXPECT_FALSE(hasCachedReads());

    road.backend.answer("GET", QStringLiteral("/loans"),
                        ScriptedReply::json(Json{{"data", Json::array()}}));
    // A real get fills memory and sets hasCachedReads.
    runSync(repo().get(QStringLiteral("/loans")));
    EXPECT_TRUE(hasCachedReads());
    road.backend.clearRequests();
    EXPECT_EQ(runSync(readFromCache<Json>(&repo(), loader)), Json::array());
    EXPECT_TRUE(road.backend.requests().isEmpty());

    // The view never writes either.
    CacheOnlyRepository view(&repo());
    EXPECT_TRUE(readingCacheOnly(view));
    EXPECT_FALSE(readingCacheOnly(repo()));
    EXPECT_THROW(
        runSync(view.write(QStringLiteral("POST"), QStringLiteral("/loans"), Json::object())),
        CacheMiss);
    EXPECT_THROW(runSync(view.get(QStringLiteral("/loans?x=1"))), CacheMiss);
    EXPECT_TRUE(road.backend.requests().isEmpty());
}

TEST_F(ReliableRepositoryTest, TheDeviceCopyAnswersWhenTheBackEndCannotButNotForARefusal) {
    const QString path = QStringLiteral("/loans?limit=100&offset=0");
    road.backend.answer("GET", QStringLiteral("/loans"),
                        ScriptedReply::json(Json{{"data", {{{"id", "a"}}}}}));
    runSync(repo().get(path));
    // Gives the deferred copy write time to land before the device is checked.
    pumpEvents(20);
    ASSERT_TRUE(road.device->values.contains(copyKey(path, 0)));

    // A new process starts again at generation 0 and finds the copy.
    const Json copy = Json::array({{{"id", "a"}}});
    struct Case {
        ScriptedReply reply;
        std::optional<int> failure; // the status when the copy must not answer
    };
    // Unavailability (503, 429, silence, a drop) lets the device copy answer, while refusals (404,
    // 403, 401) pass through as failures.
    const Case cases[] = {
        {ScriptedReply::json(Json::object(), 503), std::nullopt},
        {ScriptedReply::json(Json::object(), 429), std::nullopt},
        {ScriptedReply::silence(), std::nullopt},
        {ScriptedReply::drop(), std::nullopt},
        {ScriptedReply::json(Json::object(), 404), 404},
        {ScriptedReply::json(Json::object(), 403), 403},
        {ScriptedReply::json(Json::object(), 401), 401},
    };
    for (const Case& c : cases) {
        // Traces 0 for cases answered from the copy, and otherwise the expected status.
        SCOPED_TRACE(c.failure.value_or(0));
        // A silent reply waits out the whole timeout, so only it gets the silent deadline.
        road.timeout = c.reply.action == ScriptedReply::Action::NeverAnswer ? kSilentDeadline
                                                                            : kAnsweredDeadline;
        // After restart the repository is at generation 0 again, matching copyKey(path, 0), and
        // the copy from the first read is still on the device.
        road.restart();
        road.backend.answer("GET", QStringLiteral("/loans"), c.reply);
        if (c.failure) {
            EXPECT_EQ(apiFailureOf(repo().get(path)).status(), *c.failure);
        } else {
            EXPECT_EQ(runSync(repo().get(path)), copy);
        }
    }

    // Without a copy, the transport's failure arrives.
    road.timeout = kSilentDeadline;
    road.restart();
    // /accounts was never read, so there is no copy and the no-answer failure comes through.
    road.backend.answer("GET", QStringLiteral("/accounts"), ScriptedReply::silence());
    const ApiFailure failure = apiFailureOf(repo().get(QStringLiteral("/accounts")));
    EXPECT_EQ(failure.status(), 0);
    EXPECT_EQ(
        failure.message(),
        QStringLiteral(
            "Sem resposta do servidor. A operação não está confirmada; consulte Pendências."));
}

TEST_F(ReliableRepositoryTest, TheReplyIsHandedBackBeforeTheDeviceCopyIsWritten) {
    road.backend.answer("GET", QStringLiteral("/loans"), ScriptedReply::json(Json::array({1})));
    // false: the copy was not yet on the device when get returned.
    EXPECT_FALSE(runSync(copiedBeforeReply(&repo(), road.device.get(), QStringLiteral("/loans"),
                                           copyKey(QStringLiteral("/loans"), 0))));
    pumpEvents(20);
    EXPECT_EQ(road.device->values.value(copyKey(QStringLiteral("/loans"), 0)),
              QStringLiteral("[1]"));

    // A store that cannot save does not cost the reply.
    road.device->failWrites = true;
    road.backend.answer("GET", QStringLiteral("/clients"), ScriptedReply::json(Json::array({2})));
    EXPECT_EQ(runSync(repo().get(QStringLiteral("/clients"))), Json::array({2}));
    pumpEvents(20);
    EXPECT_FALSE(road.device->values.contains(copyKey(QStringLiteral("/clients"), 0)));
}

TEST_F(ReliableRepositoryTest, AConfirmedWriteInvalidatesTheCacheAndDropsTheCopiesOfItsPath) {
    road.backend.setIdempotent(true);
    for (const QString& path :
         {QStringLiteral("/loans"), QStringLiteral("/loans/7/pay"), QStringLiteral("/clients")}) {
        road.backend.answer("GET", path, ScriptedReply::json(Json::array({path.toStdString()})));
        runSync(repo().get(path));
    }
    pumpEvents(20);

    // A confirmed write to /loans/7/pay with a query moves the generation to 1, and memory then
    // misses for every path, related or not.
    runSync(repo().write(QStringLiteral("POST"), QStringLiteral("/loans/7/pay?channel=cash"),
                         Json{{"n", 1}}));
    EXPECT_EQ(repo().generation(), 1);
    for (const QString& path :
         {QStringLiteral("/loans"), QStringLiteral("/loans/7/pay"), QStringLiteral("/clients")}) {
        EXPECT_THROW(repo().readFromMemory(path), CacheMiss);
    }
    // The device copies of the written path and of /loans are dropped, with the query ignored,
    // while /clients keeps its copy.
    EXPECT_FALSE(road.device->values.contains(copyKey(QStringLiteral("/loans"), 0)));
    EXPECT_FALSE(road.device->values.contains(copyKey(QStringLiteral("/loans/7/pay"), 0)));
    EXPECT_TRUE(road.device->values.contains(copyKey(QStringLiteral("/clients"), 0)));

    // A write to a path of one segment drops only that path's copy.
    runSync(repo().get(QStringLiteral("/loans")));
    runSync(repo().get(QStringLiteral("/clients")));
    pumpEvents(20);
    runSync(repo().write(QStringLiteral("POST"), QStringLiteral("/clients"), Json{{"n", 2}}));
    EXPECT_EQ(repo().generation(), 2);
    EXPECT_FALSE(road.device->values.contains(copyKey(QStringLiteral("/clients"), 1)));
    EXPECT_TRUE(road.device->values.contains(copyKey(QStringLiteral("/loans"), 1)));
}

TEST_F(ReliableRepositoryTest, PendingWithoutAUserTouchesNothing) {
    road.session.user.reset();
    // Counts device reads to show pending() returns empty without reading when no one is signed
    // in.
    const int readsBefore = road.device->reads;
    EXPECT_TRUE(runSync(repo().pending()).isEmpty());
    EXPECT_EQ(road.device->reads, readsBefore);
}

TEST_F(ReliableRepositoryTest, DocumentsAndOnboardingGoThroughTheirTransportCalls) {
    road.backend.answer("GET", QStringLiteral("/reports/portfolio.pdf"),
                        ScriptedReply::text("%PDF", 200, "application/pdf"));
    EXPECT_EQ(runSync(repo().bytes(QStringLiteral("/reports/portfolio.pdf"))), QByteArray("%PDF"));

    road.backend.answer("POST", QStringLiteral("/organizations/register"),
                        ScriptedReply::json(Json{{"ok", true}}));
    // publicWrite is passed GET, yet the recorded request is a POST and carries no authorization
    // header.
    EXPECT_EQ(
        runSync(repo().publicWrite(QStringLiteral("GET"), QStringLiteral("/organizations/register"),
                                   Json{{"name", "Org"}})),
        (Json{{"ok", true}}));
    const RecordedRequest& sent = road.backend.requests().last();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_FALSE(sent.headers.contains("authorization"));
}

TEST(ApiActivity, AListenerMayLeaveWhileBeingCalled) {
    ApiActivity activity;
    int first = 0;
    int second = 0;
    QMetaObject::Connection self;
    // The first listener disconnects itself during its own call; the second must keep running on
    // every emission.
    self = QObject::connect(&activity, &ApiActivity::changed, [&] {
        ++first;
        QObject::disconnect(self);
    });
    QObject::connect(&activity, &ApiActivity::changed, [&] { ++second; });
    // begin and end each emit changed: the second listener counts 2, and the first only 1 because
    // it left after its first call.
    activity.begin(true);
    activity.end(true);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(activity.writes(), 0);
}
