#pragma once

#include "core/domain/json.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

// The fixed rules behind the administration actions: texts they build from a row or a reply, and
// which rows an action takes.

// An anti-money-laundering alert's reference at a local time: "AML20250107-090503".
QString amlAlertReference(const QDateTime& localTime);
// The reason sent with a new alert: the warning sign, " — " and the trimmed observation.
QString amlAlertReason(const QString& warningSign, const QString& observation);
// The two links of an invitation reply: "invitationUrl" (the access link) and the trimmed
// "whatsappUrl" (the messaging link, read leniently). None when either is empty, or the
// messaging link does not parse or has no scheme.
struct InvitationLinks {
    QString invitation;
    QUrl messaging;
};
std::optional<InvitationLinks> invitationLinks(const Json& reply);
// Whether the program hands a messaging link to the system: only an https address. A link of any
// other scheme could start another program or read a local file; it is shown, not opened.
bool isOpenableMessagingLink(const QUrl& link);

// The name a copy file is offered under: "tolvenar-copia-" + the "created_at" text before its
// first "T" (as sent, not converted to local time) + ".tolbak".
QString backupFileName(const Json& row);
// The type group of the file dialog that opens a copy file.
QString backupFileFilter();
// Whether the typed text, without surrounding blanks, is the restore phrase "RESTAURAR".
bool restorePhraseMatches(const QString& typed);
// The body of a restore, with the fixed phrase whatever was typed.
Json restoreBody();
// The success text of a verification from its reply's "rows" and "tables".
QString backupVerifiedMessage(const Json& reply);
