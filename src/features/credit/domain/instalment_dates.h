#pragma once

#include <QDate>
#include <QString>

#include <optional>

// The due date `months` months after `start`, on the start's day of the month, or on that
// month's last day when the month is shorter: 31 January gives 28 (29) February and then
// 31 March. Always counted from the start, never from the previous due date, so one short month
// does not pull the later dates back. Every schedule of the system (loan plans, restructurings,
// simulations) follows this one rule.
QDate monthlyDueDate(QDate start, qint64 months);

// The calendar date of an ISO-8601 date or date-time text as written (a time in UTC keeps its
// UTC day); none for any other text. How every screen reads an instalment's due date.
std::optional<QDate> isoCalendarDate(const QString& text);
