/*
 * Formats and reads amounts of money kept as whole cents, always in the 1.234,56 notation.
 * writeAmount builds the text backwards into a fixed buffer, which Money::amount and
 * Money::toString then copy out. normalise turns typed text into ASCII with '.' as the only
 * decimal mark. Money::parse reads that result strictly into cents, while moneyValue hands it to
 * std::from_chars as a double. parseDecimalInteger backs intValue, which money relies on for
 * record values, so a value that is not an integer surfaces as FormatError.
 */
#include "core/domain/money.h"

#include "core/domain/failures.h"

#include <QStringView>
#include <QVarLengthArray>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// The single refusal text of Money::parse, also returned as is by moneyParseMessage.
const char16_t* const kParseMessage =
    u"Use um montante positivo com até duas casas decimais, por exemplo 1.000,00.";

constexpr bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Writes the amount text of `cents` backwards into the end of `buffer`; returns where it starts.
// Works on the unsigned magnitude so that the most negative value has a text as well.
char16_t* writeAmount(qint64 cents, std::array<char16_t, 32>& buffer) {
    const quint64 magnitude =
        cents < 0 ? 0 - static_cast<quint64>(cents) : static_cast<quint64>(cents);
    // 32 characters are ample: the largest magnitude has 17 whole digits, which with 5 group
    // points, the comma, two decimals and a sign make 26.
    char16_t* out = buffer.data() + buffer.size();
    // Both decimals are always written, so 5 cents gives 0,05.
    const quint64 decimals = magnitude % 100;
    *--out = char16_t(u'0' + decimals % 10);
    *--out = char16_t(u'0' + decimals / 10);
    *--out = u',';
    quint64 whole = magnitude / 100;
    int inGroup = 0;
    // A do-while, so that zero whole units still writes a 0; a point goes in before every fourth
    // digit counted from the right. Example: 123456 cents gives decimals 56 and whole 1234,
    // written as 4, 3, 2, a point, then 1, which reads forward as 1.234,56.
    do {
        if (inGroup == 3) {
            *--out = u'.';
            inGroup = 0;
        }
        *--out = char16_t(u'0' + whole % 10);
        whole /= 10;
        ++inGroup;
    } while (whole != 0);
    // The sign goes in last, so it lands before the first digit.
    if (cents < 0) {
        *--out = u'-';
    }
    return out;
}

// Steps shared by the parser and the number reader: drop the blanks, decide the decimal mark
// and take the thousands points out, into ASCII. False when the text cannot be a number at all
// (a character outside ASCII) or grows beyond `limit` characters.
using Buffer = QVarLengthArray<char, 32>;

// QChar::isSpace blanks are cut only at the ends. Inside the text only U+0020 is dropped, so a tab
// stays in the output and a no-break space refuses the text as non-ASCII.
bool normalise(QStringView raw, Buffer& out, qsizetype limit) {
    const char16_t* first = raw.utf16();
    const char16_t* last = first + raw.size();
    while (first != last && QChar::isSpace(*first)) {
        ++first;
    }
    while (last != first && QChar::isSpace(last[-1])) {
        --last;
    }
    // Any comma makes the text comma-decimal: every point is then a thousands point and is
    // dropped, and each comma becomes the point, so 1.234,5 becomes 1234.5.
    bool commaDecimal = false;
    for (const char16_t* p = first; p != last; ++p) {
        if (*p == u',') {
            commaDecimal = true;
            break;
        }
    }
    for (const char16_t* p = first; p != last; ++p) {
        char16_t c = *p;
        if (c == u' ') {
            continue;
        }
        if (commaDecimal) {
            if (c == u'.') {
                continue;
            }
            if (c == u',') {
                c = u'.';
            }
        }
        // The limit is checked before appending, so the output never exceeds `limit` characters; a
        // longer text is refused rather than cut.
        if (c > 0x7F || out.size() == limit) {
            return false;
        }
        out.append(static_cast<char>(c));
    }
    if (commaDecimal) {
        return true;
    }
    // A whole text like 1.000 or 12.345.678 is a grouped integer, never a decimal.
    const qsizetype size = out.size();
    qsizetype lead = 0;
    while (lead < size && isDigit(char16_t(out[lead]))) {
        ++lead;
    }
    // Points stay as decimal marks unless the text is 1 to 3 digits followed by groups of a point
    // and exactly three digits, with nothing after them. Example: 1.000 has lead 1 and one group
    // ending at 5, so it becomes 1000; 1.5 and 1.0000 fail the group test and stay decimals.
    if (lead < 1 || lead > 3 || lead == size) {
        return true;
    }
    for (qsizetype at = lead; at < size; at += 4) {
        if (at + 4 > size || out[at] != '.' || !isDigit(char16_t(out[at + 1])) ||
            !isDigit(char16_t(out[at + 2])) || !isDigit(char16_t(out[at + 3]))) {
            return true;
        }
    }
    // Removes the points in place, keeping the digits in their order.
    qsizetype kept = 0;
    for (qsizetype at = 0; at < size; ++at) {
        if (out[at] != '.') {
            out[kept++] = out[at];
        }
    }
    out.resize(kept);
    return true;
}

