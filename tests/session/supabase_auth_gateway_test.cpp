/*
 * Exercises SupabaseAuthGateway over a real AuthClient that talks to a fake auth server through
 * AuthHarness. The harness also owns the keychain double, the session storage and the deep-link
 * source. SetUp adds one member user and builds a client and a gateway. The tests then drive
 * sign-in, refresh, sign-out, session adoption, and the password recovery, invitation and change
 * flows, checking the message and status each failure carries. Clock::pin fixes the time for
 * expiry checks, and TearDown resets it.
 */
#include "session/infrastructure/supabase_auth_gateway.h"

#include "core/domain/clock.h"
#include "services/auth/auth_links.h"
#include "platform/key_value_store.h"
#include "support/auth_fixture.h"
#include "support/captured_log.h"
#include "support/memory_key_value_store.h"
#include "support/test_texts.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

namespace {

// The default redirect given to gateways; recoverPassword must forward it as the recovery
// request's redirect_to.
const QString kRecoveryUrl = QStringLiteral("https://app.tolvenar.test/recuperar");
// The deep-link target used when links are minted on the fake server.
const QString kCallback = QStringLiteral("tolvenar://auth/callback");
// Every sign-in refusal is expected to show this one text with status 401, whatever the server
// answered.
const QString kLoginFailed =
    QStringLiteral("Não foi possível entrar. Verifique o email, a palavra-passe e a ligação.");
const QString kSessionExpired = QStringLiteral("Sessão expirada. Entre novamente.");
const QString kUnavailable = QStringLiteral("Autenticação indisponível.");
const QString kInviteIncomplete = QStringLiteral(
    "A sessão do convite não foi concluída. Abra um convite novo e tente novamente.");

// Returns the Failure the task threw, or nullopt if the task completed. Exceptions of any other
// type propagate to the test.
template <typename Failure, typename Task> std::optional<Failure> failureOf(Task task) {
    try {
        runSync(std::move(task));
    } catch (const Failure& failure) {
        return failure;
    }
    return std::nullopt;
}

class SupabaseAuthGatewayTest : public ::testing::Test {
protected:
    void SetUp() override {
        userId = harness.server.addUser(kMemberEmail, kMemberPassword);
        client = harness.client();
        gateway = gatewayOver(*client);
    }
    // Undoes any Clock::pin, so a pinned time cannot carry into the next test.
    void TearDown() override { Clock::reset(); }

    // By default the gateway is not in setup mode, has no base URI, waits 3 s for a link's session
    // and redirects recovery to kRecoveryUrl. Every gateway shares harness.sessionStorage, so a
    // new client over it sees the same stored session.
    std::unique_ptr<SupabaseAuthGateway>
    gatewayOver(AuthClient& over, bool setup = false, QUrl baseUri = {},
                std::chrono::milliseconds wait = std::chrono::seconds(3),
                std::optional<QString> redirect = kRecoveryUrl) {
        return std::make_unique<SupabaseAuthGateway>(&over, redirect, setup, harness.sessionStorage,
                                                     baseUri, wait);
    }
    void login(const QString& password = kMemberPassword) { runSync(gateway->login(kMemberEmail, password)); }
    // If the task does not fail, this records a test failure and returns an empty ApiFailure so
    // the caller can go on checking.
    ApiFailure apiFailure(QCoro::Task<> task) {
        auto failure = failureOf<ApiFailure>(std::move(task));
        if (!failure) {
            ADD_FAILURE() << "no ApiFailure";
            return ApiFailure(QString());
        }
        return *failure;
    }
    void expectFailure(QCoro::Task<> task, const QString& message, int status) {
        const ApiFailure failure = apiFailure(std::move(task));
        EXPECT_EQ(failure.message(), message);
        EXPECT_EQ(failure.status(), status);
    }
    // Scripts the next `times` /token requests that carry refresh_token to get `reply`. Password
    // sign-ins to the same path are left alone.
    void failRefresh(ScriptedReply reply, int times = 1) {
        harness.server.failNext(QStringLiteral("/token"), std::move(reply), times,
                                QStringLiteral("refresh_token"));
    }

