#pragma once

#include "core/domain/json.h"
#include "features/credit/domain/stage_options.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// Adjustment types of a loan restructuring (the form key "reason"): "hardship" (the default),
// "term", "topup", "renewal", "grace", "waiver"; "settlement" and "consolidation" are known but
// not offered.

// The six offered types with their drop-down labels, in order.
const StageOptions& restructuringTypeOptions();
// "monthly", "biweekly", "weekly", "single" with their labels.
const StageOptions& paymentFrequencyOptions();

// The reason text of a type; "Dificuldade temporária" for an unknown one.
QString restructuringReason(const QString& type);
// The sentence that explains a type under its drop-down.
QString restructuringHelp(const QString& type);
// The form keys a type shows besides "client", "contract" and "reason", in form order.
QStringList restructuringFieldsFor(const QString& type);
// The caption of a form key under a type; `label` when no rule renames it.
QString restructuringFieldLabel(const QString& type, const QString& key, const QString& label);
// Whether a type makes a form key mandatory.
bool restructuringFieldRequired(const QString& type, const QString& key);

// A product's rate in percent per month: "annual_rate_bps" / 100, divided by 12 unless
// "rate_period" is "monthly".
double productMonthlyRate(const Json& product);
// The new-term choices over product rows: "<days>:<rate>:<unit>:<count>" to its label, one per
// product without tiers and one per tier (upTo of at least 1) otherwise. A value met again keeps
// its first position and takes the later label.
StageOptions restructuringTermOptions(const QList<Json>& products);

// One instalment of a restructured plan.
struct ScheduleRow {
    int number = 0;
    QDate dueDate;
    qint64 principalCents = 0;
    qint64 interestCents = 0;

    // {"number", "dueDate" (YYYY-MM-DD), "principalCents", "interestCents"}
    Json toJson() const;
    bool operator==(const ScheduleRow&) const = default;
};

// How many instalments a term makes: one for "single", a week's or a fortnight's worth of days
// per instalment for "weekly" and "biweekly", 30 days otherwise; between 1 and 360.
int restructuringPeriods(qint64 termDays, const QString& frequency);

// `periods` instalments (at least one) of `capitalCents`: equal principal, the remainder's
// cents one each to the first instalments; interest at `ratePercent` of the balance still owed
// before each instalment, rounded half away from zero. Counting starts `graceDays` after
// `start`: weekly and fortnightly instalments fall every 7 or 14 days, a single one `termDays`
// later, monthly ones on the same day of each following month, or that month's last day when
// it is shorter.
QList<ScheduleRow> restructuredSchedule(const QString& frequency, qint64 graceDays, int periods,
                                        qint64 capitalCents, qint64 termDays, QDate start,
                                        double ratePercent);
