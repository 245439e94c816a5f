/*
 * Reads values out of back-end records without ever throwing. member hands back one shared static
 * null for anything absent, and each record reader looks the member up and passes it to a
 * value-level converter that returns the fallback when the type does not fit. Every whole number
 * taken from a decimal or a text goes through roundedWhole, so a figure out of range becomes
 * nothing instead of a wrapped value. parseJson checks bracket depth on the raw bytes before the
 * non-throwing parser sees them.
 */
#include "core/domain/json.h"

#include <cmath>
#include <limits>

namespace {

// Because this null is static, member can return a reference even when nothing is found, and that
// reference stays valid for the whole program.
const Json& nullJson() {
    static const Json value;
    return value;
}

// Tries an integer first, then a decimal rounded by roundedWhole. " 12 " gives 12, "12.5" gives
// 13, and "" or "abc" gives nothing. A reading that is not finite is refused by roundedWhole.
std::optional<qint64> parseIntegerText(const QString& raw) {
    const QString text = raw.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 whole = text.toLongLong(&ok);
    if (ok) {
        return whole;
    }
    const double decimal = text.toDouble(&ok);
    return ok ? roundedWhole(decimal) : std::nullopt;
}

// Whether the nesting of `text` stays within kMaxJsonDepth. Counts brackets outside strings; exact
// for well-formed JSON, and malformed text is refused by the parser anyway.
bool withinDepthLimit(const QByteArray& text) {
    // For example, [[1]] reaches depth 2. A bracket inside a string such as "a]" is not counted,
    // because inString is set while the scan is inside the quotes.
    int depth = 0;
    bool inString = false;
    const char* const end = text.constData() + text.size();
    for (const char* p = text.constData(); p != end; ++p) {
        const char c = *p;
        if (inString) {
            if (c == '\\') {
                // A backslash skips the next byte, so an escaped quote does not end the string. A
                // backslash as the last byte ends the scan.
                if (++p == end) {
                    break;
                }
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) {
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

} // namespace

QString firstText(const Json& record, std::initializer_list<std::string_view> keys,
                  const QString& fallback) {
    // Absent and null are both skipped, but an empty string or a 0 counts as present and wins.
    for (const std::string_view key : keys) {
        const Json& value = member(record, key);
        if (!value.is_null()) {
            return textForm(value);
        }
    }
    return fallback;
}

QString textForm(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
    // discarded is the marker the non-throwing parser leaves on failure, so it reads like null.
    case Json::value_t::discarded:
        return {};
    case Json::value_t::string:
        return qs(value.get_ref<const std::string&>());
    case Json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        // Numbers keep their JSON form, so a float 12.0 prints as "12.0" and an integer 12 as
        // "12".
        return qs(value.dump());
    }
}

const Json& member(const Json& record, std::string_view key) {
    if (!record.is_object()) {
        return nullJson();
    }
    const auto it = record.find(key);
    return it == record.end() ? nullJson() : *it;
}

QString readText(const Json& record, std::string_view key, const QString& fallback) {
    const Json& value = member(record, key);
    return value.is_null() ? fallback : textForm(value);
}

std::optional<qint64> integerIn(const Json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            // An unsigned value above the qint64 maximum, such as 9223372036854775808, gives
            // nothing instead of turning negative.
            return u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())
                       ? std::nullopt
                       : std::optional<qint64>(qint64(u));
        }
        return value.get<qint64>();
    }
    if (value.is_number_float()) {
        return roundedWhole(value.get<double>());
    }
    if (value.is_string()) {
        return parseIntegerText(textForm(value));
    }
    return std::nullopt;
}

qint64 intOf(const Json& value, qint64 fallback) {
    return integerIn(value).value_or(fallback);
}

double doubleOf(const Json& value, double fallback) {
    // Integers are converted to double here. A text is read as a decimal without rounding, and
    // booleans take the fallback.
    if (value.is_number()) {
        return value.get<double>();
    }
    if (value.is_string()) {
        bool ok = false;
        const double d = textForm(value).trimmed().toDouble(&ok);
        return ok ? d : fallback;
    }
    return fallback;
}

bool boolOf(const Json& value, bool fallback) {
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    if (value.is_number()) {
        // Any nonzero number is true, including 0.5.
        return value.get<double>() != 0.0;
    }
    if (value.is_string()) {
        // Case and surrounding spaces are ignored, so " TRUE " and "1" count as true. Other texts,
        // such as "yes", take the fallback.
        const QString text = textForm(value).trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("1")) {
            return true;
        }
        if (text == QLatin1String("false") || text == QLatin1String("0")) {
            return false;
        }
    }
    return fallback;
}

std::optional<qint64> roundedWhole(double value) {
    // 2^63 is exact as a double; every rounded value below it in magnitude fits in 64 bits.
    constexpr double kLimit = 9223372036854775808.0;
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    const double rounded = std::round(value);
    // The lower bound -2^63 is itself a valid qint64, so only values below it are refused. +2^63
    // does not fit, hence >=.
    if (rounded >= kLimit || rounded < -kLimit) {
        return std::nullopt;
    }
    return static_cast<qint64>(rounded);
}

qint64 readInt(const Json& record, std::string_view key, qint64 fallback) {
    return intOf(member(record, key), fallback);
}

// A missing or unreadable amount counts as 0 cents.
qint64 readCents(const Json& record, std::string_view key) { return readInt(record, key, 0); }

double readDouble(const Json& record, std::string_view key, double fallback) {
    return doubleOf(member(record, key), fallback);
}

bool readBool(const Json& record, std::string_view key, bool fallback) {
    return boolOf(member(record, key), fallback);
}

Json readList(const Json& record, std::string_view key) {
    const Json& value = member(record, key);
    // Returns a copy, so the caller may change it without touching the record.
    return value.is_array() ? value : Json::array();
}

Json readMap(const Json& record, std::string_view key) {
    const Json& value = member(record, key);
    return value.is_object() ? value : Json::object();
}

std::optional<Json> parseJson(const QByteArray& utf8) {
    // The depth check runs first because the parser itself recurses and could exhaust the stack on
    // deep input.
    if (!withinDepthLimit(utf8)) {
        return std::nullopt;
    }
    // The null callback and false turn off exceptions, so malformed input comes back as a
    // discarded value instead of throwing.
    Json value = Json::parse(utf8.constData(), utf8.constData() + utf8.size(), nullptr, false);
    if (value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

QByteArray dumpJson(const Json& value, int indent) {
    // replace substitutes invalid UTF-8 in strings instead of throwing. ensure_ascii false keeps
    // non-ASCII characters as they are. An indent of -1 gives compact output.
    const std::string text = value.dump(indent, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}
