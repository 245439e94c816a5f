/*
 * Maps between the WorkspaceRole enum and text: canonical English names for storage, Portuguese
 * labels for display, and a lenient parser accepting either language. Normalizing is parse then
 * name, so any unrecognised input collapses to an empty string rather than "none".
 */
#include "session/domain/workspace_role.h"

const QList<WorkspaceRole>& workspaceRoles() {
    static const QList<WorkspaceRole> roles{WorkspaceRole::manager, WorkspaceRole::operator_,
                                            WorkspaceRole::analyst, WorkspaceRole::guarantor,
                                            WorkspaceRole::none};
    return roles;
}

QString workspaceRoleName(WorkspaceRole role) {
    switch (role) {
    case WorkspaceRole::manager:
        return QStringLiteral("manager");
    case WorkspaceRole::operator_:
        return QStringLiteral("operator");
    case WorkspaceRole::analyst:
        return QStringLiteral("analyst");
    case WorkspaceRole::guarantor:
        return QStringLiteral("guarantor");
    case WorkspaceRole::none:
        // none falls through to the shared return after the switch, which also catches any value
        // outside the enum.
        break;
    }
    return QStringLiteral("none");
}

QString workspaceRoleLabel(WorkspaceRole role) {
    switch (role) {
    case WorkspaceRole::manager:
        return QStringLiteral("Gestor");
    case WorkspaceRole::operator_:
        return QStringLiteral("Operador");
    case WorkspaceRole::analyst:
        return QStringLiteral("Avalista");
    case WorkspaceRole::guarantor:
        return QStringLiteral("Fiador");
    case WorkspaceRole::none:
        break;
    }
    return QString();
}

WorkspaceRole parseWorkspaceRole(const QString& value) {
    // Trimming and lower-casing first lets " Gestor " and "GESTOR" match. The phrases with "é" use
    // QStringLiteral so the accented letter is decoded from the UTF-8 source.
    const QString word = value.trimmed().toLower();
    if (word == QLatin1String("manager") || word == QLatin1String("gestor") ||
        word == QStringLiteral("gestor de crédito")) {
        return WorkspaceRole::manager;
    }
    if (word == QLatin1String("operator") || word == QLatin1String("operador") ||
        word == QStringLiteral("operador de crédito")) {
        return WorkspaceRole::operator_;
    }
    // Both "analista" and "avalista" map to analyst, so the label "Avalista" and the title
    // "Avalista de Crédito" parse back to the same role.
    if (word == QLatin1String("analyst") || word == QLatin1String("analista") ||
        word == QLatin1String("avalista") || word == QStringLiteral("avalista de crédito")) {
        return WorkspaceRole::analyst;
    }
    if (word == QLatin1String("guarantor") || word == QLatin1String("fiador")) {
        return WorkspaceRole::guarantor;
    }
    // Blank text, unknown words and the word "none" itself all give none.
    return WorkspaceRole::none;
}

WorkspaceRole parseWorkspaceRole(const Json& value) {
    return parseWorkspaceRole(textForm(value));
}

QString normalizeWorkspaceRole(const QString& value) {
    const WorkspaceRole role = parseWorkspaceRole(value);
    // For " Operador de crédito " this returns "operator"; for "none" it returns "", not "none".
    return role == WorkspaceRole::none ? QString() : workspaceRoleName(role);
}

QString normalizeWorkspaceRole(const Json& value) {
    return normalizeWorkspaceRole(textForm(value));
}
