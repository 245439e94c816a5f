#pragma once

#include <QDate>
#include <QString>

// The calendar-date text the back end takes: YYYY-MM-DD from the date's own year, month and day
// (the year padded with zeros to four digits). 7 March 2025 gives 2025-03-07.
QString dateOnly(QDate date);
