#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// The period a report covers and, for the central bank's letter, how often it is sent.
struct ReportPeriod {
    QDateTime start; // local
    QDateTime end;   // local
    QString periodicity = monthlyPeriodicity();

    static QString monthlyPeriodicity() { return QStringLiteral("Mensal"); }
    static QString quarterlyPeriodicity() { return QStringLiteral("Trimestral"); }

    // From the first day of the current month at midnight to the current moment, monthly.
    static ReportPeriod startingAt(const QDateTime& now);

    // Whether the central-bank letter's quarter rules apply to picks.
    bool quarterly(bool centralBank) const {
        return centralBank && periodicity == quarterlyPeriodicity();
    }
    bool operator==(const ReportPeriod&) const = default;
};

// `date` moved by whole months at local midnight, its day kept within the new month: 31 May 2025
// moved by -3 is 28 February 2025, 15 January 2025 moved by -3 is 15 October 2024.
QDateTime reportAddMonths(const QDateTime& date, int months);
// The day `today` at local midnight when `date` lies after it, else `date`.
QDateTime reportNotAfterToday(const QDateTime& date, QDate today);

// The text shown when a pick would put the start after the end; the pick is not applied.
QString reportPeriodRefusal();

// A start day picked: the new period, or nothing when the pick is refused (start after end).
// The quarterly letter moves the end three months on (never past today); otherwise a start in
// the current month moves the end to today.
std::optional<ReportPeriod> pickReportStart(const ReportPeriod& period, QDate day, bool centralBank,
                                            QDate today);
// An end day picked (never past today); the quarterly letter's start follows three months back.
std::optional<ReportPeriod> pickReportEnd(const ReportPeriod& period, QDate day, bool centralBank,
                                          QDate today);
// The letter's periodicity chosen: a quarter ends where the period ends; a month starts on the
// first day of the end's month.
ReportPeriod setReportPeriodicity(const ReportPeriod& period, const QString& periodicity,
                                  QDate today);
