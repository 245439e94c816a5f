/*
 * Turns credit-workflow actions into repository requests, after checking them. Helpers check
 * identifiers and form values, build request bodies, and run reads and writes. Most public
 * CreditCommands methods wrap that work in `deferred`, so an ApiFailure raised by a check reaches
 * the caller when the returned task is awaited, not at the call. The `...Write` builders only
 * describe a request (method, path, body) without sending it. Stage forms go through stageRequest,
 * which picks the endpoint from the stage key. Identifiers are put into paths only after passing
 * through `segment`.
 */
#include "features/credit/application/credit_commands.h"

#include "core/async/bounded_all.h"
#include "core/domain/failures.h"
#include "core/domain/money.h"
#include "core/domain/reply_shape.h"
#include "core/domain/url_encoding.h"
#include "data/localization/user_messages.h"
#include "features/credit/domain/credit_numbers.h"
#include "features/credit/domain/loan_payments.h"
#include "features/credit/domain/restructuring_plan.h"

#include <QStringList>

namespace {

// Every refusal is an ApiFailure carrying a user-facing message; [[noreturn]] lets the
// value-returning helpers end on a call to it without a return.
[[noreturn]] void refuse(const char* message) {
    throw ApiFailure(QString::fromUtf8(message));
}

// A loan or request named by a bare identifier: an empty one would address the collection.
QString requireLoanId(const QString& loanId) {
    // An identifier of blanks alone counts as empty; the untrimmed identifier is what gets
    // returned.
    if (loanId.trimmed().isEmpty()) {
        refuse("O crédito seleccionado não possui um identificador válido. Actualize a lista e "
               "seleccione-o novamente.");
    }
    return loanId;
}

QString requireRequestId(const QString& requestId) {
    if (requestId.trimmed().isEmpty()) {
        refuse("O processo seleccionado não possui um identificador válido. Actualize a lista e "
               "seleccione-o novamente.");
    }
    return requestId;
}

// Any other record named by a bare identifier.
QString requireRecordId(const QString& identifier) {
    // Same blank check as the loan and request variants, with the generic invalid-identifier
    // message.
    if (identifier.trimmed().isEmpty()) {
        throw ApiFailure(invalidIdentifierMessage());
    }
    return identifier;
}

QString segment(const QString& identifier) {
    return encodePathSegment(identifier);
}

// A form value by key: its text form, surrounding blanks removed; empty when absent.
QString valueOf(const Json& values, std::string_view key) {
    return textForm(member(values, key)).trimmed();
}

// The restructuring reads the plan leniently: anything but a list is no rows, and only the
// maps of a list are instalments.
QList<Json> instalmentMapsOf(const Json& reply) {
    QList<Json> rows;
    // A reply like [ {…}, 3, {…} ] yields two rows; a non-list reply yields none.
    if (reply.is_array()) {
        for (const Json& row : reply) {
            if (row.is_object()) {
                rows.append(row);
            }
        }
    }
    return rows;
}

// A decision of the person filling the form is never assumed: a missing or unknown one is
// refused rather than sent as the most common answer.
QString approvalStage(const Json& choices) {
    // "conditional" is sent as stage "approved"; its conditions travel as the "reason" added by
    // approvalBody.
    const QString decision = valueOf(choices, "decision");
    if (decision == QLatin1String("rejected")) {
        return decision;
    }
    if (decision == QLatin1String("approved") || decision == QLatin1String("conditional")) {
        return QStringLiteral("approved");
    }
    refuse("Seleccione a decisão do comité: aprovar, aprovar com condições ou rejeitar.");
}

QString authorizationDecision(const Json& choices) {
    const QString approval = valueOf(choices, "approval");
    // "confirmed" and "authorized" are both sent as "authorized", while "returned" passes through
    // unchanged.
    if (approval == QLatin1String("returned")) {
        return approval;
    }
    if (approval == QLatin1String("confirmed") || approval == QLatin1String("authorized")) {
        return QStringLiteral("authorized");
    }
    refuse("Seleccione o parecer de autorização: autorizar ou devolver para correcção.");
}

QString analysisOpinion(const Json& choices) {
    const QString opinion = valueOf(choices, "opinion");
    if (opinion == QLatin1String("favourable") || opinion == QLatin1String("conditional") ||
        opinion == QLatin1String("unfavourable")) {
        return opinion;
    }
    refuse("Seleccione o parecer da análise financeira.");
}

// An amount the form may leave empty (0), else one the money reader accepts: "-5", "abc" or
// "1e9" are refused, never sent.
qint64 optionalAmount(const Json& texts, const char* key) {
    const QString text = valueOf(texts, key);
    // An empty field sends 0; only non-empty text must pass formAmountCents.
    if (text.trimmed().isEmpty()) {
        return 0;
    }
    const std::optional<qint64> cents = formAmountCents(text);
    if (!cents) {
        throw ApiFailure(moneyParseMessage());
    }
    return *cents;
}

Json financialAnalysisBody(const Json& choices, const Json& texts, qint64 version) {
    // The braced initializer evaluates left to right, so an unreadable amount is refused before
    // the opinion is checked, and nothing is sent in either case.
    Json body{
        {"incomeCents", optionalAmount(texts, "income")},
        {"expensesCents", optionalAmount(texts, "expenses")},
        {"obligationsCents", optionalAmount(texts, "debt")},
        {"opinion", ss(analysisOpinion(choices))},
        {"creditHistory", ss(valueOf(texts, "history"))},
        {"guarantees", ss(valueOf(texts, "guarantees"))},
    };
    const QString items = valueOf(texts, "guaranteeItems");
    if (!items.isEmpty()) {
        // The guarantee list arrives as JSON text; it is embedded only when it parses to an array,
        // and anything else is refused.
        const std::optional<Json> decoded = parseJson(items.toUtf8());
        if (!decoded || !decoded->is_array()) {
            refuse("A lista de garantias não pôde ser lida. Reveja as garantias e tente "
                   "novamente.");
        }
        body["guaranteeItems"] = *decoded;
    }
    const QString notes = valueOf(texts, "notes");
    if (!notes.isEmpty()) {
        body["notes"] = ss(notes);
    }
    // The case's version is added last, after every check has passed.
    body["version"] = version;
    return body;
}

Json approvalBody(const Json& choices, const Json& texts, qint64 version) {
    Json body{{"stage", ss(approvalStage(choices))}};
    const QString conditions = valueOf(texts, "conditions");
    if (!conditions.isEmpty()) {
        body["reason"] = ss(conditions);
    }
    body["version"] = version;
    return body;
}

Json authorizationBody(const Json& choices, const Json& texts, qint64 version) {
    Json body{{"decision", ss(authorizationDecision(choices))}};
    const QString notes = valueOf(texts, "notes");
    if (!notes.isEmpty()) {
        body["notes"] = ss(notes);
    }
    // The authorizer is read from the choices, not the texts, and is left out when none was
    // picked.
    const QString authorizer = valueOf(choices, "authorizer");
    if (!authorizer.isEmpty()) {
        body["authorizerId"] = ss(authorizer);
    }
    body["version"] = version;
    return body;
}

Json disbursementBody(const Json& choices) {
    const QString account = textForm(member(choices, "account"));
    // The account text is checked as taken, not trimmed.
    if (!isCreditUuid(account)) {
        refuse("A conta de origem seleccionada é inválida. Seleccione-a novamente.");
    }
    return Json{{"accountId", ss(account)}};
}

Json topUpBody(const Json& choices, const Json& texts) {
    // An empty or unreadable amount becomes 0 and so falls under the same refusal as a zero
    // amount.
    const qint64 extraCents = formAmountCents(valueOf(texts, "extraCapital")).value_or(0);
    if (extraCents < 1) {
        refuse("Indique o capital adicional a conceder.");
    }
    // "<days>:<monthly rate>:<term unit>:<count>"
    const QStringList term = textForm(member(choices, "term")).split(QLatin1Char(':'));
    // With "30:2.5:month:12" the count is 12; fewer than four fields or a non-numeric fourth field
    // gives 0, which is refused.
    const qint64 count = term.size() >= 4 ? wholeNumber(term.at(3)).value_or(0) : 0;
    if (count < 1) {
        refuse("Escolha o novo prazo do reforço.");
    }
    const QString account = textForm(member(choices, "account"));
    if (!isCreditUuid(account)) {
        refuse("Seleccione a conta de origem do capital adicional.");
    }
    const QString justification = valueOf(texts, "justification");
    // An unreadable grace-days value is sent as 0, and an empty justification is sent as "Reforço
    // de capital".
    return Json{
        {"extraCapitalCents", extraCents},
        {"term", count},
        {"accountId", ss(account)},
        {"graceDays", wholeNumber(valueOf(texts, "graceDays")).value_or(0)},
        {"reason",
         ss(justification.isEmpty() ? QStringLiteral("Reforço de capital") : justification)},
    };
}

// Parameters are taken by value because a coroutine keeps its own copies across suspension, where
// references to the caller's temporaries could dangle.
QCoro::Task<> send(Repository* repository, QString method, QString path, Json body) {
    co_await repository->write(std::move(method), std::move(path), std::move(body));
}

// Anything but a list is refused, so callers always get rows and never a partial shape.
QCoro::Task<QList<Json>> readRows(Repository* repository, QString path) {
    Json reply = co_await repository->get(std::move(path));
    if (!reply.is_array()) {
        refuse("Resposta inválida do servidor.");
    }
    // The rows are moved out of the reply: a plan of hundreds of instalments is not copied.
    co_return QList<Json>(std::make_move_iterator(reply.begin()),
                          std::make_move_iterator(reply.end()));
}

QCoro::Task<StageTerms> readTerms(Repository* repository, QString path) {
    const Json reply = co_await repository->get(std::move(path));
    if (!reply.is_object()) {
        refuse("Resposta inválida do servidor.");
    }
    co_return StageTerms(reply);
}

QCoro::Task<QByteArray> readBytes(Repository* repository, QString path) {
    QByteArray bytes = co_await repository->bytes(std::move(path));
    co_return bytes;
}

// A blank client id gives nullopt without any request.
QCoro::Task<std::optional<Json>> readRisk(Repository* repository, QString clientId) {
    if (clientId.trimmed().isEmpty()) {
        co_return std::nullopt;
    }
    Json reply;
    try {
        reply = co_await repository->get(QStringLiteral("/clients/%1/risk").arg(segment(clientId)));
    } catch (const std::exception&) {
        // No risk data is something the callers show; a failed read is no reason to stop them.
        co_return std::nullopt;
    }
    // An object reply is the only one passed on; any other shape also reads as no risk data.
    if (!reply.is_object()) {
        co_return std::nullopt;
    }
    co_return std::optional<Json>(std::move(reply));
}

// The plan is built only after the instalment read returns, and posted only if building it
// returns; the case id was already checked in stageRequest.
QCoro::Task<> restructure(Repository* repository, CreditCase creditCase, Json choices, Json texts) {
    const QString id = segment(creditCase.id);
    const Json reply = co_await repository->get(QStringLiteral("/loans/%1/installments").arg(id));
    const RestructuringPlan plan =
        RestructuringPlan::fromForm(creditCase, instalmentMapsOf(reply), choices, texts);
    co_await repository->write(QStringLiteral("POST"), QStringLiteral("/loan-adjustments"),
                               plan.toPayload());
}

// The request of a stage form. Its checks refuse before anything is sent; a restructuring plan
// is judged on the loan's instalments, so only after reading them.
QCoro::Task<> stageRequest(Repository* repository, QString stageKey, CreditCase creditCase,
                           Json choices, Json texts) {
    // The case identifier is checked and encoded once, before the stage key is looked at, so every
    // branch (including an unknown key) refuses a blank id first.
    const QString id = segment(requireCreditCaseId(creditCase));
    // stageRequest is a plain function returning a task, not a coroutine, so the body builders run
    // and may throw right here; submitStage relies on deferred to turn that into a task failure.
    if (stageKey == QLatin1String("financial-analysis")) {
        return send(repository, QStringLiteral("POST"),
                    QStringLiteral("/requests/%1/financial-analysis").arg(id),
                    financialAnalysisBody(choices, texts, creditCase.version));
    }
    if (stageKey == QLatin1String("credit-approval")) {
        return send(repository, QStringLiteral("PATCH"),
                    QStringLiteral("/requests/%1/stage").arg(id),
                    approvalBody(choices, texts, creditCase.version));
    }
    if (stageKey == QLatin1String("credit-authorization")) {
        return send(repository, QStringLiteral("POST"),
                    QStringLiteral("/requests/%1/authorization").arg(id),
                    authorizationBody(choices, texts, creditCase.version));
    }
    if (stageKey == QLatin1String("credit-disbursement")) {
        return send(repository, QStringLiteral("POST"),
                    QStringLiteral("/requests/%1/disburse").arg(id), disbursementBody(choices));
    }
    if (stageKey == QLatin1String("credit-restructuring")) {
        // Reason "topup" goes to the top-up endpoint with its own body; any other reason becomes a
        // full restructuring plan.
        if (valueOf(choices, "reason") == QLatin1String("topup")) {
            return send(repository, QStringLiteral("POST"),
                        QStringLiteral("/loans/%1/topup").arg(id), topUpBody(choices, texts));
        }
        return restructure(repository, std::move(creditCase), std::move(choices), std::move(texts));
    }
    // An unknown stage key is refused rather than sent anywhere.
    refuse("Esta etapa ainda não possui persistência remota disponível.");
}

// Runs `makeTask` (which may refuse before any request) inside a task, so that a refusal
// arrives where the caller awaits, like any other failure.
template <typename T, typename Make> QCoro::Task<T> deferred(Make makeTask) {
    // Because deferred is itself a coroutine, an exception thrown by makeTask is captured by the
    // returned task and rethrown where it is awaited, instead of escaping the call.
    co_return co_await makeTask();
}

// One loan with its instalment rows, which must all be objects.
QCoro::Task<LoanPlan> planOf(Repository* repository, Json loan, QString id) {
    // Each plan reads through a fresh CreditCommands over the same repository, so the installments
    // read's id check and list check apply.
    const QList<Json> rows = co_await CreditCommands(*repository).installments(id);
    for (const Json& row : rows) {
        // One non-object row fails this loan's plan with a FormatError rather than passing a
        // malformed instalment on.
        if (!row.is_object()) {
            throw FormatError(QStringLiteral("Resposta inválida do servidor."));
        }
    }
    co_return LoanPlan{std::move(loan), rows};
}

QCoro::Task<QList<LoanPlan>> loanPlans(Repository* repository, int inFlight) {
    // Only the first page of at most 100 loans is read.
    const Json reply = co_await repository->get(QStringLiteral("/loans?limit=100&offset=0"));
    QList<Json> loans;
    QStringList ids;
    for (const Json& loan : recordsOf(reply)) {
        const QString id = textForm(member(loan, "id"));
        // Loans without an id are skipped from both lists together, so `loans.at(i)` and
        // `ids.at(i)` always belong to the same loan.
        if (!id.isEmpty()) {
            loans.append(loan);
            ids.append(id);
        }
    }
    std::function<QCoro::Task<LoanPlan>(qsizetype)> plan = [repository, loans,
                                                             ids](qsizetype index) {
        return planOf(repository, loans.at(index), ids.at(index));
    };
    co_return co_await boundedAll<LoanPlan>(loans.size(), inFlight, std::move(plan));
}

} // namespace