    AuthHarness harness;
    QString userId;
    std::unique_ptr<AuthClient> client;
    std::unique_ptr<SupabaseAuthGateway> gateway;
};

TEST_F(SupabaseAuthGatewayTest, LoginTrimsTheEmailAndEveryRefusalGetsOneText) {
    // The blanks around the email are trimmed before sending: the /token body carries the bare
    // address.
    runSync(gateway->login(QStringLiteral("  ") + kMemberEmail + QStringLiteral(" \t"), kMemberPassword));
    EXPECT_TRUE(gateway->hasSession());
    EXPECT_EQ(gateway->userId(), userId);
    EXPECT_EQ(readText(harness.server.requestsTo(QStringLiteral("/token")).last().json(), "email"),
              kMemberEmail);
    runSync(gateway->logout());
    EXPECT_FALSE(gateway->userId());

    harness.server.addUser(QStringLiteral("pendente@tolvenar.test"), kMemberPassword, false);
    struct Case {
        const char* name;
        QString email;
        QString password;
        std::optional<ScriptedReply> fault;
    };
    const Case cases[] = {
        {"wrong password", kMemberEmail, QStringLiteral("palavra-passe 1"), {}},
        {"password with blanks kept", kMemberEmail, kMemberPassword + QLatin1Char(' '), {}},
        {"unknown e-mail", QStringLiteral("ninguem@tolvenar.test"), kMemberPassword, {}},
        {"unconfirmed", QStringLiteral("pendente@tolvenar.test"), kMemberPassword, {}},
        {"rate limited", kMemberEmail, kMemberPassword,
         ScriptedReply::json(Json{{"code", "over_request_rate_limit"}}, 429)},
        {"service failure", kMemberEmail, kMemberPassword, ScriptedReply::json(Json::object(), 500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fault) {
            harness.server.failNext(QStringLiteral("/token"), *c.fault);
        }
        expectFailure(gateway->login(c.email, c.password), kLoginFailed, 401);
        EXPECT_FALSE(gateway->hasSession());
    }
}

TEST_F(SupabaseAuthGatewayTest, ANewProcessRestoresTheStoredSession) {
    login();
    const QString token = client->currentSession()->accessToken;
    // Dropping the client and gateway and clearing the request log before building new ones over
    // the same storage acts as a restart. The restore must send no request at all.
    client.reset();
    gateway.reset();
    harness.server.http().clearRequests();

    auto restarted = harness.client();
    auto restored = gatewayOver(*restarted);
    EXPECT_TRUE(restored->hasSession());
    EXPECT_EQ(restored->userId(), userId);
    EXPECT_EQ(runSync(restored->accessToken()), token);
    EXPECT_EQ(harness.server.http().requestCount(), 0);
}

TEST_F(SupabaseAuthGatewayTest, TheAccessTokenIsRefreshedOnlyWithinTheExpiryMargin) {
    EXPECT_EQ(runSync(gateway->accessToken()), std::nullopt);
    EXPECT_EQ(harness.server.http().requestCount(), 0) << "no session, no refresh";

    login();
    const AuthSession session = *client->currentSession();
    // Pinned 31 s before expiry, the stored token comes back unchanged and /token holds only the
    // sign-in. At 29 s before, a refresh runs, so the refresh margin lies between those two
    // values.
    Clock::pin(QDateTime::fromSecsSinceEpoch(*session.expiresAt - 31, Qt::UTC));
    EXPECT_EQ(runSync(gateway->accessToken()), session.accessToken);
    EXPECT_EQ(harness.server.requestsTo(QStringLiteral("/token")).size(), 1);

    Clock::pin(QDateTime::fromSecsSinceEpoch(*session.expiresAt - 29, Qt::UTC));
    const auto fresh = runSync(gateway->accessToken());
    ASSERT_TRUE(fresh);
    EXPECT_NE(*fresh, session.accessToken);
    EXPECT_EQ(harness.server.requestsTo(QStringLiteral("/token")).size(), 2);
    // After a refresh, the session's expiresAt equals the new token's own expiry claim.
    EXPECT_EQ(jwtExpiry(*fresh), client->currentSession()->expiresAt);
}

TEST_F(SupabaseAuthGatewayTest, RefreshFailuresReadAsExpiredOrUnavailable) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        int times;
        QString message;
        int status;
        bool sessionKept;
    };
    // Unreachable or unreadable answers give kUnavailable with 503 and keep the session. Rate
    // limiting gives kSessionExpired with 401 but still keeps it. Only a refused refresh token
    // drops the session. "no answer" is scripted for two requests.
    const Case cases[] = {
        {"service error", ScriptedReply::json(Json{{"message", "boom"}}, 500), 1, kUnavailable, 503,
         true},
        {"bad gateway page", ScriptedReply::text("<html/>", 502, "text/html"), 1, kUnavailable, 503,
         true},
        {"no answer", ScriptedReply::drop(), 2, kUnavailable, 503, true},
        {"unreadable answer", ScriptedReply::text("{\"access_token\":", 200, "application/json"), 1,
         kUnavailable, 503, true},
        {"rate limited", ScriptedReply::json(Json{{"message", "slow down"}}, 429), 1,
         kSessionExpired, 401, true},
        {"refused", ScriptedReply::json(Json{{"code", "refresh_token_not_found"}}, 400), 1,
         kSessionExpired, 401, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one gateway, which signs in again only when an earlier case has ended
        // the session.
        if (!gateway->hasSession()) {
            login();
        }
        failRefresh(c.reply, c.times);
        expectFailure(gateway->refreshToken(), c.message, c.status);
        EXPECT_EQ(gateway->hasSession(), c.sessionKept);
    }
    // Without a session there is nothing to refresh.
    expectFailure(gateway->refreshToken(), kSessionExpired, 401);
}

TEST_F(SupabaseAuthGatewayTest, ASpentRefreshTokenEndsTheSession) {
    login();
    const QString spent = client->currentSession()->refreshToken;
    int falses = 0;
    QObject context;
    // Counts the false notifications, so the test can check that ending the session is announced
    // exactly once.
    gateway->sessionChanges(&context, [&](bool value) { falses += value ? 0 : 1; });

    // Another holder of the same stored session refreshes first.
    {
        // A second client over the same stored session refreshes first, which spends the refresh
        // token the gateway still holds.
        auto other = harness.client(harness.options());
        runSync(other->refreshSession());
    }
    expectFailure(gateway->refreshToken(), kSessionExpired, 401);
    EXPECT_FALSE(gateway->hasSession());
    // The spent token ends the session, sends one false notification and removes the keychain
    // entry.
    EXPECT_EQ(falses, 1);
    EXPECT_FALSE(harness.keychain->values.contains(harness.sessionKey()));

    // Reusing the spent token in adoptSession passes the server's own message through with 401,
    // not kSessionExpired.
    expectFailure(gateway->adoptSession(spent),
                  QStringLiteral("Invalid Refresh Token: Already Used"), 401);
}

TEST_F(SupabaseAuthGatewayTest, AdoptingASessionFromARefreshToken) {
    // The minted link's fragment carries a refresh token. adoptSession exchanges it for a session,
    // which shows up as a TokenRefreshed event and is written to the keychain.
    const QUrl minted = harness.server.callbackLink(kMemberEmail, kCallback, QStringLiteral("signup"));
    const QString refresh = fragmentParameters(minted).value(QStringLiteral("refresh_token"));
    StateRecorder recorder(*client);
    runSync(gateway->adoptSession(refresh));
    EXPECT_TRUE(gateway->hasSession());
    EXPECT_EQ(gateway->userId(), userId);
    EXPECT_EQ(recorder.events().last(), AuthChangeEvent::TokenRefreshed);
    EXPECT_TRUE(harness.keychain->values.contains(harness.sessionKey()));

    // The same token again has been spent by the adoption.
    auto fresh = std::make_unique<AuthClient>(harness.options(), nullptr, nullptr);
    // A separate client with no storages, so the refusal comes from the server, which already
    // counts the token as used.
    auto second = gatewayOver(*fresh);
    expectFailure(second->adoptSession(refresh),
                  QStringLiteral("Invalid Refresh Token: Already Used"), 401);
    // A malformed token gets a different server message, also with 401.
    expectFailure(second->adoptSession(QStringLiteral("curto")),
                  QStringLiteral("Refresh token is not valid"), 401);
}

TEST_F(SupabaseAuthGatewayTest, LogoutClearsTheKeychainEntry) {
    login();
    // The key follows "tolvenar." + scope + ".session" with the harness's scope.
    const QString key = QStringLiteral("tolvenar.5c0pe0f7e57.session");
    ASSERT_EQ(harness.sessionKey(), key);
    ASSERT_TRUE(harness.keychain->values.contains(key));
    std::optional<bool> last;
    QObject context;
    gateway->sessionChanges(&context, [&](bool value) { last = value; });
    // Subscribing reports the current state at once, so last is already true before any change.
    EXPECT_EQ(last, true);

    runSync(gateway->logout());
    EXPECT_FALSE(harness.keychain->values.contains(key));
    EXPECT_FALSE(gateway->hasSession());
    EXPECT_EQ(last, false);
    // Sign-out also ends the session on the server: no live session is left for the member.
    EXPECT_EQ(harness.server.liveSessionCount(kMemberEmail), 0);
}

TEST_F(SupabaseAuthGatewayTest, AFailedLogoutLeavesNoStoredSession) {
    login();
    // Two dropped /logout answers make the server unreachable. The gateway reports AuthFailure
    // Unreachable, but the local session and its keychain entry are already gone.
    harness.server.failNext(QStringLiteral("/logout"), ScriptedReply::drop(), 2);
    auto unreachable = failureOf<AuthFailure>(gateway->logout());
    ASSERT_TRUE(unreachable);
    EXPECT_EQ(unreachable->kind(), AuthFailure::Kind::Unreachable);
    EXPECT_FALSE(harness.keychain->values.contains(harness.sessionKey()));
    EXPECT_FALSE(gateway->hasSession());

    // The keychain refusing to delete is reported with its code, after the local sign-out.
    login();
    harness.keychain->failOn(
        MemorySecretStore::Operation::Remove,
        SecretStoreFailure(QStringLiteral("7"), QStringLiteral("Unknown error")));
    // The keychain's refusal comes back as SecretStoreFailure with its code, while the gateway has
    // still signed out.
    auto refused = failureOf<SecretStoreFailure>(gateway->logout());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code(), QStringLiteral("7"));
    EXPECT_FALSE(gateway->hasSession());

