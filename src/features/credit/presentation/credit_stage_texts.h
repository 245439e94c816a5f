#pragma once

#include "core/domain/json.h"
#include "features/credit/domain/credit_case.h"
#include "features/credit/domain/credit_permissions.h"

#include <QColor>
#include <QList>
#include <QString>

// The texts and colours that the stage screen derives from a case, kept apart from the widgets so
// they can be checked on their own.

// The "LINHA" of a loan: its payment frequency and interest rate as its row states them
// ("Mensal · 2,5%"), one of them alone when the row holds only that one, "—" when it holds
// neither. Rates in basis points ("annual_rate_bps", "interest_rate_bps", "rate_bps") come
// before plain percentages ("interest_rate", "rate").
QString loanLineText(const Json& row);

// The colour of a request's status chip: orange for attention, green when "Concluído", else the
// theme's primary colour.
QColor requestChipColor(const CreditCase& creditCase, const QColor& primary);
// The colour of a loan's status badge by its label.
QColor loanBadgeColor(const QString& label, const QColor& primary, bool dark);

// "<n> registos".
QString recordCountText(qsizetype count);
// "<months> meses".
QString monthsText(qint64 months);
// The money text of an amount in cents ("1.234,56 MT").
QString moneyText(qint64 cents);
// A case's last change as a person reads it ("17 dez 2026, 05:12"); a text that is not a time
// stays as the back end wrote it, "—" when there is none.
QString updatedText(const CreditCase& creditCase);
