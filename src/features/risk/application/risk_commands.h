#pragma once

#include "core/domain/json.h"
#include "features/risk/domain/client_risk.h"
#include "features/risk/domain/portfolio_risk.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class Repository;

// The back-end calls of the risk centre. Failures of the repository and replies of the wrong
// shape reach the caller.
class RiskCommands {
public:
    explicit RiskCommands(Repository& repository) : m_repository(&repository) {}

    // "/risk/clients", in reply order.
    QCoro::Task<QList<ClientRisk>> clientHistory();
    // The per-currency figures of "/dashboard", summed for the institution's currency.
    QCoro::Task<std::optional<PortfolioSummary>> portfolioSummary();
    // The explanation of a client's risk decision; none when the reply is not an object.
    QCoro::Task<std::optional<Json>> explain(QString clientId);
    // An exceptional decision ("approve" or "reject"); `expiryDate` is YYYY-MM-DD or empty.
    QCoro::Task<Json> override(QString clientId, QString decision, QString expiryDate,
                               QString reason);

    static Json overrideBody(const QString& clientId, const QString& decision,
                             const QString& expiryDate, const QString& reason);

private:
    Repository* m_repository;
};
