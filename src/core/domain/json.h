#pragma once

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>

#include <optional>

// Records keep their member order and tell 12 from 12.0.
using Json = nlohmann::ordered_json;

// Conversions between the two string worlds.
inline QString qs(const std::string& text) { return QString::fromStdString(text); }
inline std::string ss(const QString& text) { return text.toStdString(); }

// Lenient readers for records from the back end: a missing or malformed value never throws.
// Numbers that cannot be read count as 0.

// The text form of any value: a string as is, null as "", numbers in their JSON form, booleans
// as "true"/"false", lists and maps as compact JSON.
QString textForm(const Json& value);

// Member `key` of an object (null when absent or when `record` is not an object).
const Json& member(const Json& record, std::string_view key);

QString readText(const Json& record, std::string_view key, const QString& fallback = {});
// The text form of the first of `keys` that is present and not null; `fallback` when none is.
QString firstText(const Json& record, std::initializer_list<std::string_view> keys,
                  const QString& fallback = {});
// Integers as they are, decimals rounded, texts parsed (integer or decimal); anything else 0.
qint64 readInt(const Json& record, std::string_view key, qint64 fallback = 0);
qint64 readCents(const Json& record, std::string_view key);
double readDouble(const Json& record, std::string_view key, double fallback = 0.0);
bool readBool(const Json& record, std::string_view key, bool fallback = false);
// The list under `key`, or an empty list.
Json readList(const Json& record, std::string_view key);
// The object under `key`, or an empty object.
Json readMap(const Json& record, std::string_view key);

// The one road from a real number to a 64-bit whole number (cents included): rounded half away
// from zero, or nothing when the number is not finite or does not fit, so a hostile figure is
// refused instead of wrapping into another value.
std::optional<qint64> roundedWhole(double value);

// Value-level forms of the same rules.
// The whole number a value holds by readInt's rules, or nothing (null, a text such as "NaN" or
// "abc", a list, an object): where computation reads 0, a figure on show says "—".
std::optional<qint64> integerIn(const Json& value);
qint64 intOf(const Json& value, qint64 fallback = 0);
double doubleOf(const Json& value, double fallback = 0.0);
bool boolOf(const Json& value, bool fallback = false);

// The deepest nesting of lists and maps that parseJson accepts ("[]" is depth 1). No document of
// ours comes near it; deeper values would exhaust the stack of the recursive code that prints,
// compares or copies them.
inline constexpr int kMaxJsonDepth = 64;

// Parses JSON text from outside the program (files, replies, links, stored records): nothing for
// malformed text, text that is not UTF-8, or nesting deeper than kMaxJsonDepth. Never throws.
// Every reader of outside JSON goes through this function.
std::optional<Json> parseJson(const QByteArray& utf8);
QByteArray dumpJson(const Json& value, int indent = -1);