QCoro::Task<QList<Json>> CreditCommands::installments(const QString& loanId) const {
    // Lambdas capture by value because they run inside the deferred coroutine, possibly after the
    // caller's references are gone.
    return deferred<QList<Json>>([repository = m_repository, loanId] {
        return readRows(
            repository,
            QStringLiteral("/loans/%1/installments").arg(segment(requireLoanId(loanId))));
    });
}

QCoro::Task<QList<LoanPlan>> CreditCommands::loansWithInstallments(int inFlight) const {
    return loanPlans(m_repository, inFlight);
}

WriteRequest CreditCommands::decisionWrite(const QString& requestId, Json values,
                                          const Json& version) {
    // `values` is taken by value, so the version is added to this copy only.
    values["version"] = version;
    return {QStringLiteral("PATCH"),
            QStringLiteral("/requests/%1/stage").arg(segment(requireRequestId(requestId))),
            std::move(values)};
}

WriteRequest CreditCommands::disbursementWrite(const QString& requestId, const Json& values) {
    return {QStringLiteral("POST"),
            QStringLiteral("/requests/%1/disburse").arg(segment(requireRequestId(requestId))),
            values};
}

WriteRequest CreditCommands::paymentWrite(const QString& loanId, const Json& values) {
    // The loan id is checked before paymentBody builds the body; the path carries no identifier.
    return {QStringLiteral("POST"), QStringLiteral("/payments"),
            paymentBody(values, requireLoanId(loanId))};
}