    // An entry owned by another program (-25244) does not fail the sign-out.
    harness.keychain->clearFailures();
    login();
    harness.keychain->failOn(MemorySecretStore::Operation::Remove,
                             SecretStoreFailure(QStringLiteral("-25244"), QString()));
    EXPECT_NO_THROW(runSync(gateway->logout()));
}

TEST_F(SupabaseAuthGatewayTest, ARecoveryLinkLeadsToANewPassword) {
    int recoveries = 0;
    QObject context;
    // The callback fires on recovery only, not when subscribing.
    gateway->passwordRecoveryChanges(&context, [&] { ++recoveries; });
    EXPECT_EQ(recoveries, 0);

    runSync(gateway->recoverPassword(QStringLiteral(" ") + kMemberEmail + QStringLiteral(" ")));
    ASSERT_EQ(harness.server.recoveryRequests().size(), 1);
    EXPECT_EQ(harness.server.recoveryRequests().first().email, kMemberEmail);
    EXPECT_EQ(harness.server.recoveryRequests().first().redirectTo, kRecoveryUrl);

    // The delivered recovery link signs the member in and fires the callback; waitUntil processes
    // events until it does.
    harness.links.deliver(harness.server.callbackLink(kMemberEmail, kRecoveryUrl, "recovery"));
    ASSERT_TRUE(waitUntil([&] { return recoveries > 0; }));
    EXPECT_EQ(recoveries, 1);
    EXPECT_TRUE(gateway->hasSession());

    runSync(gateway->updatePassword(QStringLiteral("Nova Palavra 2")));
    runSync(gateway->logout());
    // After the password update and sign-out, the old password is refused like any wrong one.
    expectFailure(gateway->login(kMemberEmail, kMemberPassword), kLoginFailed, 401);
    runSync(gateway->login(kMemberEmail, QStringLiteral("Nova Palavra 2")));
    EXPECT_EQ(recoveries, 1) << "a plain sign-in is no recovery";
}

