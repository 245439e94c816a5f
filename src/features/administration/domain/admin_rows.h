#pragma once

#include "core/domain/json.h"
#include "features/administration/domain/admin_kinds.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// How the administration screen reads the records of its kinds: their status codes, the text of
// each cell, the indicator figures, the search text and the fields of the details dialog. A
// missing member never fails a rule: each falls back to a fixed text.

// The status code of a record of `kind`: the journal's "Confirmado", the sync and aml "status"
// (default "accepted", "open"), "active"/"pending" for users, the backup "status" (default
// "available").
QString adminStatus(AdminKind kind, const Json& row);

// The text of one cell (a column key of the kind's `AdminSpec`) of a record of `kind`.
QString adminCell(AdminKind kind, const Json& row, const QString& key);

// A byte count read as a number: "512 B", "1.00 KB", "1.50 MB", "2.00 GB".
QString adminBytes(const Json& value);

// The sum of `key` over the journal entry's lines that are objects, in whole cents; 0 when
// "lines" is not a list.
qint64 adminSumLines(const Json& row, const QString& key);

// A sync identifier as its pill shows it: a text over 20 characters as its first 8, "…" and its
// last 6.
QString adminShortReference(const QString& reference);

// Everything a search looks at in a record: the text of every value and, for users, the role and
// status labels, joined with blanks. The search folds it (accents, case) before comparing.
QString adminSearchText(AdminKind kind, const Json& row);

// The distinct status codes of the rows, in ascending order.
QStringList adminStatuses(AdminKind kind, const QList<Json>& rows);

// The indicator tiles of a kind over all its rows: (label, value) in order.
QList<QPair<QString, QString>> adminTiles(AdminKind kind, const QList<Json>& rows);

// The (label, value) pairs of a record's details dialog.
QList<QPair<QString, QString>> adminDetailFields(AdminKind kind, const Json& row);

// Whether an aml alert still awaits a decision ("open" or "investigating"); resolved and dismissed
// alerts are final.
bool adminAlertOpen(const Json& row);
