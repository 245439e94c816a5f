#pragma once

#include "core/domain/json.h"
// moneyFigure of a record value: seen beside the overload below, so that a Json never converts
// silently into an optional figure.
#include "core/domain/money.h"

#include <QString>

#include <optional>

// Figures on show (tiles, cards, cells) read from the back end and summed. A figure the back end
// sent that cannot be read, or a sum past the 64-bit range, is nothing, and its text is "—":
// never a made-up 0 and never a wrapped amount. A missing figure keeps its default, 0.

// The whole number of a figure: 0 when the back end sent none (null), the number by integerIn's
// rules, nothing when what it sent cannot be read ("NaN", "inf", 1e308, "abc", a list).
std::optional<qint64> figureIn(const Json& value);

// The one checked adder of figures: the sum, or nothing when either side is nothing or the sum
// leaves the 64-bit range.
std::optional<qint64> checkedAdd(const std::optional<qint64>& total,
                                 const std::optional<qint64>& value);
// The magnitude of a figure; nothing for nothing and for the one value without a magnitude.
std::optional<qint64> checkedAbs(const std::optional<qint64>& value);

// The money text of cents already read or summed (moneyFigure of money.h reads a record value):
// "1.234,56 MT", or "—" for nothing.
QString moneyFigure(const std::optional<qint64>& cents);
// The whole-number form of a figure (a count): its decimal digits, "0" for null, "—" for a value
// that cannot be read.
QString countFigure(const Json& value);
QString countFigure(const std::optional<qint64>& count);
// A figure kept in a table's record: the number, or for nothing a text that moneyFigure and
// countFigure show as "—" (null would read as 0).
Json figureValue(const std::optional<qint64>& figure);
