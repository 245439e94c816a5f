/*
 * Drives AuthClient against the scripted auth server of AuthHarness. It checks the wire protocol
 * of sign-in, refresh, sign-out, password reset and update, how each failure is sorted into an
 * AuthFailure kind, and when a session is kept in or removed from the in-memory keychain.
 * StateRecorder subscribes to a client and records the events, states and errors it hears; runSync
 * waits for an asynchronous task and rethrows its AuthFailure, which failureOf catches. Clock::pin
 * freezes the client's idea of the current time so that expiry and the automatic refresh can be
 * tested, and TearDown resets the clock so a pinned time does not carry over into the next test.
 * Callback links come through harness.links, or through a FakeDeepLinks given to the client when
 * it is made.
 */
#include "services/auth/auth_client.h"

#include "core/domain/clock.h"
#include "services/auth/auth_links.h"
#include "support/auth_fixture.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <limits>

namespace {

const QString kEmail = QStringLiteral("ana@tolvenar.test");
// A password with symbols, a space and a non-ASCII letter, to show the JSON body carries it
// unchanged.
const QString kPassword = QStringLiteral("Segredo+2024 &ç");
const QString kRedirect = QStringLiteral("tolvenar://auth/callback");

class AuthClientTest : public ::testing::Test {
protected:
    // Each test starts with one confirmed user; userId is the id the server gave that user.
    void SetUp() override { userId = harness.server.addUser(kEmail, kPassword); }
    void TearDown() override { Clock::reset(); }

    AuthSession signIn(AuthClient& client) {
        return runSync(client.signInWithPassword(kEmail, kPassword));
    }
    // An absent or empty keychain entry means nothing is stored; otherwise the session is parsed
    // back from its text.
    std::optional<AuthSession> storedSession() {
        const auto text = harness.keychain->values.value(harness.sessionKey());
        return text.isEmpty() ? std::nullopt : AuthSession::fromText(text);
    }
    // Returns the AuthFailure the task threw. A task that succeeds is recorded as a test failure,
    // and a placeholder Local failure is returned so the test can go on; other exceptions pass
    // straight through.
    template <typename Task> AuthFailure failureOf(Task task) {
        try {
            runSync(std::move(task));
        } catch (const AuthFailure& failure) {
            return failure;
        }
        ADD_FAILURE() << "no AuthFailure";
        return AuthFailure(AuthFailure::Kind::Local, QString());
    }

    AuthHarness harness;
    QString userId;
};

TEST_F(AuthClientTest, SignInSpeaksTheServiceProtocolAndPersistsTheSession) {
    auto client = harness.client();
    StateRecorder recorder(*client);
    const AuthSession session = signIn(*client);

    const auto requests = harness.server.requestsTo(QStringLiteral("/token"));
    ASSERT_EQ(requests.size(), 1);
    const RecordedRequest& request = requests.first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, QStringLiteral("/auth/v1/token?grant_type=password"));
    // With no session yet, the public key is sent both as apikey and as the Bearer token.
    EXPECT_EQ(request.header("apikey"), harness.server.publicKey().toUtf8());
    EXPECT_EQ(request.header("authorization"), "Bearer " + harness.server.publicKey().toUtf8());
    EXPECT_TRUE(request.header("content-type").startsWith("application/json"));
    EXPECT_EQ(request.header("x-supabase-api-version"), "2024-01-01");
    EXPECT_EQ(readText(request.json(), "email"), kEmail);
    EXPECT_EQ(readText(request.json(), "password"), kPassword);

    EXPECT_EQ(session.user.id, userId);
    EXPECT_EQ(session.user.email, kEmail);
    // The expiry is read from the access token's own exp claim.
    EXPECT_EQ(session.expiresAt, jwtExpiry(session.accessToken));
    EXPECT_GT(*session.expiresAt, Clock::now().toSecsSinceEpoch() + 3000);
    // The recorder subscribed before sign-in, so the last event it heard is the sign-in itself.
    EXPECT_EQ(recorder.events().last(), AuthChangeEvent::SignedIn);
    ASSERT_TRUE(client->currentUser());
    EXPECT_EQ(client->currentUser()->id, userId);

