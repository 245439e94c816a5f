/*
 * Wraps the risk centre's back-end calls: three reads and one write through the shared Repository.
 * The reads await `get`, check the reply's shape and throw FormatError where a list or object is
 * required, except explain, which returns none instead. The write posts a body built by the static
 * overrideBody, which can be called without an instance.
 */
#include "features/risk/application/risk_commands.h"

#include "data/api/repository.h"
#include "core/domain/failures.h"
#include "core/domain/url_encoding.h"

// Each element becomes a ClientRisk, whose constructor throws on a non-object row, so one bad row
// fails the whole list.
QCoro::Task<QList<ClientRisk>> RiskCommands::clientHistory() {
    const Json reply = co_await m_repository->get(QStringLiteral("/risk/clients"));
    if (!reply.is_array()) {
        throw FormatError(QStringLiteral("Resposta inválida do servidor."));
    }
    QList<ClientRisk> rows;
    rows.reserve(qsizetype(reply.size()));
    for (const Json& row : reply) {
        rows.append(ClientRisk(row));
    }
    co_return rows;
}

// A non-object reply throws; an object without a "currencies" list yields none from summaryFrom.
QCoro::Task<std::optional<PortfolioSummary>> RiskCommands::portfolioSummary() {
    const Json reply = co_await m_repository->get(QStringLiteral("/dashboard"));
    if (!reply.is_object()) {
        throw FormatError(QStringLiteral("Resposta inválida do servidor."));
    }
    co_return PortfolioRisk::summaryFrom(reply, PortfolioRisk::institutionCurrency());
}

QCoro::Task<std::optional<Json>> RiskCommands::explain(QString clientId) {
    // The client id is encoded as one path segment before it is placed in the URL.
    const Json reply = co_await m_repository->get(
        QStringLiteral("/risk-scores/") + encodePathSegment(clientId) + QStringLiteral("/explain"));
    if (!reply.is_object()) {
        co_return std::nullopt;
    }
    co_return reply;
}

Json RiskCommands::overrideBody(const QString& clientId, const QString& decision,
                                const QString& expiryDate, const QString& reason) {
    Json body = Json::object();
    body["clientId"] = ss(clientId);
    body["decision"] = ss(decision);
    body["reason"] = ss(reason);
    // A date is turned into the last second of that day in UTC, e.g. YYYY-MM-DD becomes
    // YYYY-MM-DDT23:59:59Z; an empty date leaves "expiresAt" out of the body.
    if (!expiryDate.isEmpty()) {
        body["expiresAt"] = ss(expiryDate + QStringLiteral("T23:59:59Z"));
    }
    return body;
}

QCoro::Task<Json> RiskCommands::override(QString clientId, QString decision, QString expiryDate,
                                         QString reason) {
    // Sent as a POST to "/risk-overrides"; the reply is returned as it came.
    co_return co_await m_repository->write(QStringLiteral("POST"),
                                           QStringLiteral("/risk-overrides"),
                                           overrideBody(clientId, decision, expiryDate, reason));
}
