#pragma once

#include "core/domain/json.h"

#include <QHash>
#include <QString>
#include <QStringList>

// The locale code the ledger and audit labels follow ("pt_MZ" at start); the root view writes it
// on each rebuild. English when it begins with "en".
QString& ledgerLabelLocale();

// How a ledger movement affects the books.
enum class LedgerKind { income, outflow, reversal, transfer, adjustment };

// "LedgerKind.income" and so on.
QString toString(LedgerKind kind);

// The label of a ledger source ("loan.charge.penalty" -> "Multa por atraso"); "—" when missing.
QString ledgerSourceLabel(const QString& source);
QString ledgerSourceLabel(const Json& source);
inline QString ledgerSourceLabel(const char* source) {
    return ledgerSourceLabel(QString::fromUtf8(source));
}

// The kind of a ledger source, read from the untrimmed text.
LedgerKind ledgerSourceKind(const QString& source);
LedgerKind ledgerSourceKind(const Json& source);
inline LedgerKind ledgerSourceKind(const char* source) {
    return ledgerSourceKind(QString::fromUtf8(source));
}

// "4300 · Juros de mora e multas" for a known account code, "Conta 9999" otherwise.
QString ledgerAccountLabel(const QString& code);
QString ledgerAccountLabel(const Json& code);
inline QString ledgerAccountLabel(const char* code) {
    return ledgerAccountLabel(QString::fromUtf8(code));
}

// The label of an audit action: the whole action, else its last segment, else
// "Operação registada".
QString auditActionLabel(const QString& action);
// The label of the entity an audit action is about (its first segment), else "Sistema".
QString auditEntityLabel(const QString& action);

// "AD000042" for 42; "—" when the value is not an integer.
QString auditCode(const QString& value);
QString auditCode(const Json& value);
inline QString auditCode(const char* value) {
    return auditCode(QString::fromUtf8(value));
}

// The ten expense categories of cash entries, stored untranslated.
const QStringList& expenseCategories();

struct ExpenseParts {
    QString category;
    QString detail;
    bool operator==(const ExpenseParts&) const = default;
};

// A cash-entry description split into its category and detail ("Água — Factura de Março");
// a description that does not start with a category is "Outras despesas" with the whole text
// as detail.
ExpenseParts expenseParts(const QString& description);
// The stored form: the category alone, or the category, " — " and the trimmed detail.
QString expenseDescription(const QString& category, const QString& detail);

// The English label of one of the Portuguese labels above when English is chosen; otherwise, or
// when the table does not know it, the label unchanged.
QString translateLedgerLabel(const QString& label);

// The whole Portuguese-to-English table of these labels.
const QHash<QString, QString>& ledgerEnglishLabels();
