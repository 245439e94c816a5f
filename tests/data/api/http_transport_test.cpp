/*
 * Exercises HttpTransport against a local backend that records every request and plays back
 * scripted replies. The fixture builds a transport with a 2 s deadline and a 20 ms first repeat
 * delay so repeats run fast; tests that need other timings build a new one. Replies added with
 * queue are used in order before the standing reply set with answer, which is how the tests script
 * a failure followed by a success. The session object supplies user and token and counts
 * refreshes, so tests can remove either or change the user at chosen moments.
 */
#include "road_support.h"

#include "data/localization/user_messages.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>

using namespace std::chrono_literals;

namespace {

// Expected text when the deadline passes with no answer; it tells the user the operation is not
// confirmed.
const QString kNoAnswer = QStringLiteral(
    "Sem resposta do servidor. A operação não está confirmada; consulte Pendências.");
// Expected text when the connection fails or the transport has been closed.
const QString kUnavailable = QStringLiteral("Servidor indisponível. A operação não foi alterada.");

class HttpTransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(backend.start());
        // The third argument is the deadline and the fourth the first repeat delay, as the timing
        // tests below rely on.
        transport = makeTransport(backend.baseUrl(), &session, 2000ms, 20ms);
    }

    FakeBackend backend;
    TestSession session;
    std::unique_ptr<HttpTransport> transport;
};

// Matches a lower-case version-4 UUID: the third group starts with 4 and the fourth with 8, 9, a
// or b.
bool isUuid(const QByteArray& text) {
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    return uuid.match(QString::fromLatin1(text)).hasMatch();
}

// Builds depth levels of nested empty arrays: depth 1 gives [] and depth 3 gives [[[]]]. The loop
// wraps depth-1 times, so depth 64 matches 64 brackets on each side.
Json nestedLists(int depth) {
    Json value = Json::array();
    for (int i = 1; i < depth; ++i) {
        Json outer = Json::array();
        outer.push_back(std::move(value));
        value = std::move(outer);
    }
    return value;
}

} // namespace

// Each path goes to all three entry points and must raise ArgumentError. The first six get the
// invalid-path text: they lack a leading slash, start with two slashes, carry a URL in the query,
// or hold ".." inside a segment, plain or encoded. The rest parse into segments, but one segment
// is empty, "." or "..", also when percent-encoded or left by a trailing or lone slash, and they
// get the identifier text.
TEST_F(HttpTransportTest, PathsThatCouldLeaveTheBaseAreRefusedBeforeAnythingIsSent) {
    const QString invalidPath = QStringLiteral("Caminho inválido.");
    const QString noIdentifier = invalidIdentifierMessage();
    // A segment that is empty, "." or ".." once decoded names another endpoint: QUrl decodes
    // "%2E" before the request goes out.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("//evil.example/x"), invalidPath},
        {QStringLiteral("/redirect?to=https://evil.example"), invalidPath},
        {QStringLiteral("loans"), invalidPath},
        {QString(), invalidPath},
        {QStringLiteral("/a..b"), invalidPath},
        {QStringLiteral("/a%2E%2Eb"), invalidPath},
        {QStringLiteral("/a/../b"), noIdentifier},
        {QStringLiteral("/.."), noIdentifier},
        {QStringLiteral("/%2e%2E/admin"), noIdentifier},
        {QStringLiteral("/backups/./verify"), noIdentifier},
        {QStringLiteral("/backups/%2E/verify"), noIdentifier},
        {QStringLiteral("/backups/%2e"), noIdentifier},
        {QStringLiteral("/backups//verify"), noIdentifier},
        {QStringLiteral("/users/"), noIdentifier},
        {QStringLiteral("/users/?limit=1"), noIdentifier},
        {QStringLiteral("/backups/.#x"), noIdentifier},
        {QStringLiteral("/"), noIdentifier},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path.toStdString());
        try {
            // ADD_FAILURE marks a path that went through; the catch checks which of the two texts
            // the refusal used.
            runSync(transport->request(QStringLiteral("GET"), path));
            ADD_FAILURE() << "request accepted";
        } catch (const ArgumentError& e) {
            EXPECT_EQ(e.message(), message);
        }
        EXPECT_THROW(runSync(transport->requestBytes(path)), ArgumentError);
        EXPECT_THROW(
            runSync(transport->requestPublic(QStringLiteral("POST"), path, Json::object())),
            ArgumentError);
    }
    // Checked once after all cases: none of the 51 calls (17 paths, three entry points each) sent
    // anything.
    EXPECT_TRUE(backend.requests().isEmpty());
}

