/*
 * Parses whole and decimal numbers from texts and JSON values strictly. A refused reading comes
 * back as nullopt, so each caller applies its own default. Form money is handed to the shared
 * parsedCents reader.
 */
#include "features/credit/domain/credit_numbers.h"

#include "core/domain/money.h"

#include <QRegularExpression>

#include <cmath>

// The pattern refuses blanks, points and exponents. toLongLong then refuses values beyond the
// qint64 range, so a twenty-digit text gives nothing rather than a clipped number.
std::optional<qint64> wholeNumber(const QString& text) {
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (!integer.match(text).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// Every non-null value goes through its text form, so the JSON number 12 and the string "12" both
// read as 12.
std::optional<qint64> wholeNumberOf(const Json& value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    return wholeNumber(textForm(value));
}

std::optional<double> decimalNumber(const QString& text) {
    // Qt's reader also takes "nan" and "inf"; neither is an amount or a rate.
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

// JSON numbers are taken directly, with infinities and NaN refused. Other values are read from
// their trimmed text form.
std::optional<double> decimalNumberOf(const Json& value) {
    if (value.is_number()) {
        const double number = value.get<double>();
        return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }
    if (value.is_null()) {
        return std::nullopt;
    }
    return decimalNumber(textForm(value));
}

std::optional<qint64> formAmountCents(const QString& text) {
    return parsedCents(text);
}
