/*
 * Checks how CreditProduct reads a stored product row held as Json. It covers the defaults an
 * empty row falls back to, which spellings of numbers and flags count, the Portuguese labels built
 * for rates, terms and late interest, and the camelCase payload written back. The row sits behind
 * a shared pointer, so holders built from one pointer see each other's edits. The free tier
 * helpers rateTierFor and tierExample and the CreditType reader are covered at the end.
 */
#include "features/credit/domain/credit_product.h"
#include "features/credit/domain/credit_type.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Parses the literal and hands the resulting row to the constructor, so each case can be written
// as a single JSON text.
CreditProduct productOf(const char* json) {
    return CreditProduct(Json::parse(json));
}

} // namespace

// With no fields at all every reader falls back: one month each way (30 days), status inactive,
// and a rate built from a zero annual rate with the annual period label.
TEST(CreditProduct, AnEmptyRowReadsTheDefaults) {
    const CreditProduct product(Json::object());
    EXPECT_EQ(product.name(), QString());
    EXPECT_EQ(product.typeCode(), QStringLiteral("individual"));
    EXPECT_EQ(product.currency(), QStringLiteral("MZN"));
    EXPECT_EQ(product.min(), 0.0);
    EXPECT_EQ(product.minMonths(), 1);
    EXPECT_EQ(product.maxMonths(), 1);
    EXPECT_EQ(product.minTermDays(), 30);
    EXPECT_EQ(product.maxTermDays(), 30);
    // The term text joins the two bounds with an en dash and then the unit label, here months.
    EXPECT_EQ(product.term(), QStringLiteral("1–1 meses"));
    EXPECT_TRUE(product.rateTiers().isEmpty());
    // With no tiers, rate() uses the single product rate: 0 bps printed with two decimals and the
    // lower-case period word.
    EXPECT_EQ(product.rate(), QStringLiteral("0.00% anual"));
    EXPECT_EQ(product.period(), QStringLiteral("Anual"));
    EXPECT_EQ(product.frequency(), QStringLiteral("Mensal"));
    EXPECT_EQ(product.lateInterest(), QStringLiteral("Sem mora"));
    EXPECT_EQ(product.lateInterestCapBps(), std::nullopt);
    EXPECT_EQ(product.version(), 1);
    EXPECT_EQ(product.statusValue(), QStringLiteral("inactive"));
    EXPECT_EQ(product.status(), QStringLiteral("Inactivo"));
    EXPECT_EQ(product.fees(), Json::array());
    EXPECT_EQ(product.eligibilityRules(), Json::object());
}

// An explicit status string wins. Without one the boolean active flag decides, and only a real
// JSON true counts, so the text "true" still reads as inactive.
TEST(CreditProduct, Status) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"active": true})", "active"},
        {R"({"status": "draft", "active": true})", "draft"},
        {R"({"status": null, "active": false})", "inactive"},
        {R"({"status": null, "active": "true"})", "inactive"},
        {R"({"status": "active"})", "active"},
    };
    for (const auto& [json, value] : cases) {
        EXPECT_EQ(productOf(json).statusValue(), QString::fromLatin1(value)) << json;
    }
    // status() is the Portuguese label of statusValue(); draft reads as Rascunho.
    EXPECT_EQ(productOf(R"({"status": "draft"})").status(), QStringLiteral("Rascunho"));
    EXPECT_EQ(productOf(R"({"status": "archived"})").status(), QStringLiteral("Activo"));
}

// Whole-number fields take a JSON integer or a string of digits with an optional minus sign.
// Floats (even 6.0), fractional or padded strings, booleans, null and words all fall back to the
// default of 1.
TEST(CreditProduct, WholeNumbersMustBeSpelledAsIntegers) {
    const std::pair<const char*, qint64> cases[] = {
        {R"({"min_months": "6"})", 6},    {R"({"min_months": 6})", 6},
        {R"({"min_months": -2})", -2},    {R"({"min_months": 6.0})", 1},
        {R"({"min_months": "12.5"})", 1}, {R"({"min_months": " 6"})", 1},
        {R"({"min_months": true})", 1},   {R"({"min_months": null})", 1},
        {R"({"min_months": "x"})", 1},
    };
    for (const auto& [json, months] : cases) {
        EXPECT_EQ(productOf(json).minMonths(), months) << json;
    }
    // Days follow the months that were read: the refused 6.0 keeps 1 month = 30 days, while "6"
    // gives 6 × 30 = 180 days.
    const CreditProduct floating = productOf(R"({"min_months": 6.0})");
    EXPECT_EQ(floating.minTermDays(), 30);
    EXPECT_EQ(productOf(R"({"min_months": "6"})").minTermDays(), 180);
    // The cap is optional rather than defaulted: zero is kept as a real value, and an unreadable
    // string leaves it unset.
    EXPECT_EQ(productOf(R"({"late_interest_cap_bps": 0})").lateInterestCapBps(), 0);
    EXPECT_EQ(productOf(R"({"late_interest_cap_bps": "x"})").lateInterestCapBps(), std::nullopt);
}

