/*
 * Tests the administration domain tables and the records controller that pages records from a fake
 * repository. The tables give a spec for each admin kind, with its key, path, title, columns and
 * labels, plus label lookups and option lists built as (value, label) pairs. The controller's load
 * asks for the first hundred rows of a path, accepts only an array of objects, and keeps its
 * previous rows when a reply is refused. Its write hands back the repository's reply or throws
 * ApiFailure.
 */
#include "core/domain/record_display.h"
#include "features/administration/application/admin_records_controller.h"
#include "features/administration/domain/admin_kinds.h"
#include "support/fake_repository.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

TEST(AdminSpec, FiveKindsInOrderAndTheJournalForAnyOther) {
    QStringList kinds;
    for (const AdminSpec& spec : adminSpecs()) {
        kinds.append(spec.key + QLatin1Char('=') + spec.path);
    }
    EXPECT_EQ(kinds, (QStringList{"accounting=journal", "sync=sync-operations", "aml=aml-alerts",
                                  "users=users", "backup=backup-archives"}));
    // "archive" is not one of the five keys, so these lines check the fallback to the accounting
    // entry and its journal path.
    EXPECT_EQ(adminSpec(QStringLiteral("archive")).title, QStringLiteral("Contabilidade"));
    EXPECT_EQ(adminSpec(QStringLiteral("archive")).path, QStringLiteral("journal"));
    const AdminSpec& aml = adminSpec(AdminKind::aml);
    EXPECT_EQ(aml.createLabel, QStringLiteral("Novo alerta"));
    ASSERT_EQ(aml.columns.size(), 6);
    // Columns are (heading, field) pairs, and index 3 of the aml spec maps its heading to the
    // description field.
    EXPECT_EQ(aml.columns.at(3),
              std::make_pair(QStringLiteral("Tipo e motivo"), QStringLiteral("description")));
    EXPECT_EQ(adminSpec(AdminKind::backup).rowActionLabel,
              QStringLiteral("Restaurar esta cópia"));
    EXPECT_EQ(adminSpec(AdminKind::users).columns.size(), 4);
}

TEST(AdminSpec, LabelAndOptionTables) {
    EXPECT_EQ(adminStatusLabel(QStringLiteral("investigating")), QStringLiteral("Em investigação"));
    // A status missing from the table comes back unchanged, and so does the unknown role "auditor"
    // below.
    EXPECT_EQ(adminStatusLabel(QStringLiteral("archived")), QStringLiteral("archived"));
    EXPECT_EQ(adminSeverityLabel(QStringLiteral("medium")), QStringLiteral("Médio"));
    EXPECT_EQ(adminRoleLabel(QStringLiteral("analyst")), QStringLiteral("Avalista"));
    EXPECT_EQ(adminRoleLabel(QStringLiteral("auditor")), QStringLiteral("auditor"));
    EXPECT_EQ(invitationRoleOptions().size(), 3);
    EXPECT_EQ(editRoleOptions().last(),
              std::make_pair(QStringLiteral("manager"), QStringLiteral("Gestor")));
    EXPECT_EQ(amlStatusOptions().at(2).second, QStringLiteral("Resolvido — decisão tomada"));
    EXPECT_EQ(amlRiskOptions().size(), 3);
    ASSERT_EQ(amlWarningSignOptions().size(), 9);
    // Option pairs are (value, label), and warning sign 6 uses the same text for both.
    EXPECT_EQ(amlWarningSignOptions().at(6).first, amlWarningSignOptions().at(6).second);
    EXPECT_EQ(accessStateOptions().first().first, QStringLiteral("true"));
    EXPECT_EQ(syncStatusOptions().at(1).second, QStringLiteral("Aplicada"));
}

TEST(FieldLabels, OneTableServesEveryReader) {
    // The exact count catches any label that is added or dropped, and the table holds both
    // snake_case and camelCase keys.
    EXPECT_EQ(fieldLabels().size(), 65);
    EXPECT_EQ(fieldLabels().value(QStringLiteral("amount_cents")), QStringLiteral("Montante"));
    EXPECT_EQ(fieldLabels().value(QStringLiteral("dueDate")), QStringLiteral("Vencimento"));
    EXPECT_EQ(recordColumnLabel(QStringLiteral("snapshot")),
              QStringLiteral("Condições do contrato"));
}

TEST(AdminRecordsController, LoadsTheFirstHundredAndKeepsRowsOnAFailure) {
    FakeRepository repository;
    AdminRecordsController controller(repository);
    // Before any load has run, the controller already reports that it is loading.
    EXPECT_TRUE(controller.loading());
    repository.reply(QStringLiteral("/journal?limit=100&offset=0"),
                     Json::array({{{"reference", "J-1"}, {"z", 1}, {"a", 2}}}));
    EXPECT_TRUE(runSync(controller.load(QStringLiteral("journal"))));
    ASSERT_EQ(controller.rows().size(), 1);
    EXPECT_EQ(controller.rows().first().dump(), R"({"reference":"J-1","z":1,"a":2})");
    EXPECT_FALSE(controller.loading());

    // An object where an array belongs makes the load fail: load yields false, error is set and
    // the earlier row stays.
    repository.reply(QStringLiteral("/journal?limit=100&offset=0"), Json{{"reference", "x"}});
    EXPECT_FALSE(runSync(controller.load(QStringLiteral("journal"))));
    EXPECT_TRUE(controller.error().has_value());
    EXPECT_EQ(controller.rows().size(), 1);

    // An array whose element is not an object also fails, and the journal row is kept even though
    // a different path was asked for.
    repository.reply(QStringLiteral("/users?limit=100&offset=0"), Json::array({1}));
    EXPECT_FALSE(runSync(controller.load(QStringLiteral("users"))));
    EXPECT_EQ(controller.rows().size(), 1);

    // An empty array counts as success, so isEmpty turns true and the error left by the previous
    // failure is cleared.
    repository.reply(QStringLiteral("/users?limit=100&offset=0"), Json::array());
    EXPECT_TRUE(runSync(controller.load(QStringLiteral("users"))));
    EXPECT_TRUE(controller.isEmpty());
    EXPECT_FALSE(controller.error().has_value());

    repository.replyWrite(QStringLiteral("/users/invite"), Json{{"link", "l"}});
    EXPECT_EQ(runSync(controller.write(QStringLiteral("POST"), QStringLiteral("/users/invite"),
                                       Json{{"email", "a@b.c"}})),
              (Json{{"link", "l"}}));
    // A refused write throws ApiFailure instead of returning a result.
    repository.failWrite(QStringLiteral("/users/x"), QStringLiteral("Recusado"), 409);
    EXPECT_THROW(runSync(controller.write(QStringLiteral("PATCH"), QStringLiteral("/users/x"),
                                          Json::object())),
                 ApiFailure);
}
