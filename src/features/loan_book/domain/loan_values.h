#pragma once

#include "core/domain/json.h"

#include <QDate>
#include <QString>

#include <optional>

// How the loan book reads the values of loan and instalment rows.

// The calendar date of an ISO-8601 date or date-time text as written (a time in UTC keeps its
// UTC day); none for any other text.
std::optional<QDate> isoCalendarDate(const QString& text);
