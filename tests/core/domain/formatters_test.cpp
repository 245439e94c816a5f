/*
 * Checks the domain formatters: PhoneNumber's display, equality and hashing, and formatPhone on
 * record values. It also checks fixed and readable date forms with Portuguese month abbreviations,
 * and the parsing of ISO timestamps from records into the local clock. Tests that depend on the
 * local zone set TZ through TimeZoneGuard, whose destructor restores it so that a test's zone does
 * not outlast it.
 */
#include "core/domain/formatters.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>

#include <ctime>

namespace {

// Runs a test body in a given time zone (POSIX TZ form) and restores the previous one.
class TimeZoneGuard {
public:
    // Remembers whether TZ was set apart from its value, so an unset TZ is unset again instead of
    // left empty; tzset makes the C library read the new zone.
    explicit TimeZoneGuard(const char* zone)
        : m_previous(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZoneGuard() {
        if (m_had) {
            qputenv("TZ", m_previous);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }

private:
    QByteArray m_previous;
    bool m_had;
};

} // namespace

TEST(PhoneNumber, DisplayOfMozambicanMobilesAndOthers) {
    // A nine-digit local number starting with 8 and a second digit from 2 to 7, alone or after
    // 258, shows as +258 XX XXX XXXX whatever its punctuation; any other value shows exactly as
    // typed.
    const std::pair<const char*, const char*> cases[] = {
        {"+258 84 123 4567", "+258 84 123 4567"},
        {"841234567", "+258 84 123 4567"},
        {"258841234567", "+258 84 123 4567"},
        {"84-123-4567", "+258 84 123 4567"},
        {"(+258) 87.123.4567", "+258 87 123 4567"},
        {"+258 91 123 4567", "+258 91 123 4567"}, // 91 is no mobile prefix: as typed
        {"258 84 123 456", "258 84 123 456"},     // eleven digits
        {"+258 81 123 4567", "+258 81 123 4567"}, // second digit out of 2..7
        {"+258 88 123 4567", "+258 88 123 4567"},
        {" 21 123 456 ", " 21 123 456 "}, // untouched, blanks included
        {"+351 912 345 678", "+351 912 345 678"},
    };
    for (const auto& [value, display] : cases) {
        EXPECT_EQ(PhoneNumber(QString::fromUtf8(value)).display(), QString::fromUtf8(display))
            << value;
    }
    EXPECT_TRUE(PhoneNumber(QStringLiteral("84 123 4567")).isMozambicanMobile());
    EXPECT_FALSE(PhoneNumber(QStringLiteral("91 123 4567")).isMozambicanMobile());
    // localNumber keeps the nine local digits and drops the country code.
    EXPECT_EQ(PhoneNumber(QStringLiteral("+258 84 123 4567")).localNumber(),
              QStringLiteral("841234567"));
}

TEST(PhoneNumber, EqualityAndHashFollowTheDigits) {
    // Equality and both hashes compare only the digits, so the spaced and bare forms are one set
    // entry, while the nine-digit form, which is not widened with 258, is another.
    const PhoneNumber spaced(QStringLiteral("+258 84 123 4567"));
    const PhoneNumber bare(QStringLiteral("258841234567"));
    const PhoneNumber local(QStringLiteral("84 123 4567"));
    EXPECT_EQ(spaced, bare);
    EXPECT_EQ(qHash(spaced), qHash(bare));
    EXPECT_EQ(std::hash<PhoneNumber>()(spaced), std::hash<PhoneNumber>()(bare));
    EXPECT_FALSE(spaced == local); // twelve digits against nine
    QSet<PhoneNumber> set{spaced, bare, local};
    EXPECT_EQ(set.size(), 2);
    EXPECT_EQ(spaced.value(), QStringLiteral("+258 84 123 4567")); // kept as typed
}

TEST(PhoneNumber, FormatPhoneOfRecordValues) {
    // Null, empty and blank values give the dash; other values are trimmed first, a number is read
    // as its digits, and a non-mobile value keeps its inner spacing.
    EXPECT_EQ(formatPhone(Json()), QStringLiteral("—"));
    EXPECT_EQ(formatPhone(Json("")), QStringLiteral("—"));
    EXPECT_EQ(formatPhone(Json("   ")), QStringLiteral("—"));
    EXPECT_EQ(formatPhone(Json("  841234567 ")), QStringLiteral("+258 84 123 4567"));
    EXPECT_EQ(formatPhone(Json(841234567)), QStringLiteral("+258 84 123 4567"));
    EXPECT_EQ(formatPhone(Json(" 21 123 456 ")), QStringLiteral("21 123 456"));
}

TEST(DateFormatters, FixedForms) {
    EXPECT_EQ(formatDate(QDate(2024, 3, 5)), QStringLiteral("05/03/2024"));
    // formatDate does not pad the year, unlike dateOnly.
    EXPECT_EQ(formatDate(QDate(987, 12, 31)), QStringLiteral("31/12/987"));
    EXPECT_EQ(formatDate(QDate()), QStringLiteral("—"));
    EXPECT_EQ(formatReadableDate(QDate(2024, 3, 5)), QStringLiteral("05 mar 2024"));
    // Seconds are dropped, not rounded, so 09:07:59 shows as 09:07.
    EXPECT_EQ(formatReadableDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 59))),
              QStringLiteral("05 mar 2024, 09:07"));
    EXPECT_EQ(formatReadableDateTime(QDateTime()), QStringLiteral("—"));
    const char* months[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                            "jul", "ago", "set", "out", "nov", "dez"};
    for (int month = 1; month <= 12; ++month) {
        EXPECT_EQ(formatReadableDate(QDate(2023, month, 1)),
                  QStringLiteral("01 %1 2023").arg(QLatin1String(months[month - 1])));
    }
}