// Keeps the first 40 characters of a long value and adds one more character to mark the cut, so an
// error message stays short.
QString excerpt(const QString& text) {
    constexpr int kLimit = 40;
    return text.size() > kLimit ? text.left(kLimit) + QChar(0x2026) : text;
}

// Marked noreturn, so intValue may end on this call without a return statement.
[[noreturn]] void integerFormatError(const QString& text) {
    throw FormatError(
        QStringLiteral("O valor \"%1\" não é um número inteiro válido.").arg(excerpt(text)));
}

// A decimal integer with an optional sign, blanks around it allowed; nothing otherwise or when
// it does not fit in 64 bits.
std::optional<qint64> parseDecimalInteger(QStringView raw) {
    const QStringView text = raw.trimmed();
    qsizetype at = 0;
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        ++at;
    }
    // An empty or sign-only text has no digits and gives nothing.
    if (at == text.size()) {
        return std::nullopt;
    }
    // Accumulate negatively so that the most negative value fits.
    qint64 value = 0;
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    for (; at < text.size(); ++at) {
        const char16_t c = text.at(at).unicode();
        if (!isDigit(c)) {
            return std::nullopt;
        }
        const int digit = c - u'0';
        // Refuses the digit when value * 10 - digit would fall below the minimum. The division
        // truncates toward zero, which for this negative bound gives the smallest value still
        // allowed. Example: digit 8 gives the bound -922337203685477580, and that value times 10
        // minus 8 is exactly the minimum.
        if (value < (kMin + digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 - digit;
    }
    if (!negative) {
        // Only a negative text may reach the minimum: 9223372036854775808 gives nothing, while
        // -9223372036854775808 gives the minimum.
        if (value == kMin) {
            return std::nullopt;
        }
        value = -value;
    }
    return value;
}

} // namespace

QString Money::amount() const {
    std::array<char16_t, 32> buffer;
    const char16_t* start = writeAmount(m_cents, buffer);
    return QString(reinterpret_cast<const QChar*>(start), buffer.data() + buffer.size() - start);
}

QString Money::toString() const {
    std::array<char16_t, 32> buffer;
    char16_t* start = writeAmount(m_cents, buffer);
    const qsizetype length = buffer.data() + buffer.size() - start;
    // Sized for the amount plus the three characters of " MT", then filled directly.
    QString text(length + 3, Qt::Uninitialized);
    QChar* out = text.data();
    std::copy(start, start + length, reinterpret_cast<char16_t*>(out));
    out[length] = u' ';
    out[length + 1] = u'M';
    out[length + 2] = u'T';
    return text;
}

Money Money::parse(const QString& text) {
    // A valid amount has at most 13 characters once normalised (9.999.999.999,99 -> 9999999999.99
    // or 9.999.999.999 before its points go).
    Buffer t;
    if (!normalise(text, t, 16)) {
        throw FormatError(QString::fromUtf16(kParseMessage));
    }
    const qsizetype size = t.size();
    qsizetype at = 0;
    qint64 whole = 0;
    // Reads at most 11 leading digits. An 11th leaves `at` at 11 and is refused below, so no more
    // than ten digits ever reach `whole`.
    while (at < size && at <= 10 && isDigit(char16_t(t[at]))) {
        whole = whole * 10 + (t[at] - '0');
        ++at;
    }
    // No leading digit refuses a sign, a lone point or the empty text.
    if (at < 1 || at > 10) {
        throw FormatError(QString::fromUtf16(kParseMessage));
    }
    qint64 fraction = 0;
    if (at < size) {
        const qsizetype decimals = size - at - 1;
        // Whatever follows the digits must be one point and one or two digits, so 5. and 1.5055
        // are refused.
        if (t[at] != '.' || decimals < 1 || decimals > 2) {
            throw FormatError(QString::fromUtf16(kParseMessage));
        }
        for (qsizetype i = at + 1; i < size; ++i) {
            if (!isDigit(char16_t(t[i]))) {
                throw FormatError(QString::fromUtf16(kParseMessage));
            }
            fraction = fraction * 10 + (t[i] - '0');
        }
        // One decimal counts tens of cents: 1,5 gives fraction 5, scaled to 50, so 150 cents.
        if (decimals == 1) {
            fraction *= 10;
        }
    }
    // At most 9999999999 * 100 + 99, well inside qint64.
    return Money(whole * 100 + fraction);
}

