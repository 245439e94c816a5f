#pragma once

#include "core/domain/json.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// How record lists and details show rows whose shape they do not know: which columns, under
// which labels, and the text of each value.

// The readable names of record fields (JSON key -> label): the one table that the record lists
// and details, the administration details and the audit log read.
const QHash<QString, QString>& fieldLabels();
// The label of a role code ("manager" -> "Gestor"), or the code itself.
QString roleCodeLabel(const QString& code);

// The Portuguese label of a record key (as written; the table shows it in capitals), or the key
// itself.
QString recordColumnLabel(const QString& key);
// True for keys that are never offered as columns: identifiers, versions, update times.
bool hiddenRecordColumn(const QString& key);

// The columns of a page of rows: the preferred keys that occur, in preferred order, then at most
// two other keys in the order first met; at most five in all.
QStringList recordColumns(const QList<Json>& rows);
// The header of the last column, which holds the row menu.
QString recordActionsHeader();

// The text of one value of a record under its key: money, phone numbers, rates, yes/no, stage,
// role, channel and status labels, dates as dd/MM/yyyy; "—" for a missing value or an internal
// identifier.
QString recordDisplay(const QString& key, const Json& value);

// The details dialog of a record: its subtitle ("<name> · <code>"), whether it is a business
// (it has a legal name), and the label/value pairs of its plain members in the record's order.
QString recordDetailSubtitle(const Json& record);
bool recordIsBusiness(const Json& record);
QList<QPair<QString, QString>> recordDetailFields(const Json& record);

// Everything the details dialog shows of a record.
struct RecordDetails {
    QString title;
    QString subtitle;
    bool business = false;
    QList<QPair<QString, QString>> fields;
};
RecordDetails recordDetails(const Json& record, const QString& title = QStringLiteral("Detalhes"));

// The text copied by "Copiar recibo": the institution's name and the receipt's code, the amount,
// and the time of issue as received. A missing member reads "—", never "null".
QString receiptText(const Json& row, const QString& institutionName);

// The text of the records page when a page has no rows.
QString emptyRecordsText();
