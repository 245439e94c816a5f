#pragma once

#include "core/domain/json.h"
#include "features/credit/domain/credit_product.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// What the product form holds when "Guardar produto" is pressed, as typed.
struct ProductFormValues {
    QString name;
    QString code;
    QString description;
    QString typeCode;
    QString minAmount;
    QString maxAmount;
    // "Dias", "Semanas" or "Meses".
    QString unitLabel = QStringLiteral("Meses");
    // (upTo, rate %) of each tier row, in order.
    QList<std::pair<QString, QString>> tiers;
    bool lateEnabled = false;
    QString lateDaily;
    QString lateTolerance;
    QString latePenalty;
    QString lateCap;
};

namespace ProductFormRules {

// "Dias" and "days" 1, "Semanas" and "weeks" 7, anything else 30.
qint64 unitDays(const QString& unit);
// "Dias" for "days", "Semanas" for "weeks", else "Meses".
QString unitLabel(const QString& termUnit);
// "days", "weeks" or "months".
QString termUnit(const QString& unitLabel);
// The trimmed text as a whole number (0 when it is not one) times the unit's days.
qint64 termDays(const QString& text, const QString& unitLabel);
// Basis points as the form shows them: 1250 gives "12.50".
QString percentText(qint64 bps);
// A percentage typed with a comma or a point.
std::optional<double> percentValue(const QString& text);
// The tier rows as tiers: none as soon as a row has no whole upTo of at least 1 or no rate
// between 0 and 1000 %.
std::optional<QList<RateTier>> parseTiers(const QList<std::pair<QString, QString>>& rows);
// The first check the values fail, in the form's order, or none.
std::optional<QString> validateAmounts(const ProductFormValues& values);
// The body of the save. Members the form does not show (rate period, interest method, payment
// frequency, the minimum term, fees, penalties, grace period, eligibility rules, currency) keep
// the edited product's own values; a new product takes fixed defaults.
Json body(const ProductFormValues& values, const std::optional<CreditProduct>& edited);

} // namespace ProductFormRules
