/*
 * Reads a shared JSON product row through typed accessors. Each accessor reads its member at call
 * time and falls back to a fixed default, so a merge into the shared row shows at the next call.
 * Display texts (rate, term, late interest, status) are composed from these accessors. payload()
 * rebuilds the write body from the same accessors, so the values sent carry the same defaults that
 * were displayed.
 */
#include "features/credit/domain/credit_product.h"

#include "core/domain/money.h"
#include "features/credit/domain/credit_numbers.h"


#include <cmath>

namespace {

// A product's whole numbers (months, days, basis points, version) must be spelled as integers,
// so 6.0 or "12.5" fall back to the default instead of being rounded into a plausible value.
qint64 integer(const Json& record, std::string_view key, qint64 fallback) {
    return wholeNumberOf(member(record, key)).value_or(fallback);
}

double number(const Json& record, std::string_view key, double fallback) {
    return decimalNumberOf(member(record, key)).value_or(fallback);
}

// A value that roundedWhole refuses becomes 0 cents.
qint64 roundedCents(double value) {
    return roundedWhole(value).value_or(0);
}

// Basis points as a percentage with two decimals and a point: 1250 -> "12.50".
QString bpsPercent(qint64 bps) {
    // Division truncates towards zero, so -50 would give whole 0 and lose its sign. The minus is
    // added back only in that case: -50 reads "-0.50", while -1250 reads "-12.50" from whole -12.
    const qint64 whole = bps / 100;
    const qint64 hundredths = std::abs(bps % 100);
    const QString sign = bps < 0 && whole == 0 ? QStringLiteral("-") : QString();
    return sign + QString::number(whole) + QLatin1Char('.') +
           QStringLiteral("%1").arg(hundredths, 2, 10, QLatin1Char('0'));
}

QString moneyText(qint64 cents) {
    return Money(cents).toString();
}

Json listCopy(const Json& record, std::string_view key) {
    return readList(record, key);
}

} // namespace

Json RateTier::toJson() const {
    return Json{{"upTo", upTo}, {"rateBps", rateBps}};
}

QString RateTier::rateLabel() const {
    return bpsPercent(rateBps) + QLatin1Char('%');
}

// The list is not sorted here, so order decides. With tiers [60, 30] and term 20, the 60 tier is
// returned. A term above every upTo gives nothing.
std::optional<RateTier> rateTierFor(const QList<RateTier>& tiers, qint64 term) {
    for (const RateTier& tier : tiers) {
        if (term <= tier.upTo) {
            return tier;
        }
    }
    return std::nullopt;
}

std::optional<QString> tierExample(const QList<RateTier>& tiers, const QString& unitLabel) {
    if (tiers.isEmpty()) {
        return std::nullopt;
    }
    // 100000 cents is the 1.000,00 MT principal of the example.
    constexpr qint64 principal = 100000;
    QStringList entries;
    for (const RateTier& tier : tiers) {
        // rateBps × 100000 / 10000, exact in whole cents.
        const qint64 interest = tier.rateBps * 10;
        entries.append(QStringLiteral("devolve até ") + QString::number(tier.upTo) +
                       QLatin1Char(' ') + unitLabel + QStringLiteral(" → paga ") +
                       moneyText(interest) + QStringLiteral(" de juros (total ") +
                       moneyText(principal + interest) + QLatin1Char(')'));
    }
    return QStringLiteral("Exemplo com ") + moneyText(principal) + QStringLiteral(": ") +
           entries.join(QStringLiteral("; ")) + QLatin1Char('.');
}

CreditProduct::CreditProduct(std::shared_ptr<Json> json)
    : m_json(json ? std::move(json) : std::make_shared<Json>(Json::object())) {}

CreditProduct::CreditProduct(Json json) : m_json(std::make_shared<Json>(std::move(json))) {}

CreditProduct CreditProduct::reading(const Json& row) {
    // A pointer that owns nothing: the row stays its holder's.
    return CreditProduct(std::shared_ptr<Json>(std::shared_ptr<Json>(), const_cast<Json*>(&row)));
}

QString CreditProduct::name() const {
    return readText(*m_json, "name");
}

QString CreditProduct::code() const {
    return readText(*m_json, "code");
}

QString CreditProduct::description() const {
    return readText(*m_json, "description");
}

QString CreditProduct::typeCode() const {
    return readText(*m_json, "product_type", QStringLiteral("individual"));
}

QString CreditProduct::currency() const {
    return readText(*m_json, "currency", QStringLiteral("MZN"));
}

// The stored cents may be decimal, since they are read with number(). Only the cents accessors
// below round.
double CreditProduct::min() const {
    return number(*m_json, "min_amount_cents", 0) / 100.0;
}