QString money(const Json& value) {
    // A null value counts as zero here, before intValue, which would refuse it.
    if (value.is_null()) {
        return Money(0).toString();
    }
    return Money(intValue(value)).toString();
}

QString moneyFigure(const Json& value) {
    if (value.is_null()) {
        return Money(0).toString();
    }
    const std::optional<qint64> cents = integerIn(value);
    // A value that integerIn does not give as an integer shows a dash rather than a zero.
    return cents ? Money(*cents).toString() : QStringLiteral("—");
}

QString moneyAmount(qint64 cents) {
    return Money(cents).amount();
}

qint64 moneyInput(const QString& text) {
    return Money::parse(text).cents();
}

QString moneyParseMessage() {
    return QString::fromUtf16(kParseMessage);
}

std::optional<qint64> parsedCents(const QString& text) {
    // Only FormatError becomes nothing; any other exception passes to the caller.
    try {
        return Money::parse(text).cents();
    } catch (const FormatError&) {
        return std::nullopt;
    }
}

std::optional<qint64> unitsToCents(double units) {
    // Scales to cents before rounding, so 1234.5 gives 123450, and roundedWhole settles any
    // fraction of a cent.
    return roundedWhole(units * 100.0);
}

QString unitsAmount(double units) {
    const std::optional<qint64> cents = unitsToCents(units);
    return cents ? moneyAmount(*cents) : QStringLiteral("—");
}

std::optional<double> moneyValue(const QString& text) {
    Buffer t;
    // No length limit here; the text only has to normalise and must not end up empty.
    if (!normalise(text, t, std::numeric_limits<qsizetype>::max()) || t.isEmpty()) {
        return std::nullopt;
    }
    // Plain decimal notation only: no exponent, no "inf" or "nan".
    bool digits = false;
    // Only digits, points and a sign in first place pass, which keeps out exponents, inf and nan.
    // Several points pass this check and are refused below when from_chars stops early.
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (!(c == '.' || ((c == '-' || c == '+') && i == 0))) {
            return std::nullopt;
        }
    }
    if (!digits) {
        return std::nullopt;
    }
    // std::from_chars does not take a leading '+', so it is skipped; a '-' stays and gives a
    // negative number.
    const char* first = t.constData() + (t[0] == '+' ? 1 : 0);
    const char* last = t.constData() + t.size();
    double number = 0.0;
    const auto [end, error] = std::from_chars(first, last, number, std::chars_format::fixed);
    // Refused unless the whole text was read; a number too large for a double is refused too.
    if (error != std::errc() || end != last || !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

qint64 intValue(const Json& value) {
    if (value.is_number_integer()) {
        // An unsigned integer above the qint64 maximum is refused with its text instead of
        // wrapping.
        if (value.is_number_unsigned() &&
            value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max())) {
            integerFormatError(textForm(value));
        }
        return value.get<qint64>();
    }
    // Any other value is read through its text; for null the word null is what the error message
    // names.
    const QString text = value.is_null() ? QStringLiteral("null") : textForm(value);
    if (const auto parsed = parseDecimalInteger(text)) {
        return *parsed;
    }
    integerFormatError(text);
}

QString groupThousands(const QString& digits) {
    const qsizetype n = digits.size();
    if (n <= 3) {
        return digits;
    }
    // Room for one point per full group after the leading digits: 7 digits need 2, giving
    // 1.234.567.
    QString grouped(n + (n - 1) / 3, Qt::Uninitialized);
    QChar* out = grouped.data();
    // The first group takes the remainder of three, or three when there is none: 7 digits give a
    // lead of 1, so points go before indices 1 and 4.
    const qsizetype lead = n % 3 == 0 ? 3 : n % 3;
    for (qsizetype i = 0; i < n; ++i) {
        if (i >= lead && (i - lead) % 3 == 0) {
            *out++ = QLatin1Char('.');
        }
        *out++ = digits.at(i);
    }
    return grouped;
}