WriteRequest CreditCommands::reversalWrite(const QString& paymentId, const Json& values) {
    // Only "reason" is forwarded from the form values.
    return {QStringLiteral("POST"),
            QStringLiteral("/payments/%1/reverse").arg(segment(requireRecordId(paymentId))),
            Json{{"reason", member(values, "reason")}}};
}

QCoro::Task<> CreditCommands::registerPayment(const QString& loanId, const Json& values) const {
    return deferred<void>([repository = m_repository, loanId, values] {
        WriteRequest write = paymentWrite(loanId, values);
        return send(repository, write.method, write.path, std::move(write.body));
    });
}

QCoro::Task<> CreditCommands::registerRepayment(const CreditCase& creditCase,
                                                const Json& values) const {
    return deferred<void>([repository = m_repository, creditCase, values] {
        // A repayment is a payment on the credit case's own id used as the loan id.
        WriteRequest write = paymentWrite(requireCreditCaseId(creditCase), values);
        return send(repository, write.method, write.path, std::move(write.body));
    });
}

QCoro::Task<> CreditCommands::reversePayment(const QString& paymentId, const Json& values) const {
    return deferred<void>([repository = m_repository, paymentId, values] {
        WriteRequest write = reversalWrite(paymentId, values);
        return send(repository, write.method, write.path, std::move(write.body));
    });
}