// The PATCH first meets a queued 503 and is repeated, so three requests are recorded: the GET,
// then two PATCH attempts.
TEST_F(HttpTransportTest, SendsTheHeadersOfTheTableAndAFreshRequestIdPerAttempt) {
    backend.queue("PATCH", QStringLiteral("/loans/7"), ScriptedReply::json(Json::object(), 503));
    backend.answer("PATCH", QStringLiteral("/loans/7"), ScriptedReply::json(Json{{"ok", true}}));
    backend.answer("GET", QStringLiteral("/loans"), ScriptedReply::json(Json::array()));

    EXPECT_EQ(runSync(transport->request(QStringLiteral("GET"), QStringLiteral("/loans?limit=1"))),
              Json::array());
    const Json reply =
        runSync(transport->request(QStringLiteral("PATCH"), QStringLiteral("/loans/7"),
                                   Json{{"b", 1}, {"a", "ç"}}, QStringLiteral("key-1")));
    EXPECT_EQ(reply, (Json{{"ok", true}}));

    ASSERT_EQ(backend.requests().size(), 3);
    const RecordedRequest& read = backend.requests().at(0);
    EXPECT_EQ(read.target, QStringLiteral("/loans?limit=1"));
    EXPECT_EQ(read.header("Authorization"), "Bearer token-1");
    // Content-Type is sent even on a GET without a body.
    EXPECT_EQ(read.header("Content-Type"), "application/json");
    EXPECT_TRUE(isUuid(read.header("X-Request-Id")));
    // Reads carry no idempotency key, although writes require one.
    EXPECT_FALSE(read.headers.contains("idempotency-key"));

    const RecordedRequest& first = backend.requests().at(1);
    const RecordedRequest& second = backend.requests().at(2);
    EXPECT_EQ(first.method, "PATCH");
    EXPECT_EQ(first.header("Idempotency-Key"), "key-1");
    EXPECT_EQ(second.header("Idempotency-Key"), "key-1");
    // The body keeps its key order (b before a) and leaves its non-ASCII character unescaped.
    EXPECT_EQ(first.body, QByteArray("{\"b\":1,\"a\":\"ç\"}"));
    // Both attempts share the key, so the server can treat them as one write, but each attempt
    // gets its own request id.
    EXPECT_NE(first.header("X-Request-Id"), second.header("X-Request-Id"));
}

// A missing key and a whitespace-only key are both refused with status 0 before anything is sent.
TEST_F(HttpTransportTest, AWriteWithoutIdempotencyKeyIsRefusedAndNothingSent) {
    for (const std::optional<QString>& key :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral("  "))}) {
        const ApiFailure failure = apiFailureOf(transport->request(
            QStringLiteral("POST"), QStringLiteral("/payments"), Json::object(), key));
        EXPECT_EQ(failure.status(), 0);
        EXPECT_EQ(failure.message(),
                  QStringLiteral("A operação precisa de uma chave de idempotência persistida."));
    }
    EXPECT_TRUE(backend.requests().isEmpty());

    // A lower-case read needs no key.
    backend.answer("get", QStringLiteral("/loans"), ScriptedReply::json(Json::array({1})));
    // The method is compared without regard to case, so lower-case get is a read and needs no key.
    EXPECT_EQ(runSync(transport->request(QStringLiteral("get"), QStringLiteral("/loans"))),
              Json::array({1}));
}

