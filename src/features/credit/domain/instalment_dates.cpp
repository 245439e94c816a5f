#include "features/credit/domain/instalment_dates.h"

QDate monthlyDueDate(QDate start, qint64 months) {
    // QDate::addMonths keeps the day, clamped to the length of the month it lands in.
    return start.addMonths(int(months));
}
