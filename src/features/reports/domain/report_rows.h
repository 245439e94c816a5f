#pragma once

#include "core/domain/json.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One line of a report, already in people's terms: its column names in order (shared, not
// copied, by the rows of one report) and one cell text per column.
struct ReportRow {
    QStringList columns;
    QStringList cells;

    // The cell under `column`; nothing when the row has no such column.
    std::optional<QString> value(const QString& column) const;
    bool operator==(const ReportRow&) const = default;
};

// The six lists a report is built from, as records (maps only), in reply order.
struct ReportLists {
    QList<Json> clients;
    QList<Json> loans;
    QList<Json> requests;
    QList<Json> payments;
    QList<Json> accounts;
    QList<Json> cashEntries;
};

// Which of the six lists a kind reads. Every kind that shows a loan's client reads the clients.
struct ReportSources {
    bool clients = false;
    bool loans = false;
    bool requests = false;
    bool payments = false;
    bool accounts = false;
    bool cashEntries = false;
};
ReportSources reportSources(const QString& kind);

// The inclusive local dates a report covers.
struct ReportDateRange {
    QDate first;
    QDate last;
};

// The rows of a kind; a name outside the eight gets the credit rows. With a period, a row is
// made only from a record whose own date lies in it (the date the row prints: a loan's
// disbursement, else its creation; an account's last change, else its creation; the creation of
// the others); a record without a readable date is left out, since it cannot be shown to lie
// inside. The clients that only name a loan's client are all read.
QList<ReportRow> buildReportRows(const QString& kind, const ReportLists& lists,
                                 std::optional<ReportDateRange> period = std::nullopt);

// The columns of a set of rows: the first row's, else the kind's default columns.
QStringList reportColumns(const QString& kind, const QList<ReportRow>& rows);

// The records of a read result: a list of maps, or an object whose "data" is one, in order.
// Anything else throws FormatError: a report read as a text, null or a list of scalars failed,
// it does not hold "no records in this period".
QList<Json> reportMaps(Json value);

// Whole cents (rounded, halves away from zero; null as 0) as "1.000,00 MZN"; "—" for a value the
// back end sent that cannot be read ("NaN", "inf", 1e308, "abc").
QString reportMoney(const Json& value);
// A rate of unknown unit: above 100 it is basis points, else percent; "24.00%".
QString reportRate(const Json& value);
// A rate in basis points, whatever its size: 100 gives "1.00%".
QString reportBasisPoints(const Json& value);
// The local calendar date of an ISO-8601 date or date-time (one with a zone moves to the local
// day); nothing when the value is not one.
std::optional<QDate> reportLocalDate(const Json& value);
// An ISO-8601 date or date-time as a local dd/MM/yyyy; "—" when it is not one.
QString reportDate(const Json& value);
QString reportDate(const QDateTime& value);
// The folded form the report search compares (letter case and accents dropped).
QString reportSearchText(const QString& text);