TEST_F(SupabaseAuthGatewayTest, AnInvitationThatOpenedTheProgramAsksForAPassword) {
    const QString invited = QStringLiteral("convidada@tolvenar.test");
    harness.server.inviteUser(invited);
    const QUrl link = harness.server.callbackLink(
        invited, kCallback + QStringLiteral("?auth_action=invite"), QStringLiteral("invite"));
    // The program starts with the invitation as its initial link, and the client built over
    // `started` takes it up at start.
    FakeDeepLinks started(link);
    auto opened = harness.client(harness.options(), &started);
    // Setup mode comes from isPasswordSetupUri and is passed to the gateway along with the link as
    // its base URI.
    const bool setup = SupabaseAuthGateway::isPasswordSetupUri(started.initialLink());
    ASSERT_TRUE(setup);
    auto invitedGateway = gatewayOver(*opened, setup, link);

    int recoveries = 0;
    QObject context;
    invitedGateway->passwordRecoveryChanges(&context, [&] { ++recoveries; });
    EXPECT_EQ(recoveries, 2) << "once for the link, once for the replayed sign-in";

    runSync(invitedGateway->updatePassword(QStringLiteral("Primeira Senha")));
    // updatePassword sets the invited user's first password on the server.
    EXPECT_EQ(harness.server.user(invited)->password, QStringLiteral("Primeira Senha"));
}

