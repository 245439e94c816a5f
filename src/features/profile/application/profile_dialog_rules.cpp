/*
 * Pure functions that turn the session's profile JSON into dialog texts and typed details into
 * checks and a request body. They touch no widgets. The dialog uses the labels and details when it
 * opens, the problems on save, and the body after it is accepted.
 */
#include "features/profile/application/profile_dialog_rules.h"

#include <QHash>

namespace {

// A JSON null gives an empty string; any other value goes through textForm.
QString detail(const Json& profile, std::string_view key) {
    const Json& value = member(profile, key);
    return value.is_null() ? QString() : textForm(value);
}

} // namespace

QString profileRoleLabel(const Json& profile) {
    static const QHash<QString, QString> labels = {
        {QStringLiteral("operator"), QStringLiteral("Operador")},
        {QStringLiteral("analyst"), QStringLiteral("Avalista")},
        {QStringLiteral("guarantor"), QStringLiteral("Fiador")},
        {QStringLiteral("manager"), QStringLiteral("Gestor")},
    };
    const QString role = detail(profile, "role");
    // An empty role, from a null member or empty text, counts as the default "Operador".
    if (role.isEmpty()) {
        return QStringLiteral("Operador");
    }
    // An unknown key is shown raw, e.g. "auditor" stays "auditor"; note that "analyst" maps to
    // "Avalista".
    return labels.value(role, role);
}

QString profileStateLabel(const Json& profile) {
    const Json& active = member(profile, "active");
    // Only a real JSON false counts as inactive; null, a missing member or the string "false" all
    // give "Activo".
    const bool inactive = active.is_boolean() && !active.get<bool>();
    return inactive ? QStringLiteral("Inactivo") : QStringLiteral("Activo");
}

QString profileOrganizationLabel(const QString& organizationName) {
    const QString trimmed = organizationName.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Organização actual") : trimmed;
}

ProfileDetails profileDetails(const Json& profile) {
    return {detail(profile, "name"), detail(profile, "email"), detail(profile, "phone")};
}

ProfileProblems profileProblems(const ProfileDetails& typed) {
    ProfileProblems problems;
    // Checked after trimming, so "   " counts as empty. The phone is never checked and may be
    // cleared.
    if (typed.name.trimmed().isEmpty()) {
        problems.name = QStringLiteral("Indique o nome completo.");
    }
    if (typed.email.trimmed().isEmpty()) {
        problems.email = QStringLiteral("Indique o email profissional.");
    }
    return problems;
}

Json profileUpdateBody(const ProfileDetails& typed) {
    // Trimming here matches the trimming in profileProblems, so the values that passed the check
    // are the values sent.
    return Json{{"name", ss(typed.name.trimmed())},
                {"email", ss(typed.email.trimmed())},
                {"phone", ss(typed.phone.trimmed())}};
}
