#pragma once

#include "data/api/write_request.h"
#include "core/domain/json.h"

#include <QDateTime>
#include <QString>

// The administration's writes, built from a form's values for the screen's one-at-a-time write.
// Identifiers are encoded as one path segment each.
namespace admin_requests {

// POST "/backups" {}.
WriteRequest backupCreation();
// POST "/organizations/members/invite" with the form's values.
WriteRequest invitation(Json values);
// POST "/aml-alerts" {clientId, severity, reference, reason}: the reference made from the local
// time of the submission, the reason from the warning sign and what was observed.
WriteRequest amlAlert(const Json& values, const QDateTime& localTime);
// PATCH "/aml-alerts/<id>" {status}.
WriteRequest amlAlertStatus(const QString& id, const Json& values);
// POST "/sync-operations" with the form's values.
WriteRequest syncOperation(Json values);
// PATCH "/sync-operations/<id>" {status, error (only when given)}.
WriteRequest syncOperationUpdate(const QString& id, const Json& values);
// DELETE "/users/<id>".
WriteRequest userRemoval(const QString& id);

} // namespace admin_requests