// The first four refusals happen before sending: no user, no token, an expected user that differs
// from the session's, and a user change while the token is fetched. Each gives 401 with the
// sign-in text.
TEST_F(HttpTransportTest, RefusesWithoutUserOrTokenAndWhenTheUserChanges) {
    backend.answer("GET", QStringLiteral("/me"), ScriptedReply::json(Json::object()));

    session.user.reset();
    ApiFailure failure =
        apiFailureOf(transport->request(QStringLiteral("GET"), QStringLiteral("/me")));
    EXPECT_EQ(failure.status(), 401);
    EXPECT_EQ(failure.message(), QStringLiteral("Entre novamente."));

    session.user = QStringLiteral("user-1");
    session.token.reset();
    EXPECT_EQ(
        apiFailureOf(transport->request(QStringLiteral("GET"), QStringLiteral("/me"))).status(),
        401);

    session.token = QStringLiteral("token-1");
    // The fifth argument names the user the call expects, while the session still holds user-1.
    failure =
        apiFailureOf(transport->request(QStringLiteral("GET"), QStringLiteral("/me"), std::nullopt,
                                        std::nullopt, QStringLiteral("user-2")));
    EXPECT_EQ(failure.message(), QStringLiteral("Entre novamente."));

    // The hook runs while the transport fetches the token, so the user has changed by the time the
    // request would go out.
    session.whileFetchingToken = [this] { session.user = QStringLiteral("user-2"); };
    failure = apiFailureOf(transport->request(QStringLiteral("GET"), QStringLiteral("/me")));
    EXPECT_EQ(failure.status(), 401);
    EXPECT_EQ(failure.message(), QStringLiteral("Entre novamente."));
    EXPECT_TRUE(backend.requests().isEmpty());

    // A change of user while the request is under way: whatever the answer, it is not handed over.
    session.whileFetchingToken = nullptr;
    session.user = QStringLiteral("user-1");
    // The reply waits 50 ms, so the switch made on arrival happens before the answer comes back.
    // The successful reply is then replaced by a 401 with the session-changed text.
    backend.answer("POST", QStringLiteral("/payments"),
                   ScriptedReply::json(Json{{"id", 1}}).after(50));
    QObject::connect(&backend, &FakeBackend::requestArrived, &backend,
                     [this] { session.user = QStringLiteral("user-2"); });
    failure = apiFailureOf(transport->request(QStringLiteral("POST"), QStringLiteral("/payments"),
                                              Json::object(), QStringLiteral("k")));
    EXPECT_EQ(failure.status(), 401);
    EXPECT_EQ(failure.message(),
              QStringLiteral(
                  "A sessão mudou. Entre com o utilizador original para consultar a operação."));
}

// The queued 401 is followed by a success, so the caller sees the second answer, and the repeat
// carries the refreshed token (token-2).
TEST_F(HttpTransportTest, A401RefreshesTheTokenOnceAndRepeats) {
    backend.queue("GET", QStringLiteral("/me"),
                  ScriptedReply::json(Json{{"message", "jwt expired"}}, 401));
    backend.queue("GET", QStringLiteral("/me"), ScriptedReply::json(Json{{"id", "user-1"}}));
    EXPECT_EQ(runSync(transport->request(QStringLiteral("GET"), QStringLiteral("/me"))),
              (Json{{"id", "user-1"}}));
    EXPECT_EQ(session.refreshes, 1);
    ASSERT_EQ(backend.requests().size(), 2);
    EXPECT_EQ(backend.requests().at(1).header("Authorization"), "Bearer token-2");

    // A second 401 is the answer.
    backend.clearRequests();
    backend.answer("GET", QStringLiteral("/me"), ScriptedReply::json(Json{{"message", "no"}}, 401));
    const ApiFailure failure =
        apiFailureOf(transport->request(QStringLiteral("GET"), QStringLiteral("/me")));
    EXPECT_EQ(failure.status(), 401);
    // The failure text comes from the server's message and the status, as for any other error
    // answer.
    EXPECT_EQ(failure.message(), userMessage(Json("no"), 401));
    // Two refreshes in all, one per exchange; the repeat after this refresh gets no further
    // refresh, so only two requests reach the backend.
    EXPECT_EQ(session.refreshes, 2);
    EXPECT_EQ(backend.requests().size(), 2);

    // A refresh that fails passes its failure on.
    session.refreshFailure = ApiFailure(QStringLiteral("Sessão expirada. Entre novamente."), 401);
    EXPECT_EQ(
        apiFailureOf(transport->request(QStringLiteral("GET"), QStringLiteral("/me"))).message(),
        QStringLiteral("Sessão expirada. Entre novamente."));
}

