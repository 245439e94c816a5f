/*
 * Tests RoleScopeCommands against FakeRepository, which records every call and answers with
 * scripted JSON or failures. list reads "/role-scopes" in reply order, throws FormatError for a
 * reply of another shape and passes API failures on. forRole reads the list again on each call,
 * takes the first scope of the role, asks nothing for a manager and turns every failure into
 * nullopt. save sends a PUT with the routes without duplicates, and reset sends a DELETE for the
 * role.
 */
#include "shell_model/application/role_scope_commands.h"
#include "support/api_failure_of.h"
#include "support/fake_repository.h"
#include "support/qt_printers.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

namespace {

// The analyst appears twice with the custom entry first, which shows that forRole takes the first
// match; the manager entry shows that a manager is not asked even when a scope exists.
Json scopesReply() {
    return Json::parse(R"([
        {"role": "manager", "routes": ["dashboard"], "grantable": [], "custom": true},
        {"role": "analyst", "routes": ["requests", "home:ageing"], "grantable": ["clients"],
         "custom": true},
        {"role": "analyst", "routes": ["dashboard"], "grantable": [], "custom": false}
    ])");
}

} // namespace

TEST(RoleScopeCommands, ListsTheScopesInReplyOrder) {
    FakeRepository repository;
    repository.reply(QStringLiteral("/role-scopes"), scopesReply());
    const QList<RoleScope> scopes = runSync(RoleScopeCommands(repository).list());
    ASSERT_EQ(scopes.size(), 3);
    // Index 1 is the first analyst entry; its last field comes from "custom": true.
    EXPECT_EQ(scopes.at(1), (RoleScope{WorkspaceRole::analyst,
                                       {QStringLiteral("requests"), QStringLiteral("home:ageing")},
                                       {QStringLiteral("clients")},
                                       true}));
    ASSERT_EQ(repository.calls.size(), 1);
    EXPECT_EQ(repository.calls.first().method, QStringLiteral("GET"));
    EXPECT_EQ(repository.calls.first().path, QStringLiteral("/role-scopes"));
}

TEST(RoleScopeCommands, ListRefusesAReplyOfAnotherShapeAndPassesFailuresOn) {
    FakeRepository repository;
    // Both an object in place of an array and an array holding an incomplete scope and a number
    // are refused.
    for (const Json& reply : {Json::object(), Json::parse(R"([{"role": "analyst"}, 1])")}) {
        repository.reply(QStringLiteral("/role-scopes"), reply);
        EXPECT_THROW(runSync(RoleScopeCommands(repository).list()), FormatError);
    }
    // A failure with status 0 reaches the caller with its message unchanged.
    repository.fail(QStringLiteral("/role-scopes"), QStringLiteral("Sem ligação."), 0);
    EXPECT_EQ(apiFailureOf(RoleScopeCommands(repository).list()).message(),
              QStringLiteral("Sem ligação."));
}

TEST(RoleScopeCommands, ForRoleTakesTheFirstScopeOfTheRole) {
    FakeRepository repository;
    repository.reply(QStringLiteral("/role-scopes"), scopesReply());
    const RoleScopeCommands commands(repository);
    EXPECT_EQ(runSync(commands.forRole(WorkspaceRole::analyst)),
              (QStringList{QStringLiteral("requests"), QStringLiteral("home:ageing")}));
    EXPECT_EQ(runSync(commands.forRole(WorkspaceRole::guarantor)), std::nullopt);
    // Two forRole calls made two reads, so nothing is cached between them; a role with no entry
    // gives nullopt.
    EXPECT_EQ(repository.getCount(QStringLiteral("/role-scopes")), 2);
}

TEST(RoleScopeCommands, AScopeOfAnUnknownRoleOpensNothingForAUserWithoutRole) {
    FakeRepository repository;
    // Entries without "grantable" or "custom" are still accepted, and an unknown role such as
    // "auditor" is not matched by a user without a role.
    repository.reply(QStringLiteral("/role-scopes"),
                     Json::parse(R"([{"role": "auditor", "routes": ["admin-users"]},
                                     {"role": "operator", "routes": ["clients"]}])"));
    const RoleScopeCommands commands(repository);
    EXPECT_EQ(runSync(commands.forRole(WorkspaceRole::none)), std::nullopt);
    EXPECT_EQ(runSync(commands.forRole(WorkspaceRole::operator_)),
              QStringList{QStringLiteral("clients")});
}

TEST(RoleScopeCommands, ForRoleAsksNothingForAManagerAndSwallowsEveryFailure) {
    FakeRepository repository;
    repository.reply(QStringLiteral("/role-scopes"), scopesReply());
    EXPECT_EQ(runSync(RoleScopeCommands(repository).forRole(WorkspaceRole::manager)), std::nullopt);
    EXPECT_TRUE(repository.calls.isEmpty());

    repository.reply(QStringLiteral("/role-scopes"), Json{{"data", "x"}});
    // A reply of another shape and a 401 failure both end as nullopt instead of throwing.
    EXPECT_EQ(runSync(RoleScopeCommands(repository).forRole(WorkspaceRole::analyst)), std::nullopt);
    repository.fail(QStringLiteral("/role-scopes"), QStringLiteral("Sessão expirada."), 401);
    EXPECT_EQ(runSync(RoleScopeCommands(repository).forRole(WorkspaceRole::analyst)), std::nullopt);
}

TEST(RoleScopeCommands, SaveAndResetWriteTheRolesScope) {
    FakeRepository repository;
    const RoleScopeCommands commands(repository);
    // The repeated "dashboard" is dropped and the remaining routes keep the order of their first
    // appearance.
    runSync(commands.save(WorkspaceRole::operator_,
                          {QStringLiteral("dashboard"), QStringLiteral("home:ageing"),
                           QStringLiteral("clients"), QStringLiteral("dashboard")}));
    runSync(commands.reset(WorkspaceRole::guarantor));
    ASSERT_EQ(repository.calls.size(), 2);
    EXPECT_EQ(repository.calls.at(0).method, QStringLiteral("PUT"));
    EXPECT_EQ(repository.calls.at(0).path, QStringLiteral("/role-scopes/operator"));
    EXPECT_EQ(dumpJson(repository.calls.at(0).body),
              QByteArray(R"({"routes":["dashboard","home:ageing","clients"]})"));
    EXPECT_EQ(repository.calls.at(1).method, QStringLiteral("DELETE"));
    EXPECT_EQ(repository.calls.at(1).path, QStringLiteral("/role-scopes/guarantor"));
    // The DELETE carries an empty JSON object as its body.
    EXPECT_EQ(repository.calls.at(1).body, Json::object());
}

TEST(RoleScopeCommands, SaveAndResetPassTheWriteFailureOn) {
    FakeRepository repository;
    // The write failure covers both the PUT and the DELETE on this path, so save and reset both
    // pass on its status and message.
    repository.failWrite(QStringLiteral("/role-scopes/analyst"), QStringLiteral("Sem permissão."),
                         403);
    const RoleScopeCommands commands(repository);
    const ApiFailure saved = apiFailureOf(commands.save(WorkspaceRole::analyst, {}));
    EXPECT_EQ(saved.status(), 403);
    EXPECT_EQ(apiFailureOf(commands.reset(WorkspaceRole::analyst)).message(),
              QStringLiteral("Sem permissão."));
}