double CreditProduct::max() const {
    return number(*m_json, "max_amount_cents", 0) / 100.0;
}

qint64 CreditProduct::minAmountCents() const {
    return roundedCents(number(*m_json, "min_amount_cents", 0));
}

qint64 CreditProduct::maxAmountCents() const {
    return roundedCents(number(*m_json, "max_amount_cents", 0));
}

qint64 CreditProduct::annualRateBps() const {
    return integer(*m_json, "annual_rate_bps", 0);
}

QString CreditProduct::period() const {
    // Only the exact text "monthly" reads as Mensal; a missing or any other value reads as Anual.
    return readText(*m_json, "rate_period") == QLatin1String("monthly") ? QStringLiteral("Mensal")
                                                                        : QStringLiteral("Anual");
}

// A missing or unrecognised frequency reads as Mensal.
QString CreditProduct::frequency() const {
    const QString value = readText(*m_json, "payment_frequency", QStringLiteral("monthly"));
    if (value == QLatin1String("weekly")) {
        return QStringLiteral("Semanal");
    }
    if (value == QLatin1String("biweekly")) {
        return QStringLiteral("Quinzenal");
    }
    if (value == QLatin1String("quarterly")) {
        return QStringLiteral("Trimestral");
    }
    return QStringLiteral("Mensal");
}

qint64 CreditProduct::minMonths() const {
    return integer(*m_json, "min_months", 1);
}

qint64 CreditProduct::maxMonths() const {
    return integer(*m_json, "max_months", 1);
}

QString CreditProduct::termUnit() const {
    return readText(*m_json, "term_unit", QStringLiteral("months"));
}

QString CreditProduct::termUnitLabel() const {
    const QString unit = termUnit();
    if (unit == QLatin1String("days")) {
        return QStringLiteral("dias");
    }
    if (unit == QLatin1String("weeks")) {
        return QStringLiteral("semanas");
    }
    return QStringLiteral("meses");
}

qint64 CreditProduct::minTermDays() const {
    // Without "min_term_days", the month limit stands in at 30 days a month: min_months 3 gives
    // 90.
    return integer(*m_json, "min_term_days", minMonths() * 30);
}

qint64 CreditProduct::maxTermDays() const {
    return integer(*m_json, "max_term_days", maxMonths() * 30);
}

QString CreditProduct::term() const {
    const QString unit = termUnit();
    // Days are converted back into the product's unit and rounded. With unit "weeks" and 14 to 84
    // days, the text is "2–12 semanas". An unknown unit divides by 30 and is labelled meses.
    const double days = unit == QLatin1String("days")    ? 1.0
                        : unit == QLatin1String("weeks") ? 7.0
                                                         : 30.0;
    return QString::number(std::llround(double(minTermDays()) / days)) + QStringLiteral("–") +
           QString::number(std::llround(double(maxTermDays()) / days)) + QLatin1Char(' ') +
           termUnitLabel();
}

QList<RateTier> CreditProduct::rateTiers() const {
    QList<RateTier> tiers;
    for (const Json& item : readList(*m_json, "rate_tiers")) {
        if (item.is_object()) {
            // Entries that are not maps are skipped, and an unreadable upTo or rateBps becomes 0.
            tiers.append(RateTier(integer(item, "upTo", 0), integer(item, "rateBps", 0)));
        }
    }
    return tiers;
}

QString CreditProduct::rate() const {
    const QList<RateTier> tiers = rateTiers();
    if (tiers.isEmpty()) {
        // Without tiers, the text is the flat rate in lower case: 1800 bps, annual, reads "18.00%
        // anual".
        return bpsPercent(annualRateBps()) + QStringLiteral("% ") + period().toLower();
    }
    const QString unit = termUnitLabel();
    QStringList parts;
    for (const RateTier& tier : tiers) {
        parts.append(QStringLiteral("até ") + QString::number(tier.upTo) + QLatin1Char(' ') + unit +
                     QStringLiteral(": ") + tier.rateLabel());
    }
    return parts.join(QStringLiteral(" · "));
}

Json CreditProduct::fees() const {
    return listCopy(*m_json, "fees");
}

Json CreditProduct::penalties() const {
    return listCopy(*m_json, "penalties");
}

qint64 CreditProduct::gracePeriodDays() const {
    return integer(*m_json, "grace_period_days", 0);
}

Json CreditProduct::eligibilityRules() const {
    return readMap(*m_json, "eligibility_rules");
}

