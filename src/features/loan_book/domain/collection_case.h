#pragma once

#include "core/domain/json.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// One open instalment of one loan, as the collections desk lists it: classified by its due date
// against the day of the load.
struct CollectionCase {
    QString loanId;
    // The loan's display code ("—" when it has none).
    QString code;
    QString clientName;
    // `overdue()`, `dueToday()` or `upcoming()`.
    QString status;
    qint64 number = 0;
    // Always above 0: settled instalments are not cases.
    qint64 remainingCents = 0;
    QDate dueDate;

    static QString overdue() { return QStringLiteral("Em atraso"); }
    static QString dueToday() { return QStringLiteral("Vence hoje"); }
    static QString upcoming() { return QStringLiteral("A vencer"); }
    // The queue that keeps every case.
    static QString allQueues() { return QStringLiteral("Todos"); }

    // The cents still owed on an instalment row (the shared rule of the loan book and finance).
    static qint64 remainingOf(const Json& instalment);
    // A case of `loan`'s instalment; a due date that is missing or unreadable counts as `now`'s
    // day, so it reads as due today.
    static CollectionCase fromJson(const Json& loan, const Json& instalment, qint64 remainingCents,
                                   const QDateTime& now);

    bool operator==(const CollectionCase&) const = default;
};

// The cases of `loans` with their instalment rows (`instalments[i]` belongs to `loans[i]`) that
// still owe something, sorted by due date, earliest first.
QList<CollectionCase> collectionCases(const QList<Json>& loans,
                                      const QList<QList<Json>>& instalments, const QDateTime& now);

// Search and queue of the collections screen: the queue is "Todos" or a status; the search text
// is compared accent-folded, lower-cased and with single blanks against the client name, code,
// status, "prestacao <number>", due date (dd/MM/yyyy) and amount ("1.234,56 MT").
bool collectionMatches(const CollectionCase& item, const QString& search, const QString& queue);
// The two halves of that search, for a screen that folds each case's texts once per load and the
// search text once per keystroke: a case passes when its text contains the key (an empty key
// passes every case).
QString collectionSearchText(const CollectionCase& item);
QString collectionSearchKey(const QString& search);

// The four totals of the collections screen, over every case.
struct CollectionTotals {
    qint64 overdueCents = 0;
    qint64 dueTodayCents = 0;
    int upcomingCount = 0;
    qint64 totalCents = 0;

    bool operator==(const CollectionTotals&) const = default;
};
CollectionTotals collectionTotals(const QList<CollectionCase>& cases);
