/*
 * Clock reads time from one stored source function; when it is empty, now() falls back to the
 * system clock, and pin stores a fixed instant.
 */
#include "core/domain/clock.h"

namespace {
std::function<QDateTime()>& source() {
    static std::function<QDateTime()> current;
    return current;
}
} // namespace

QDateTime Clock::now() {
    const auto& s = source();
    return s ? s() : QDateTime::currentDateTime();
}

void Clock::setSource(std::function<QDateTime()> next) {
    source() = std::move(next);
}

void Clock::pin(const QDateTime& instant) {
    setSource([instant] { return instant; });
}