// The defaults are checked first. The fixture uses 20 ms, so the gaps between the three attempts
// are at least 20 ms and then at least 40 ms.
TEST_F(HttpTransportTest, TransientAnswersAreSentThreeTimesWithGrowingWaits) {
    EXPECT_EQ(HttpTransport::kFirstRepeatDelay, 400ms);
    EXPECT_EQ(HttpTransport::kTimeout, 25000ms);
    backend.answer("GET", QStringLiteral("/loans"),
                   ScriptedReply::json(Json{{"message", "down"}}, 503)
                       .withHeader("x-request-id", "abcdef12-3456-4789-8abc-def012345678"));
    QList<qint64> arrivals;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&backend, &FakeBackend::requestArrived, &backend,
                     [&arrivals, &clock] { arrivals.append(clock.elapsed()); });

    const ApiFailure failure =
        apiFailureOf(transport->request(QStringLiteral("GET"), QStringLiteral("/loans")));
    EXPECT_EQ(failure.status(), 503);
    // The reference is the first eight characters of the reply's x-request-id, added after the
    // usual text.
    EXPECT_EQ(failure.message(),
              userMessage(Json("down"), 503) + QStringLiteral(" (ref. abcdef12)"));
    // Three arrivals: the first attempt and two repeats. The 503 on the last one becomes the
    // failure.
    ASSERT_EQ(arrivals.size(), 3);
    EXPECT_GE(arrivals.at(1) - arrivals.at(0), 20);
    EXPECT_GE(arrivals.at(2) - arrivals.at(1), 40);

    // 503 then 200 gives the second answer.
    backend.queue("GET", QStringLiteral("/accounts"), ScriptedReply::json(Json::object(), 503));
    backend.queue("GET", QStringLiteral("/accounts"), ScriptedReply::json(Json::array({"a"})));
    EXPECT_EQ(runSync(transport->request(QStringLiteral("GET"), QStringLiteral("/accounts"))),
              Json::array({"a"}));
}

// A 429 counts as transient for a keyed write, so a second attempt is made and its 201 is the
// result.
TEST_F(HttpTransportTest, AKeyedWriteRepeatsTransientAnswersButNotAFailedConnection) {
    backend.queue("POST", QStringLiteral("/payments"), ScriptedReply::json(Json::object(), 429));
    backend.queue("POST", QStringLiteral("/payments"), ScriptedReply::json(Json{{"id", 9}}, 201));
    EXPECT_EQ(runSync(transport->request(QStringLiteral("POST"), QStringLiteral("/payments"),
                                         Json::object(), QStringLiteral("k1"))),
              (Json{{"id", 9}}));
    EXPECT_EQ(backend.count("POST", QStringLiteral("/payments")), 2);

    // A keyed write whose connection fails is reported at once; a read is sent three times.
    // Attempts are counted by their request identifiers: Qt itself resends a request unchanged
    // once when its connection closes before any answer, which the idempotency key makes harmless.
    const auto attempts = [this](const QByteArray& method, const QString& path) {
        QSet<QByteArray> ids;
        for (const RecordedRequest& request : backend.requestsTo(method, path)) {
            ids.insert(request.header("X-Request-Id"));
        }
        return ids.size();
    };
    // With the connection dropped, the keyed POST fails at once with status 0 after one attempt.
    // The GET below is tried three times before giving the same text.
    backend.answer("POST", QStringLiteral("/cash-entries"), ScriptedReply::drop());
    const ApiFailure failure =
        apiFailureOf(transport->request(QStringLiteral("POST"), QStringLiteral("/cash-entries"),
                                        Json::object(), QStringLiteral("k2")));
    EXPECT_EQ(failure.status(), 0);
    EXPECT_EQ(failure.message(), kUnavailable);
    EXPECT_EQ(attempts("POST", QStringLiteral("/cash-entries")), 1);

    backend.answer("GET", QStringLiteral("/cash-entries"), ScriptedReply::drop());
    EXPECT_EQ(
        apiFailureOf(transport->request(QStringLiteral("GET"), QStringLiteral("/cash-entries")))
            .message(),
        kUnavailable);
    EXPECT_EQ(attempts("GET", QStringLiteral("/cash-entries")), 3);
}

