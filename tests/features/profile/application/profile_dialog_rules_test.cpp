/*
 * Checks the pure rules behind the profile dialog: how a profile's role, active flag and
 * organisation name become display labels, how details are read from a profile Json, and how typed
 * details are trimmed, validated and turned into the body of an update.
 */
#include "features/profile/application/profile_dialog_rules.h"

#include <gtest/gtest.h>

// Role matching is case-sensitive: only the four lowercase roles are translated, any other text is
// shown unchanged, and a missing or null role falls back to the operator label.
TEST(ProfileDialogRules, RoleStateAndOrganisationLabels) {
    const std::pair<Json, QString> roles[] = {
        {Json{{"role", "operator"}}, QStringLiteral("Operador")},
        {Json{{"role", "analyst"}}, QStringLiteral("Avalista")},
        {Json{{"role", "guarantor"}}, QStringLiteral("Fiador")},
        {Json{{"role", "manager"}}, QStringLiteral("Gestor")},
        // Outside the map: shown as it came.
        {Json{{"role", "MANAGER"}}, QStringLiteral("MANAGER")},
        {Json{{"role", "auditor"}}, QStringLiteral("auditor")},
        {Json::object(), QStringLiteral("Operador")},
        {Json{{"role", nullptr}}, QStringLiteral("Operador")},
    };
    for (const auto& [profile, label] : roles) {
        // The dumped profile is added to any failure message so a failing row of the table can be
        // identified.
        EXPECT_EQ(profileRoleLabel(profile), label) << profile.dump();
    }
    EXPECT_EQ(profileStateLabel(Json{{"active", false}}), QStringLiteral("Inactivo"));
    EXPECT_EQ(profileStateLabel(Json{{"active", true}}), QStringLiteral("Activo"));
    // A profile without an "active" key counts as active; only an explicit false gives the
    // inactive label.
    EXPECT_EQ(profileStateLabel(Json::object()), QStringLiteral("Activo"));
    EXPECT_EQ(profileOrganizationLabel(QStringLiteral("  Crédito Rápido  ")),
              QStringLiteral("Crédito Rápido"));
    // A blank organisation name, even one made only of spaces, falls back to a generic label
    // instead of showing nothing.
    EXPECT_EQ(profileOrganizationLabel(QStringLiteral("  ")), QStringLiteral("Organização actual"));
}

TEST(ProfileDialogRules, DetailsAreTrimmedAndANameOrEmailIsRequired) {
    // A phone stored as a JSON number comes back as its decimal text, and a missing email becomes
    // an empty string, not an error.
    const ProfileDetails shown = profileDetails(Json{{"name", "Ana"}, {"phone", 841234567}});
    EXPECT_EQ(shown.name, QStringLiteral("Ana"));
    EXPECT_EQ(shown.email, QString());
    EXPECT_EQ(shown.phone, QStringLiteral("841234567"));

    // Spaces and tabs are trimmed from every field, and a blank phone is allowed and sent as an
    // empty string.
    const ProfileDetails typed{QStringLiteral("  Ana Maria "), QStringLiteral("\tana@x.co.mz "),
                               QStringLiteral("  ")};
    EXPECT_FALSE(profileProblems(typed).any());
    EXPECT_EQ(profileUpdateBody(typed),
              (Json{{"name", "Ana Maria"}, {"email", "ana@x.co.mz"}, {"phone", ""}}));

    // A name of spaces alone is treated as missing; only the name and email problems are asserted
    // here.
    const ProfileProblems problems =
        profileProblems({QStringLiteral("   "), QStringLiteral(""), QStringLiteral("84")});
    EXPECT_EQ(problems.name, QStringLiteral("Indique o nome completo."));
    EXPECT_EQ(problems.email, QStringLiteral("Indique o email profissional."));
}
