#pragma once

#include "core/domain/json.h"

#include <QString>

#include <compare>
#include <optional>

// An amount of the institution's currency as a whole number of cents. Its text is always the
// Portuguese form 1.234,56, with " MT" when shown as money; the currency setting never changes it.
class Money {
public:
    constexpr explicit Money(qint64 cents = 0) noexcept : m_cents(cents) {}

    constexpr qint64 cents() const noexcept { return m_cents; }

    // "-" for negatives, thousands grouped by ".", "," and exactly two decimals: -1.234,56.
    QString amount() const;
    // `amount` followed by " MT".
    QString toString() const;

    constexpr Money operator+(Money other) const noexcept { return Money(m_cents + other.m_cents); }
    constexpr Money operator-(Money other) const noexcept { return Money(m_cents - other.m_cents); }
    constexpr auto operator<=>(const Money&) const noexcept = default;

    // A typed amount: at most ten integer digits and two decimals, no sign. "1.000,00", "1000",
    // "1.000" (a thousand), "1.5", "1,5" and "1 000,00" are all accepted. Throws FormatError.
    static Money parse(const QString& text);

private:
    qint64 m_cents;
};

// The money text of a record value: integer cents or the text of an integer; null counts as 0.
// Anything else throws FormatError.
QString money(const Json& value);
// The money text of a figure on show (a tile, a card): as `money` for a whole number, 0 for null,
// and "—" for a value that is not a number ("NaN", "abc", a list), never a made-up 0,00 MT.
QString moneyFigure(const Json& value);
// The amount text of `cents`, without " MT".
QString moneyAmount(qint64 cents);
// The cents of a typed amount (see Money::parse). Throws FormatError.
qint64 moneyInput(const QString& text);
// Money::parse's message: "Use um montante positivo com até duas casas decimais, por exemplo
// 1.000,00.".
QString moneyParseMessage();
// The cents of a typed amount, or nothing when Money::parse refuses the text (a sign, letters,
// an exponent, too many digits, the empty text).
std::optional<qint64> parsedCents(const QString& text);
// The whole cents of an amount in currency units (1234.5 -> 123450), rounded as `roundedWhole`
// does: nothing when the amount is not finite or its cents do not fit in 64 bits.
std::optional<qint64> unitsToCents(double units);
// The amount text (no " MT") of an amount in currency units; "—" when it has no whole cents.
QString unitsAmount(double units);
// A money text in either notation as currency units (not cents), or nothing when it is not a
// number. No limit on digits and no sign check.
std::optional<double> moneyValue(const QString& text);
// An integer record value as is; anything else read as the text of a decimal integer. Throws
// FormatError when that text is not one.
qint64 intValue(const Json& value);
// "1234567" -> "1.234.567".
QString groupThousands(const QString& digits);
