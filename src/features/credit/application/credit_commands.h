#pragma once

#include "data/api/repository.h"
#include "data/api/write_request.h"
#include "core/domain/json.h"
#include "features/credit/domain/credit_case.h"
#include "features/credit/domain/stage_terms.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// The credit workflow's requests to the back end: credit requests, loans, their stage changes,
// payments, resolutions and loan documents. Holds only the repository, so every user makes one
// when it needs it. The tasks do not refer to this object: they may outlive it, but not the
// repository.
//
// Identifiers the back end cannot do without are checked before anything is sent; a refusal is
// an ApiFailure with status 0 and a message for the user. Every identifier placed in a path is
// encoded as one path segment. Failures of the repository pass through unchanged.
// A loan row with the rows of its instalment plan.
struct LoanPlan {
    Json loan;
    QList<Json> installments;
};

class CreditCommands {
public:
    explicit CreditCommands(Repository& repository) : m_repository(&repository) {}

    // The writes of the credit rows' commands, whichever screen sends them. Each refuses an
    // empty identifier (as above) and encodes it as one path segment.
    // PATCH "/requests/<id>/stage" with the decision's values and the version the row was read
    // at (null when it had none: the back end refuses a decision on a request changed since).
    static WriteRequest decisionWrite(const QString& requestId, Json values, const Json& version);
    // POST "/requests/<id>/disburse" with the chosen account's values.
    static WriteRequest disbursementWrite(const QString& requestId, const Json& values);
    // POST "/payments" with the values in their order and "loanId" last (see paymentBody).
    static WriteRequest paymentWrite(const QString& loanId, const Json& values);
    // POST "/payments/<id>/reverse" {reason}.
    static WriteRequest reversalWrite(const QString& paymentId, const Json& values);

    // GET "/loans/<id>/installments"; fails unless the reply is a list.
    QCoro::Task<QList<Json>> installments(const QString& loanId) const;
    // How many instalment plans are read at once: the connections the network layer keeps open
    // to one host over HTTP/1.1; more would only queue behind them.
    static constexpr int kPlanReadsInFlight = 6;

    // The first 100 loans ("/loans?limit=100&offset=0") that carry an "id", in reply order, each
    // with its instalments. The plans are read `inFlight` at a time, never a hundred at once;
    // they come back in loan order whatever order the replies arrive in. Fails when a read fails
    // or a reply is not a list of objects: with the failure of the first such loan in loan order,
    // and no further plan is asked for once one has failed.
    QCoro::Task<QList<LoanPlan>> loansWithInstallments(int inFlight = kPlanReadsInFlight) const;
    // Sends paymentWrite.
    QCoro::Task<> registerPayment(const QString& loanId, const Json& values) const;
    // registerPayment for the case's loan.
    QCoro::Task<> registerRepayment(const CreditCase& creditCase, const Json& values) const;
    // Sends reversalWrite.
    QCoro::Task<> reversePayment(const QString& paymentId, const Json& values) const;
    // PATCH "/requests/<id>/stage" {stage, reason, version}.
    QCoro::Task<> changeStage(const CreditCase& creditCase, const QString& stage,
                              const QString& reason) const;
    // POST "/requests/<id>/archive" {reason, version}.
    QCoro::Task<> archive(const CreditCase& creditCase, const QString& reason) const;
    // POST "/requests" {clientId, productId, amountCents, months, termDays (only when given)}.
    QCoro::Task<> createRequest(qint64 amountCents, const QString& clientId, qint64 months,
                                const QString& productId,
                                std::optional<qint64> termDays = std::nullopt) const;
    // GET "/requests/<id>/terms"; fails unless the reply is an object.
    QCoro::Task<StageTerms> requestTerms(const QString& requestId) const;
    // Records a stage form: `choices` are the drop-down keys by field key, `texts` the typed
    // texts (trimmed) by field key. Which request each stage sends is in the source.
    QCoro::Task<> submitStage(const QString& stageKey, const CreditCase& creditCase,
                              const Json& choices, const Json& texts) const;
    // GET "/loans/<id>/resolutions"; fails unless the reply is a list.
    QCoro::Task<QList<Json>> resolutions(const CreditCase& creditCase) const;
    // POST "/loans/<id>/resolutions/<resolution id>/reverse" with the values (the reason).
    QCoro::Task<> reverseResolution(const CreditCase& creditCase, const QString& resolutionId,
                                    const Json& values) const;
    // POST "/loans/<id>/resolve" with the values (resolutionType, reason).
    QCoro::Task<> resolve(const CreditCase& creditCase, const Json& values) const;
    // The PDF bytes of GET "/loans/<id>/documents/<kind>".
    QCoro::Task<QByteArray> loanDocument(const QString& loanId, const QString& kind) const;
    // GET "/clients/<id>/risk"; nothing when the read fails or the reply is not an object.
    QCoro::Task<std::optional<Json>> clientRisk(const QString& clientId) const;

private:
    Repository* m_repository;
};
