/*
 * Tests RoleScope::fromJson, which reads the role, the route list, the grantable list and the
 * custom flag from a back-end object.
 */
#include "shell_model/domain/role_scope.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(RoleScope, ReadsTheBackEndsObject) {
    // The role text is trimmed before it is matched; routes drops null and repeated entries but
    // keeps 7 and true as text, in first-seen order.
    const RoleScope scope = RoleScope::fromJson(Json::parse(R"({
        "role": " Analista ", "routes": ["dashboard", 7, "dashboard", null, true, "home:ageing"],
        "grantable": ["clients"], "custom": true})"));
    EXPECT_EQ(scope.role, WorkspaceRole::analyst);
    EXPECT_EQ(scope.routes, (QStringList{"dashboard", "7", "true", "home:ageing"}));
    EXPECT_EQ(scope.grantable, QStringList{QStringLiteral("clients")});
    EXPECT_TRUE(scope.custom);
}

TEST(RoleScope, MissingOrMistypedMembersReadEmpty) {
    // A missing or mistyped member reads as its empty value, an unknown role reads as the default,
    // and custom is true only for a JSON boolean.
    const std::pair<const char*, RoleScope> cases[] = {
        {R"({})", RoleScope{}},
        {R"({"role": "auditor", "routes": "dashboard", "grantable": {}, "custom": "true"})",
         RoleScope{}},
        {R"({"role": "operator", "custom": 1})",
         RoleScope{WorkspaceRole::operator_, {}, {}, false}},
    };
    for (const auto& [json, expected] : cases) {
        EXPECT_EQ(RoleScope::fromJson(Json::parse(json)), expected) << json;
    }
}
