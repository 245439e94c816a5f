/*
 * Exercises the session service end to end against a scripted SessionWorld: before each test one
 * member is added and a stack composed. Each test then reads results back through the stack, the
 * recorded auth and back-end requests, the keychain and the preferences store. changeCount counts
 * the stack's change announcements, and the tests use it to show which steps are announced and
 * which stay silent. Tests that pin the clock rely on TearDown resetting it.
 */
#include "support/session_world.h"

#include "core/domain/clock.h"
#include "session/application/account_commands.h"
#include "session/domain/user_profile.h"
#include "session/infrastructure/guest_repository.h"
#include "support/test_texts.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

// Failure texts are compared verbatim, so changing the wording of a message means changing these
// constants with it.
const QString kNoAccess = QStringLiteral("Perfil sem acesso.");
const QString kTooShort = QStringLiteral("A palavra-passe deve ter pelo menos 8 caracteres.");
const QString kExpired = QStringLiteral("Sessão expirada. Entre novamente.");
const QString kEmailRegistered = QStringLiteral(
    "Este email já possui uma conta de acesso. Entre com essa conta ou use “Esqueci a "
    "palavra-passe” para recuperar o acesso.");

// SetUp adds the member with the role written as "Gestor" and composes the stack from that world;
// TearDown resets the clock because several tests pin it, and a pinned clock would carry into the
// next test.
class SessionServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        userId = world.addMember(kMemberEmail, kMemberPassword, QStringLiteral("Gestor"));
        stack = world.compose();
    }
    void TearDown() override { Clock::reset(); }

    void login() { runSync(stack->service().login(kMemberEmail, kMemberPassword)); }
    // Asks the gateway for its current token and gives an empty string when there is none, so a
    // test can compare Authorization headers directly.
    QString accessToken(const SessionStack& of) {
        return runSync(of.service().gateway().accessToken()).value_or(QString());
    }
    // Counts only /token requests whose target carries grant_type=refresh_token, so any other
    // grant sent to /token is not counted.
    int refreshGrants() const {
        int count = 0;
        for (const RecordedRequest& request : world.auth.requestsTo(QStringLiteral("/token"))) {
            count += request.target.contains(QLatin1String("grant_type=refresh_token")) ? 1 : 0;
        }
        return count;
    }
    QString profileText(std::string_view key) const { return readText(*stack->profile(), key); }

    // Declared before stack, so the world is built first and destroyed last, outliving the stack
    // composed from it.
    SessionWorld world;
    QString userId;
    SessionStack stack;
};

TEST_F(SessionServiceTest, SignInVerifiesTheProfileAndTellsEveryListenerOnce) {
    int otherListener = 0;
    QObject::connect(stack.session.get(), &Notifier::changed, [&] { ++otherListener; });
    EXPECT_FALSE(stack.signedIn());
    EXPECT_EQ(stack->workspaceRole(), WorkspaceRole::none);

    // Blanks around the address do not stop the sign-in.
    runSync(stack->service().login(QStringLiteral("  ") + kMemberEmail + QStringLiteral(" "), kMemberPassword));
    ASSERT_TRUE(stack.signedIn());
    EXPECT_EQ(profileText("id"), userId);
    EXPECT_EQ(profileText("role"), QStringLiteral("manager")) << "\"Gestor\" in canonical form";
    EXPECT_EQ(stack->workspaceRole(), WorkspaceRole::manager);
    EXPECT_TRUE(stack->manager());
    EXPECT_FALSE(stack->analyst());
    // A signed-in member's api is the service's own, unlike a guest's, which is the guest
    // repository.
    EXPECT_EQ(&stack->api(), &stack.service().api());
    // One sign-in gives exactly one announcement, seen both by the stack's counter and by a
    // listener connected here.
    EXPECT_EQ(stack.changeCount(), 1);
    EXPECT_EQ(otherListener, 1);

    const auto me = world.backend.requestsTo("GET", QStringLiteral("/me"));
    ASSERT_EQ(me.size(), 1);
    // The profile read carries the access token the gateway now holds, and the session was stored
    // under the key the world derives.
    EXPECT_EQ(me.first().header("authorization"), "Bearer " + accessToken(stack).toUtf8());
    EXPECT_TRUE(world.keychain->values.contains(world.sessionKey()));

    // A wrong password changes nothing and says so in one text.
    const ApiFailure refused =
        apiFailureOf(stack->service().login(kMemberEmail, QStringLiteral("palavra-passe 1")));
    EXPECT_EQ(
        refused.message(),
        QStringLiteral("Não foi possível entrar. Verifique o email, a palavra-passe e a ligação."));
    EXPECT_EQ(refused.status(), 401);
}