    const auto stored = storedSession();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->accessToken, session.accessToken);
    EXPECT_EQ(stored->refreshToken, session.refreshToken);
    EXPECT_EQ(stored->user.id, userId);
}

TEST_F(AuthClientTest, EveryErrorShapeOfTheServiceReadsAsOneRefusal) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        QString message;
        QString status;
        QString code;
    };
    // Each case is one layout of error body. The message comes from message, msg or
    // error_description, and the code from a text code, error_code or error; the legacy numeric
    // code is not taken as the code. The status is the HTTP status as text, and a body that is not
    // JSON gets a built-in message with the status in parentheses.
    const Case cases[] = {
        {"versioned",
         ScriptedReply::json(
             Json{{"code", "invalid_credentials"}, {"message", "Invalid login credentials"}}, 400)
             .withHeader("X-Supabase-Api-Version", "2024-01-01"),
         QStringLiteral("Invalid login credentials"), QStringLiteral("400"),
         QStringLiteral("invalid_credentials")},
        {"legacy",
         ScriptedReply::json(Json{{"code", 400},
                                  {"error_code", "invalid_credentials"},
                                  {"msg", "Invalid login credentials"}},
                             400),
         QStringLiteral("Invalid login credentials"), QStringLiteral("400"),
         QStringLiteral("invalid_credentials")},
        {"oauth",
         ScriptedReply::json(
             Json{{"error", "invalid_grant"}, {"error_description", "Invalid login credentials"}},
             400),
         QStringLiteral("Invalid login credentials"), QStringLiteral("400"),
         QStringLiteral("invalid_grant")},
        {"gateway",
         ScriptedReply::json(Json{{"message", "Invalid API key"}, {"hint", "Check the key."}}, 401),
         QStringLiteral("Invalid API key"), QStringLiteral("401"), QString()},
        {"not json", ScriptedReply::text("<html>Bad Gateway</html>", 502, "text/html"),
         QStringLiteral("O serviço de autenticação recusou o pedido (502)."), QStringLiteral("502"),
         QString()},
    };
    auto client = harness.client();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // failNext applies only to the next matching request, so each case scripts its own reply.
        harness.server.failNext(QStringLiteral("/token"), c.reply);
        const AuthFailure failure = failureOf(client->signInWithPassword(kEmail, kPassword));
        EXPECT_EQ(failure.kind(), AuthFailure::Kind::Refused);
        EXPECT_EQ(failure.message(), c.message);
        EXPECT_EQ(failure.statusCode(), c.status);
        EXPECT_EQ(failure.errorCode(), c.code);
        // A refused sign-in leaves the client without a session.
        EXPECT_FALSE(client->currentSession());
    }
}

TEST_F(AuthClientTest, TheServicesOwnRefusalsReachTheCaller) {
    // The third argument false adds this user unconfirmed, so signing in is refused with
    // email_not_confirmed.
    harness.server.addUser(QStringLiteral("novo@tolvenar.test"), kPassword, false);
    auto client = harness.client();
    AuthFailure wrong = failureOf(client->signInWithPassword(kEmail, QStringLiteral("errada")));
    EXPECT_EQ(wrong.errorCode(), QStringLiteral("invalid_credentials"));
    AuthFailure unconfirmed =
        failureOf(client->signInWithPassword(QStringLiteral("novo@tolvenar.test"), kPassword));
    EXPECT_EQ(unconfirmed.errorCode(), QStringLiteral("email_not_confirmed"));

    // The old server answers in the legacy shape, yet the message and the status read the same.
    harness.server.setOldServer(true);
    AuthFailure old = failureOf(client->signInWithPassword(kEmail, QStringLiteral("errada")));
    EXPECT_EQ(old.message(), QStringLiteral("Invalid login credentials"));
    EXPECT_EQ(old.statusCode(), QStringLiteral("400"));

    AuthClientOptions badKey = harness.options();
    badKey.publicKey = QStringLiteral("sb_publishable_wrong");
    auto stranger = harness.client(badKey);
    // With a wrong public key the gateway refuses with 401 before any credentials are checked.
    AuthFailure gateway = failureOf(stranger->signInWithPassword(kEmail, kPassword));
    EXPECT_EQ(gateway.message(), QStringLiteral("Invalid API key"));
    EXPECT_EQ(gateway.httpStatus(), 401);
}