// Amount fields accept fractions and digit strings, unlike the whole-number fields above.
TEST(CreditProduct, AmountsAndLabels) {
    const CreditProduct product = productOf(R"({
        "min_amount_cents": 123.5, "max_amount_cents": "150000", "rate_period": "monthly",
        "annual_rate_bps": 250, "payment_frequency": "biweekly", "term_unit": "fortnights"})");
    // min() and max() are the cents divided by 100, so 123.5 gives 1.235 and "150000" gives
    // 1500.0; minAmountCents() instead rounds 123.5 up to 124.
    EXPECT_DOUBLE_EQ(product.min(), 1.235);
    EXPECT_DOUBLE_EQ(product.max(), 1500.0);
    EXPECT_EQ(product.minAmountCents(), 124);
    EXPECT_EQ(product.period(), QStringLiteral("Mensal"));
    // 250 bps is 2.50%, labelled with the monthly period word.
    EXPECT_EQ(product.rate(), QStringLiteral("2.50% mensal"));
    EXPECT_EQ(product.frequency(), QStringLiteral("Quinzenal"));
    // An unknown unit is returned as stored, but its label falls back to months.
    EXPECT_EQ(product.termUnit(), QStringLiteral("fortnights"));
    EXPECT_EQ(product.termUnitLabel(), QStringLiteral("meses"));
    EXPECT_EQ(productOf(R"({"annual_rate_bps": 1800})").rate(), QStringLiteral("18.00% anual"));
}

// Each unit shows the day bounds in its own size: days as they are, weeks as days/7 and months as
// days/30, rounded to the nearest whole unit. So 10/7 ≈ 1.4 gives 1, 100/7 ≈ 14.3 gives 14, and
// 360/30 = 12.
TEST(CreditProduct, TermText) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"term_unit": "days", "min_term_days": 45, "max_term_days": 90})", "45–90 dias"},
        {R"({"min_term_days": 30, "max_term_days": 360})", "1–12 meses"},
        {R"({"term_unit": "weeks", "min_term_days": 10, "max_term_days": 100})", "1–14 semanas"},
        // 45 / 30 = 1.5 rounds away from zero.
        {R"({"min_term_days": 45, "max_term_days": 75})", "2–3 meses"},
    };
    for (const auto& [json, text] : cases) {
        EXPECT_EQ(productOf(json).term(), QString::fromUtf8(text)) << json;
    }
}

// Tier entries are read one by one. "30" counts as 30 and the bare number 5 is dropped. The entry
// with 60.5 and "x" is kept with both fields at 0, so only non-objects vanish.
TEST(CreditProduct, RateTiersKeepTheirStoredOrder) {
    const CreditProduct product = productOf(R"({"term_unit": "days", "rate_tiers": [
        {"upTo": "30", "rateBps": 1000}, 5, {"upTo": 60.5, "rateBps": "x"}]})");
    EXPECT_EQ(product.rateTiers(), (QList<RateTier>{{30, 1000}, {0, 0}}));
    // With tiers, the rate text lists each bracket in stored order with the unit label, joined by
    // a middle dot.
    EXPECT_EQ(product.rate(), QStringLiteral("até 30 dias: 10.00% · até 0 dias: 0.00%"));
    // Anything but an array yields no tiers, whether null or a single object.
    EXPECT_TRUE(productOf(R"({"rate_tiers": null})").rateTiers().isEmpty());
    EXPECT_TRUE(productOf(R"({"rate_tiers": {"upTo": 3}})").rateTiers().isEmpty());
}

