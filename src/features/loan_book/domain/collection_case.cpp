/*
 * Turns loans and their instalment rows into collection cases, one for each listed instalment,
 * classified against the load's day and sorted by due date. It also provides the collections
 * screen's search, queue filter and totals. loanPart reads a loan's shared fields once, and
 * instalmentCase copies them into each of that loan's cases.
 */
#include "features/loan_book/domain/collection_case.h"

#include "core/domain/figures.h"
#include "core/domain/formatters.h"
#include "core/domain/key_order.h"
#include "core/domain/money.h"
#include "core/domain/record_code.h"
#include "core/domain/text_folding.h"
#include "features/credit/domain/credit_numbers.h"
#include "features/credit/domain/instalment_dates.h"
#include "features/credit/domain/loan_payments.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// The calendar date a due-date text names, as written; `now`'s day when it names none.
QDate dueDateOf(const Json& value, const QDateTime& now) {
    // An absent or unreadable date falls back to now's date, which then classifies the case as due
    // today.
    return isoCalendarDate(textForm(value)).value_or(now.date());
}

QString normalized(const QString& text) {
    // Search text and search key go through this same folding, so they are compared like for like.
    return foldedText(text).simplified();
}

} // namespace

std::optional<qint64> CollectionCase::remainingOf(const Json& instalment) {
    return installmentRemainingFigure(instalment);
}

namespace {

// What every case of a loan shares: read once per loan, not once per instalment.
CollectionCase loanPart(const Json& loan) {
    CollectionCase item;
    item.loanId = textForm(member(loan, "id"));
    item.code = recordCode(loan);
    const Json& client = member(loan, "client_name");
    // A loan without client_name is listed under Cliente.
    item.clientName = client.is_null() ? QStringLiteral("Cliente") : textForm(client);
    return item;
}

// `loanPart`'s case with the instalment's own.
CollectionCase instalmentCase(CollectionCase item, const Json& instalment,
                              std::optional<qint64> remainingCents, const QDateTime& now) {
    // A missing or non-whole number becomes 0.
    item.number = wholeNumberOf(member(instalment, "number")).value_or(0);
    item.remainingCents = remainingCents;
    item.dueDate = dueDateOf(member(instalment, "due_date"), now);
    const QDate today = now.date();
    // With the load on day D, a due date of D-1 is overdue, D is due today and D+1 is upcoming.
    // Only the date part of now counts.
    item.status = item.dueDate < today    ? CollectionCase::overdue()
                  : item.dueDate == today ? CollectionCase::dueToday()
                                          : CollectionCase::upcoming();
    return item;
}

} // namespace

CollectionCase CollectionCase::fromJson(const Json& loan, const Json& instalment,
                                        std::optional<qint64> remainingCents,
                                        const QDateTime& now) {
    return instalmentCase(loanPart(loan), instalment, remainingCents, now);
}

QList<CollectionCase> collectionCases(const QList<Json>& loans,
                                      const QList<QList<Json>>& instalments, const QDateTime& now) {
    QList<CollectionCase> cases;
    // Reserving room for every row up front avoids regrowth. Rows left out below make this an
    // upper bound.
    qsizetype rows = 0;
    for (const QList<Json>& plan : instalments) {
        rows += plan.size();
    }
    cases.reserve(rows);
    // Loans and plans pair by index, and extra entries in the longer list are ignored.
    for (qsizetype i = 0; i < loans.size() && i < instalments.size(); ++i) {
        const CollectionCase loan = loanPart(loans[i]);
        for (const Json& row : instalments[i]) {
            const std::optional<qint64> remaining = CollectionCase::remainingOf(row);
            // A row is left out only when its remaining figure is known and is zero or less. A row
            // whose figure cannot be read stays listed.
            if (!remaining || *remaining > 0) {
                cases.append(instalmentCase(loan, row, remaining, now));
            }
        }
    }
    // Cases due the same day keep the loans' order and the plan's.
    return orderedByKey(std::move(cases), [](const CollectionCase& c) { return c.dueDate; });
}

QString collectionSearchText(const CollectionCase& item) {
    const QStringList texts{item.clientName,
                            item.code,
                            item.status,
                            QStringLiteral("prestacao %1").arg(item.number),
                            formatDate(item.dueDate),
                            moneyFigure(item.remainingCents)};
    // The texts are joined with single spaces and folded once, so one contains check covers all
    // six. For example, the key "prestacao 1" also matches instalment 12, since it is a substring.
    return normalized(texts.join(QLatin1Char(' ')));
}

QString collectionSearchKey(const QString& search) {
    return normalized(search);
}

bool collectionMatches(const QString& searchText, const QString& status, const QString& searchKey,
                       const QString& queue) {
    if (queue != CollectionCase::allQueues() && queue != status) {
        return false;
    }
    return searchKey.isEmpty() || searchText.contains(searchKey);
}

bool collectionMatches(const CollectionCase& item, const QString& search, const QString& queue) {
    // An empty key passes every case, so the case's search text is not built at all.
    const QString key = collectionSearchKey(search);
    return collectionMatches(key.isEmpty() ? QString() : collectionSearchText(item), item.status,
                             key, queue);
}

CollectionTotals collectionTotals(const QList<CollectionCase>& cases) {
    CollectionTotals totals;
    for (const CollectionCase& item : cases) {
        if (item.status == CollectionCase::overdue()) {
            totals.overdueCents = checkedAdd(totals.overdueCents, item.remainingCents);
        } else if (item.status == CollectionCase::dueToday()) {
            totals.dueTodayCents = checkedAdd(totals.dueTodayCents, item.remainingCents);
        } else if (item.status == CollectionCase::upcoming()) {
            ++totals.upcomingCount;
        }
        // Every case counts towards totalCents, including one whose status is none of the three.
        // Upcoming cases add to a count, not to cents.
        totals.totalCents = checkedAdd(totals.totalCents, item.remainingCents);
    }
    return totals;
}
