#pragma once

#include "core/domain/json.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// One rate tier of a product: terms up to and including `upTo` (in the product's term unit)
// that no earlier tier covers pay `rateBps` of the principal once, for the whole term.
struct RateTier {
    qint64 upTo = 0;
    qint64 rateBps = 0;

    RateTier() = default;
    RateTier(qint64 upTo, qint64 rateBps) : upTo(upTo), rateBps(rateBps) {}

    // {"upTo": upTo, "rateBps": rateBps}
    Json toJson() const;
    // The rate with two decimals and a point, then "%": 1250 reads 12.50%.
    QString rateLabel() const;

    bool operator==(const RateTier&) const = default;
};

// The first tier, in list order, whose `upTo` is at least `term`; nothing when none is.
std::optional<RateTier> rateTierFor(const QList<RateTier>& tiers, qint64 term);

// The worked example under the tier rows of the product form, on a principal of 1.000,00 MT;
// nothing without tiers. `unitLabel` is "dias", "semanas" or "meses".
std::optional<QString> tierExample(const QList<RateTier>& tiers, const QString& unitLabel);

// A typed reading of one "/products" row. The row is shared, not copied: a merge into it (a
// refresh, the activation toggle) is seen by every holder at its next read, and nothing is
// cached. Missing or unreadable members take fixed defaults.
class CreditProduct {
public:
    // Shares the row; a null pointer reads as an empty row.
    explicit CreditProduct(std::shared_ptr<Json> json);
    // Wraps a row of its own.
    explicit CreditProduct(Json json);
    // Reads a row held elsewhere without copying it (a table cell asked for its text): the row
    // outlives the product, and nothing is written through `json()`.
    static CreditProduct reading(const Json& row);

    Json& json() const { return *m_json; }
    const std::shared_ptr<Json>& shared() const { return m_json; }

    QString name() const;
    QString code() const;
    QString description() const;
    // "product_type", the code of the product's credit type; "individual" when absent.
    QString typeCode() const;
    QString currency() const;
    // The amount limits in currency units (the stored cents / 100).
    double min() const;
    double max() const;
    // The same limits in whole cents, rounded half away from zero.
    qint64 minAmountCents() const;
    qint64 maxAmountCents() const;
    qint64 annualRateBps() const;
    // "Mensal" for a monthly rate, else "Anual".
    QString period() const;
    // "Semanal", "Quinzenal", "Trimestral" or "Mensal".
    QString frequency() const;
    qint64 minMonths() const;
    qint64 maxMonths() const;
    // "days", "weeks" or "months" (any other stored text passes unchanged).
    QString termUnit() const;
    // "dias", "semanas" or "meses".
    QString termUnitLabel() const;
    qint64 minTermDays() const;
    qint64 maxTermDays() const;
    // "1–12 meses": the term limits in the product's unit.
    QString term() const;
    QList<RateTier> rateTiers() const;
    // "até 30 dias: 10.00% · até 60 dias: 18.00%" with tiers, else "18.00% anual".
    QString rate() const;
    Json fees() const;
    Json penalties() const;
    qint64 gracePeriodDays() const;
    Json eligibilityRules() const;
    bool lateInterestEnabled() const;
    qint64 lateInterestDailyBps() const;
    qint64 lateToleranceDays() const;
    qint64 latePenaltyCents() const;
    std::optional<qint64> lateInterestCapBps() const;
    // "Sem mora", or "0.50%/dia + multa 500,00 MT após 3 dia(s)".
    QString lateInterest() const;
    qint64 version() const;
    // "draft", "active" or "inactive"; without "status", the "active" flag decides.
    QString statusValue() const;
    // "Rascunho", "Inactivo" or "Activo".
    QString status() const;
    // The camelCase write body; without "id", "version", "status" and "active".
    Json payload() const;

private:
    std::shared_ptr<Json> m_json;
};
