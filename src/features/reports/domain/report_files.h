#pragma once

#include "features/reports/domain/report_rows.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The CSV of a report: a byte-order mark, the columns (the first row's, else the kind's
// defaults) and one line per row, every field quoted, lines joined by CRLF with none after the
// last. A missing cell is an empty field.
QByteArray reportCsv(const QString& kind, const QList<ReportRow>& rows);

// The file-name part that names one row: its first cell that is neither blank nor "—",
// lower-cased, each run of characters other than a-z and 0-9 made one "_", without a leading or
// trailing "_"; "registo" when no cell names it. CR-2025/0007 gives cr_2025_0007.
QString reportFileReference(const ReportRow& row);

// The name the save dialog proposes: the kind in lower case with blanks as "_", "_" and the
// row's reference for a one-row export, then the extension. "créditos_cr_2025_0007.csv".
QString reportFileName(const QString& kind, const std::optional<ReportRow>& row, bool pdf);
