/*
 * Turns the product form's typed text into checks and into the JSON body of a save. Text is
 * trimmed and read by the money and number parsers, and unreadable numbers mostly fall back to 0.
 * Amounts become cents and percentages become basis points by multiplying by 100 and rounding.
 * validateAmounts reports the first failing check. body builds the request without validating:
 * tier rows that do not parse read as no tiers. For an edit, body copies from the edited product
 * what the form does not show.
 */
#include "features/products/domain/product_form_rules.h"

#include "core/domain/money.h"
#include "features/credit/domain/credit_numbers.h"

#include <algorithm>
#include <cmath>

namespace ProductFormRules {

namespace {

qint64 rounded(double value) {
    // A value roundedWhole cannot give reads as 0.
    return roundedWhole(value).value_or(0);
}

double amountOf(const QString& text) {
    // An unreadable amount reads as 0, which validateAmounts refuses as not above zero.
    return moneyValue(text.trimmed()).value_or(0);
}

qint64 monthsOf(qint64 days) {
    // Days over 30, kept between 1 and 360 months: a zero-day term still gives 1, and more than
    // 10,800 days gives 360.
    return std::clamp(ceilDiv(days, 30), qint64(1), qint64(360));
}

} // namespace

qint64 unitDays(const QString& unit) {
    // Both the form labels and the stored unit codes are accepted; any other unit counts as 30
    // days.
    if (unit == QLatin1String("Dias") || unit == QLatin1String("days")) {
        return 1;
    }
    if (unit == QLatin1String("Semanas") || unit == QLatin1String("weeks")) {
        return 7;
    }
    return 30;
}

QString unitLabel(const QString& termUnit) {
    if (termUnit == QLatin1String("days")) {
        return QStringLiteral("Dias");
    }
    if (termUnit == QLatin1String("weeks")) {
        return QStringLiteral("Semanas");
    }
    return QStringLiteral("Meses");
}

QString termUnit(const QString& label) {
    if (label == QLatin1String("Dias")) {
        return QStringLiteral("days");
    }
    if (label == QLatin1String("Semanas")) {
        return QStringLiteral("weeks");
    }
    return QStringLiteral("months");
}

qint64 termDays(const QString& text, const QString& label) {
    // "3" with "Semanas" gives 21; text that is not a whole number gives 0.
    return wholeNumber(text.trimmed()).value_or(0) * unitDays(label);
}

QString percentText(qint64 bps) {
    // Drops the last character of a tier's rate label.
    return RateTier(0, bps).rateLabel().chopped(1);
}

std::optional<double> percentValue(const QString& text) {
    // A comma becomes a point, so "12,5" reads as 12.5.
    QString normalised = text.trimmed();
    normalised.replace(QLatin1Char(','), QLatin1Char('.'));
    return decimalNumber(normalised);
}

std::optional<QList<RateTier>> parseTiers(const QList<std::pair<QString, QString>>& rows) {
    QList<RateTier> tiers;
    for (const auto& [upToText, rateText] : rows) {
        const std::optional<qint64> upTo = wholeNumber(upToText.trimmed());
        const std::optional<double> rate = percentValue(rateText);
        // One bad row voids the whole list. Rows keep their order, unsorted, and a rate becomes
        // basis points: "12,5" gives 1250.
        if (!upTo || *upTo < 1 || !rate || *rate < 0 || *rate > 1000) {
            return std::nullopt;
        }
        tiers.append(RateTier(*upTo, rounded(*rate * 100)));
    }
    return tiers;
}

std::optional<QString> validateAmounts(const ProductFormValues& values) {
    const double minimum = amountOf(values.minAmount);
    const double maximum = amountOf(values.maxAmount);
    if (minimum <= 0 || maximum <= 0) {
        return QStringLiteral("Os montantes devem ser superiores a zero.");
    }
    if (minimum > maximum) {
        return QStringLiteral("O montante mínimo não pode superar o máximo.");
    }
    const std::optional<QList<RateTier>> tiers = parseTiers(values.tiers);
    if (!tiers || tiers->isEmpty()) {
        return QStringLiteral("Indique o prazo e a taxa de cada escalão de juros.");
    }
    // Each upTo must be strictly greater than the one before, so duplicate terms are refused.
    for (qsizetype i = 1; i < tiers->size(); ++i) {
        if (tiers->at(i).upTo <= tiers->at(i - 1).upTo) {
            return QStringLiteral("Os escalões de juros devem ter prazos crescentes.");
        }
    }
    // With late interest on, a positive daily rate or a positive fixed penalty is needed;
    // unreadable text counts as 0.
    if (values.lateEnabled && !(percentValue(values.lateDaily).value_or(0) > 0) &&
        !(amountOf(values.latePenalty) > 0)) {
        return QStringLiteral("Com mora activa, indique a taxa diária ou a multa fixa.");
    }
    return std::nullopt;
}

Json body(const ProductFormValues& values, const std::optional<CreditProduct>& edited) {
    const QList<RateTier> tiers = parseTiers(values.tiers).value_or(QList<RateTier>());
    // The maximum term is the last tier's upTo in the chosen unit: 12 in "Meses" gives 360 days
    // and maxMonths 12.
    const qint64 maxDays =
        tiers.isEmpty() ? 0 : termDays(QString::number(tiers.last().upTo), values.unitLabel);
    // A new product's minimum is one unit: one week is 7 days, which monthsOf raises to 1 month.
    qint64 minDays = termDays(QStringLiteral("1"), values.unitLabel);
    qint64 minMonths = monthsOf(minDays);
    if (edited) {
        minDays = edited->minTermDays();
        minMonths = edited->minMonths();
    }
    Json tierList = Json::array();
    for (const RateTier& tier : tiers) {
        tierList.push_back(tier.toJson());
    }
    const Json& row = edited ? edited->json() : Json::object();
    // For an edit, the stored text under `key` or the fallback; for a new product, always the
    // fallback.
    const auto stored = [&](std::string_view key, const char* fallback) {
        return ss(edited ? readText(row, key, QString::fromUtf8(fallback))
                         : QString::fromUtf8(fallback));
    };

    Json body = Json::object();
    body["name"] = ss(values.name.trimmed());
    body["code"] = ss(values.code.trimmed());
    body["description"] = ss(values.description.trimmed());
    body["annualRateBps"] =
        edited ? edited->annualRateBps() : (tiers.isEmpty() ? 0 : tiers.last().rateBps);
    body["rateTiers"] = std::move(tierList);
    body["minAmountCents"] = rounded(amountOf(values.minAmount) * 100);
    body["maxAmountCents"] = rounded(amountOf(values.maxAmount) * 100);
    body["minMonths"] = minMonths;
    body["maxMonths"] = monthsOf(maxDays);
    body["termUnit"] = ss(termUnit(values.unitLabel));
    body["minTermDays"] = minDays;
    body["maxTermDays"] = maxDays;
    body["currency"] = ss(edited ? edited->currency() : QStringLiteral("MZN"));
    body["productType"] = ss(values.typeCode);
    // A new product is monthly, flat and monthly; an edit keeps what the form does not show.
    body["ratePeriod"] = edited ? stored("rate_period", "annual") : "monthly";
    body["interestMethod"] = edited ? stored("interest_method", "declining_balance") : "flat";
    // This uses stored() for both cases, so a new product gets "monthly".
    body["paymentFrequency"] = stored("payment_frequency", "monthly");
    body["status"] = ss(edited ? edited->statusValue() : QStringLiteral("active"));
    body["fees"] = edited ? edited->fees() : Json::array();
    body["penalties"] = edited ? edited->penalties() : Json::array();
    body["gracePeriodDays"] = edited ? edited->gracePeriodDays() : 0;
    body["eligibilityRules"] = edited ? edited->eligibilityRules() : Json::object();
    body["lateInterestEnabled"] = values.lateEnabled;
    if (values.lateEnabled) {
        body["lateInterestDailyBps"] = rounded(percentValue(values.lateDaily).value_or(0) * 100);
        body["lateToleranceDays"] = wholeNumber(values.lateTolerance.trimmed()).value_or(0);
        body["latePenaltyCents"] = rounded(amountOf(values.latePenalty) * 100);
        // The cap is sent only when it is positive; otherwise the key is left out.
        if (const double cap = percentValue(values.lateCap).value_or(0); cap > 0) {
            body["lateInterestCapBps"] = rounded(cap * 100);
        }
    } else {
        body["lateInterestDailyBps"] = 0;
        body["lateToleranceDays"] = 0;
        body["latePenaltyCents"] = 0;
    }
    // Version and active status are sent only when editing.
    if (edited) {
        body["version"] = edited->version();
        body["active"] = edited->statusValue() == QLatin1String("active");
    }
    return body;
}

} // namespace ProductFormRules