TEST_F(SessionServiceTest, AProfileWithoutAccessIsRefusedAndSignedOutLocally) {
    struct Case {
        const char* name;
        Json answer;
    };
    // Each answer is refused with 403 and the same text: an unknown role, active given as a
    // string, an inactive profile, a missing role, a missing active flag, and a list instead of an
    // object.
    const Case cases[] = {
        {"role that is no role", Json{{"id", "u1"}, {"role", "admin"}, {"active", true}}},
        {"active as text", Json{{"id", "u1"}, {"role", "manager"}, {"active", "true"}}},
        {"inactive", Json{{"id", "u1"}, {"role", "Gestor"}, {"active", false}}},
        {"no role", Json{{"id", "u1"}, {"active", true}}},
        {"no active member", Json{{"id", "u1"}, {"role", "operador"}}},
        {"a list", Json::array({Json{{"role", "manager"}, {"active", true}}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.profiles[userId] = c.answer;
        const ApiFailure failure = apiFailureOf(stack->service().login(kMemberEmail, kMemberPassword));
        EXPECT_EQ(failure.message(), kNoAccess);
        EXPECT_EQ(failure.status(), 403);
        EXPECT_FALSE(stack.signedIn());
    }
    EXPECT_EQ(stack.changeCount(), 0) << "nobody was ever signed in";

    // A signed-in user whose profile is refused later goes back to the sign-in page.
    world.profiles[userId] = Json{{"id", ss(userId)}, {"role", "Gestor"}, {"active", true}};
    login();
    ASSERT_TRUE(stack.signedIn());
    // Deactivating the profile makes the next verify sign out, taking the count from 1 for the
    // sign-in to 2.
    world.profiles[userId]["active"] = false;
    EXPECT_EQ(apiFailureOf(stack->service().verify()).message(), kNoAccess);
    EXPECT_FALSE(stack.signedIn());
    EXPECT_EQ(stack.changeCount(), 2);

    // So does one the back end itself refuses.
    world.profiles[userId]["active"] = true;
    login();
    // Removing the profile makes the back end refuse the read with 403; the second sign-in and
    // this sign-out bring the count from 2 to 4.
    world.profiles.remove(userId);
    EXPECT_EQ(apiFailureOf(stack->service().verify()).status(), 403);
    EXPECT_FALSE(stack.signedIn());
    EXPECT_EQ(stack.changeCount(), 4);
}

TEST_F(SessionServiceTest, OnlyANewUserOrRoleIsAnnounced) {
    login();
    ASSERT_EQ(stack.changeCount(), 1);

    // A changed name is stored without an announcement; only the role change below raises the
    // count, and "Avalista de Crédito" is read as the analyst role.
    world.profiles[userId]["name"] = "Ana M. Cossa";
    runSync(stack->service().verify());
    EXPECT_EQ(stack.changeCount(), 1) << "a new name is kept silently";
    EXPECT_EQ(UserProfile(*stack->profile()).name(), QStringLiteral("Ana M. Cossa"));

    world.profiles[userId]["role"] = "Avalista de Crédito";
    runSync(stack->service().verify());
    EXPECT_EQ(stack.changeCount(), 2);
    EXPECT_EQ(profileText("role"), QStringLiteral("analyst"));
    EXPECT_TRUE(stack->analyst());
    EXPECT_FALSE(stack->manager());
}

TEST_F(SessionServiceTest, AnExpiringTokenIsRefreshedBeforeTheRequestAndAfterA401) {
    login();
    const QString first = accessToken(stack);
    // The token's own expiry claim is the reference for pinning the clock below.
    const qint64 expiresAt = *jwtExpiry(first);

    // Within the expiry margin the token is renewed before "/me" is asked.
    Clock::pin(QDateTime::fromSecsSinceEpoch(expiresAt - 29, Qt::UTC));
    // At 29 seconds before expiry the token already counts as expiring, so one refresh grant is
    // sent before /me and the read carries the new token.
    runSync(stack->service().verify());
    EXPECT_EQ(refreshGrants(), 1);
    const QByteArray second =
        world.backend.requestsTo("GET", QStringLiteral("/me")).last().header("authorization");
    EXPECT_NE(second, "Bearer " + first.toUtf8());
    EXPECT_EQ(second, "Bearer " + accessToken(stack).toUtf8());

    // A 401 from the back end refreshes once and repeats the read with the new token.
    Clock::reset();
    world.backend.queue("GET", QStringLiteral("/me"),
                        ScriptedReply::json(Json{{"message", "jwt expired"}}, 401));
    runSync(stack->service().verify());
    EXPECT_EQ(refreshGrants(), 2);
    // The four /me reads are the sign-in's, the one after the early refresh, the refused one and
    // its repeat; only the last two are compared, and neither refresh is announced.
    const auto me = world.backend.requestsTo("GET", QStringLiteral("/me"));
    ASSERT_EQ(me.size(), 4);
    EXPECT_NE(me.at(2).header("authorization"), me.at(3).header("authorization"));
    EXPECT_TRUE(stack.signedIn());
    EXPECT_EQ(stack.changeCount(), 1);
}

TEST_F(SessionServiceTest, ARefreshTokenAlreadyUsedElsewhereReturnsToSignIn) {
    login();
    // The same stored session in a second program, which refreshes it first.
    SessionStack other = world.compose();
    ASSERT_TRUE(other.signedIn());
    // Pinned 10 seconds past expiry, so the second stack's verify must refresh, spending the
    // refresh token both stacks hold.
    Clock::pin(QDateTime::fromSecsSinceEpoch(*jwtExpiry(accessToken(stack)) + 10, Qt::UTC));
    runSync(other->service().verify());
    ASSERT_EQ(refreshGrants(), 1);

    // The first stack now refreshes with a token already spent: it reports an expired session,
    // drops the gateway session and the keychain entry, and announces the sign-out.
    const ApiFailure failure = apiFailureOf(stack->service().verify());
    EXPECT_EQ(failure.message(), kExpired);
    EXPECT_EQ(failure.status(), 401);
    EXPECT_FALSE(stack.signedIn());
    EXPECT_FALSE(stack.service().gateway().hasSession());
    EXPECT_EQ(stack.changeCount(), 2);
    EXPECT_FALSE(world.keychain->values.contains(world.sessionKey()));
}

TEST_F(SessionServiceTest, SignOutClearsTheKeychainEntry) {
    login();
    const QString key = world.sessionKey();
    // The keychain key is a fixed prefix, 64 lowercase hex digits and a .session suffix, so it
    // holds no address or token.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^tolvenar\\.[0-9a-f]{64}\\.session$"))
                    .match(key)
                    .hasMatch());
    ASSERT_TRUE(world.keychain->values.contains(key));

    runSync(stack->service().logout());
    EXPECT_FALSE(world.keychain->values.contains(key));
    EXPECT_FALSE(stack.signedIn());
    EXPECT_EQ(stack.changeCount(), 2) << "one change for the sign-in, one for the sign-out";
    EXPECT_EQ(world.auth.requestsTo(QStringLiteral("/logout")).size(), 1);
    // The auth service keeps no live session for the member, and a stack composed afterwards finds
    // nothing to restore.
    EXPECT_EQ(world.auth.liveSessionCount(kMemberEmail), 0);

    SessionStack restarted = world.compose();
    EXPECT_FALSE(restarted.signedIn());
}

TEST_F(SessionServiceTest, SignOutWithoutTheServiceStillSignsOutAndReports) {
    login();
    // Both of the next two /logout requests are dropped, so no answer ever arrives.
    world.auth.failNext(QStringLiteral("/logout"), ScriptedReply::drop(), 2);
    const ApiFailure failure = apiFailureOf(stack->service().logout());
    EXPECT_EQ(failure.message(),
              QStringLiteral("Não foi possível contactar o serviço de autenticação."));
    // Status 0 marks a failure with no HTTP answer; the local sign-out still happens and the
    // keychain entry is gone.
    EXPECT_EQ(failure.status(), 0);
    EXPECT_FALSE(stack.signedIn());
    EXPECT_EQ(stack.changeCount(), 2);
    EXPECT_FALSE(world.keychain->values.contains(world.sessionKey()));
}

TEST_F(SessionServiceTest, AGuestLooksAroundWithoutAnAccount) {
    // Taken before entering guest mode, to show later that the guest never writes the keychain.
    const int keychainWrites = world.keychain->writes;
    stack->service().enterGuest();
    EXPECT_EQ(stack.changeCount(), 1);
    ASSERT_TRUE(stack.signedIn());
    EXPECT_EQ(*stack->profile(), guestProfile());
    EXPECT_TRUE(UserProfile(*stack->profile()).isGuest());
    EXPECT_EQ(&stack->api(), &guestRepository());
    EXPECT_EQ(stack->workspaceRole(), WorkspaceRole::operator_);
    EXPECT_FALSE(stack->manager());

    runSync(stack->service().verify());
    // A guest's reads get empty answers and its writes a 403, and none of them reaches the back
    // end.
    EXPECT_EQ(runSync(stack->api().get(QStringLiteral("/loans?limit=100"))), Json::array());
    const ApiFailure refused = apiFailureOf(
        stack->api().write(QStringLiteral("POST"), QStringLiteral("/clients"), Json::object()));
    EXPECT_EQ(refused.status(), 403);
    EXPECT_EQ(world.backend.requests().size(), 0) << "a guest never reaches the back end";

    runSync(stack->service().logout());
    EXPECT_FALSE(stack.signedIn());
    EXPECT_EQ(stack.changeCount(), 2);
    // Leaving guest mode sends no logout request, as there is no account to sign out.
    EXPECT_TRUE(world.auth.requestsTo(QStringLiteral("/logout")).isEmpty());

    stack->service().enterGuest();
    EXPECT_EQ(world.keychain->writes, keychainWrites);
    // Neither the keychain nor the preferences are written in guest mode.
    EXPECT_EQ(world.preferences->writes, 0);
    SessionStack restarted = world.compose();
    EXPECT_FALSE(restarted.signedIn()) << "guest mode is not kept across a restart";
}

TEST_F(SessionServiceTest, AGuestsOwnDetailsStayInTheRunningSessionOnly) {
    // Without a guest profile nothing changes.
    stack->service().updateGuestProfile(QStringLiteral("X"), QStringLiteral("x@y.z"), QString());
    EXPECT_FALSE(stack.signedIn());
    EXPECT_EQ(stack.changeCount(), 0);

    // After entering guest mode the update is applied and announced: one change for entering, one
    // for the new details.
    stack->service().enterGuest();
    stack->service().updateGuestProfile(QStringLiteral("Rosa Tembe"),
                                        QStringLiteral("rosa@exemplo.mz"),
                                        QStringLiteral("+258 84 000 0000"));
    EXPECT_EQ(stack.changeCount(), 2);
    ASSERT_TRUE(stack.signedIn());
    const Json& profile = *stack->profile();
    EXPECT_EQ(profile["name"], "Rosa Tembe");
    EXPECT_EQ(profile["email"], "rosa@exemplo.mz");
    EXPECT_EQ(profile["phone"], "+258 84 000 0000");
    EXPECT_TRUE(UserProfile(profile).isGuest());
    EXPECT_EQ(stack->workspaceRole(), WorkspaceRole::operator_);
    // The details live only in the running profile: no back-end request and no preference write.
    EXPECT_EQ(world.backend.requests().size(), 0);
    EXPECT_EQ(world.preferences->writes, 0);
}

TEST_F(SessionServiceTest, RegisteringAFirstOrganisationSignsTheManagerIn) {
    // Name, address and organisation are given with blanks around them to show they are trimmed,
    // while the password is sent as typed.
    runSync(stack->service().register_(
        QStringLiteral(" Beatriz Langa "), QStringLiteral(" bia@micro.test "),
        QStringLiteral(" Senha Forte 1"), QStringLiteral("  Micro Crédito Langa ")));
    const auto sent = world.backend.requestsTo("POST", QStringLiteral("/organizations/register"));
    ASSERT_EQ(sent.size(), 1);
    const RecordedRequest& request = sent.first();
    // The registration goes without any authorization, idempotency-key or x-request-id header,
    // only a JSON body.
    EXPECT_TRUE(request.header("authorization").isEmpty());
    EXPECT_TRUE(request.header("idempotency-key").isEmpty());
    EXPECT_TRUE(request.header("x-request-id").isEmpty());
    EXPECT_EQ(request.header("content-type"), "application/json");

    const Json body = request.json();
    QStringList members;
    // Member names are collected in the order the body yields them and compared as a list, so
    // their order matters.
    for (const auto& [name, value] : body.items()) {
        members.append(qs(name));
    }
    EXPECT_EQ(members, QStringList({"managerName", "managerEmail", "organizationName", "slug",
                                    "password", "clientOperationId"}));
    EXPECT_EQ(readText(body, "managerName"), QStringLiteral("Beatriz Langa"));
    EXPECT_EQ(readText(body, "managerEmail"), QStringLiteral("bia@micro.test"));
    EXPECT_EQ(readText(body, "organizationName"), QStringLiteral("Micro Crédito Langa"));
    EXPECT_EQ(readText(body, "password"), QStringLiteral(" Senha Forte 1")) << "as typed";
    const QString operationId = readText(body, "clientOperationId");
    // The operation id has a zeroed first part and a fixed version and variant; only its last
    // twelve hex digits vary.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^00000000-0000-4000-8000-[0-9a-f]{12}$"))
                    .match(operationId)
                    .hasMatch())
        << operationId.toStdString();
    // The slug is "org-" and the last 16 hex digits of the id without dashes:
    // 00000000-0000-4000-8000-0123456789ab gives 32 digits, and the slug ends in 80000123456789ab.
    EXPECT_EQ(readText(body, "slug"),
              QStringLiteral("org-") + QString(operationId).remove(QLatin1Char('-')).right(16));

    ASSERT_TRUE(stack.signedIn());
    EXPECT_EQ(profileText("role"), QStringLiteral("manager"));
    EXPECT_EQ(UserProfile(*stack->profile()).organizationId(), kOrganizationId);
    EXPECT_EQ(stack.changeCount(), 1);
    // A successful registration clears the pending operation id, so the next one starts a new
    // operation.
    EXPECT_FALSE(stack.service().registrationOperationId());
    EXPECT_TRUE(world.keychain->values.contains(world.sessionKey()));
}

TEST_F(SessionServiceTest, ARepeatedRegistrationSendsTheSameOperation) {
    // Everything happens in the same instant: only the counter tells the ids apart.
    Clock::pin(QDateTime(QDate(2026, 3, 2), QTime(9, 15), Qt::UTC));
    const QString invalidAnswer = QStringLiteral("Resposta inválida do onboarding.");
    const QString noSession = QStringLiteral("Sessão de acesso não devolvida.");
    struct Case {
        const char* name;
        ScriptedReply reply;
        QString message;
        int status;
    };
    // Only the 409 whose message says the address is taken is replaced by the local text; other
    // back-end messages are shown as sent, and a 201 without a usable session fails with status 0.
    const Case cases[] = {
        {"service down", ScriptedReply::json(Json{{"message", "Serviço em manutenção."}}, 503),
         QStringLiteral("Serviço em manutenção."), 503},
        {"e-mail taken", ScriptedReply::json(Json{{"message", "Email address is taken"}}, 409),
         kEmailRegistered, 409},
        {"other conflict", ScriptedReply::json(Json{{"message", "Organização já existe."}}, 409),
         QStringLiteral("Organização já existe."), 409},
        {"no session", ScriptedReply::json(Json{{"organization", {{"id", "o1"}}}}, 201),
         invalidAnswer, 0},
        {"session without token", ScriptedReply::json(Json{{"session", Json::object()}}, 201),
         noSession, 0},
        {"empty token", ScriptedReply::json(Json{{"session", {{"refresh_token", ""}}}}, 201),
         noSession, 0},
    };
    const auto attempt = [&] {
        return stack->service().register_(QStringLiteral("Beatriz"),
                                          QStringLiteral("bia@micro.test"),
                                          QStringLiteral("Senha Forte 1"), QStringLiteral("Micro"));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The attempt after the loop has no queued reply and succeeds.
        world.backend.queue("POST", QStringLiteral("/organizations/register"), c.reply);
        const ApiFailure failure = apiFailureOf(attempt());
        EXPECT_EQ(failure.message(), c.message);
        EXPECT_EQ(failure.status(), c.status);
        EXPECT_FALSE(stack.signedIn());
    }
    runSync(attempt());
    EXPECT_TRUE(stack.signedIn());

    const auto sent = world.backend.requestsTo("POST", QStringLiteral("/organizations/register"));
    // Seven requests, six refused and one accepted, all carry the first attempt's id and slug.
    ASSERT_EQ(sent.size(), 7);
    const QString firstId = readText(sent.first().json(), "clientOperationId");
    for (const RecordedRequest& request : sent) {
        EXPECT_EQ(readText(request.json(), "clientOperationId"), firstId);
        EXPECT_EQ(readText(request.json(), "slug"), readText(sent.first().json(), "slug"));
    }

    // The next registration is a new operation, even within the same microsecond; an address
    // that already has an account is told so.
    runSync(stack->service().logout());
    const ApiFailure taken = apiFailureOf(stack->service().register_(
        QStringLiteral("Ana"), kMemberEmail, kMemberPassword, QStringLiteral("Outra")));
    EXPECT_EQ(taken.message(), kEmailRegistered);
    // The refused attempt after sign-out has a new id and keeps it pending as the registration
    // operation.
    const QString nextId = readText(
        world.backend.requestsTo("POST", QStringLiteral("/organizations/register")).last().json(),
        "clientOperationId");
    EXPECT_NE(nextId, firstId);
    EXPECT_EQ(stack.service().registrationOperationId(), nextId);
}

TEST_F(SessionServiceTest, ThePasswordResetNeedsAPlausibleAddress) {
    // Each address is refused locally with status 0: no dot after the at sign, a blank, no local
    // part, a domain ending in a dot, empty input, a doubled at sign, a blank in the domain.
    for (const char* address : {"ana@tolvenar", "ana tolvenar@x.co", "@tolvenar.test", "ana@x.", "",
                                "ana@@x.co", "ana@tolvenar .test"}) {
        SCOPED_TRACE(address);
        const ApiFailure failure =
            apiFailureOf(stack->service().recoverPassword(QString::fromUtf8(address)));
        EXPECT_EQ(failure.message(), QStringLiteral("Indique um email profissional válido."));
        EXPECT_EQ(failure.status(), 0);
    }
    EXPECT_TRUE(world.auth.recoveryRequests().isEmpty());

    // Blanks and a tab around the address are trimmed before the single recovery request, which
    // asks to come back to the recovery redirect.
    runSync(stack->service().recoverPassword(QStringLiteral("  ") + kMemberEmail + QStringLiteral("\t")));
    ASSERT_EQ(world.auth.recoveryRequests().size(), 1);
    EXPECT_EQ(world.auth.recoveryRequests().first().email, kMemberEmail);
    EXPECT_EQ(world.auth.recoveryRequests().first().redirectTo, kRecoveryRedirect);
}

TEST_F(SessionServiceTest, NewPasswordsNeedEightCharactersAfterTrimming) {
    const auto expectTooShort = [](QCoro::Task<> task) {
        const ApiFailure failure = apiFailureOf(std::move(task));
        EXPECT_EQ(failure.message(), kTooShort);
        EXPECT_EQ(failure.status(), 0);
    };
    // Both passwords trim to seven characters, one short of the eight needed, and neither reaches
    // /user; the length is checked even before any sign-in.
    expectTooShort(stack->service().updatePassword(QStringLiteral("1234567 ")));
    expectTooShort(stack->service().changePassword(kMemberPassword, QStringLiteral("  abcdefg  ")));
    EXPECT_TRUE(world.auth.requestsTo(QStringLiteral("/user")).isEmpty());

    login();
    const ApiFailure wrong = apiFailureOf(
        stack->service().changePassword(QStringLiteral("errada"), QStringLiteral("Nova Senha 9")));
    EXPECT_EQ(wrong.message(), QStringLiteral("A palavra-passe actual está incorrecta."));
    EXPECT_EQ(wrong.status(), 401);

    // Blanks only do not count towards the length: the password is set as typed, so the same
    // text signs in afterwards.
    const QString blanks = QStringLiteral("  Nova Senha 9  ");
    runSync(stack->service().changePassword(kMemberPassword, blanks));
    EXPECT_EQ(world.auth.user(kMemberEmail)->password, blanks);
    EXPECT_TRUE(stack.signedIn());
    EXPECT_EQ(stack.changeCount(), 1);
    runSync(stack->service().logout());
    // The trimmed form of the new password is refused, which shows the blanks were kept.
    EXPECT_THROW(runSync(stack->service().login(kMemberEmail, QStringLiteral("Nova Senha 9"))),
                 ApiFailure);
    runSync(stack->service().login(kMemberEmail, blanks));
    EXPECT_TRUE(stack.signedIn());
}

TEST_F(SessionServiceTest, ARecoveryLinkAsksForANewPasswordThenForASignIn) {
    login();
    // A recovery link that arrives while signed in ends the running session: the sign-out is the
    // second announcement.
    stack.links->deliver(world.auth.callbackLink(kMemberEmail, kRecoveryRedirect, "recovery"));
    ASSERT_TRUE(waitUntil([&] { return stack->service().passwordRecoveryPending(); }));
    EXPECT_FALSE(stack.signedIn());
    EXPECT_EQ(stack.changeCount(), 2);

    runSync(stack->service().updatePassword(QStringLiteral(" Nova Palavra 22 ")));
    // The new password is kept as typed, blanks included.
    EXPECT_EQ(world.auth.user(kMemberEmail)->password, QStringLiteral(" Nova Palavra 22 "));
    const auto activations =
        world.backend.requestsTo("POST", QStringLiteral("/organizations/members/activate"));
    ASSERT_EQ(activations.size(), 1);
    // Activation carries the recovery session's access token in its body instead of a header, and
    // the test confirms that token is one the auth service issued.
    EXPECT_TRUE(activations.first().header("authorization").isEmpty());
    EXPECT_TRUE(activations.first().header("idempotency-key").isEmpty());
    EXPECT_TRUE(
        world.auth.issuedSecrets().contains(readText(activations.first().json(), "accessToken")));
    // Once the new password is set, the recovery session is dropped from memory, the gateway and
    // the keychain, so the member must sign in; clearing the recovery state is the third
    // announcement.
    EXPECT_FALSE(stack->service().passwordRecoveryPending());
    EXPECT_FALSE(stack.signedIn());
    EXPECT_FALSE(stack.service().gateway().hasSession());
    EXPECT_FALSE(world.keychain->values.contains(world.sessionKey()));
    EXPECT_EQ(stack.changeCount(), 3);

    runSync(stack->service().login(kMemberEmail, QStringLiteral(" Nova Palavra 22 ")));
    EXPECT_TRUE(stack.signedIn());
    EXPECT_FALSE(stack->service().passwordRecoveryPending());
    EXPECT_EQ(stack.changeCount(), 4);
}

TEST_F(SessionServiceTest, AnInvitationThatOpensTheProgramLeadsToThePasswordPageAndIn) {
    const QString invited = QStringLiteral("convidada@tolvenar.test");
    world.inviteMember(invited, QStringLiteral("operador"));
    const QUrl link = world.auth.callbackLink(
        invited, kCallback + QStringLiteral("?auth_action=invite"), QStringLiteral("invite"));
    // A stack composed with the link handles it at start-up instead of verifying a stored session.
    SessionStack opened = world.compose(link);
    EXPECT_TRUE(opened->service().passwordRecoveryPending());
    EXPECT_FALSE(opened.signedIn());
    EXPECT_EQ(world.backend.count("GET", QStringLiteral("/me")), 0)
        << "no stored session is verified while a link is handled";

    // A profile that is not active yet cannot enter before the invitation is accepted.
    EXPECT_EQ(apiFailureOf(opened->service().verify()).message(), kNoAccess);
    EXPECT_TRUE(opened->service().passwordRecoveryPending());

    runSync(opened->service().updatePassword(QStringLiteral("Primeira Senha 1")));
    EXPECT_FALSE(opened->service().passwordRecoveryPending());
    // Setting the password clears the pending state and is announced once, without signing in.
    EXPECT_EQ(opened.changeCount(), 1);

    // The password sign-in that follows opens the workspace, not the password page again.
    runSync(opened->service().login(invited, QStringLiteral("Primeira Senha 1")));
    EXPECT_FALSE(opened->service().passwordRecoveryPending());
    ASSERT_TRUE(opened.signedIn());
    // The invitation's "operador" role becomes the operator role.
    EXPECT_EQ(opened->workspaceRole(), WorkspaceRole::operator_);
    EXPECT_EQ(opened.changeCount(), 2);
}

TEST_F(SessionServiceTest, AnInvitationWithoutItsSessionIsReported) {
    const QString invited = QStringLiteral("convidada@tolvenar.test");
    world.inviteMember(invited);
    // The link has expired: the program opens on the password page, but no session arrives.
    SessionStack opened = world.compose(world.auth.errorLink(kCallback + "?auth_action=invite"));
    EXPECT_TRUE(opened->service().passwordRecoveryPending());
    const ApiFailure failure =
        apiFailureOf(opened->service().updatePassword(QStringLiteral("Primeira Senha 1")));
    EXPECT_EQ(failure.message(),
              QStringLiteral("A sessão do convite não foi concluída. Abra um convite novo e tente "
                             "novamente."));
    // Without a session the password is not set, the password page stays and no activation is
    // sent.
    EXPECT_EQ(failure.status(), 401);
    EXPECT_TRUE(opened->service().passwordRecoveryPending());
    EXPECT_TRUE(world.backend.requestsTo("POST", QStringLiteral("/organizations/members/activate"))
                    .isEmpty());
}

TEST_F(SessionServiceTest, AccountCommandsWriteTheOwnProfile) {
    login();
    world.backend.answer("PATCH", QStringLiteral("/me"),
                         ScriptedReply::json(Json{{"id", ss(userId)}, {"name", "Ana Nova"}}));
    // AccountCommands writes through the signed-in api, so the patch carries the member's bearer
    // token along with an idempotency key.
    AccountCommands commands(stack->api());
    const Json reply = runSync(commands.updateProfile(Json{{"name", "Ana Nova"}}));
    EXPECT_EQ(readText(reply, "name"), QStringLiteral("Ana Nova"));
    const auto sent = world.backend.requestsTo("PATCH", QStringLiteral("/me"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().json(), (Json{{"name", "Ana Nova"}}));
    EXPECT_FALSE(sent.first().header("idempotency-key").isEmpty());
    EXPECT_EQ(sent.first().header("authorization"), "Bearer " + accessToken(stack).toUtf8());
}

TEST_F(SessionServiceTest, ADisposedSessionTellsNobody) {
    login();
    int late = 0;
    QObject::connect(stack.session.get(), &Notifier::changed, [&] { ++late; });
    // After dispose, entering guest mode and a recovery link announce nothing to the counter or to
    // a listener connected late; the count stays at the sign-in's 1.
    stack->dispose();
    stack->service().enterGuest();
    stack.links->deliver(world.auth.callbackLink(kMemberEmail, kRecoveryRedirect, "recovery"));
    pumpEvents(100);
    EXPECT_EQ(late, 0);
    EXPECT_EQ(stack.changeCount(), 1);
}

} // namespace
