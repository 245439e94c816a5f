#pragma once

#include "core/domain/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The instalments of one loan that the finance areas "Vencidos" and "A vencer" list: each kept
// instalment is a copy of the loan row with "loan_code", "installment_number", "due_date",
// "remaining_cents", "days_until_due" and "days_past_due" set, so it still names its loan.
// An instalment counts while it owes at least one cent (`installmentRemainingCents`, the loan
// book's rule: a stated "remaining_cents" of 0 is settled) and its due date reads as a date.

// Instalments whose due date is before `now`'s day.
QList<Json> overdueInstallments(const Json& loan, const QList<Json>& installments,
                                const QDateTime& now);
// Instalments due from `now`'s day to `horizonDays` days later, both included.
QList<Json> upcomingInstallments(const Json& loan, const QList<Json>& installments,
                                 const QDateTime& now, int horizonDays = 30);

// How urgent an instalment is, by its days until due; declaration order is the scale.
enum class DueLevel { critical, severe, late, today, week, upcoming };

struct DueStatus {
    DueLevel level;
    QString text;
    bool operator==(const DueStatus&) const = default;
};

// The level and wording of days until due: "Crítico · 91 dias em atraso", "Atraso grave · 31
// dias", "Vencido · 1 dia", "Vence hoje", "Vence em 7 dias", "A vencer em 8 dias".
DueStatus dueStatus(qint64 daysUntilDue);
