#pragma once

#include "core/domain/json.h"
#include "kit/dialog_host.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

class PremiumDialog;

// The two detail dialogs of the settings: the preview of a notification message and the details
// of an audit entry. Both close only by their "Concluir" button or their close button.

// The message preview of a message record {event, channel, body}, its variables filled with
// sample values from `settings` (the working copy). Nothing is sent anywhere.
PremiumDialog* messageTestDialog(const DialogContext& context, const Json& record,
                                 const Json& settings);
QCoro::Task<> showMessageTest(DialogContext context, Json record, Json settings);

// The tiles of an audit entry's details: responsible, date and time, operation, mode.
QList<QPair<QString, QString>> auditDetailFields(const Json& entry);
// A value of a change as the details show it: its JSON text indented by two spaces.
QString auditValueText(const Json& value);
PremiumDialog* auditDetailsDialog(const DialogContext& context, const Json& entry);
QCoro::Task<> showAuditDetails(DialogContext context, Json entry);