TEST_F(AuthClientTest, NoAnswerRedirectsAndMalformedAnswersAreToldApart) {
    AuthClientOptions options = harness.options();
    // The 300 ms deadline bounds the whole exchange, not each read, so a server that trickles its
    // answer still fails well under 2 s.
    options.deadline = std::chrono::milliseconds(300);
    auto client = harness.client(options);

    // A service that trickles its answer still meets the deadline of the whole exchange.
    harness.server.failNext(QStringLiteral("/token"), ScriptedReply::silence());
    QElapsedTimer timer;
    timer.start();
    AuthFailure silent = failureOf(client->signInWithPassword(kEmail, kPassword));
    EXPECT_EQ(silent.kind(), AuthFailure::Kind::Unreachable);
    EXPECT_EQ(silent.message(), QStringLiteral("O serviço de autenticação não respondeu a tempo."));
    EXPECT_LT(timer.elapsed(), 2000);

    // Qt sends a request once more when a kept-alive connection closes without an answer.
    harness.server.failNext(QStringLiteral("/token"), ScriptedReply::drop(), 2);
    EXPECT_EQ(failureOf(client->signInWithPassword(kEmail, kPassword)).kind(),
              AuthFailure::Kind::Unreachable);

    // The client must not follow a redirect: the 302 counts as Malformed, and the server sees just
    // one more request.
    const int before = harness.server.http().requestCount();
    harness.server.failNext(QStringLiteral("/token"),
                            ScriptedReply::text({}, 302).withHeader(
                                "Location", harness.server.url().toUtf8() + "/elsewhere"));
    EXPECT_EQ(failureOf(client->signInWithPassword(kEmail, kPassword)).kind(),
              AuthFailure::Kind::Malformed);
    pumpEvents(50);
    EXPECT_EQ(harness.server.http().requestCount(), before + 1) << "the redirect was followed";

    // The bodies are: JSON cut off in the middle, text after the object, a token with neither user
    // nor refresh token, and 50,000 levels of nested arrays.
    const ScriptedReply malformed[] = {
        ScriptedReply::text("{\"access_token\": ", 200, "application/json"),
        ScriptedReply::text("{\"a\":1} trailing", 200, "application/json"),
        ScriptedReply::text("{\"msg\":\"\xff\xfe\"}", 200, "application/json"),
        ScriptedReply::json(Json{{"access_token", "x"}}, 200), // no user, no refresh token
        // Nested deeper than any reply goes: refused before anything walks it.
        ScriptedReply::text(QByteArray(50'000, '[') + QByteArray(50'000, ']'), 200,
                            "application/json"),
    };
    for (const ScriptedReply& reply : malformed) {
        harness.server.failNext(QStringLiteral("/token"), reply);
        const AuthFailure failure = failureOf(client->signInWithPassword(kEmail, kPassword));
        EXPECT_EQ(failure.kind(), AuthFailure::Kind::Malformed) << reply.body.left(60).constData();
    }
    // No malformed reply leaves a session behind.
    EXPECT_FALSE(client->currentSession());
}

// Refreshing rotates the refresh token, and refreshes started at the same time share one request.
TEST_F(AuthClientTest, RefreshRotatesTheTokenAndJoinsConcurrentCallers) {
    auto client = harness.client();
    const AuthSession first = signIn(*client);
    StateRecorder recorder(*client);

    // Both refreshes start before either one is awaited, so the second joins the first while it is
    // running: both get the same rotated token, and only one refresh reaches the server.
    auto one = client->refreshSession();
    auto two = client->refreshSession();
    const AuthSession a = runSync(std::move(one));
    const AuthSession b = runSync(std::move(two));
    EXPECT_EQ(a.refreshToken, b.refreshToken);
    EXPECT_NE(a.refreshToken, first.refreshToken);
    const auto refreshes = harness.server.requestsTo(QStringLiteral("/token"));
    ASSERT_EQ(refreshes.size(), 2); // the sign-in and one refresh
    EXPECT_EQ(refreshes.last().target, QStringLiteral("/auth/v1/token?grant_type=refresh_token"));
    // The refresh request carries the refresh token given at sign-in.
    EXPECT_EQ(readText(refreshes.last().json(), "refresh_token"), first.refreshToken);
    EXPECT_EQ(recorder.events().last(), AuthChangeEvent::TokenRefreshed);
    // The rotated token replaces the stored one.
    EXPECT_EQ(storedSession()->refreshToken, a.refreshToken);

    // The next refresh presents the rotated token.
    runSync(client->refreshSession());
    EXPECT_EQ(readText(harness.server.requestsTo(QStringLiteral("/token")).last().json(),
                       "refresh_token"),
              a.refreshToken);
}

TEST_F(AuthClientTest, AnUnavailableServiceKeepsTheSessionARefusalEndsIt) {
    auto client = harness.client();
    const AuthSession session = signIn(*client);
    StateRecorder recorder(*client);

    // The last argument limits the scripted reply to refresh requests, so other requests to /token
    // are not affected.
    harness.server.failNext(QStringLiteral("/token"),
                            ScriptedReply::json(Json{{"message", "down"}}, 503), 1,
                            QStringLiteral("refresh_token"));
    // The 503 reaches the caller with its status, but like the dropped connection below it leaves
    // the session, its stored copy and the signed-in state as they were.
    EXPECT_EQ(failureOf(client->refreshSession()).statusCode(), QStringLiteral("503"));
    harness.server.failNext(QStringLiteral("/token"), ScriptedReply::drop(), 2,
                            QStringLiteral("refresh_token"));
    EXPECT_EQ(failureOf(client->refreshSession()).kind(), AuthFailure::Kind::Unreachable);
    ASSERT_TRUE(client->currentSession());
    EXPECT_EQ(client->currentSession()->refreshToken, session.refreshToken);
    EXPECT_TRUE(storedSession());
    EXPECT_FALSE(recorder.saw(AuthChangeEvent::SignedOut));

    // Another holder of the same session spends the token; this client's copy is then refused.
    runSync(harness.client(harness.options())->refreshSession());
    const AuthFailure refused = failureOf(client->refreshSession());
    EXPECT_EQ(refused.errorCode(), QStringLiteral("refresh_token_already_used"));
    // Refusing a spent token ends the session: SignedOut is announced and the keychain entry is
    // removed.
    EXPECT_FALSE(client->currentSession());
    EXPECT_EQ(recorder.events().last(), AuthChangeEvent::SignedOut);
    EXPECT_FALSE(storedSession());
}

TEST_F(AuthClientTest, TheAutomaticRefreshRenewsASessionAboutToExpire) {
    const QDateTime start = QDateTime::currentDateTimeUtc();
    // The clock is pinned so that the token's expiry and the margin can be set by moving time.
    Clock::pin(start);
    AuthClientOptions options = harness.options();
    // The ticker runs every 10 ms so the test does not wait for its default period.
    options.autoRefreshTick = std::chrono::milliseconds(10);
    auto client = harness.client(options);
    const AuthSession session = signIn(*client);
    const qint64 expiry = *session.expiresAt;
    StateRecorder recorder(*client);

    // 40 s before expiry is outside the 30 s margin: still only the sign-in's /token request, and
    // the session counts as valid.
    Clock::pin(QDateTime::fromSecsSinceEpoch(expiry - 40, Qt::UTC));
    pumpEvents(100);
    EXPECT_EQ(harness.server.requestsTo(QStringLiteral("/token")).size(), 1);
    EXPECT_FALSE(client->isExpired(*client->currentSession()));

    // At 25 s before expiry the session falls inside the margin, so isExpired is true and the next
    // tick refreshes.
    Clock::pin(QDateTime::fromSecsSinceEpoch(expiry - 25, Qt::UTC));
    EXPECT_TRUE(client->isExpired(*client->currentSession())) << "within the 30-second margin";
    ASSERT_TRUE(waitUntil([&] { return recorder.saw(AuthChangeEvent::TokenRefreshed); }));
    EXPECT_NE(client->currentSession()->refreshToken, session.refreshToken);
    EXPECT_GT(*client->currentSession()->expiresAt, expiry);
    pumpEvents(60);
    // Exactly two /token requests: once the new expiry is far off, the ticker does not refresh
    // again.
    EXPECT_EQ(harness.server.requestsTo(QStringLiteral("/token")).size(), 2);
}

// Without a session there is nothing to refresh: the sign-in page of an idle program must not wake
// up every ten seconds for the ticker.
TEST_F(AuthClientTest, TheRefreshTickerRunsOnlyWhileThereIsASession) {
    // A new client with nothing stored has no session, so its ticker is not running.
    auto client = harness.client();
    ASSERT_FALSE(client->currentSession());
    EXPECT_FALSE(client->autoRefreshTicking());
    signIn(*client);
    EXPECT_TRUE(client->autoRefreshTicking());
    runSync(client->signOut());
    // Signing out stops the ticker again.
    EXPECT_FALSE(client->autoRefreshTicking());

    // A stored session found at start is refreshed by the ticker as before.
    signIn(*client);
    // A new client that finds a stored session starts ticking as soon as it is made.
    auto restarted = harness.client();
    ASSERT_TRUE(restarted->currentSession());
    EXPECT_TRUE(restarted->autoRefreshTicking());
}

TEST_F(AuthClientTest, ARestartRestoresTheStoredSessionAndRefreshesItOnlyWhenExpired) {
    AuthSession session;
    {
        auto first = harness.client();
        session = signIn(*first);
    }
    harness.server.http().clearRequests();
    auto second = harness.client();
    StateRecorder recorder(*second);
    ASSERT_TRUE(second->currentSession());
    EXPECT_EQ(second->currentSession()->accessToken, session.accessToken);
    // Restoring a session that has not expired announces InitialSession first and sends no request
    // at all.
    EXPECT_EQ(recorder.states.first().event, AuthChangeEvent::InitialSession);
    EXPECT_EQ(harness.server.http().requestCount(), 0);

    // 60 s after expiry, making a client refreshes at once: one /token request, and the new token
    // is stored.
    Clock::pin(QDateTime::fromSecsSinceEpoch(*session.expiresAt + 60, Qt::UTC));
    auto third = harness.client();
    ASSERT_TRUE(third->currentSession());
    EXPECT_NE(third->currentSession()->refreshToken, session.refreshToken);
    EXPECT_EQ(harness.server.requestsTo(QStringLiteral("/token")).size(), 1);
    EXPECT_EQ(storedSession()->refreshToken, third->currentSession()->refreshToken);

    // Stored text that is JSON but no session is thrown away, and its keychain entry is deleted.
    harness.keychain->values.insert(harness.sessionKey(), QStringLiteral("{\"access_token\":1}"));
    auto fourth = harness.client();
    EXPECT_FALSE(fourth->currentSession());
    EXPECT_FALSE(harness.keychain->values.contains(harness.sessionKey()));
}

// An absurd stored expiry is read without overflowing and counts as expired: the client
// refreshes the session instead of keeping it for ever.
TEST_F(AuthClientTest, AStoredExpiryAtTheEndOfTimeCountsAsExpired) {
    {
        auto first = harness.client();
        signIn(*first);
    }
    // The stored session is edited by hand to give a token with no readable expiry and an
    // expires_at of qint64 max.
    Json stored = *parseJson(harness.keychain->values.value(harness.sessionKey()).toUtf8());
    stored["access_token"] = "opaque"; // no "exp" claim: the stored expiry counts
    stored["expires_at"] = std::numeric_limits<qint64>::max();
    harness.keychain->values.insert(harness.sessionKey(), QString::fromUtf8(dumpJson(stored)));
    harness.server.http().clearRequests();
    AuthClientOptions options = harness.options();
    options.autoRefreshTick = std::chrono::milliseconds(10);
    auto client = harness.client(options);
    ASSERT_TRUE(client->currentSession());
    // The client does not keep the maximum as its expiry, and its ticker soon sends a refresh.
    EXPECT_NE(client->currentSession()->expiresAt, std::numeric_limits<qint64>::max());
    EXPECT_TRUE(
        waitUntil([&] { return !harness.server.requestsTo(QStringLiteral("/token")).isEmpty(); }));
}

TEST_F(AuthClientTest, SignOutEndsTheSessionEverywhere) {
    auto client = harness.client();
    const AuthSession session = signIn(*client);
    StateRecorder recorder(*client);
    runSync(client->signOut());

    EXPECT_FALSE(client->currentSession());
    EXPECT_EQ(recorder.events().last(), AuthChangeEvent::SignedOut);
    EXPECT_FALSE(recorder.states.last().session);
    EXPECT_FALSE(harness.keychain->values.contains(harness.sessionKey()));
    const auto logout = harness.server.requestsTo(QStringLiteral("/logout"));
    ASSERT_EQ(logout.size(), 1);
    // scope=local signs out only this session, using its own access token.
    EXPECT_EQ(logout.first().target, QStringLiteral("/auth/v1/logout?scope=local"));
    EXPECT_EQ(logout.first().header("authorization"), "Bearer " + session.accessToken.toUtf8());
    // The server no longer accepts the signed-out refresh token.
    EXPECT_FALSE(harness.server.isRefreshTokenActive(session.refreshToken));

    // A token the service no longer knows is not a failure of the sign-out.
    signIn(*client);
    // A 403 with session_not_found counts as a finished sign-out.
    harness.server.failNext(QStringLiteral("/logout"),
                            ScriptedReply::json(Json{{"code", "session_not_found"}}, 403));
    EXPECT_NO_THROW(runSync(client->signOut()));

    // Without an answer the local sign-out still happened; the caller hears of the failure.
    signIn(*client);
    // The request is dropped twice, since Qt resends once: the caller gets Unreachable, yet the
    // session and its keychain entry are already gone.
    harness.server.failNext(QStringLiteral("/logout"), ScriptedReply::drop(), 2);
    EXPECT_EQ(failureOf(client->signOut()).kind(), AuthFailure::Kind::Unreachable);
    EXPECT_FALSE(client->currentSession());
    EXPECT_FALSE(harness.keychain->values.contains(harness.sessionKey()));
}

TEST_F(AuthClientTest, ResetEmailAndPasswordUpdateFollowTheProtocol) {
    auto client = harness.client();
    // A redirect with & and + in its query, to show it reaches the server unchanged.
    const QString redirect = QStringLiteral("https://app.tolvenar.test/reset?a=1&b=x+y");
    runSync(client->resetPasswordForEmail(kEmail, redirect));
    const auto recover = harness.server.requestsTo(QStringLiteral("/recover"));
    ASSERT_EQ(recover.size(), 1);
    EXPECT_EQ(readText(recover.first().json(), "email"), kEmail);
    // With the default flow no code_challenge is sent.
    EXPECT_TRUE(member(recover.first().json(), "code_challenge").is_null());
    ASSERT_EQ(harness.server.recoveryRequests().size(), 1);
    EXPECT_EQ(harness.server.recoveryRequests().first().redirectTo, redirect);

    runSync(client->resetPasswordForEmail(QStringLiteral("outra@tolvenar.test"), std::nullopt));
    // Without a redirect, the request carries no redirectTo.
    EXPECT_FALSE(harness.server.recoveryRequests().last().redirectTo);

    const AuthSession session = signIn(*client);
    StateRecorder recorder(*client);
    const AuthUser user = runSync(client->updatePassword(QStringLiteral("NovaSenha#1")));
    EXPECT_EQ(user.id, userId);
    const auto update = harness.server.requestsTo(QStringLiteral("/user")).last();
    EXPECT_EQ(update.method, "PUT");
    EXPECT_EQ(update.header("authorization"), "Bearer " + session.accessToken.toUtf8());
    EXPECT_EQ(readText(update.json(), "password"), QStringLiteral("NovaSenha#1"));
    EXPECT_EQ(recorder.events().last(), AuthChangeEvent::UserUpdated);
    EXPECT_EQ(harness.server.user(kEmail)->password, QStringLiteral("NovaSenha#1"));
}

TEST_F(AuthClientTest, CallbackLinksFromDeepLinksOpenSessions) {
    const QString invited = QStringLiteral("convidado@tolvenar.test");
    harness.server.inviteUser(invited);
    auto client = harness.client();
    StateRecorder recorder(*client);

    const QUrl recovery =
        harness.server.callbackLink(kEmail, kRedirect, QStringLiteral("recovery"));
    harness.links.deliver(recovery);
    ASSERT_TRUE(waitUntil([&] { return recorder.saw(AuthChangeEvent::PasswordRecovery); }));
    const AuthState recovered = recorder.states.last();
    ASSERT_TRUE(recovered.session);
    EXPECT_EQ(recovered.session->user.id, userId);
    EXPECT_EQ(recovered.callbackLink, recovery);
    // The client fetches the user with the access token taken from the link's fragment.
    EXPECT_EQ(harness.server.requestsTo(QStringLiteral("/user")).last().header("authorization"),
              "Bearer " + fragmentParameters(recovery).value("access_token").toUtf8());
    EXPECT_EQ(storedSession()->accessToken, recovered.session->accessToken);

    // The same link forwarded again is not handled twice.
    const int seen = recorder.states.size();
    // The same link delivered again changes no state; seen is the count before it.
    harness.links.deliver(recovery);
    pumpEvents(50);
    EXPECT_EQ(recorder.states.size(), seen);

    const QUrl invite = harness.server.callbackLink(invited, kRedirect + "?auth_action=invite",
                                                    QStringLiteral("invite"));
    // An invite link signs the invited user in, replacing the recovered session.
    harness.links.deliver(invite);
    ASSERT_TRUE(waitUntil([&] { return recorder.states.size() > seen; }));
    EXPECT_EQ(recorder.states.last().event, AuthChangeEvent::SignedIn);
    EXPECT_EQ(client->currentUser()->email, invited);

    // A spent or expired link gives a stream error and no session change.
    harness.links.deliver(harness.server.errorLink(kRedirect));
    // An error link raises a stream error only; the invited user stays signed in.
    ASSERT_TRUE(waitUntil([&] { return !recorder.errors.isEmpty(); }));
    EXPECT_EQ(recorder.errors.first().message(),
              QStringLiteral("Email link is invalid or has expired"));
    // Here statusCode holds the link's error code, not an HTTP status.
    EXPECT_EQ(recorder.errors.first().statusCode(), QStringLiteral("otp_expired"));
    EXPECT_EQ(client->currentUser()->email, invited);

    // Ordinary links are not the client's business.
    const int before = harness.server.http().requestCount();
    // A link that is not the auth callback sends no request.
    harness.links.deliver(QUrl(QStringLiteral("tolvenar://open?type=recovery")));
    pumpEvents(50);
    EXPECT_EQ(harness.server.http().requestCount(), before);
}

TEST_F(AuthClientTest, TheStartLinkReplacesTheStoredSession) {
    {
        auto first = harness.client();
        signIn(*first);
    }
    const QString other = QStringLiteral("beto@tolvenar.test");
    harness.server.addUser(other, kPassword);
    harness.server.http().clearRequests();
    FakeDeepLinks started(harness.server.callbackLink(other, kRedirect, QStringLiteral("invite")));
    // The FakeDeepLinks given at construction supplies its start link, which the client handles
    // while it is being made, so its user is the link's user at once, with no /token request.
    auto client = harness.client(harness.options(), &started);
    ASSERT_TRUE(client->currentUser());
    EXPECT_EQ(client->currentUser()->email, other);
    EXPECT_TRUE(harness.server.requestsTo(QStringLiteral("/token")).isEmpty());
    EXPECT_EQ(storedSession()->user.email, other);
}

TEST_F(AuthClientTest, ACodeLinkIsExchangedWithTheStoredVerifier) {
    AuthClientOptions options = harness.options();
    options.flowType = AuthFlowType::Pkce;
    auto client = harness.client(options, &harness.links);
    StateRecorder recorder(*client);
    runSync(client->resetPasswordForEmail(kEmail, kRedirect));

    const QString entry = harness.pkceStorage->entryKey();
    ASSERT_TRUE(harness.keychain->values.contains(entry));
    const QString stored = harness.keychain->values.value(entry);
    ASSERT_TRUE(stored.endsWith(QStringLiteral("/passwordRecovery")));
    // The entry is the verifier followed by "/passwordRecovery", which is 17 characters, so
    // cutting off 17 leaves the verifier.
    const QString verifier = stored.chopped(17);
    // The challenge sent with the reset request is derived from that verifier with method s256.
    EXPECT_EQ(harness.server.recoveryRequests().last().codeChallenge, codeChallengeOf(verifier));
    EXPECT_EQ(harness.server.recoveryRequests().last().codeChallengeMethod, QStringLiteral("s256"));

    harness.links.deliver(harness.server.codeLink(kEmail, kRedirect));
    ASSERT_TRUE(waitUntil([&] { return recorder.saw(AuthChangeEvent::PasswordRecovery); }));
    EXPECT_EQ(client->currentUser()->id, userId);
    EXPECT_EQ(readText(harness.server.requestsTo(QStringLiteral("/token")).last().json(),
                       "code_verifier"),
              verifier);
    // The entry is deleted once the code has been exchanged, so the same verifier cannot be used
    // twice.
    EXPECT_FALSE(harness.keychain->values.contains(entry));

    // Without a verifier (asked elsewhere, or already used) the code cannot be exchanged.
    harness.links.deliver(
        QUrl(kRedirect + QStringLiteral("?code=0b5e1c1e-0000-4000-8000-000000000000")));
    // A code with no stored verifier cannot be exchanged and fails locally, before any request.
    ASSERT_TRUE(waitUntil([&] { return !recorder.errors.isEmpty(); }));
    EXPECT_EQ(recorder.errors.last().kind(), AuthFailure::Kind::Local);
}

TEST_F(AuthClientTest, ANewListenerFirstHearsTheLatestState) {
    auto client = harness.client();
    signIn(*client);
    StateRecorder late(*client);
    // A listener that subscribes late first hears exactly one state, the latest one.
    ASSERT_EQ(late.states.size(), 1);
    EXPECT_EQ(late.states.first().event, AuthChangeEvent::SignedIn);
    ASSERT_TRUE(late.states.first().session);

    harness.links.deliver(harness.server.errorLink(kRedirect));
    ASSERT_TRUE(waitUntil([&] { return !late.errors.isEmpty(); }));
    StateRecorder later(*client);
    // Once an error was the latest thing heard, a new listener gets that error and no state.
    EXPECT_TRUE(later.states.isEmpty());
    EXPECT_EQ(later.errors.size(), 1);

    // A cancelled subscription hears nothing more.
    late.subscription.cancel();
    runSync(client->signOut());
    EXPECT_EQ(late.states.size(), 1);
    EXPECT_EQ(later.events().last(), AuthChangeEvent::SignedOut);
}

} // namespace
