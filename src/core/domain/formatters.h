#pragma once

#include "core/domain/json.h"

#include <QDate>
#include <QDateTime>
#include <QHashFunctions>
#include <QString>

#include <functional>

// A telephone number as it was typed. Two numbers are the same when their digits are, so
// "+258 84 123 4567" equals "258841234567".
class PhoneNumber {
public:
    explicit PhoneNumber(QString value) : m_value(std::move(value)) {}

    const QString& value() const noexcept { return m_value; }
    // The value without anything that is not a decimal digit.
    QString digits() const;
    // The digits after a leading "258" when there are exactly twelve; otherwise all of them.
    QString localNumber() const;
    // Nine local digits: "8", a digit from 2 to 7, seven more.
    bool isMozambicanMobile() const;
    // "+258 84 123 4567" for a Mozambican mobile number; otherwise the value as typed.
    QString display() const;

    bool operator==(const PhoneNumber& other) const { return digits() == other.digits(); }

private:
    QString m_value;
};

size_t qHash(const PhoneNumber& phone, size_t seed = 0) noexcept;

template <> struct std::hash<PhoneNumber> {
    size_t operator()(const PhoneNumber& phone) const noexcept { return qHash(phone); }
};

// The display of a record's telephone value; "—" when it is missing or blank.
QString formatPhone(const Json& value);

// 05/03/2024 from the value's own calendar fields (a UTC time prints in UTC). The year is never
// padded.
QString formatDate(const QDateTime& value);
QString formatDate(QDate value);
// The calendar-date text the back end takes: YYYY-MM-DD from the date's own year, month and day
// (the year padded with zeros to four digits). 7 March 2025 gives 2025-03-07.
QString dateOnly(QDate date);
// 05 mar 2024 ("—" for an invalid date, here and above)
QString formatReadableDate(const QDateTime& value);
QString formatReadableDate(QDate value);
// 05 mar 2024, 09:07
QString formatReadableDateTime(const QDateTime& value);

// An ISO-8601 date or date-time value (a date alone, or a date, "T" or a space, a time with
// optional seconds and fraction, and an optional "Z" or offset; no offset means local time) as
// a readable local date, with the time when asked; "—" when the value is not such a text.
QString readableDate(const Json& value, bool withTime = false);
// `readableDate` of a value that reads as a date, with the time when asked and the value has one;
// any other value keeps its own text.
QString readableDateOrText(const Json& value, bool withTime = false);

// The ISO-8601 reading behind `readableDate`, in local time; an invalid QDateTime when the text
// is not a date.
QDateTime parseIsoDateTime(const QString& text);