TEST_F(SupabaseAuthGatewayTest, AnInvitationReachingTheRunningProgramAsksForAPassword) {
    const QString invited = QStringLiteral("convidada@tolvenar.test");
    harness.server.inviteUser(invited);
    int recoveries = 0;
    QObject context;
    gateway->passwordRecoveryChanges(&context, [&] { ++recoveries; });
    // A link reaching the running program also signs the invited user in and fires the recovery
    // callback.
    harness.links.deliver(
        harness.server.callbackLink(invited, kCallback, QStringLiteral("invite")));
    ASSERT_TRUE(waitUntil([&] { return recoveries > 0; }));
    EXPECT_EQ(gateway->userId(), harness.server.user(invited)->id);
}

TEST_F(SupabaseAuthGatewayTest, UpdatePasswordWaitsForTheLinksSession) {
    // The link arrives 150 ms after updatePassword starts. The gateway waits for the link's
    // session, within its 3 s default, before it updates.
    QTimer::singleShot(150, [&] {
        harness.links.deliver(harness.server.callbackLink(kMemberEmail, kCallback, "recovery"));
    });
    runSync(gateway->updatePassword(QStringLiteral("Depois do Link")));
    EXPECT_EQ(harness.server.user(kMemberEmail)->password, QStringLiteral("Depois do Link"));

    runSync(gateway->logout());
    // With a 150 ms wait and no link, updatePassword gives up with kInviteIncomplete and 401, well
    // under 1.5 s.
    auto impatient = gatewayOver(*client, false, {}, std::chrono::milliseconds(150));
    QElapsedTimer timer;
    timer.start();
    expectFailure(impatient->updatePassword(QStringLiteral("Nunca Chega")), kInviteIncomplete, 401);
    EXPECT_LT(timer.elapsed(), 1500);
    // Across the whole test /user is called twice, and the timed-out update sends none.
    EXPECT_TRUE(harness.server.requestsTo(QStringLiteral("/user")).size() == 2)
        << "the link's user lookup and the one update";
}

