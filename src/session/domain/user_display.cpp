/*
 * Turns raw profile text into what the header shows: a name with a fallback, one or two capital
 * initials, and a Portuguese role title built from the parsed role.
 */
#include "session/domain/user_display.h"

#include "session/domain/workspace_role.h"

#include <QRegularExpression>
#include <QStringList>

QString displayUserName(const QString& name) {
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Utilizador") : trimmed;
}

QString initials(const QString& name) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = name.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        return QStringLiteral("TL");
    }
    const auto firstLetter = [](const QString& word) {
        // A letter outside the basic plane is two UTF-16 units.
        return word.left(word.at(0).isHighSurrogate() ? 2 : 1).toUpper();
    };
    if (words.size() == 1) {
        return firstLetter(words.first());
    }
    // For "ana maria silva" this gives "A" + "S" = "AS"; middle words are ignored.
    return firstLetter(words.first()) + firstLetter(words.last());
}

QString displayRole(const QString& role) {
    const QString trimmed = role.trimmed();
    if (trimmed.isEmpty()) {
        return QStringLiteral("Operador de Crédito");
    }
    const WorkspaceRole parsed = parseWorkspaceRole(trimmed);
    if (parsed == WorkspaceRole::none) {
        // An unrecognised role is shown as typed rather than hidden.
        return trimmed;
    }
    // For "manager" this yields "Gestor" + " de Crédito".
    return workspaceRoleLabel(parsed) + QStringLiteral(" de Crédito");
}
