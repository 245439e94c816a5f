/*
 * Rebuilds a money field's text after each edit from the old and new text and the caret. Both
 * texts are split at the comma and reduced to digits. The number of commas and the caret's side of
 * the comma decide the integer part, the two decimals and where the caret goes. Leading zeros are
 * dropped, and more than ten integer digits returns the old value. The result is grouped by
 * thousands, and the caret is put back before the same digits it had on its right. instance shares
 * one formatter, and moneyFieldText writes an amount in the field's shape.
 */
#include "kit/money_input_formatter.h"

#include "core/domain/money.h"

#include <algorithm>

namespace {

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString digits(QStringView text) {
    QString result;
    for (QChar c : text) {
        if (isDigit(c)) {
            result.append(c);
        }
    }
    return result;
}

int countDigits(QStringView text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), isDigit));
}

// Pads with trailing zeros to two characters: "5" becomes "50" and "" becomes "00"; longer text
// comes back as it is.
QString padRight(QString text) {
    while (text.size() < 2) {
        text.append(QLatin1Char('0'));
    }
    return text;
}

} // namespace

TextEditValue MoneyInputFormatter::formatEditUpdate(const TextEditValue& oldValue,
                                                    const TextEditValue& newValue) const {
    const QString& typed = newValue.text;
    const QString& before = oldValue.text;
    const int length = static_cast<int>(typed.size());
    // Without a valid selection the caret is taken to be at the end of the typed text.
    const int cursor =
        newValue.selectionValid() ? std::clamp(newValue.selectionExtent, 0, length) : length;

    const qsizetype oldComma = before.indexOf(QLatin1Char(','));
    const QString oldInteger =
        digits(oldComma < 0 ? QStringView(before) : QStringView(before).left(oldComma));
    // An old text without a comma counts as having "00" decimals.
    const QString oldDecimals = oldComma < 0
                                    ? QStringLiteral("00")
                                    : padRight(digits(QStringView(before).mid(oldComma + 1)));

    QString integer;
    QString decimals;
    // Where the caret goes: `afterComma` places it `offset` decimals past the comma; otherwise it
    // keeps `digitsToRight` integer digits on its right.
    bool afterComma = false;
    int offset = 0;
    int digitsToRight = 0;

    const qsizetype commas = typed.count(QLatin1Char(','));
    if (typed.trimmed().isEmpty()) {
        decimals = QStringLiteral("00");
    } else if (commas == 0 && oldComma >= 0 &&
               typed == before.left(oldComma) + before.mid(oldComma + 1)) {
        // The comma itself was deleted: the last integer digit goes instead.
        integer = oldInteger;
        // Example: deleting the comma of "1.234,56" types "1.23456"; the digits "1234" lose their
        // last and the field reads "123,56".
        integer.chop(1);
        decimals = oldDecimals.left(2);
    } else if (commas == 0) {
        integer = digits(typed);
        decimals = QStringLiteral("00");
        // Counts the integer digits right of the caret, so that it lands before the same digits
        // once the points are regrouped.
        digitsToRight = countDigits(QStringView(typed).mid(cursor));
    } else if (commas == 1) {
        const int comma = static_cast<int>(typed.indexOf(QLatin1Char(',')));
        integer = digits(QStringView(typed).left(comma));
        QString fraction = digits(QStringView(typed).mid(comma + 1));
        if (cursor > comma) {
            afterComma = true;
            // The number of decimal digits between the comma and the caret.
            offset = countDigits(QStringView(typed).mid(comma + 1, cursor - comma - 1));
            if (fraction.size() > 2) {
                // A digit typed among the decimals overwrites the one after the caret.
                if (offset < fraction.size()) {
                    fraction.remove(offset, 1);
                }
                // Example: old "1,56", caret after the comma, a 7 typed gives "1,756" with offset
                // 1; removing index 1 leaves "76", so "1,76" with the caret after the 7.
                fraction = fraction.size() > 2 ? fraction.right(2) : padRight(fraction);
                offset = std::clamp(offset, 0, 2);
            } else if (fraction.size() < 2) {
                // A decimal was deleted: a zero takes its place.
                fraction.insert(std::min<qsizetype>(offset, fraction.size()), QLatin1Char('0'));
                // Example: deleting the 6 of "1,56" leaves fraction "5", offset 1; a zero goes in
                // at 1, giving "50".
                fraction = padRight(fraction).left(2);
            }
            decimals = fraction;
        } else {
            // With the caret in the integer part, only the first two decimals are kept.
            decimals = padRight(fraction.left(2));
            digitsToRight = countDigits(QStringView(typed).mid(cursor, comma - cursor));
        }
    } else {
        // A second comma was typed: nothing changes but the caret, which goes past the comma.
        integer = oldInteger;
        decimals = oldDecimals.left(2);
        afterComma = true;
    }

    // Strips leading zeros but keeps one digit, so "007" becomes "7" and "000" becomes "0".
    while (integer.size() > 1 && integer.front() == QLatin1Char('0')) {
        integer.remove(0, 1);
    }
    if (integer.isEmpty()) {
        integer = QStringLiteral("0");
    }
    // An eleventh integer digit refuses the whole edit, text and caret.
    if (integer.size() > 10) {
        return oldValue;
    }

    const QString grouped = groupThousands(integer);
    const QString text = grouped + QLatin1Char(',') + decimals;
    int position = static_cast<int>(grouped.size());
    if (afterComma) {
        position += 1 + offset;
    } else {
        // Walks left from the end of the grouped integer, skipping points, until as many digits as
        // were on the caret's right are passed.
        int remaining = std::clamp(digitsToRight, 0, static_cast<int>(integer.size()));
        while (remaining > 0 && position > 0) {
            --position;
            if (text[position] != QLatin1Char('.')) {
                --remaining;
            }
        }
        // Example: "1.234,00" with three digits on the right: the walk stops at 2, just after the
        // point, and this moves the caret before it, to 1.
        if (position > 0 && text[position - 1] == QLatin1Char('.')) {
            --position;
        }
    }
    return TextEditValue::collapsed(text, position);
}

const MoneyInputFormatter& MoneyInputFormatter::instance() {
    // One formatter, built on first use and shared by every money field.
    static const MoneyInputFormatter formatter;
    return formatter;
}

QString moneyFieldText(std::optional<qint64> cents) {
    // No amount gives an empty field, not "0,00".
    return cents ? moneyAmount(*cents) : QString();
}
