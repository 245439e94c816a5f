#include "core/domain/formatters.h"

#include <QHash>

#include <optional>

namespace {

const QString kDash = QStringLiteral("—");

const char* const kMonths[12] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                 "jul", "ago", "set", "out", "nov", "dez"};

QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

void appendTwoDigits(QChar*& out, int value) {
    *out++ = QChar(u'0' + value / 10);
    *out++ = QChar(u'0' + value % 10);
}

// The number written with `count` ASCII digits at `at`; -1 when the text has none there.
int digitsAt(QStringView text, qsizetype at, int count) {
    if (at < 0 || at + count > text.size()) {
        return -1;
    }
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9') {
            return -1;
        }
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// The local clock's offset from UTC at an instant, as the C library gives it. Asking it reads
// the zone file again each time, so offsets are kept per quarter of an hour of UTC (every zone's
// offsets and changes fall on quarter hours), and forgotten when TZ changes.
int localOffsetAt(qint64 utcSeconds) {
    constexpr qint64 kQuarter = 15 * 60;
    thread_local QByteArray setting;
    thread_local bool read = false;
    thread_local QHash<qint64, int> offsets;
    const QByteArray now = qEnvironmentVariableIsSet("TZ") ? qgetenv("TZ") : QByteArray("\0", 1);
    if (!read || now != setting) {
        setting = now;
        read = true;
        offsets.clear();
    }
    const qint64 quarter =
        utcSeconds >= 0 ? utcSeconds / kQuarter : -((-utcSeconds + kQuarter - 1) / kQuarter);
    if (const auto kept = offsets.constFind(quarter); kept != offsets.constEnd()) {
        return *kept;
    }
    if (offsets.size() > 100000) {
        offsets.clear();
    }
    const int offset =
        QDateTime::fromSecsSinceEpoch(quarter * kQuarter, Qt::UTC).toLocalTime().offsetFromUtc();
    offsets.insert(quarter, offset);
    return offset;
}

// A wall-clock time read from a record, in local time: as given when it names no offset from
// UTC, converted from that offset when it does. The value carries the local offset in force then.
QDateTime inLocalZone(QDate date, QTime time, std::optional<int> offsetFromUtc) {
    const qint64 wall = QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
    if (offsetFromUtc) {
        const int local = localOffsetAt(wall - *offsetFromUtc);
        return QDateTime(date, time, Qt::OffsetFromUTC, *offsetFromUtc).toOffsetFromUtc(local);
    }
    // The fields are the local clock's: the offset in force then, found from a first guess.
    const int guess = localOffsetAt(wall);
    return QDateTime(date, time, Qt::OffsetFromUTC, localOffsetAt(wall - guess));
}

} // namespace

QString PhoneNumber::digits() const {
    QString result;
    result.reserve(m_value.size());
    for (const QChar c : m_value) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            result.append(c);
        }
    }
    return result;
}

QString PhoneNumber::localNumber() const {
    const QString all = digits();
    if (all.size() == 12 && all.startsWith(QLatin1String("258"))) {
        return all.mid(3);
    }
    return all;
}

bool PhoneNumber::isMozambicanMobile() const {
    const QString local = localNumber();
    return local.size() == 9 && local.at(0) == QLatin1Char('8') &&
           local.at(1) >= QLatin1Char('2') && local.at(1) <= QLatin1Char('7');
}

QString PhoneNumber::display() const {
    if (!isMozambicanMobile()) {
        return m_value;
    }
    const QString local = localNumber();
    return QStringLiteral("+258 %1 %2 %3").arg(local.left(2), local.mid(2, 3), local.mid(5));
}

size_t qHash(const PhoneNumber& phone, size_t seed) noexcept {
    return qHash(phone.digits(), seed);
}

QString formatPhone(const Json& value) {
    const QString text = textForm(value).trimmed();
    if (text.isEmpty()) {
        return kDash;
    }
    return PhoneNumber(text).display();
}

QString formatDate(QDate value) {
    if (!value.isValid()) {
        return kDash;
    }
    return twoDigits(value.day()) + QLatin1Char('/') + twoDigits(value.month()) + QLatin1Char('/') +
           QString::number(value.year());
}

QString dateOnly(QDate date) {
    if (date.year() < 0 || date.year() > 9999) {
        return QStringLiteral("%1-%2-%3")
            .arg(date.year(), 4, 10, QLatin1Char('0'))
            .arg(date.month(), 2, 10, QLatin1Char('0'))
            .arg(date.day(), 2, 10, QLatin1Char('0'));
    }
    // Schedules format hundreds of these at once: no argument parsing.
    QString text(10, Qt::Uninitialized);
    QChar* out = text.data();
    appendTwoDigits(out, date.year() / 100);
    appendTwoDigits(out, date.year() % 100);
    *out++ = u'-';
    appendTwoDigits(out, date.month());
    *out++ = u'-';
    appendTwoDigits(out, date.day());
    return text;
}