TEST(DateFormatters, FormatDateUsesTheValuesOwnFields) {
    // In UTC-2 the local clock is two hours ahead, so 23:30 UTC on the 5th is 01:30 on the 6th;
    // formatDate shows whichever date the value itself holds.
    TimeZoneGuard zone("UTC-2");
    const QDateTime utc(QDate(2024, 3, 5), QTime(23, 30), Qt::UTC);
    EXPECT_EQ(formatDate(utc), QStringLiteral("05/03/2024"));
    EXPECT_EQ(formatDate(utc.toLocalTime()), QStringLiteral("06/03/2024"));
}

TEST(DateFormatters, ReadableDateOfRecordValues) {
    TimeZoneGuard zone("UTC-2"); // two hours ahead of UTC
    // Non-strings, impossible dates and impossible hours give the dash, and a bare date asked with
    // time shows 00:00. A Z or numeric offset is converted to local time: 08:15-0300 is 11:15 UTC,
    // so 13:15 local. A time without an offset is kept as written.
    const std::tuple<Json, bool, const char*> cases[] = {
        {Json(), false, "—"},
        {Json(""), false, "—"},
        {Json("abc"), false, "—"},
        {Json(20240305), false, "—"},
        {Json("2024-02-30"), false, "—"},
        {Json("2024-03-05T25:00:00"), true, "—"},
        {Json("2024-03-05"), false, "05 mar 2024"},
        {Json("2024-03-05"), true, "05 mar 2024, 00:00"},
        {Json("2024-03-05T23:30:00Z"), true, "06 mar 2024, 01:30"},
        {Json("2024-03-05T23:30:00Z"), false, "06 mar 2024"},
        {Json("2024-03-05 08:15"), true, "05 mar 2024, 08:15"},
        {Json("2024-03-05T08:15:30.123456"), true, "05 mar 2024, 08:15"},
        {Json("2024-03-05T08:15:00+01:00"), true, "05 mar 2024, 09:15"},
        {Json("2024-03-05T08:15:00-0300"), true, "05 mar 2024, 13:15"},
    };
    for (const auto& [value, withTime, expected] : cases) {
        EXPECT_EQ(readableDate(value, withTime), QString::fromUtf8(expected)) << value.dump();
    }
}

TEST(DateFormatters, RecordTimesFollowTheLocalClockAcrossItsChangesAndAChangeOfZone) {
    // Times read from records are converted as the C library converts them, also around the
    // changes of summer time and after the zone itself changes.
    const auto check = [](const char* zone) {
        TimeZoneGuard guard(zone);
        // Starts at 22:00 UTC on 30 March and moves in 7-minute steps for eight hours, so the walk
        // crosses the zone's 01:00 UTC change with instants on both sides.
        const QDateTime start(QDate(2024, 3, 30), QTime(22, 0), Qt::UTC);
        for (int minutes = 0; minutes < 8 * 60; minutes += 7) {
            const QDateTime utc = start.addSecs(minutes * 60);
            const QString text = utc.toString(Qt::ISODate);
            const QDateTime expected = utc.toLocalTime();
            EXPECT_EQ(readableDate(Json(text.toStdString()), true),
                      formatReadableDateTime(expected))
                << zone << " " << text.toStdString();
            // A UTC ISO text parses back to the same instant in every zone.
            EXPECT_EQ(parseIsoDateTime(text), utc) << zone << " " << text.toStdString();
            // A time without an offset is the local clock's, its fields kept.
            const QString local = expected.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
            const QDateTime read = parseIsoDateTime(local);
            EXPECT_EQ(read.date(), expected.date()) << zone << " " << local.toStdString();
            EXPECT_EQ(read.time(), expected.time()) << zone << " " << local.toStdString();
        }
    };
    check("WET0WEST,M3.5.0/1,M10.5.0"); // one hour forward at 01:00 UTC on 31 March 2024
    // A fixed whole-hour zone and a zone with a 45-minute part check the conversion without summer
    // time.
    check("UTC-2");
    check("NPT-5:45");
}

// A timestamp reads as a date a person reads; a value that is not one keeps its own text.
TEST(DateFormatters, ReadableDateOrTheTextAsGiven) {
    TimeZoneGuard zone("UTC-2");
    // Unlike readableDate, a bare date stays a date even when the time is asked for, text that is
    // no date comes back as given, and null gives an empty text.
    const std::tuple<Json, bool, const char*> cases[] = {
        {Json("2026-12-17T05:12:53Z"), true, "17 dez 2026, 07:12"},
        {Json("2026-12-17T05:12:53Z"), false, "17 dez 2026"},
        {Json("2026-12-17"), true, "17 dez 2026"},
        {Json("2026-12-17 08:15"), true, "17 dez 2026, 08:15"},
        {Json("ontem"), true, "ontem"},
        {Json(""), true, ""},
        {Json(), true, ""},
    };
    for (const auto& [value, withTime, expected] : cases) {
        EXPECT_EQ(readableDateOrText(value, withTime), QString::fromUtf8(expected)) << value.dump();
    }
}

TEST(DateOnly, PadsEveryPart) {
    // dateOnly zero-pads the year to four digits and the month and day to two, as year 987 shows.
    EXPECT_EQ(dateOnly(QDate(2025, 3, 7)), QStringLiteral("2025-03-07"));
    EXPECT_EQ(dateOnly(QDate(987, 12, 31)), QStringLiteral("0987-12-31"));
    EXPECT_EQ(dateOnly(QDate(2024, 2, 29)), QStringLiteral("2024-02-29"));
}