TEST_F(SupabaseAuthGatewayTest, PasswordUpdateAndResetFailuresKeepTheServicesWords) {
    login();
    // The service's English messages and statuses pass through unchanged.
    expectFailure(gateway->updatePassword(QStringLiteral("abc")),
                  QStringLiteral("Password should be at least 6 characters."), 422);
    expectFailure(gateway->updatePassword(kMemberPassword),
                  QStringLiteral("New password should be different from the old password."), 422);

    runSync(gateway->recoverPassword(kMemberEmail));
    // A second request within the service's waiting period gets 429 and the server's text.
    const ApiFailure tooSoon = apiFailure(gateway->recoverPassword(kMemberEmail));
    EXPECT_EQ(tooSoon.status(), 429);
    EXPECT_TRUE(tooSoon.message().startsWith(
        QStringLiteral("For security purposes, you can only request this after")));
    expectFailure(gateway->recoverPassword(QStringLiteral("ana@tolvenar")),
                  QStringLiteral("Unable to validate email address: invalid format"), 400);
    // With two dropped /recover answers, the gateway's own text is returned with status 400.
    harness.server.failNext(QStringLiteral("/recover"), ScriptedReply::drop(), 2);
    expectFailure(gateway->recoverPassword(QStringLiteral("b@tolvenar.test")),
                  QStringLiteral("Não foi possível contactar o serviço de autenticação."), 400);

    // Without a redirect, the /recover request carries no redirect_to parameter at all.
    auto withoutRedirect = gatewayOver(*client, false, {}, std::chrono::seconds(1), std::nullopt);
    runSync(withoutRedirect->recoverPassword(QStringLiteral("c@tolvenar.test")));
    EXPECT_FALSE(harness.server.requestsTo(QStringLiteral("/recover"))
                     .last()
                     .target.contains(QStringLiteral("redirect_to")));
    EXPECT_FALSE(harness.server.recoveryRequests().last().redirectTo);
}

TEST_F(SupabaseAuthGatewayTest, ChangePasswordChecksTheCurrentOne) {
    // Without a session, changePassword refuses with its own text and 401.
    expectFailure(gateway->changePassword(kMemberPassword, QStringLiteral("Outra Senha 1")),
                  QStringLiteral("Sessão indisponível."), 401);
    login();
    expectFailure(
        gateway->changePassword(QStringLiteral("errada"), QStringLiteral("Outra Senha 1")),
        QStringLiteral("A palavra-passe actual está incorrecta."), 401);
    expectFailure(gateway->changePassword(kMemberPassword, QStringLiteral("abc")),
                  QStringLiteral("Password should be at least 6 characters."), 422);
    runSync(gateway->changePassword(kMemberPassword, QStringLiteral("Outra Senha 1")));
    runSync(gateway->logout());
    runSync(gateway->login(kMemberEmail, QStringLiteral("Outra Senha 1")));
}

TEST_F(SupabaseAuthGatewayTest, SessionChangesCarryTheStreamsErrors) {
    std::optional<bool> last;
    QStringList errors;
    QObject context;
    // Errors from the session stream go to the second callback and leave the session in place.
    gateway->sessionChanges(
        &context, [&](bool value) { last = value; },
        [&](const Failure& failure) { errors.append(failure.message()); });
    EXPECT_EQ(last, false) << "the start without a stored session";
    login();
    EXPECT_EQ(last, true);
    harness.links.deliver(harness.server.errorLink(kCallback));
    ASSERT_TRUE(waitUntil([&] { return !errors.isEmpty(); }));
    EXPECT_EQ(errors.first(), QStringLiteral("Email link is invalid or has expired"));
    EXPECT_TRUE(gateway->hasSession());
}

