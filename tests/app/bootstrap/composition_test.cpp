/*
 * Tests how a session stack is composed at start: an unusable configuration is refused before the
 * keychain is read, and a stored session is restored and checked against "/me". An expired session
 * is refreshed, the device copy of the profile stands in when the back end can't be reached, and a
 * refused or unreadable session is dropped. A recovery link skips the restore, the session owns
 * its auth client, and a failing keychain still allows sign-in for one run. Each test starts with
 * one member added in SetUp, and TearDown unpins the global clock.
 */
#include "app/bootstrap/composition.h"

#include "core/domain/clock.h"
#include "session/infrastructure/device_secret_store.h"
#include "support/captured_log.h"
#include "support/session_world.h"
#include "support/test_texts.h"

#include <gtest/gtest.h>

#include <QUuid>

namespace {

class CompositionTest : public ::testing::Test {
protected:
    // The member's id is kept to match it against the restored profile.
    void SetUp() override { userId = world.addMember(kMemberEmail, kMemberPassword); }
    // A pin left behind would shift the expiry checks of later tests.
    void TearDown() override { Clock::reset(); }

    // Signs in on a first run of the program and ends it, leaving the stored session behind.
    void signInAndQuit() {
        // This stack goes out of scope when the function returns, which stands for quitting; what
        // it wrote to the keychain and preferences stays in the world.
        SessionStack first = world.compose();
        runSync(first->service().login(kMemberEmail, kMemberPassword));
        ASSERT_TRUE(first.signedIn());
        // The device copy of "/me" is written once the reply has been handed back.
        ASSERT_TRUE(waitUntil([&] { return world.preferences->writes > 0; }));
    }
    // Counts the requests the fake auth service got at `path`, such as token grants at "/token".
    int requestsTo(const QString& path) const { return int(world.auth.requestsTo(path).size()); }

