/*
 * Builds each administration write as a method, a path and a body. Each body takes from the form's
 * values only the members its endpoint needs, except invitation and syncOperation, which send the
 * values whole.
 */
#include "features/administration/application/admin_requests.h"

#include "core/domain/url_encoding.h"
#include "features/administration/domain/admin_action_rules.h"

namespace admin_requests {

WriteRequest backupCreation() {
    return {QStringLiteral("POST"), QStringLiteral("/backups"), Json::object()};
}

WriteRequest invitation(Json values) {
    return {QStringLiteral("POST"), QStringLiteral("/organizations/members/invite"),
            std::move(values)};
}

WriteRequest amlAlert(const Json& values, const QDateTime& localTime) {
    // The type and details are read as text. A type of "Outro comportamento suspeito" with details
    // "  x " gives the reason "Outro comportamento suspeito — x".
    const QString reason = amlAlertReason(textForm(member(values, "type")),
                                          textForm(member(values, "details")));
    return {QStringLiteral("POST"), QStringLiteral("/aml-alerts"),
            Json{{"clientId", member(values, "clientId")},
                 {"severity", member(values, "severity")},
                 {"reference", ss(amlAlertReference(localTime))},
                 {"reason", ss(reason)}}};
}

WriteRequest amlAlertStatus(const QString& id, const Json& values) {
    return {QStringLiteral("PATCH"), QStringLiteral("/aml-alerts/") + encodePathSegment(id),
            Json{{"status", member(values, "status")}}};
}

WriteRequest syncOperation(Json values) {
    return {QStringLiteral("POST"), QStringLiteral("/sync-operations"), std::move(values)};
}

WriteRequest syncOperationUpdate(const QString& id, const Json& values) {
    // The status is always sent as it stands in the values.
    Json body{{"status", member(values, "status")}};
    const QString text = textForm(member(values, "error")).trimmed();
    // The error is added only when its trimmed text is not empty. An error of "   " leaves the
    // body as {status} alone.
    if (!text.isEmpty()) {
        body["error"] = ss(text);
    }
    return {QStringLiteral("PATCH"), QStringLiteral("/sync-operations/") + encodePathSegment(id),
            std::move(body)};
}

WriteRequest userRemoval(const QString& id) {
    return {QStringLiteral("DELETE"), QStringLiteral("/users/") + encodePathSegment(id),
            Json::object()};
}

} // namespace admin_requests