// By this table, these count as setup links: a recovery or signup type beside an access_token in
// the fragment, a code in the query, an invite given as auth_action or type in the query, or a
// bare recovery type in the fragment. A query type of signup rules a link out even when its
// fragment says recovery. A code only counts in the query and an access_token only in the
// fragment. Error links and the empty URL are not setup links.
TEST(PasswordSetupUri, RecognisesRecoveryAndInvitationLinks) {
    const struct {
        const char* link;
        bool setup;
    } cases[] = {
        {"tolvenar://auth/callback#access_token=eyJ.x.y&type=recovery", true},
        {"tolvenar://auth/callback#access_token=eyJ.x.y&type=signup", true},
        {"tolvenar://auth/callback?code=7a1b", true},
        {"tolvenar://auth/callback?auth_action=invite", true},
        {"tolvenar://auth/callback?type=invite", true},
        {"tolvenar://auth/callback#type=recovery", true},
        {"tolvenar://auth/callback?type=signup#type=recovery", false},
        {"tolvenar://auth/callback?type=signup", false},
        {"tolvenar://auth/callback#type=magiclink", false},
        {"tolvenar://auth/callback?auth_action=login", false},
        {"tolvenar://auth/callback#code=7a1b", false},
        {"tolvenar://auth/callback?access_token=eyJ.x.y", false},
        {"tolvenar://auth/callback#error=access_denied&error_code=otp_expired", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SupabaseAuthGateway::isPasswordSetupUri(QUrl(QString::fromUtf8(c.link))), c.setup)
            << c.link;
    }
}

TEST_F(SupabaseAuthGatewayTest, TokensAndPasswordsNeverReachLogsPreferencesOrFailureTexts) {
    auto preferences = std::make_shared<MemoryKeyValueStore>();
    setPreferencesStore(preferences);
    CapturedLog log;
    QStringList failureTexts;
    // Collects the what() text of every std::exception, so failure texts can be searched for
    // secrets.
    auto attempt = [&](QCoro::Task<> task) {
        try {
            runSync(std::move(task));
        } catch (const std::exception& e) {
            failureTexts.append(QString::fromUtf8(e.what()));
        }
    };
    const QString newPassword = QStringLiteral("Senha Nova Secreta 9");

    attempt(gateway->login(kMemberEmail, QStringLiteral("Quase Certa")));
    login();
    attempt(gateway->refreshToken());
    failRefresh(ScriptedReply::json(Json::object(), 500));
    attempt(gateway->refreshToken());
    harness.links.deliver(harness.server.callbackLink(kMemberEmail, kCallback, "recovery"));
    harness.links.deliver(harness.server.errorLink(kCallback));
    pumpEvents(100);
    attempt(gateway->updatePassword(newPassword));
    attempt(gateway->changePassword(QStringLiteral("Errada de Novo"), kMemberPassword));
    harness.server.failNext(QStringLiteral("/logout"), ScriptedReply::drop(), 2);
    attempt(gateway->logout());
    // From here every keychain operation fails, so the next sign-in, sign-out and restart also log
    // keychain failures.
    harness.keychain->failEverything(SecretStoreFailure(QStringLiteral("7"), QStringLiteral("x")));
    login(newPassword);
    attempt(gateway->logout());
    auto restarted = harness.client();

    QStringList secrets = harness.server.issuedSecrets();
    secrets << kMemberPassword << newPassword << QStringLiteral("Quase Certa")
            << QStringLiteral("Errada de Novo");
    // These guards stop the checks below from passing with nothing to search: issued secrets,
    // failure texts and log lines must all exist.
    ASSERT_GT(harness.server.issuedSecrets().size(), 6);
    ASSERT_GE(failureTexts.size(), 4);
    ASSERT_FALSE(log.lines().isEmpty()) << "the flows above log their failures";
    EXPECT_EQ(log.linesContaining(secrets), QStringList());
    for (const QString& text : failureTexts) {
        for (const QString& secret : secrets) {
            EXPECT_FALSE(text.contains(secret)) << text.toStdString();
        }
    }
    for (const QString& value : preferences->values) {
        for (const QString& secret : secrets) {
            EXPECT_FALSE(value.contains(secret));
        }
    }
    // Beyond holding no secret, the preferences store must not have been written at all.
    EXPECT_EQ(preferences->writes, 0);
}

} // namespace
