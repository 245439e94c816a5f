/*
 * Drives sign-in, verification with token refresh, password change, recovery links, registration,
 * sign-out, an invitation and a failing keychain through one scripted SessionWorld while the
 * developer log is captured. Failures are collected instead of stopping the run, so each later
 * flow still happens. Only after all flows does the test gather the tokens the auth service issued
 * and the passwords used. It then searches log lines, failure texts and every preference key and
 * value for any of them.
 */
#include "support/session_world.h"

#include "core/domain/clock.h"
#include "support/captured_log.h"

#include <gtest/gtest.h>

namespace {

// Every account flow, its failures included, run through the whole stack while the developer
// log is captured: no token and no password may reach a log line, the preferences store or a
// failure's text.
TEST(SessionSecrets, NeverReachLogsPreferencesOrFailureTexts) {
    CapturedLog log;
    SessionWorld world;
    const QString email = QStringLiteral("ana@tolvenar.test");
    const QString password = QStringLiteral("Palavra Secreta 1");
    const QString changed = QStringLiteral("Mudada Secreta 2");
    const QString recovered = QStringLiteral("Recuperada Secreta 3");
    const QString wrong = QStringLiteral("Quase Secreta 4");
    const QString managerPassword = QStringLiteral("Gestora Secreta 5");
    const QString invitedPassword = QStringLiteral("Convidada Secreta 6");
    world.addMember(email, password);
    const QString invited = QStringLiteral("convidada@tolvenar.test");
    world.inviteMember(invited);

    QStringList failures;
    // Runs a flow to its end and keeps the text of anything it throws, since the refused flows are
    // part of the script and their messages are among the places searched.
    const auto attempt = [&failures](QCoro::Task<> task) {
        try {
            runSync(std::move(task));
        } catch (const std::exception& e) {
            failures.append(QString::fromUtf8(e.what()));
        }
    };

    SessionStack stack = world.compose();
    attempt(stack->service().login(email, wrong));
    attempt(stack->service().login(email, password));
    // A refusal of the back end, a refresh, a refused refresh.
    world.backend.queue("GET", QStringLiteral("/me"),
                        ScriptedReply::json(Json{{"message", "jwt expired"}}, 401));
    attempt(stack->service().verify());
    attempt(stack->service().changePassword(wrong, changed));
    attempt(stack->service().changePassword(password, changed));
    // With the next refresh-token grant refused once and another 401 queued on /me, the following
    // verify goes through a failed refresh instead of a successful one.
    world.auth.failNext(QStringLiteral("/token"),
                        ScriptedReply::json(Json{{"code", "refresh_token_not_found"}}, 400), 1,
                        QStringLiteral("refresh_token"));
    world.backend.queue("GET", QStringLiteral("/me"),
                        ScriptedReply::json(Json{{"message", "jwt expired"}}, 401));
    attempt(stack->service().verify());

    // A recovery link, a new password, an expired link.
    attempt(stack->service().login(email, changed));
    stack.links->deliver(world.auth.callbackLink(email, kRecoveryRedirect, "recovery"));
    // The link is handled through the event loop, so the test waits for the recovery state before
    // setting the password.
    EXPECT_TRUE(waitUntil([&] { return stack->service().passwordRecoveryPending(); }));
    attempt(stack->service().updatePassword(recovered));
    stack.links->deliver(world.auth.errorLink(kCallback));
    // Gives the expired link time to be handled, as nothing else waits for it.
    pumpEvents(50);

    // A registration that conflicts, one that works, and a sign-out the service never confirms.
    attempt(stack->service().register_(QStringLiteral("Ana"), email, managerPassword,
                                       QStringLiteral("X")));
    attempt(stack->service().register_(QStringLiteral("Bia"), QStringLiteral("bia@micro.test"),
                                       managerPassword, QStringLiteral("Micro")));
    // Both of the next two logout requests are dropped without an answer.
    world.auth.failNext(QStringLiteral("/logout"), ScriptedReply::drop(), 2);
    attempt(stack->service().logout());

    // An invitation, then a keychain that refuses everything.
    SessionStack opened = world.compose(world.auth.callbackLink(
        invited, kCallback + QStringLiteral("?auth_action=invite"), QStringLiteral("invite")));
    attempt(opened->service().updatePassword(invitedPassword));
    // From here every keychain call fails, so the sign-in, the sign-out and the fresh compose
    // below each meet store failures whose texts are searched too.
    world.keychain->failEverything(SecretStoreFailure(QStringLiteral("7"), QStringLiteral("x")));
    attempt(opened->service().login(invited, invitedPassword));
    attempt(opened->service().logout());
    SessionStack restarted = world.compose();
    pumpEvents(20);

    // Gathered last so that tokens issued by every flow above are included; the lower bounds on
    // secrets, failures and log lines keep the searches below from passing on empty input.
    QStringList secrets = world.auth.issuedSecrets();
    ASSERT_GT(secrets.size(), 8);
    secrets << password << changed << recovered << wrong << managerPassword << invitedPassword;
    ASSERT_GE(failures.size(), 6);
    ASSERT_FALSE(log.lines().isEmpty());
    EXPECT_EQ(log.linesContaining(secrets), QStringList());
    for (const QString& text : std::as_const(failures)) {
        for (const QString& secret : std::as_const(secrets)) {
            EXPECT_FALSE(text.contains(secret)) << text.toStdString();
        }
    }
    ASSERT_GT(world.preferences->writes, 0) << "the reads left their device copies";
    for (auto it = world.preferences->values.constBegin();
         it != world.preferences->values.constEnd(); ++it) {
        for (const QString& secret : std::as_const(secrets)) {
            EXPECT_FALSE(it.key().contains(secret));
            EXPECT_FALSE(it.value().contains(secret)) << it.key().toStdString();
        }
    }
}

} // namespace