QCoro::Task<> CreditCommands::changeStage(const CreditCase& creditCase, const QString& stage,
                                          const QString& reason) const {
    return deferred<void>([repository = m_repository, creditCase, stage, reason] {
        const QString id = segment(requireCreditCaseId(creditCase));
        return send(
            repository, QStringLiteral("PATCH"), QStringLiteral("/requests/%1/stage").arg(id),
            Json{{"stage", ss(stage)}, {"reason", ss(reason)}, {"version", creditCase.version}});
    });
}

QCoro::Task<> CreditCommands::archive(const CreditCase& creditCase, const QString& reason) const {
    return deferred<void>([repository = m_repository, creditCase, reason] {
        const QString id = segment(requireCreditCaseId(creditCase));
        return send(repository, QStringLiteral("POST"),
                    QStringLiteral("/requests/%1/archive").arg(id),
                    Json{{"reason", ss(reason)}, {"version", creditCase.version}});
    });
}

// Not deferred and not checked here: the fields go as given, and "termDays" is added only when a
// term in days is set.
QCoro::Task<> CreditCommands::createRequest(qint64 amountCents, const QString& clientId,
                                            qint64 months, const QString& productId,
                                            std::optional<qint64> termDays) const {
    Json body{{"clientId", ss(clientId)},
              {"productId", ss(productId)},
              {"amountCents", amountCents},
              {"months", months}};
    if (termDays) {
        body["termDays"] = *termDays;
    }
    return send(m_repository, QStringLiteral("POST"), QStringLiteral("/requests"), std::move(body));
}

