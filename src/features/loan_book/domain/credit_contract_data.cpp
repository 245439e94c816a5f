/*
 * Reads what a credit contract needs in up to three sequential requests. It reads the loan's 360
 * view, its instalments only when that view held no usable plan, and its client's 360 view. Only
 * the loan read's failure is kept as a message; plan and client failures leave empty or fallback
 * values.
 */
#include "features/loan_book/domain/credit_contract_data.h"

#include "data/api/repository.h"
#include "data/application/failure_message.h"
#include "core/domain/failures.h"
#include "core/domain/url_encoding.h"

#include <exception>

namespace {

QString loanPath(const QString& loanId, const char* tail) {
    // The id is path-encoded, so characters such as a slash stay inside one segment.
    return QStringLiteral("/loans/%1/%2").arg(encodePathSegment(loanId), QLatin1String(tail));
}

// The reply of a read, or none when it failed.
QCoro::Task<std::optional<Json>> tryGet(Repository* repository, QString path) {
    std::optional<Json> reply;
    try {
        // Any exception, whatever its type, becomes an empty reply.
        reply = co_await repository->get(path);
    } catch (...) {
        reply.reset();
    }
    co_return reply;
}

QCoro::Task<std::optional<Json>> clientOf(Repository* repository, std::optional<Json> loan) {
    if (!loan) {
        co_return std::nullopt;
    }
    const QString clientId = textForm(member(*loan, "client_id"));
    if (clientId.isEmpty()) {
        co_return std::nullopt;
    }
    const std::optional<Json> reply = co_await tryGet(
        repository, QStringLiteral("/clients/%1/360").arg(encodePathSegment(clientId)));
    if (!reply || !reply->is_object()) {
        co_return std::nullopt;
    }
    const Json& client = member(*reply, "client");
    // Takes the nested client map when the reply has one, else the reply itself.
    co_return client.is_object() ? client : *reply;
}

} // namespace

QList<Json> CreditContractData::rows(const Json& list) {
    QList<Json> result;
    if (!list.is_array()) {
        return result;
    }
    result.reserve(qsizetype(list.size()));
    for (const Json& row : list) {
        // A non-array gives no rows, but a single non-map row fails the whole list.
        if (!row.is_object()) {
            throw FormatError(QStringLiteral("Resposta inválida do servidor."));
        }
        result.append(row);
    }
    return result;
}

QCoro::Task<CreditContractData> CreditContractData::load(Repository& repository, QString loanId) {
    Repository* source = &repository;
    CreditContractData data;
    std::optional<Json> whole;
    try {
        whole = co_await source->get(loanPath(loanId, "360"));
    } catch (...) {
        data.loanFailure = feedbackMessage(std::current_exception());
    }
    // A reply that is not a map leaves both loan and plan unset, and the check below then records
    // the no-loan message.
    if (whole && whole->is_object()) {
        const Json& loan = member(*whole, "loan");
        if (loan.is_object()) {
            data.loan = loan;
        }
        try {
            data.schedule = rows(member(*whole, "schedule"));
        } catch (...) {
            data.schedule.clear();
        }
    }
    // This covers a read that succeeded but held no loan map. With it, loanFailure is set exactly
    // when loan is empty.
    if (!data.loan && !data.loanFailure) {
        data.loanFailure = QStringLiteral("O servidor não devolveu os dados do crédito.");
    }

    if (data.schedule.isEmpty()) {
        const std::optional<Json> reply = co_await tryGet(source, loanPath(loanId, "installments"));
        if (reply) {
            // The instalments reply may be a bare list, or a map that wraps the list under data.
            const Json& list = reply->is_object() ? member(*reply, "data") : *reply;
            try {
                data.schedule = rows(list);
            } catch (...) {
                data.schedule.clear();
            }
        }
    }

    const std::optional<Json> client = co_await clientOf(source, data.loan);
    if (client) {
        data.client = *client;
    } else {
        const Json loan = data.loan.value_or(Json::object());
        // Without a client record, the client falls back to the loan's client_name, client_phone
        // and client_document fields, read from an empty map when the loan was not read.
        data.client = Json{{"name", member(loan, "client_name")},
                           {"phone", member(loan, "client_phone")},
                           {"document", member(loan, "client_document")}};
    }
    co_return data;
}
