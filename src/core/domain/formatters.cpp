#include "core/domain/formatters.h"

#include <QRegularExpression>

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
    static const QRegularExpression pattern(
        QStringLiteral(
            R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)"
            R"(\s?(Z|([+-])(\d{2})(?::?(\d{2}))?)?)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch()) {
        return {};
    }
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    const int millis = match.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    const QTime time = match.capturedLength(4) == 0
                           ? QTime(0, 0)
                           : QTime(match.captured(4).toInt(), match.captured(5).toInt(),
                                   match.captured(6).toInt(), millis);
    if (!date.isValid() || !time.isValid()) {
        return {};
    }
    const QString zone = match.captured(8);
    if (zone.isEmpty()) {
        return QDateTime(date, time, Qt::LocalTime);
    }
    if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) == 0) {
        return QDateTime(date, time, Qt::UTC).toLocalTime();
    }
    const int hours = match.captured(10).toInt();
    const int minutes = match.captured(11).toInt();
    if (hours > 23 || minutes > 59) {
        return {};
    }
    const int sign = match.captured(9) == QLatin1String("-") ? -1 : 1;
    return QDateTime(date, time, Qt::OffsetFromUTC, sign * (hours * 3600 + minutes * 60))
        .toLocalTime();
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