// In these cases 5xx failures get a reference and 4xx ones do not. A header longer than eight
// characters is cut to eight and a shorter one is kept whole. A 500 without the header falls back
// to the request id the client sent.
TEST_F(HttpTransportTest, ServerErrorsCarryAShortReference) {
    struct Case {
        int status;
        QByteArray header;
        bool reference;
    };
    for (const Case& c :
         {Case{500, "0123456789abcdef0123456789abcdef0123", true}, Case{502, "abc", true},
          Case{500, "", true}, Case{404, "0123456789", false}, Case{422, "", false}}) {
        SCOPED_TRACE(c.status);
        backend.clearRequests();
        ScriptedReply reply = ScriptedReply::json(Json{{"message", "x"}}, c.status);
        // The header is set only when non-empty, so the empty case tests the fallback.
        if (!c.header.isEmpty()) {
            reply.withHeader("x-request-id", c.header);
        }
        backend.answer("POST", QStringLiteral("/r"), reply);
        const ApiFailure failure = apiFailureOf(transport->request(
            QStringLiteral("POST"), QStringLiteral("/r"), Json::object(), QStringLiteral("k")));
        EXPECT_EQ(failure.status(), c.status);
        const QString base = userMessage(Json("x"), c.status);
        if (!c.reference) {
            EXPECT_EQ(failure.message(), base);
            continue;
        }
        // last() picks the final recorded request, so the expected reference comes from the final
        // attempt's id however many attempts were made.
        const QByteArray id =
            c.header.isEmpty() ? backend.requests().last().header("X-Request-Id") : c.header;
        EXPECT_EQ(failure.message(),
                  base + QStringLiteral(" (ref. %1)").arg(QString::fromLatin1(id.left(8))));
    }
}

// A 150 ms deadline with a 5 ms repeat delay. A reply that never comes and one that keeps sending
// bytes both fail with the no-answer text, so incoming data does not extend the deadline. A count
// of 1 shows that a passed deadline is not repeated.
TEST_F(HttpTransportTest, TheDeadlineBoundsTheWholeExchangeAndIsNotRepeated) {
    transport = makeTransport(backend.baseUrl(), &session, 150ms, 5ms);
    backend.answer("GET", QStringLiteral("/silent"), ScriptedReply::silence());
    // Never idle for long, yet the whole answer takes far longer than the deadline (3 s).
    backend.answer("GET", QStringLiteral("/slow"),
                   ScriptedReply::json(Json{{"padding", std::string(300, 'x')}}).trickled(10));
    for (const QString& path : {QStringLiteral("/silent"), QStringLiteral("/slow")}) {
        SCOPED_TRACE(path.toStdString());
        QElapsedTimer clock;
        clock.start();
        const ApiFailure failure = apiFailureOf(transport->request(QStringLiteral("GET"), path));
        EXPECT_EQ(failure.status(), 0);
        EXPECT_EQ(failure.message(), kNoAnswer);
        // Well before the slow answer could have ended, even on a busy machine.
        EXPECT_LT(clock.elapsed(), 2500);
        EXPECT_EQ(backend.count("GET", path), 1);
    }
}