QString formatDate(const QDateTime& value) {
    return formatDate(value.date());
}

QString formatReadableDate(QDate value) {
    if (!value.isValid()) {
        return kDash;
    }
    return twoDigits(value.day()) + QLatin1Char(' ') + QLatin1String(kMonths[value.month() - 1]) +
           QLatin1Char(' ') + QString::number(value.year());
}

QString formatReadableDate(const QDateTime& value) {
    return formatReadableDate(value.date());
}

QString formatReadableDateTime(const QDateTime& value) {
    if (!value.isValid()) {
        return kDash;
    }
    const QTime time = value.time();
    return formatReadableDate(value.date()) + QStringLiteral(", ") + twoDigits(time.hour()) +
           QLatin1Char(':') + twoDigits(time.minute());
}

QDateTime parseIsoDateTime(const QString& text) {
    // Read by hand: lists and reports read thousands of dates, and the C library's local-time
    // conversion reads the zone file again on each call.
    const QStringView trimmed = QStringView(text).trimmed();
    const int year = digitsAt(trimmed, 0, 4);
    const int month = digitsAt(trimmed, 5, 2);
    const int day = digitsAt(trimmed, 8, 2);
    if (year < 0 || month < 0 || day < 0 || trimmed[4] != u'-' || trimmed[7] != u'-') {
        return {};
    }
    const QDate date(year, month, day);
    if (!date.isValid()) {
        return {};
    }
    if (trimmed.size() == 10) {
        return inLocalZone(date, QTime(0, 0), std::nullopt);
    }
    if (trimmed[10] != u'T' && trimmed[10] != u't' && trimmed[10] != u' ') {
        return {};
    }
    const int hour = digitsAt(trimmed, 11, 2);
    const int minute = digitsAt(trimmed, 14, 2);
    if (hour < 0 || minute < 0 || trimmed[13] != u':') {
        return {};
    }
    qsizetype at = 16;
    int second = 0;
    int millis = 0;
    if (at < trimmed.size() && trimmed[at] == u':') {
        second = digitsAt(trimmed, at + 1, 2);
        if (second < 0) {
            return {};
        }
        at += 3;
        if (at < trimmed.size() && (trimmed[at] == u'.' || trimmed[at] == u',')) {
            const qsizetype from = ++at;
            while (at < trimmed.size() && trimmed[at] >= u'0' && trimmed[at] <= u'9') {
                if (at - from < 3) {
                    millis = millis * 10 + (trimmed[at].unicode() - u'0');
                }
                ++at;
            }
            if (at == from) {
                return {};
            }
            for (qsizetype digits = at - from; digits < 3; ++digits) {
                millis *= 10;
            }
        }
    }
    const QTime time(hour, minute, second, millis);
    if (!time.isValid()) {
        return {};
    }
    if (at < trimmed.size() && trimmed[at].isSpace()) {
        ++at;
    }
    if (at == trimmed.size()) {
        return inLocalZone(date, time, std::nullopt);
    }
    const QStringView zone = trimmed.sliced(at);
    if (zone.compare(u"Z", Qt::CaseInsensitive) == 0) {
        return inLocalZone(date, time, 0);
    }
    // "+HH", "+HHMM" or "+HH:MM" (or "-").
    const int sign = zone[0] == u'-' ? -1 : (zone[0] == u'+' ? 1 : 0);
    const int hours = digitsAt(zone, 1, 2);
    int minutes = 0;
    if (zone.size() == 5 || zone.size() == 6) {
        minutes = digitsAt(zone, zone.size() - 2, 2);
        if (zone.size() == 6 && zone[3] != u':') {
            return {};
        }
    } else if (zone.size() != 3) {
        return {};
    }
    if (sign == 0 || hours < 0 || minutes < 0 || hours > 23 || minutes > 59) {
        return {};
    }
    return inLocalZone(date, time, sign * (hours * 3600 + minutes * 60));
}

QString readableDate(const Json& value, bool withTime) {
    const QDateTime parsed = parseIsoDateTime(textForm(value));
    if (!parsed.isValid()) {
        return kDash;
    }
    return withTime ? formatReadableDateTime(parsed) : formatReadableDate(parsed);
}

QString readableDateOrText(const Json& value, bool withTime) {
    const QString text = textForm(value);
    if (!parseIsoDateTime(text).isValid()) {
        return text;
    }
    // A calendar date alone has no time of day to show.
    const bool hasTime = text.trimmed().size() > 10;
    return readableDate(value, withTime && hasTime);
}