    SessionWorld world;
    QString userId;
};

TEST_F(CompositionTest, ConnectRefusesAnUnusableConfigurationBeforeTouchingAnything) {
    // The world's default setup is refused with a StateError, and zero keychain reads show that
    // the check comes first.
    SessionSetup setup = world.setup(nullptr);
    try {
        runSync(connectSession(setup));
        ADD_FAILURE() << "an http address was accepted";
    } catch (const StateError& failure) {
        EXPECT_EQ(failure.message(),
                  QStringLiteral("Configure API_BASE_URL com uma URL HTTPS válida."));
    }
    EXPECT_EQ(world.keychain->reads, 0);

    // A usable configuration with nothing stored builds the stack without a single request.
    setup.config =
        AppConfig{QStringLiteral("https://127.0.0.1:9/v1"), QStringLiteral("https://127.0.0.1:9"),
                  QStringLiteral("sb_publishable_composition0000000000"), QString()};
    auto session = runSync(connectSession(setup));
    ASSERT_TRUE(session);
    EXPECT_FALSE(session->profile());
    EXPECT_FALSE(session->service().passwordRecoveryPending());
    // The session and its service share one API object.
    EXPECT_EQ(&session->api(), &session->service().api());
    EXPECT_GT(world.keychain->reads, 0) << "the stored session was looked for";
    EXPECT_TRUE(world.keychain->values.isEmpty());
}

TEST_F(CompositionTest, ARestartRestoresAndVerifiesTheStoredSession) {
    signInAndQuit();
    // The grant count is the baseline; clearing the request log makes the single "/me" below the
    // restart's own.
    const int grants = requestsTo(QStringLiteral("/token"));
    world.backend.clearRequests();

    SessionStack restarted = world.compose();
    ASSERT_TRUE(restarted.signedIn());
    EXPECT_EQ(readText(*restarted->profile(), "id"), userId);
    EXPECT_EQ(restarted.changeCount(), 0) << "restored before anyone listened";
    EXPECT_EQ(requestsTo(QStringLiteral("/token")), grants) << "a valid session is not refreshed";
    const auto me = world.backend.requestsTo("GET", QStringLiteral("/me"));
    ASSERT_EQ(me.size(), 1);
    // That "/me" carried the restored access token as its bearer header.
    EXPECT_EQ(
        me.first().header("authorization"),
        "Bearer " +
            runSync(restarted.service().gateway().accessToken()).value_or(QString()).toUtf8());
}

TEST_F(CompositionTest, AStoredSessionThatExpiredIsRefreshedOnRestart) {
    signInAndQuit();
    const QString stored = world.keychain->values.value(world.sessionKey());
    const auto session = AuthSession::fromText(stored);
    ASSERT_TRUE(session);
    // Pinning the clock 60 s past the stored expiry makes the session expired at restart: one more
    // grant follows, and the keychain then holds a new session text.
    Clock::pin(QDateTime::fromSecsSinceEpoch(*session->expiresAt + 60, Qt::UTC));
    const int grants = requestsTo(QStringLiteral("/token"));

    SessionStack restarted = world.compose();
    EXPECT_TRUE(restarted.signedIn());
    EXPECT_EQ(requestsTo(QStringLiteral("/token")), grants + 1);
    EXPECT_NE(world.keychain->values.value(world.sessionKey()), stored);
}

TEST_F(CompositionTest, ARestartWithoutTheBackEndUsesTheDeviceCopyOfTheProfile) {
    signInAndQuit();
    // With "/me" dropped, the profile comes from the copy written during the first run, as the
    // role shows.
    world.backend.answer("GET", QStringLiteral("/me"), ScriptedReply::drop());
    SessionStack restarted = world.compose();
    ASSERT_TRUE(restarted.signedIn());
    EXPECT_EQ(readText(*restarted->profile(), "role"), QStringLiteral("manager"));
    EXPECT_GE(world.backend.count("GET", QStringLiteral("/me")), 1);
}

TEST_F(CompositionTest, ARestartWhoseProfileIsRefusedShowsTheSignIn) {
    signInAndQuit();
    // The back end now reports the member inactive, so the restored session is turned away and no
    // recovery is pending.
    world.profiles[userId]["active"] = false;
    SessionStack restarted = world.compose();
    EXPECT_FALSE(restarted.signedIn());
    EXPECT_FALSE(restarted->service().passwordRecoveryPending());

    // An unreadable stored session is not a failure either.
    world.keychain->values.insert(world.sessionKey(), QStringLiteral("{\"access_token\":"));
    // The truncated JSON cannot be parsed; the stack starts signed out and removes the entry.
    SessionStack again = world.compose();
    EXPECT_FALSE(again.signedIn());
    EXPECT_FALSE(world.keychain->values.contains(world.sessionKey()));
}

TEST_F(CompositionTest, APasswordSetupLinkSkipsTheRestore) {
    signInAndQuit();
    world.backend.clearRequests();
    // A recovery callback link at launch: the stack keeps the link's session for a password setup,
    // sends no "/me" and is not signed in.
    SessionStack opened =
        world.compose(world.auth.callbackLink(kMemberEmail, kRecoveryRedirect, "recovery"));
    EXPECT_TRUE(opened->service().passwordRecoveryPending());
    EXPECT_FALSE(opened.signedIn());
    EXPECT_EQ(world.backend.count("GET", QStringLiteral("/me")), 0);
    EXPECT_TRUE(opened.service().gateway().hasSession()) << "the link's session";
}

TEST_F(CompositionTest, TheSessionOwnsTheWholeStack) {
    auto stack = world.compose();
    // A QPointer clears itself when its object is destroyed, so it proves the client dies with the
    // session.
    QPointer<AuthClient> client = stack.session->findChild<AuthClient*>();
    ASSERT_TRUE(client);
    runSync(stack->service().login(kMemberEmail, kMemberPassword));
    stack.session.reset();
    EXPECT_FALSE(client) << "the authentication client goes with its session";
    pumpEvents(20);
}

// With a keychain that refuses everything, signing in works for this run only: the failure to
// keep the session is logged once, signing out reports it, and nothing takes its place in the
// preferences store. With one that answers, the session survives the restart as usual.
void expectSignInWithKeychain(SessionWorld& world, SecretStore& keychain, bool keychainAnswers) {
    // Log capture starts here, so the warning count covers only this sign-in and restart.
    CapturedLog log;
    SessionStack stack = world.compose();
    EXPECT_FALSE(stack.signedIn());
    // The 20 s waits allow for a real system keychain, which may be slow to answer.
    runSync(stack->service().login(kMemberEmail, kMemberPassword), std::chrono::seconds(20));
    ASSERT_TRUE(stack.signedIn());
    runSync(stack->service().verify(), std::chrono::seconds(20));
    const QString token = runSync(stack.service().gateway().accessToken()).value_or(QString());
    ASSERT_FALSE(token.isEmpty());
    pumpEvents(20);

    // A second stack over the same world stands for a restart; it signs in only if the keychain
    // kept the session.
    SessionStack restarted = world.compose();
    EXPECT_EQ(restarted.signedIn(), keychainAnswers);
    if (keychainAnswers) {
        // With a working keychain, signing out deletes the stored session.
        runSync(stack->service().logout(), std::chrono::seconds(20));
        EXPECT_EQ(runSync(keychain.read(world.sessionKey())), std::nullopt);
    } else {
        const QStringList warnings =
            log.linesContaining({QStringLiteral("not kept across restarts")});
        ASSERT_EQ(warnings.size(), 1) << log.text().toStdString();
        // The warning names the keychain's failure code.
        EXPECT_TRUE(warnings.first().contains(QStringLiteral("código")));
        try {
            runSync(stack->service().logout(), std::chrono::seconds(20));
            ADD_FAILURE() << "signing out vouched for a keychain it cannot reach";
        } catch (const SecretStoreFailure& failure) {
            // Signing out cannot confirm the removal from an unreachable keychain, so it throws
            // with the keychain's message.
            EXPECT_TRUE(failure.message().startsWith(
                QStringLiteral("Não foi possível aceder ao porta-chaves do sistema (código ")));
            EXPECT_EQ(failure.status(), 0);
        }
    }
    // Whichever branch ran, the stack ends signed out with no session in its gateway.
    EXPECT_FALSE(stack.signedIn());
    EXPECT_FALSE(stack.service().gateway().hasSession());
    // Nothing in the preferences stands in for the keychain: no value holds the token or the
    // password.
    for (const QString& value : std::as_const(world.preferences->values)) {
        EXPECT_FALSE(value.contains(token));
        EXPECT_FALSE(value.contains(kMemberPassword));
    }
    // No log line may hold a secret the fake auth service issued, nor the password.
    EXPECT_EQ(log.linesContaining(QStringList(world.auth.issuedSecrets()) << kMemberPassword),
              QStringList());
}

TEST_F(CompositionTest, SignInWorksWhenTheKeychainRefusesEverything) {
    world.keychain->failEverything(
        SecretStoreFailure(QStringLiteral("7"), QStringLiteral("Unknown error")));
    expectSignInWithKeychain(world, *world.keychain, false);
    EXPECT_TRUE(world.keychain->values.isEmpty());
}

TEST_F(CompositionTest, SignInWorksOverTheSystemKeychainOfThisMachine) {
    // A service name of its own, so a machine with a real keychain keeps no trace of the test.
    auto keychain = std::make_shared<DeviceSecretStore>(
        QStringLiteral("TolvenarTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    bool answers = true;
    // A probe write and removal decide which outcome to expect, so a machine without a reachable
    // keychain checks the refusing branch instead of failing.
    try {
        runSync(keychain->write(QStringLiteral("probe"), QStringLiteral("1")),
                std::chrono::seconds(20));
        runSync(keychain->remove(QStringLiteral("probe")), std::chrono::seconds(20));
    } catch (const SecretStoreFailure&) {
        answers = false;
    }
    world.systemKeychain = keychain;
    expectSignInWithKeychain(world, *keychain, answers);
}

} // namespace