// A JSON answer with no charset must be valid UTF-8; otherwise the declared charset is used. A
// text/plain answer without a charset reads the single non-UTF-8 byte as the expected character.
// Anything that cannot be decoded or parsed becomes the invalid-reply failure with status 0.
TEST_F(HttpTransportTest, DecodesStrictlyByTheCharsetOfTheAnswer) {
    struct Case {
        QByteArray body;
        QByteArray contentType;
        std::optional<Json> expected; // nothing: the answer is unreadable
    };
    // A leading UTF-8 byte-order mark is skipped. A quoted utf-8 charset is still strict. An
    // unknown charset fails even on a plain ASCII body. A truncated body fails. 64 levels of
    // nesting pass, while 50,000 are refused rather than recursed into.
    const Case cases[] = {
        {"{\"n\":\"\xC3\xA7\"}", "application/json", Json{{"n", "ç"}}},
        {"\xEF\xBB\xBF{\"n\":1}", "application/json", Json{{"n", 1}}},
        {"{\"n\":\"\xE7\"}", "application/json; charset=ISO-8859-1", Json{{"n", "ç"}}},
        {"{\"n\":\"\xE7\"}", "text/plain", Json{{"n", "ç"}}},
        {"{\"n\":\"\xE7\"}", "application/json", std::nullopt},
        {"{\"n\":\"\xE7\"}", "application/json; charset=\"utf-8\"", std::nullopt},
        {"{\"n\":1}", "application/json; charset=x-unknown", std::nullopt},
        {"{\"n\":", "application/json", std::nullopt},
        // Nesting: as deep as a reply may go, and 50,000 levels that would exhaust the stack.
        {QByteArray(64, '[') + QByteArray(64, ']'), "application/json", nestedLists(64)},
        {QByteArray(50'000, '[') + QByteArray(50'000, ']'), "application/json", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.left(80).toStdString() + " / " + c.contentType.toStdString());
        backend.answer("GET", QStringLiteral("/x"),
                       ScriptedReply::text(c.body, 200, c.contentType));
        if (c.expected) {
            EXPECT_EQ(runSync(transport->request(QStringLiteral("GET"), QStringLiteral("/x"))),
                      *c.expected);
        } else {
            const ApiFailure failure =
                apiFailureOf(transport->request(QStringLiteral("GET"), QStringLiteral("/x")));
            EXPECT_EQ(failure.status(), 0);
            EXPECT_EQ(
                failure.message(),
                QStringLiteral("Resposta inválida. Consulte as pendências antes de repetir."));
        }
    }
    // An error answer that cannot be read still gives the status's text.
    backend.answer("GET", QStringLiteral("/y"),
                   ScriptedReply::text("{\"message\":\"\xE7\"}", 409, "application/json"));
    const ApiFailure failure =
        apiFailureOf(transport->request(QStringLiteral("GET"), QStringLiteral("/y")));
    // A 409 whose body cannot be decoded keeps its status and gets the text for the status alone,
    // built from an empty Json.
    EXPECT_EQ(failure.status(), 409);
    EXPECT_EQ(failure.message(), userMessage(Json(), 409));
}

// A DELETE is a write, so it carries a key. An empty 204 and a whitespace-only 200 both give an
// empty object.
TEST_F(HttpTransportTest, EmptyAnswersGiveAnEmptyMapAndRedirectsAreNotFollowed) {
    backend.answer("DELETE", QStringLiteral("/a"),
                   ScriptedReply::text("", 204, "application/json"));
    backend.answer("DELETE", QStringLiteral("/b"),
                   ScriptedReply::text("  \n", 200, "application/json"));
    EXPECT_EQ(runSync(transport->request(QStringLiteral("DELETE"), QStringLiteral("/a"),
                                         std::nullopt, QStringLiteral("k"))),
              Json::object());
    EXPECT_EQ(runSync(transport->request(QStringLiteral("DELETE"), QStringLiteral("/b"),
                                         std::nullopt, QStringLiteral("k"))),
              Json::object());

    backend.answer(
        "GET", QStringLiteral("/moved"),
        ScriptedReply::json(Json::object(), 302).withHeader("Location", "/v1/elsewhere"));
    // The 302 comes back as a failure carrying that status, and its target is never requested.
    EXPECT_EQ(
        apiFailureOf(transport->request(QStringLiteral("GET"), QStringLiteral("/moved"))).status(),
        302);
    EXPECT_EQ(backend.count("GET", QStringLiteral("/elsewhere")), 0);
}

// The invite path drops organizationName and emailSenderName from the body. The same body sent to
// /organizations/members goes unchanged, so the removal is tied to the invite path.
TEST_F(HttpTransportTest, TheInvitationNeverCarriesTheInstitutionsDisplayNames) {
    backend.answer("POST", QStringLiteral("/organizations/members/invite"),
                   ScriptedReply::json(Json::object()));
    backend.answer("POST", QStringLiteral("/organizations/members"),
                   ScriptedReply::json(Json::object()));
    const Json body{{"email", "a@b.mz"},
                    {"organizationName", "X"},
                    {"role", "analyst"},
                    {"emailSenderName", "Y"}};
    runSync(transport->request(QStringLiteral("POST"),
                               QStringLiteral("/organizations/members/invite"), body,
                               QStringLiteral("k1")));
    runSync(transport->request(QStringLiteral("POST"), QStringLiteral("/organizations/members"),
                               body, QStringLiteral("k2")));
    EXPECT_EQ(backend.requests().at(0).json(), (Json{{"email", "a@b.mz"}, {"role", "analyst"}}));
    EXPECT_EQ(backend.requests().at(1).json(), body);
}

// requestBytes follows redirects. The same-origin 302 is followed with the Authorization header
// but without X-Request-Id or Content-Type. The 307 to a second server gets no Authorization, so
// the token stays with its origin.
TEST_F(HttpTransportTest, DocumentsFollowRedirectsAndTheTokenStaysWithItsOrigin) {
    LoopbackHttpServer other;
    ASSERT_TRUE(other.start());
    other.setHandler([](const RecordedRequest&) {
        return ScriptedReply::text("%PDF-other", 200, "application/pdf");
    });
    backend.answer("GET", QStringLiteral("/loans/1/receipt"),
                   ScriptedReply::text("", 302).withHeader("Location", "/v1/files/receipt.pdf"));
    backend.answer("GET", QStringLiteral("/files/receipt.pdf"),
                   ScriptedReply::text("%PDF-1", 200, "application/pdf"));
    backend.answer(
        "GET", QStringLiteral("/loans/1/statement"),
        ScriptedReply::text("", 307).withHeader("Location", (other.baseUrl() + "/s.pdf").toUtf8()));

    EXPECT_EQ(runSync(transport->requestBytes(QStringLiteral("/loans/1/receipt"))),
              QByteArray("%PDF-1"));
    const auto followed = backend.requestsTo("GET", QStringLiteral("/files/receipt.pdf"));
    ASSERT_EQ(followed.size(), 1);
    EXPECT_EQ(followed.first().header("Authorization"), "Bearer token-1");
    EXPECT_FALSE(followed.first().headers.contains("x-request-id"));
    EXPECT_FALSE(followed.first().headers.contains("content-type"));

    EXPECT_EQ(runSync(transport->requestBytes(QStringLiteral("/loans/1/statement"))),
              QByteArray("%PDF-other"));
    ASSERT_EQ(other.requestCount(), 1);
    EXPECT_FALSE(other.requests().first().headers.contains("authorization"));
}

// Document downloads have their own texts: the status in parentheses, and shorter texts than
// request() uses for a dropped connection and for a missed deadline.
TEST_F(HttpTransportTest, DocumentFailuresHaveTheirOwnTexts) {
    backend.answer("GET", QStringLiteral("/missing.pdf"), ScriptedReply::json(Json::object(), 404));
    ApiFailure failure = apiFailureOf(transport->requestBytes(QStringLiteral("/missing.pdf")));
    EXPECT_EQ(failure.status(), 404);
    EXPECT_EQ(failure.message(), QStringLiteral("Não foi possível gerar o documento (404)."));

    // A 401 is refreshed and repeated once here too, so the queued success is returned.
    backend.queue("GET", QStringLiteral("/doc.pdf"), ScriptedReply::json(Json::object(), 401));
    backend.queue("GET", QStringLiteral("/doc.pdf"),
                  ScriptedReply::text("%PDF", 200, "application/pdf"));
    EXPECT_EQ(runSync(transport->requestBytes(QStringLiteral("/doc.pdf"))), QByteArray("%PDF"));
    EXPECT_EQ(session.refreshes, 1);

    backend.answer("GET", QStringLiteral("/drop.pdf"), ScriptedReply::drop());
    failure = apiFailureOf(transport->requestBytes(QStringLiteral("/drop.pdf")));
    EXPECT_EQ(failure.message(), QStringLiteral("Servidor indisponível."));

    // A 100 ms deadline makes the silent answer fail quickly.
    transport = makeTransport(backend.baseUrl(), &session, 100ms, 5ms);
    backend.answer("GET", QStringLiteral("/silent.pdf"), ScriptedReply::silence());
    failure = apiFailureOf(transport->requestBytes(QStringLiteral("/silent.pdf")));
    EXPECT_EQ(failure.status(), 0);
    EXPECT_EQ(failure.message(), QStringLiteral("Sem resposta do servidor."));

    session.user.reset();
    // Without a user, the download is refused with 401 like other requests.
    EXPECT_EQ(apiFailureOf(transport->requestBytes(QStringLiteral("/doc.pdf"))).status(), 401);
}

// requestPublic works with no user or token and sends none of the session headers. An answer that
// is not an object, a non-string message, and a 5xx each get a fixed text, with the status where
// one exists. A string message from a 4xx is shown as it is.
TEST_F(HttpTransportTest, OnboardingRequestsGoWithoutSessionAndAreNeverRepeated) {
    session.user.reset();
    session.token.reset();
    backend.answer("POST", QStringLiteral("/organizations/register"),
                   ScriptedReply::json(Json{{"id", "o1"}}));
    EXPECT_EQ(runSync(transport->requestPublic(QStringLiteral("PUT"),
                                               QStringLiteral("/organizations/register"),
                                               Json{{"name", "Org"}})),
              (Json{{"id", "o1"}}));
    const RecordedRequest& sent = backend.requests().first();
    // The call asked for PUT, yet the request that went out is a POST.
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.json(), (Json{{"name", "Org"}}));
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    for (const QByteArray name : {"authorization", "x-request-id", "idempotency-key"}) {
        EXPECT_FALSE(sent.headers.contains(name)) << name.constData();
    }

    struct Case {
        ScriptedReply reply;
        QString message;
        int status;
    };
    const Case cases[] = {
        {ScriptedReply::json(Json::array()), QStringLiteral("Resposta inválida do onboarding."), 0},
        {ScriptedReply::json(Json{{"message", "E-mail já registado."}}, 409),
         QStringLiteral("E-mail já registado."), 409},
        {ScriptedReply::json(Json{{"message", 42}}, 400),
         QStringLiteral("Não foi possível criar o acesso (400)."), 400},
        {ScriptedReply::json(Json::object(), 503),
         QStringLiteral("Não foi possível criar o acesso (503)."), 503},
        {ScriptedReply::drop(), QStringLiteral("Servidor indisponível."), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        backend.clearRequests();
        backend.answer("POST", QStringLiteral("/organizations/members/activate"), c.reply);
        const ApiFailure failure = apiFailureOf(transport->requestPublic(
            QStringLiteral("POST"), QStringLiteral("/organizations/members/activate"),
            Json::object()));
        EXPECT_EQ(failure.message(), c.message);
        EXPECT_EQ(failure.status(), c.status);
        // The 503 is answered only once, so onboarding requests are not repeated even on a
        // transient status.
        if (c.status == 503) {
            EXPECT_EQ(backend.requests().size(), 1);
        }
    }
}

// close() ends the exchange under way with the unavailable text. Later requests fail the same way
// without reaching the backend.
TEST_F(HttpTransportTest, CloseEndsRequestsUnderWayAndRefusesNewOnes) {
    backend.answer("GET", QStringLiteral("/silent"), ScriptedReply::silence());
    auto pending = transport->request(QStringLiteral("GET"), QStringLiteral("/silent"));
    QEventLoop loop;
    // Waiting for the arrival makes sure close() interrupts a request that has already reached the
    // backend.
    QObject::connect(&backend, &FakeBackend::requestArrived, &loop, &QEventLoop::quit);
    loop.exec();
    transport->close();
    EXPECT_EQ(apiFailureOf(std::move(pending)).message(), kUnavailable);
    // Cleared so the final check sees only what follows close().
    backend.clearRequests();
    EXPECT_EQ(
        apiFailureOf(transport->request(QStringLiteral("GET"), QStringLiteral("/x"))).message(),
        kUnavailable);
    EXPECT_TRUE(backend.requests().isEmpty());
}