// rateTierFor returns the first tier, in list order, whose upTo is at least the term. Terms at or
// below zero land in the first bracket, and a term past the last bound gives nothing.
TEST(CreditProduct, TierForATerm) {
    const QList<RateTier> tiers{{30, 1000}, {60, 1800}};
    const std::pair<qint64, std::optional<RateTier>> cases[] = {
        {-5, RateTier(30, 1000)}, {0, RateTier(30, 1000)},  {1, RateTier(30, 1000)},
        {30, RateTier(30, 1000)}, {31, RateTier(60, 1800)}, {60, RateTier(60, 1800)},
        {61, std::nullopt},
    };
    for (const auto& [term, tier] : cases) {
        EXPECT_EQ(rateTierFor(tiers, term), tier) << term;
    }
    // Stored order decides, not the smallest bracket.
    EXPECT_EQ(rateTierFor({{60, 1800}, {30, 1000}}, 10), RateTier(60, 1800));
    EXPECT_EQ(rateTierFor({}, 10), std::nullopt);
}

// rateLabel prints bps/100 with two decimals and keeps the sign: 1250 gives 12.50%, and -5 gives
// -0.05%.
TEST(CreditProduct, RateLabelsAndTierJson) {
    const std::pair<qint64, const char*> cases[] = {
        {800, "8.00%"}, {1000, "10.00%"}, {1250, "12.50%"},   {5, "0.05%"},
        {0, "0.00%"},   {-5, "-0.05%"},   {-1250, "-12.50%"},
    };
    for (const auto& [bps, label] : cases) {
        EXPECT_EQ(RateTier(0, bps).rateLabel(), QString::fromLatin1(label)) << bps;
    }
    // toJson writes upTo before rateBps.
    EXPECT_EQ(dumpJson(RateTier(30, 1000).toJson()), QByteArray(R"({"upTo":30,"rateBps":1000})"));
}

// Late interest is described only when late_interest_enabled is a JSON true; the string "true"
// gives Sem mora. The daily rate and the penalty (money with comma decimals, 50000 cents → 500,00
// MT) are joined by " + ", and the tolerance is appended as " após N dia(s)". So the tolerance
// alone leaves a leading blank, and with nothing set the text is empty.
TEST(CreditProduct, LateInterestText) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"late_interest_enabled": true, "late_interest_daily_bps": 50,
             "late_penalty_cents": 50000, "late_tolerance_days": 3})",
         "0.50%/dia + multa 500,00 MT após 3 dia(s)"},
        {R"({"late_interest_enabled": true, "late_interest_daily_bps": 50})", "0.50%/dia"},
        {R"({"late_interest_enabled": true, "late_penalty_cents": 1500})", "multa 15,00 MT"},
        {R"({"late_interest_enabled": true})", ""},
        {R"({"late_interest_enabled": true, "late_tolerance_days": 5})", " após 5 dia(s)"},
        {R"({"late_interest_enabled": "true", "late_interest_daily_bps": 50})", "Sem mora"},
    };
    for (const auto& [json, text] : cases) {
        EXPECT_EQ(productOf(json).lateInterest(), QString::fromUtf8(text)) << json;
    }
}

