/*
 * Turns a back-end request or loan row into a CreditCase, and finds record identifiers inside
 * loosely shaped rows. fromJson reads each field with a fallback and takes the case's id through
 * creditRecordIdentifier with nested maps ignored. The recursive walk behind that lookup,
 * searchIdentifier, also serves creditClientIdentifier with nested maps searched.
 * requireCreditCaseId sits in front of writes and refuses a case whose id is not a 36-character
 * UUID. responseRows pulls the map rows out of a list reply.
 */
#include "features/credit/domain/credit_case.h"

#include "core/domain/failures.h"
#include "core/domain/record_code.h"
#include "features/credit/domain/credit_numbers.h"
#include "features/credit/domain/credit_stage.h"

#include <initializer_list>
#include <string_view>

namespace {

// Rows come from the back end; a deeply nested reply must not exhaust the stack.
constexpr int maxIdentifierDepth = 16;

// Tries the keys in the given order and returns the first text that passes isCreditUuid. A map
// held under a key is searched again with the same keys, one level deeper.
QString searchIdentifier(const Json& row, const QStringList& keys, NestedRecords nested,
                         int depth) {
    // Strings, numbers, null and arrays hold no members, so they yield empty. The depth starts at
    // 0, so levels 0 to 16 are searched and anything deeper is dropped.
    if (!row.is_object() || depth > maxIdentifierDepth) {
        return {};
    }
    for (const QString& key : keys) {
        const Json& value = member(row, ss(key));
        if (value.is_array()) {
            continue; // its text form is JSON, never a UUID
        }
        // For {"id": {"uuid": "<uuid>"}}, the inner map is searched. Scalars are trimmed here, so
        // " <uuid> " under a key is still found, even though isCreditUuid alone would refuse it.
        const QString text = value.is_object() ? searchIdentifier(value, keys, nested, depth + 1)
                                               : textForm(value).trimmed();
        if (isCreditUuid(text)) {
            return text;
        }
    }
    // Other map values are visited only after every key has failed. A row's own identifier
    // therefore always wins over one inside an embedded client or product.
    if (nested == NestedRecords::searched) {
        for (const auto& [name, value] : row.items()) {
            if (!value.is_object()) {
                continue;
            }
            const QString text = searchIdentifier(value, keys, nested, depth + 1);
            if (isCreditUuid(text)) {
                return text;
            }
        }
    }
    return {};
}

// A missing or non-integer member takes `fallback`. For example, "version": "2.5" reads as 1 in
// fromJson.
qint64 whole(const Json& row, std::string_view key, qint64 fallback) {
    return wholeNumberOf(member(row, key)).value_or(fallback);
}

QStringList keysOf(std::initializer_list<const char*> keys) {
    QStringList list;
    for (const char* key : keys) {
        list << QString::fromLatin1(key);
    }
    return list;
}

} // namespace

// `loans` picks the layout: a loan row is read by its balance and loan keys, a request row by
// "amount_cents" and request keys.
CreditCase CreditCase::fromJson(const Json& row, bool loans) {
    static const QStringList loanKeys = keysOf({"id", "uuid", "loan_id", "loanId"});
    // The request-specific keys come before "uuid" and "id", so an explicit request id is
    // preferred when a row carries both.
    static const QStringList requestKeys =
        keysOf({"request_id", "requestId", "credit_request_id", "creditRequestId", "uuid", "id"});

    CreditCase result;
    result.status = firstText(row, {"stage", "status"}, QString());
    result.label = creditStatusLabel(result.status);
    result.step = creditStatusStep(result.status);
    if (loans) {
        const Json& balance = member(row, "balance_cents");
        // A balance of 0 is kept as it is. Only a null or absent "balance_cents" falls back to the
        // principal.
        result.amountCents = balance.is_null() ? readCents(row, "principal_cents") : intOf(balance);
    } else {
        result.amountCents = readCents(row, "amount_cents");
    }
    // Only the row's own keys: an embedded client's or product's identifier must never stand in
    // for the case's, or stage writes would land on that other record.
    result.id = creditRecordIdentifier(row, loans ? loanKeys : requestKeys, NestedRecords::ignored);
    result.version = whole(row, "version", 1);
    result.code = recordCode(row);
    result.client = firstText(row, {"client_name", "name"}, QStringLiteral("Cliente"));
    result.officer =
        firstText(row, {"officer_name", "created_by_name"}, QStringLiteral("Equipa de crédito"));
    result.product = firstText(row, {"product_name", "currency"}, QStringLiteral("Crédito"));
    result.updated = firstText(row, {"updated_at", "created_at"}, QString());
    result.reason = firstText(row, {"reason"}, QString());
    result.months = whole(row, "months", 0);
    result.paymentsCount = whole(row, "payments_count", 0);
    result.settledInstallments = whole(row, "settled_installments", 0);
    result.totalInstallments = whole(row, "total_installments", 0);
    // The match is exact text, so "Overdue" or "late" does not raise attention.
    result.attention =
        result.status == QLatin1String("rejected") || result.status == QLatin1String("overdue");
    return result;
}

QString CreditCase::processLabel() const {
    // For code "CR-7" and client "Ana", the label is "CR-7 · Ana". With an empty client, it is
    // just "CR-7".
    return client.isEmpty() ? code : code + QStringLiteral(" · ") + client;
}

const QStringList& defaultCreditRecordKeys() {
    static const QStringList keys = keysOf({"accountId", "account_id", "uuid", "value", "id"});
    return keys;
}

QString creditRecordIdentifier(const Json& row, const QStringList& keys, NestedRecords nested) {
    return searchIdentifier(row, keys, nested, 0);
}

// The nested search is left at its default, so a row without these keys can still yield the UUID
// of a map nested in it.
QString creditClientIdentifier(const Json& row) {
    static const QStringList keys = keysOf({"client_id", "clientId", "uuid", "id"});
    return creditRecordIdentifier(row, keys);
}

bool isCreditUuid(const QString& text) {
    // The shared test trims; here blanks around the text already disqualify it.
    return text.size() == 36 && isUuid(text);
}

// Every stage write goes through this check: a case listed without a usable id throws the
// user-facing ApiFailure instead of returning a value.
QString requireCreditCaseId(const CreditCase& creditCase) {
    if (!isCreditUuid(creditCase.id)) {
        throw ApiFailure(QStringLiteral("O processo seleccionado não possui um identificador "
                                        "válido. Actualize a lista e seleccione-o novamente."));
    }
    return creditCase.id;
}

// Accepts a bare list or a map with a "data" list. Any other shape gives no rows. Entries that are
// not maps are dropped, so [{"a":1}, 3, null] gives one row.
QList<Json> responseRows(const Json& reply) {
    const Json& list = reply.is_object() ? member(reply, "data") : reply;
    QList<Json> rows;
    if (!list.is_array()) {
        return rows;
    }
    for (const Json& item : list) {
        if (item.is_object()) {
            rows.append(item);
        }
    }
    return rows;
}
