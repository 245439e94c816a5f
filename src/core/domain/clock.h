#pragma once

#include <QDate>
#include <QDateTime>

#include <functional>

// The one source of the current time. Tests pin it; everything else asks it instead of
// QDateTime::currentDateTime(), so schedules, ages and cut-offs can be tested.
class Clock {
public:
    static QDateTime now();
    static QDateTime nowUtc() { return now().toUTC(); }
    static QDate today() { return now().date(); }
    static qint64 msecsSinceEpoch() { return now().toMSecsSinceEpoch(); }

    // Replaces the source of time; an empty function restores the system clock.
    static void setSource(std::function<QDateTime()> source);
    static void pin(const QDateTime& instant);
    static void reset() { setSource({}); }
};
