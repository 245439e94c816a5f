#include "features/administration/domain/admin_action_rules.h"

#include "core/domain/formatters.h"

namespace {

const QString kRestorePhrase = QStringLiteral("RESTAURAR");

} // namespace

QString amlAlertReference(const QDateTime& localTime) {
    return QStringLiteral("AML") + localTime.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

QString amlAlertReason(const QString& warningSign, const QString& observation) {
    return warningSign + QStringLiteral(" — ") + observation.trimmed();
}

bool isOpenAmlStatus(const QString& code) {
    return code != QLatin1String("resolved") && code != QLatin1String("dismissed");
}

QString amlStatusOf(const Json& row) {
    const Json& status = member(row, "status");
    return status.is_null() ? QStringLiteral("open") : textForm(status);
}

std::optional<InvitationLinks> invitationLinks(const Json& reply) {
    const QString invitation = textForm(member(reply, "invitationUrl"));
    const QString messagingText = textForm(member(reply, "whatsappUrl")).trimmed();
    if (invitation.isEmpty() || messagingText.isEmpty()) {
        return std::nullopt;
    }
    const QUrl messaging(messagingText, QUrl::TolerantMode);
    if (!messaging.isValid() || messaging.scheme().isEmpty()) {
        return std::nullopt;
    }
    return InvitationLinks{invitation, messaging};
}

bool isOpenableMessagingLink(const QUrl& link) {
    return link.isValid() && link.scheme() == QLatin1String("https") && !link.host().isEmpty();
}

QString adminDateCell(const Json& row) {
    const Json& created = member(row, "created_at");
    return readableDate(created.is_null() ? member(row, "updated_at") : created, true);
}

QString backupKindCell(const Json& row) {
    const QString kind = textForm(member(row, "kind"));
    if (kind == QLatin1String("scheduled")) {
        return QStringLiteral("Automática (diária)");
    }
    if (kind == QLatin1String("pre_restore")) {
        return QStringLiteral("Antes de um restauro");
    }
    if (kind == QLatin1String("imported")) {
        return QStringLiteral("Importada de ficheiro");
    }
    return QStringLiteral("Manual");
}

QString backupRowsCell(const Json& row) {
    const Json& count = member(row, "row_count");
    return count.is_null() ? QStringLiteral("0") : textForm(count);
}

QString backupFileName(const Json& row) {
    const QString created = textForm(member(row, "created_at"));
    return QStringLiteral("tolvenar-copia-") + created.section(QLatin1Char('T'), 0, 0) +
           QStringLiteral(".tolbak");
}

QString backupFileFilter() {
    return QStringLiteral("Cópias Tolvenar (*.tolbak)");
}

bool restorePhraseMatches(const QString& typed) {
    return typed.trimmed() == kRestorePhrase;
}

Json restoreBody() {
    return Json{{"confirmation", ss(kRestorePhrase)}};
}

QString backupVerifiedMessage(const Json& reply) {
    return QStringLiteral("A cópia abre correctamente: %1 registos em %2 tabelas.")
        .arg(textForm(member(reply, "rows")), textForm(member(reply, "tables")));
}
