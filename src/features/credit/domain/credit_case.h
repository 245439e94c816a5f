#pragma once

#include "core/domain/json.h"

#include <QList>
#include <QString>
#include <QStringList>

// One credit request ("/requests" row) or loan ("/loans" row) as a stage module lists it.
struct CreditCase {
    // The record's own UUID; empty when the row holds none under its own keys.
    QString id;
    // The row's "stage", else its "status".
    QString status;
    // For optimistic writes; 1 when missing or not a whole number.
    qint64 version = 1;
    QString code = QStringLiteral("—");
    QString client = QStringLiteral("Cliente");
    QString officer = QStringLiteral("Equipa de crédito");
    QString label = QStringLiteral("Pendente");
    QString product = QStringLiteral("Crédito");
    // "updated_at", else "created_at", as the back end wrote it.
    QString updated;
    QString reason;
    qint64 paymentsCount = 0;
    qint64 settledInstallments = 0;
    qint64 totalInstallments = 0;
    // Loans: the balance (the principal only when the balance is absent); requests: the amount.
    qint64 amountCents = 0;
    qint64 months = 0;
    // Step (0 to 4) of the process timeline.
    int step = 0;
    // Rejected or overdue.
    bool attention = false;

    // Never fails: missing or malformed members take the defaults above.
    static CreditCase fromJson(const Json& row, bool loans);

    // The amount in meticais.
    double amount() const { return double(amountCents) / 100.0; }
    // "<code> · <client>", or the code alone without a client.
    QString processLabel() const;

    bool operator==(const CreditCase&) const = default;
};

// Where `creditRecordIdentifier` looks besides the listed keys.
enum class NestedRecords {
    // After the keys, every map value of the row is searched as well (an embedded client, say).
    searched,
    // Only the keys (and maps held under them): the identifier must be the row's own.
    ignored,
};

// "accountId", "account_id", "uuid", "value", "id".
const QStringList& defaultCreditRecordKeys();

// The first UUID (trimmed) found under `keys` of the row, in order; a map under one of the keys
// is searched with the same keys. Then, unless `nested` says otherwise, each map value of the
// row in the row's order. Empty when there is none.
QString creditRecordIdentifier(const Json& row, const QStringList& keys = defaultCreditRecordKeys(),
                               NestedRecords nested = NestedRecords::searched);
// The client's UUID in a row: keys "client_id", "clientId", "uuid", "id".
QString creditClientIdentifier(const Json& row);
// Whether the text itself, untrimmed, is a UUID (any letter case, no version check).
bool isCreditUuid(const QString& text);

// The case's identifier for a write on it; fails with ApiFailure (status 0) when it has no UUID,
// so that nothing is sent for a case that could not be told apart from another record.
QString requireCreditCaseId(const CreditCase& creditCase);

// The maps of a decoded reply that is a list, or a map whose "data" is a list; else none.
QList<Json> responseRows(const Json& reply);
