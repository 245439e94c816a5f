/*
 * Reads figures from JSON values, adds them with overflow checks, and turns them into texts or
 * record values. An absent optional is carried through as nothing and shown as "—".
 */
#include "core/domain/figures.h"

#include "core/domain/money.h"

#include <QtNumeric>

#include <limits>

std::optional<qint64> figureIn(const Json& value) {
    // Null counts as 0; any other value goes to integerIn, and a nothing from it passes through.
    return value.is_null() ? std::optional<qint64>(0) : integerIn(value);
}

std::optional<qint64> checkedAdd(const std::optional<qint64>& total,
                                 const std::optional<qint64>& value) {
    qint64 sum = 0;
    if (!total || !value || qAddOverflow(*total, *value, &sum)) {
        return std::nullopt;
    }
    return sum;
}

std::optional<qint64> checkedAbs(const std::optional<qint64>& value) {
    // The minimum qint64 has no positive counterpart, so negating it would overflow.
    if (!value || *value == std::numeric_limits<qint64>::min()) {
        return std::nullopt;
    }
    return *value < 0 ? -*value : *value;
}

QString moneyFigure(const std::optional<qint64>& cents) {
    return cents ? Money(*cents).toString() : QStringLiteral("—");
}

QString countFigure(const Json& value) {
    return countFigure(figureIn(value));
}

QString countFigure(const std::optional<qint64>& count) {
    return count ? QString::number(*count) : QStringLiteral("—");
}

Json figureValue(const std::optional<qint64>& figure) {
    return figure ? Json(*figure) : Json("—");
}
