/*
 * Checks recordRowActions, which lists the actions a table row offers from its route, the
 * workspace role and the row's own fields. The values helper keeps only each action's value so
 * that cases read as short lists, and the final check compares a whole RecordAction, value and
 * label.
 */
#include "features/clients/domain/record_row_actions.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(RecordRowActions, DependOnTheRouteTheRoleAndTheRow) {
    const auto values = [](const QString& route, WorkspaceRole role, const Json& row) {
        QStringList list;
        for (const RecordAction& action : recordRowActions(route, role, row)) {
            list.append(action.value);
        }
        return list;
    };
    const Json committee{{"stage", "committee"}};
    const Json approved{{"stage", "approved"}};
    // For requests, an analyst may decide at the committee stage and a manager may disburse once
    // approved; any other pairing, and every operator, gets details alone.
    EXPECT_EQ(values("requests", WorkspaceRole::operator_, committee), QStringList{"details"});
    EXPECT_EQ(values("requests", WorkspaceRole::analyst, committee),
              (QStringList{"details", "decide"}));
    EXPECT_EQ(values("requests", WorkspaceRole::analyst, approved), QStringList{"details"});
    EXPECT_EQ(values("requests", WorkspaceRole::manager, approved),
              (QStringList{"details", "disburse"}));
    EXPECT_EQ(values("requests", WorkspaceRole::manager, committee), QStringList{"details"});
    // A positive balance adds pay, and a balance of "0" given as text still counts as zero.
    EXPECT_EQ(values("loans", WorkspaceRole::operator_, Json{{"balance_cents", 100}}),
              (QStringList{"details", "schedule", "pay"}));
    EXPECT_EQ(values("loans", WorkspaceRole::operator_, Json{{"balance_cents", "0"}}),
              (QStringList{"details", "schedule"}));
    // Only the manager may reverse a payment.
    EXPECT_EQ(values("payments", WorkspaceRole::manager, Json::object()),
              (QStringList{"details", "reverse"}));
    EXPECT_EQ(values("payments", WorkspaceRole::analyst, Json::object()), QStringList{"details"});
    EXPECT_EQ(values("users", WorkspaceRole::manager, Json::object()),
              (QStringList{"details", "user"}));
    EXPECT_EQ(values("receipts", WorkspaceRole::operator_, Json::object()),
              (QStringList{"details", "copy"}));
    EXPECT_EQ(values("businesses", WorkspaceRole::operator_, Json::object()),
              (QStringList{"details", "business"}));
    EXPECT_EQ(recordRowActions("co-signers", WorkspaceRole::operator_, Json::object()).last(),
              (RecordAction{"co-signer", "Editar"}));
}
