/*
 * Pins down, through expected values, how the session domain reads loose input: role words in
 * Portuguese or English whatever their case and surrounding spaces, profile maps with snake_case
 * or camelCase keys, and the name, initials and role title shown for a user. Each test builds its
 * own inputs and shares no state.
 */
#include "session/domain/user_display.h"
#include "session/domain/user_profile.h"
#include "session/domain/workspace_role.h"

#include <gtest/gtest.h>

TEST(WorkspaceRole, ReadsRoleWordsLeniently) {
    // Each pair maps a raw Json value to the role it must parse to. Unknown words, an empty
    // string, a null and a number are all expected to give none rather than an error.
    const std::pair<Json, WorkspaceRole> cases[] = {
        {Json("  GESTOR DE CRÉDITO "), WorkspaceRole::manager},
        {Json("manager"), WorkspaceRole::manager},
        {Json("Operador de crédito"), WorkspaceRole::operator_},
        {Json("AVALISTA"), WorkspaceRole::analyst},
        {Json("analista"), WorkspaceRole::analyst},
        {Json("fiador"), WorkspaceRole::guarantor},
        {Json("guarantor"), WorkspaceRole::guarantor},
        {Json("director"), WorkspaceRole::none},
        {Json(""), WorkspaceRole::none},
        {Json(), WorkspaceRole::none},
        {Json(3), WorkspaceRole::none},
    };
    for (const auto& [value, role] : cases) {
        // Streaming the dumped value names the failing case, which the loop alone would not show.
        EXPECT_EQ(parseWorkspaceRole(value), role) << value.dump();
    }
    EXPECT_EQ(normalizeWorkspaceRole(Json("operador")), QStringLiteral("operator"));
    // An unknown word normalizes to an empty QString, not to the name of none.
    EXPECT_EQ(normalizeWorkspaceRole(Json("chefe")), QString());
    EXPECT_EQ(workspaceRoleName(WorkspaceRole::none), QStringLiteral("none"));
    EXPECT_EQ(workspaceRoleLabel(WorkspaceRole::analyst), QStringLiteral("Avalista"));
    EXPECT_EQ(workspaceRoles().size(), 5);
}

TEST(UserProfile, ReadsTheProfileMapWithItsAlternativeKeys) {
    const Json camel{{"organizationId", "o-2"}, {"name", "  Ana  "}};
    EXPECT_EQ(UserProfile(camel).organizationId(), QStringLiteral("o-2"));
    EXPECT_EQ(UserProfile(camel).name(), QStringLiteral("Ana"));
    // With no user id in the map, the settings scope is the organization id.
    EXPECT_EQ(UserProfile(camel).settingsScope(), QStringLiteral("o-2"));

    const Json both{
        {"organization_id", "o-1"}, {"organizationId", "o-2"}, {"organization_name", "Micro"}};
    // When both spellings are present, the snake_case key wins: o-1 rather than o-2.
    EXPECT_EQ(UserProfile(both).organizationId(), QStringLiteral("o-1"));
    EXPECT_EQ(UserProfile(both).organizationName(), QStringLiteral("Micro"));

    const Json numeric{{"organization_id", 42}, {"guest", "true"}};
    EXPECT_EQ(UserProfile(numeric).organizationId(), QStringLiteral("42"));
    // A numeric id is printed as its decimal digits. Guest is true only for a Json boolean, so the
    // string "true" does not make a guest.
    EXPECT_FALSE(UserProfile(numeric).isGuest());

    const Json user{{"id", "u-9"}, {"guest", true}, {"role", " manager "}};
    EXPECT_EQ(UserProfile(user).settingsScope(), QStringLiteral("u-9"));
    EXPECT_TRUE(UserProfile(user).isGuest());
    // The role is trimmed but its case is kept.
    EXPECT_EQ(UserProfile(user).role(), QStringLiteral("manager"));

    const Json empty = Json::object();
    EXPECT_EQ(UserProfile(empty).settingsScope(), QStringLiteral("demo"));
    EXPECT_EQ(UserProfile(empty).name(), QString());
}

TEST(UserDisplay, NamesInitialsAndRoleTitles) {
    EXPECT_EQ(displayUserName(QStringLiteral("  Ana  ")), QStringLiteral("Ana"));
    // A blank name falls back to the default display name rather than an empty string.
    EXPECT_EQ(displayUserName(QStringLiteral("   ")), QStringLiteral("Utilizador"));

    // Runs of spaces are collapsed, and only the first and last words give letters: A from ana, S
    // from silva.
    EXPECT_EQ(initials(QStringLiteral("ana   maria    silva")), QStringLiteral("AS"));
    EXPECT_EQ(initials(QStringLiteral("élio")), QStringLiteral("É"));
    // Whitespace alone still yields two letters, a fallback rather than an empty badge.
    EXPECT_EQ(initials(QStringLiteral(" \t ")), QStringLiteral("TL"));

    EXPECT_EQ(displayRole(QString()), QStringLiteral("Operador de Crédito"));
    EXPECT_EQ(displayRole(QStringLiteral("MANAGER")), QStringLiteral("Gestor de Crédito"));
    EXPECT_EQ(displayRole(QStringLiteral("avalista de crédito")),
              QStringLiteral("Avalista de Crédito"));
    EXPECT_EQ(displayRole(QStringLiteral("fiador")), QStringLiteral("Fiador de Crédito"));
    EXPECT_EQ(displayRole(QStringLiteral("  Tesoureiro ")), QStringLiteral("Tesoureiro"));
}