// payload() writes the editable fields in a fixed camelCase order. Id, version and status are left
// out, the fractional minimum is rounded to 124 cents, and absent fields such as description,
// penalties and grace days are filled with defaults.
TEST(CreditProduct, PayloadIsTheCamelCaseBodyInOrder) {
    const CreditProduct product = productOf(R"({
        "id": "p1", "version": 4, "status": "active", "name": "Agro", "code": "AG",
        "min_amount_cents": 123.5, "max_amount_cents": 500000, "annual_rate_bps": 1800,
        "rate_period": "monthly", "interest_method": "flat", "payment_frequency": "weekly",
        "fees": [{"kind": "admin"}], "eligibility_rules": {"minAge": 18},
        "term_unit": "days", "min_term_days": 15, "max_term_days": 60,
        "rate_tiers": [{"upTo": 30, "rateBps": 1000}], "late_interest_enabled": true,
        "late_interest_daily_bps": 50, "late_interest_cap_bps": 0})");
    EXPECT_EQ(dumpJson(product.payload()),
              QByteArray(R"({"name":"Agro","code":"AG","description":"","annualRateBps":1800,)"
                         R"("minAmountCents":124,"maxAmountCents":500000,"minMonths":1,)"
                         R"("maxMonths":1,"currency":"MZN","productType":"individual",)"
                         R"("ratePeriod":"monthly","interestMethod":"flat",)"
                         R"("paymentFrequency":"weekly","fees":[{"kind":"admin"}],)"
                         R"("penalties":[],"gracePeriodDays":0,"eligibilityRules":{"minAge":18},)"
                         R"("termUnit":"days","minTermDays":15,"maxTermDays":60,)"
                         R"("rateTiers":[{"upTo":30,"rateBps":1000}],"lateInterestEnabled":true,)"
                         R"("lateInterestDailyBps":50,"lateToleranceDays":0,"latePenaltyCents":0,)"
                         R"("lateInterestCapBps":0})"));
    // Without a cap the key is left out entirely, while the enumerated fields take their defaults.
    const Json defaults = CreditProduct(Json::object()).payload();
    EXPECT_FALSE(defaults.contains("lateInterestCapBps"));
    EXPECT_EQ(defaults["ratePeriod"], "annual");
    EXPECT_EQ(defaults["interestMethod"], "declining_balance");
    EXPECT_EQ(defaults["paymentFrequency"], "monthly");
    EXPECT_EQ(defaults["termUnit"], "months");
    EXPECT_EQ(defaults["minTermDays"], 30);
}

// Both holders point at one row, so an edit through the original pointer and one through
// second.json() both show up in first.
TEST(CreditProduct, HoldersShareTheRow) {
    auto row = std::make_shared<Json>(Json{{"name", "Agro"}, {"status", "draft"}});
    const CreditProduct first(row);
    const CreditProduct second(first.shared());
    (*row)["status"] = "active";
    second.json()["name"] = "Agro+";
    // The status is now read from the edited row, so active gives Activo.
    EXPECT_EQ(first.status(), QStringLiteral("Activo"));
    EXPECT_EQ(first.name(), QStringLiteral("Agro+"));
    // A null pointer reads like an empty row rather than failing.
    EXPECT_EQ(CreditProduct(std::shared_ptr<Json>()).name(), QString());
}

// tierExample works each tier on 1.000,00 MT. 1000 bps is 10%, giving 100,00 MT interest and
// 1.100,00 MT total; 1800 bps gives 180,00 and 1.180,00. Tiers are joined with "; " and the
// sentence ends with a period. No tiers give nothing.
TEST(CreditProduct, TierExample) {
    EXPECT_EQ(tierExample({}, QStringLiteral("dias")), std::nullopt);
    EXPECT_EQ(tierExample({{30, 1000}, {60, 1800}}, QStringLiteral("dias")),
              QStringLiteral("Exemplo com 1.000,00 MT: devolve até 30 dias → paga 100,00 MT de "
                             "juros (total 1.100,00 MT); devolve até 60 dias → paga 180,00 MT de "
                             "juros (total 1.180,00 MT)."));
    // A zero rate still produces a sentence, with the total equal to the principal.
    EXPECT_EQ(tierExample({{12, 0}}, QStringLiteral("meses")),
              QStringLiteral("Exemplo com 1.000,00 MT: devolve até 12 meses → paga 0,00 MT de "
                             "juros (total 1.000,00 MT)."));
}

// CreditType::fromJson turns a numeric code into its text and writes a missing code or name as the
// text null. It treats active as true unless it is a JSON false, so the string "false" stays
// active.
TEST(CreditType, ReadsTheCategory) {
    EXPECT_EQ(CreditType::fromJson(Json::parse(R"({"code": "agro", "name": "Agrícola"})")),
              (CreditType{QStringLiteral("agro"), QStringLiteral("Agrícola"), true}));
    EXPECT_EQ(CreditType::fromJson(Json::parse(R"({"code": 7, "active": false})")),
              (CreditType{QStringLiteral("7"), QStringLiteral("null"), false}));
    EXPECT_TRUE(CreditType::fromJson(Json::parse(R"({"active": "false"})")).active);
    EXPECT_EQ(CreditType::fromJson(Json::object()).code, QStringLiteral("null"));
}
