#pragma once

#include "core/domain/json.h"

#include <QString>

#include <optional>

// What the profile dialog shows of the session's profile and what it sends back.

// "Operador", "Avalista", "Fiador" or "Gestor" for the four role keys; any other role text
// unchanged; "Operador" without a role.
QString profileRoleLabel(const Json& profile);
// "Inactivo" when "active" is false, else "Activo" (also when it is missing).
QString profileStateLabel(const Json& profile);
// The organisation's name, or "Organização actual" when none is known.
QString profileOrganizationLabel(const QString& organizationName);

// The three personal details the user may change.
struct ProfileDetails {
    QString name;
    QString email;
    QString phone;
};

// The details as the profile holds them (each empty when missing).
ProfileDetails profileDetails(const Json& profile);

// What is wrong with the typed details, field by field; nothing when they may be sent. A name or
// e-mail left empty would erase the user's identity on the back end.
struct ProfileProblems {
    std::optional<QString> name = std::nullopt;
    std::optional<QString> email = std::nullopt;

    bool any() const { return name || email; }
};
ProfileProblems profileProblems(const ProfileDetails& typed);

// The body of the change: {"name", "email", "phone"}, each trimmed.
Json profileUpdateBody(const ProfileDetails& typed);
