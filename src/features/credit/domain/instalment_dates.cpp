/*
 * Date helpers for instalment schedules: monthly due dates counted from a fixed start, and reading
 * an ISO date or date-time as the calendar date written in it.
 */
#include "features/credit/domain/instalment_dates.h"

#include "core/domain/formatters.h"

QDate monthlyDueDate(QDate start, qint64 months) {
    // QDate::addMonths keeps the day, clamped to the length of the month it lands in.
    return start.addMonths(int(months));
}

std::optional<QDate> isoCalendarDate(const QString& text) {
    const QString trimmed = text.trimmed();
    const QDate plain = QDate::fromString(trimmed.left(10), Qt::ISODate);
    // A valid leading date wins only when the whole text also parses, so a time zone offset never
    // shifts the written day.
    if (plain.isValid() && (trimmed.size() == 10 || trimmed.at(10) == QLatin1Char('T') ||
                            trimmed.at(10) == QLatin1Char(' '))) {
        const QDateTime parsed = trimmed.size() == 10 ? QDateTime() : parseIsoDateTime(trimmed);
        if (trimmed.size() == 10 || parsed.isValid()) {
            return plain;
        }
    }
    const QDateTime parsed = parseIsoDateTime(trimmed);
    if (parsed.isValid()) {
        return parsed.date();
    }
    return std::nullopt;
}
