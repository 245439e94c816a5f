/*
 * Builds the texts and checks behind the administration actions from fixed formats and from reply
 * members. One constant restore phrase serves both the check of what was typed and the body that
 * is sent.
 */
#include "features/administration/domain/admin_action_rules.h"

namespace {

const QString kRestorePhrase = QStringLiteral("RESTAURAR");

} // namespace

QString amlAlertReference(const QDateTime& localTime) {
    // The time is formatted as given, with no zone conversion.
    return QStringLiteral("AML") + localTime.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

QString amlAlertReason(const QString& warningSign, const QString& observation) {
    return warningSign + QStringLiteral(" — ") + observation.trimmed();
}

std::optional<InvitationLinks> invitationLinks(const Json& reply) {
    // Only the messaging link is trimmed, so an invitation text made only of blanks is not empty
    // and passes.
    const QString invitation = textForm(member(reply, "invitationUrl"));
    const QString messagingText = textForm(member(reply, "whatsappUrl")).trimmed();
    if (invitation.isEmpty() || messagingText.isEmpty()) {
        return std::nullopt;
    }
    // A text such as "wa.me/1" parses without a scheme and is refused below.
    const QUrl messaging(messagingText, QUrl::TolerantMode);
    if (!messaging.isValid() || messaging.scheme().isEmpty()) {
        return std::nullopt;
    }
    return InvitationLinks{invitation, messaging};
}

bool isOpenableMessagingLink(const QUrl& link) {
    // An "http" link, or an https link with no host, is refused.
    return link.isValid() && link.scheme() == QLatin1String("https") && !link.host().isEmpty();
}

QString backupFileName(const Json& row) {
    const QString created = textForm(member(row, "created_at"));
    // The text before the first "T" is kept. A value shaped "YYYY-MM-DDThh:mm:ss" keeps
    // "YYYY-MM-DD", a text with no "T" is kept whole, and a missing value gives
    // "tolvenar-copia-.tolbak".
    return QStringLiteral("tolvenar-copia-") + created.section(QLatin1Char('T'), 0, 0) +
           QStringLiteral(".tolbak");
}

QString backupFileFilter() {
    return QStringLiteral("Cópias Tolvenar (*.tolbak)");
}

bool restorePhraseMatches(const QString& typed) {
    // The comparison is case-sensitive: " RESTAURAR " matches, but "restaurar" does not.
    return typed.trimmed() == kRestorePhrase;
}

Json restoreBody() {
    return Json{{"confirmation", ss(kRestorePhrase)}};
}

QString backupVerifiedMessage(const Json& reply) {
    return QStringLiteral("A cópia abre correctamente: %1 registos em %2 tabelas.")
        .arg(textForm(member(reply, "rows")), textForm(member(reply, "tables")));
}
