#pragma once

#include "core/domain/json.h"

#include <QString>

#include <optional>

// The number readings of the credit workflow's rows and form values. Stricter than the shared
// lenient readers where a whole number is asked for: months, versions, days and counts must be
// spelled as integers, so 12.0 or "3.5" are not read at all (the caller then takes its default)
// instead of being rounded into a plausible value.

// An integer spelled as such (optional sign, digits only, no blanks), from a text.
std::optional<qint64> wholeNumber(const QString& text);
// The same for a value's text form; null is no number.
std::optional<qint64> wholeNumberOf(const Json& value);
// A finite number in whole or decimal notation (a point before the decimals).
std::optional<double> decimalNumber(const QString& text);
// The same for a value's text form; null is no number.
std::optional<double> decimalNumberOf(const Json& value);

// Money typed into a credit form, read by the shared money reader (Money::parse: at most ten
// integer digits and two decimals, no sign): the cents, or nothing for a text it refuses ("-5",
// "abc", "1e9", "0,004") and for the empty text. A negative or garbage amount is never sent.
std::optional<qint64> formAmountCents(const QString& text);

// Integer division rounded towards minus infinity (floorDiv) or plus infinity (ceilDiv);
// `divisor` above 0.
constexpr qint64 floorDiv(qint64 value, qint64 divisor) {
    return value / divisor - ((value % divisor != 0 && value < 0) ? 1 : 0);
}
constexpr qint64 ceilDiv(qint64 value, qint64 divisor) {
    return value / divisor + ((value % divisor != 0 && value > 0) ? 1 : 0);
}