bool CreditProduct::lateInterestEnabled() const {
    const Json& value = member(*m_json, "late_interest_enabled");
    // Only a JSON true enables late interest; the string "true" does not.
    return value.is_boolean() && value.get<bool>();
}

qint64 CreditProduct::lateInterestDailyBps() const {
    return integer(*m_json, "late_interest_daily_bps", 0);
}

qint64 CreditProduct::lateToleranceDays() const {
    return integer(*m_json, "late_tolerance_days", 0);
}

qint64 CreditProduct::latePenaltyCents() const {
    return integer(*m_json, "late_penalty_cents", 0);
}

std::optional<qint64> CreditProduct::lateInterestCapBps() const {
    // An absent or non-integer cap gives nothing, and payload() then leaves the member out.
    return wholeNumberOf(member(*m_json, "late_interest_cap_bps"));
}

QString CreditProduct::lateInterest() const {
    if (!lateInterestEnabled()) {
        return QStringLiteral("Sem mora");
    }
    QStringList parts;
    // Zero or negative amounts are left out of the text. For example, 50 bps and 50000 cents give
    // "0.50%/dia + multa" followed by the Money text of the penalty.
    if (const qint64 daily = lateInterestDailyBps(); daily > 0) {
        parts.append(bpsPercent(daily) + QStringLiteral("%/dia"));
    }
    if (const qint64 penalty = latePenaltyCents(); penalty > 0) {
        parts.append(QStringLiteral("multa ") + moneyText(penalty));
    }
    QString text = parts.join(QStringLiteral(" + "));
    if (const qint64 tolerance = lateToleranceDays(); tolerance >= 1) {
        text += QStringLiteral(" após ") + QString::number(tolerance) + QStringLiteral(" dia(s)");
    }
    return text;
}

qint64 CreditProduct::version() const {
    return integer(*m_json, "version", 1);
}

QString CreditProduct::statusValue() const {
    const Json& status = member(*m_json, "status");
    // Any non-null "status" wins, read through its text form. Otherwise, only a JSON true "active"
    // gives "active".
    if (!status.is_null()) {
        return textForm(status);
    }
    const Json& active = member(*m_json, "active");
    return active.is_boolean() && active.get<bool>() ? QStringLiteral("active")
                                                     : QStringLiteral("inactive");
}

QString CreditProduct::status() const {
    const QString value = statusValue();
    if (value == QLatin1String("draft")) {
        return QStringLiteral("Rascunho");
    }
    if (value == QLatin1String("inactive")) {
        return QStringLiteral("Inactivo");
    }
    // Every value other than "draft" and "inactive", unknown ones included, reads as Activo.
    return QStringLiteral("Activo");
}

Json CreditProduct::payload() const {
    const Json& row = *m_json;
    // The tiers are re-serialised from rateTiers(), so entries that are not maps are dropped and
    // unreadable numbers go out as 0.
    Json tiers = Json::array();
    for (const RateTier& tier : rateTiers()) {
        tiers.push_back(tier.toJson());
    }
    Json body = Json::object();
    body["name"] = ss(name());
    body["code"] = ss(code());
    body["description"] = ss(description());
    body["annualRateBps"] = annualRateBps();
    body["minAmountCents"] = minAmountCents();
    body["maxAmountCents"] = maxAmountCents();
    body["minMonths"] = minMonths();
    body["maxMonths"] = maxMonths();
    body["currency"] = ss(currency());
    body["productType"] = ss(readText(row, "product_type", QStringLiteral("individual")));
    // ratePeriod is read from the row because period() returns a display label. The default
    // "annual" matches the Anual that period() shows for a missing value.
    body["ratePeriod"] = ss(readText(row, "rate_period", QStringLiteral("annual")));
    body["interestMethod"] =
        ss(readText(row, "interest_method", QStringLiteral("declining_balance")));
    body["paymentFrequency"] = ss(readText(row, "payment_frequency", QStringLiteral("monthly")));
    body["fees"] = fees();
    body["penalties"] = penalties();
    body["gracePeriodDays"] = gracePeriodDays();
    body["eligibilityRules"] = eligibilityRules();
    body["termUnit"] = ss(termUnit());
    body["minTermDays"] = minTermDays();
    body["maxTermDays"] = maxTermDays();
    body["rateTiers"] = std::move(tiers);
    body["lateInterestEnabled"] = lateInterestEnabled();
    body["lateInterestDailyBps"] = lateInterestDailyBps();
    body["lateToleranceDays"] = lateToleranceDays();
    body["latePenaltyCents"] = latePenaltyCents();
    if (const std::optional<qint64> cap = lateInterestCapBps()) {
        body["lateInterestCapBps"] = *cap;
    }
    return body;
}
