#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// Fixed choices of a field: value and caption, in display order.
using FieldOptions = QList<std::pair<QString, QString>>;

// One input of the record form. Which control it gets: `options` give a drop-down (whatever the
// type); else `resource` gives a picker of a back-end record; else type "date" gives a calendar
// field; else a text input, of several lines for a "text" field with `lines` above one.
struct Field {
    // Key of the value in the result; also selects the rules tied to well-known keys.
    QString key;
    QString label;
    // Initial text: the selected record's identifier for a picker, an amount such as 1.234,56
    // for money, an ISO date or date-time for a date.
    QString initial;
    // "text", "money", "rate", "int", "nonNegativeInt", "bool" or "date".
    QString type = QStringLiteral("text");
    // May stay empty; an empty optional field is left out of the result.
    bool optional = false;
    // Shown inside the empty input.
    std::optional<QString> hint;
    // The display text of the record named by `initial` in a picker field.
    std::optional<QString> initialLabel;
    bool upperCase = false;
    // "bool" fields are given the values "true" and "false".
    std::optional<FieldOptions> options;
    // The collection a record is picked from ("clients", "loans", "payment-accounts", ...).
    std::optional<QString> resource;
    // Visible lines of a free text input; above one the input takes several lines, Enter starts a
    // new line and Tab moves on.
    int lines = 1;
};

// Keys whose values are always upper-cased.
bool isUpperCaseKey(const QString& key);
// True when the field's input and value are upper-cased.
bool upperCases(const Field& field);
bool isEmailKey(const QString& key);
bool isPhoneKey(const QString& key);
bool isDocumentKey(const QString& key);
bool isNameKey(const QString& key);
// Keys grouped with their neighbours on a wide form.
bool isShortTextKey(const QString& key);
// The length limits of a key (characters of the trimmed text), when it has some.
std::optional<std::pair<int, int>> lengthLimits(const QString& key);