QCoro::Task<StageTerms> CreditCommands::requestTerms(const QString& requestId) const {
    return deferred<StageTerms>([repository = m_repository, requestId] {
        return readTerms(
            repository,
            QStringLiteral("/requests/%1/terms").arg(segment(requireRequestId(requestId))));
    });
}

QCoro::Task<> CreditCommands::submitStage(const QString& stageKey, const CreditCase& creditCase,
                                          const Json& choices, const Json& texts) const {
    return deferred<void>([repository = m_repository, stageKey, creditCase, choices, texts] {
        return stageRequest(repository, stageKey, creditCase, choices, texts);
    });
}

QCoro::Task<QList<Json>> CreditCommands::resolutions(const CreditCase& creditCase) const {
    return deferred<QList<Json>>([repository = m_repository, creditCase] {
        return readRows(
            repository,
            QStringLiteral("/loans/%1/resolutions").arg(segment(requireCreditCaseId(creditCase))));
    });
}

QCoro::Task<> CreditCommands::reverseResolution(const CreditCase& creditCase,
                                                const QString& resolutionId,
                                                const Json& values) const {
    return deferred<void>([repository = m_repository, creditCase, resolutionId, values] {
        const QString id = segment(requireCreditCaseId(creditCase));
        // The resolution id is checked after the case id, so a blank case id is reported first.
        if (resolutionId.trimmed().isEmpty()) {
            refuse("A resolução seleccionada não possui um identificador válido. Actualize a "
                   "lista e seleccione-a novamente.");
        }
        return send(
            repository, QStringLiteral("POST"),
            QStringLiteral("/loans/%1/resolutions/%2/reverse").arg(id, segment(resolutionId)),
            values);
    });
}

QCoro::Task<> CreditCommands::resolve(const CreditCase& creditCase, const Json& values) const {
    return deferred<void>([repository = m_repository, creditCase, values] {
        const QString id = segment(requireCreditCaseId(creditCase));
        return send(repository, QStringLiteral("POST"), QStringLiteral("/loans/%1/resolve").arg(id),
                    values);
    });
}

QCoro::Task<QByteArray> CreditCommands::loanDocument(const QString& loanId,
                                                     const QString& kind) const {
    return deferred<QByteArray>([repository = m_repository, loanId, kind] {
        // The document kind is path-encoded like the loan id, but only the loan id is checked for
        // blank.
        return readBytes(repository, QStringLiteral("/loans/%1/documents/%2")
                                         .arg(segment(requireLoanId(loanId)), segment(kind)));
    });
}

// Not deferred: readRisk turns a blank id, a failed read or a non-object reply into nullopt
// instead of failing.
QCoro::Task<std::optional<Json>> CreditCommands::clientRisk(const QString& clientId) const {
    return readRisk(m_repository, clientId);
}
