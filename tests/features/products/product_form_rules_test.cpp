/*
 * Unit tests for ProductFormRules, which checks the product form's text fields and turns them into
 * the JSON body sent to the back end. They also cover the ProductTexts helpers that format type
 * codes and amount limits. Each test starts from valid(), a filled form that passes every check,
 * and changes only what it exercises. validateAmounts returns the first failing message or
 * nothing. body builds the request from the form and an optional stored product, and members the
 * form has no field for come from that product.
 */
#include "features/products/domain/product_form_rules.h"
#include "features/products/domain/product_texts.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace ProductFormRules;

namespace {

// Fields are filled as a user would type them: Portuguese numbers with dots grouping thousands and
// a comma for decimals, a padded name, and one tier of up to 30 days at 10%.
ProductFormValues valid() {
    ProductFormValues v;
    v.name = QStringLiteral("  Agro  ");
    v.code = QStringLiteral("AGR");
    v.description = QStringLiteral("Campanha");
    v.typeCode = QStringLiteral("agro");
    v.minAmount = QStringLiteral("1.000,00");
    v.maxAmount = QStringLiteral("50.000,00");
    v.unitLabel = QStringLiteral("Dias");
    v.tiers = {{QStringLiteral("30"), QStringLiteral("10")}};
    return v;
}

} // namespace

// Each case applies one change to a valid form and expects validateAmounts to return that rule's
// message, or nothing when the change stays within the rules.
TEST(ProductFormRules, ChecksInOrder) {
    const QString amounts = QStringLiteral("Os montantes devem ser superiores a zero.");
    const QString minAboveMax = QStringLiteral("O montante mínimo não pode superar o máximo.");
    const QString tiers = QStringLiteral("Indique o prazo e a taxa de cada escalão de juros.");
    const QString order = QStringLiteral("Os escalões de juros devem ter prazos crescentes.");
    const QString late = QStringLiteral("Com mora activa, indique a taxa diária ou a multa fixa.");
    const struct {
        const char* what;
        std::function<void(ProductFormValues&)> change;
        std::optional<QString> message;
    } cases[] = {
        {"valid", [](ProductFormValues&) {}, std::nullopt},
        {"zero minimum", [](ProductFormValues& v) { v.minAmount = "0,00"; }, amounts},
        {"unreadable maximum", [](ProductFormValues& v) { v.maxAmount = "abc"; }, amounts},
        {"minimum above maximum",
         [](ProductFormValues& v) {
             v.minAmount = "1.000,00";
             v.maxAmount = "500,00";
             v.tiers = {}; // the amounts are checked first
         },
         minAboveMax},
        {"equal amounts", [](ProductFormValues& v) { v.maxAmount = v.minAmount; }, std::nullopt},
        {"no tier", [](ProductFormValues& v) { v.tiers = {}; }, tiers},
        {"rate 1000",
         [](ProductFormValues& v) {
             // 1000% is the highest tier rate accepted. 1000,01 and negative rates fail the tier
             // check, and so do terms of zero or with decimals.
             v.tiers = {{"30", "1000"}};
         },
         std::nullopt},
        {"rate 1000,01",
         [](ProductFormValues& v) {
             v.tiers = {{"30", "1000,01"}};
         },
         tiers},
        {"negative rate",
         [](ProductFormValues& v) {
             v.tiers = {{"30", "-1"}};
         },
         tiers},
        {"upTo 0",
         [](ProductFormValues& v) {
             v.tiers = {{"0", "10"}};
         },
         tiers},
        {"upTo 2,5",
         [](ProductFormValues& v) {
             v.tiers = {{"2,5", "10"}};
         },
         tiers},
        {"equal upTo",
         [](ProductFormValues& v) {
             // Tier terms must strictly increase, so a repeated term fails just like a falling
             // one.
             v.tiers = {{"30", "10"}, {"30", "12"}};
         },
         order},
        {"falling upTo",
         [](ProductFormValues& v) {
             v.tiers = {{"60", "10"}, {"30", "12"}};
         },
         order},
        {"late without rate or penalty",
         [](ProductFormValues& v) {
             // With late interest on, a zero daily rate together with a zero fixed penalty fails
             // even when a tolerance and a cap are set; either one alone is enough.
             v.lateEnabled = true;
             v.lateDaily = "0";
             v.latePenalty = "0,00";
             v.lateTolerance = "3";
             v.lateCap = "10";
         },
         late},
        {"late with a daily rate",
         [](ProductFormValues& v) {
             v.lateEnabled = true;
             v.lateDaily = "0,05";
         },
         std::nullopt},
        {"late with a penalty",
         [](ProductFormValues& v) {
             v.lateEnabled = true;
             v.latePenalty = "500,00";
         },
         std::nullopt},
    };
    for (const auto& c : cases) {
        ProductFormValues values = valid();
        c.change(values);
        EXPECT_EQ(validateAmounts(values), c.message) << c.what;
    }
    // parseTiers trims the term and reads "12,5" percent as 1250 basis points.
    ASSERT_TRUE(parseTiers({{" 12 ", "12,5"}}));
    EXPECT_EQ(parseTiers({{" 12 ", "12,5"}})->first(), RateTier(12, 1250));
}

// The minimum term is one unit and the maximum is the last tier's term, both in days at 30 a month
// and 7 a week. Months are those days over 30, rounded up and capped at 360. So 26 weeks is 182
// days and 7 months, and 500 months gives 15000 days but only 360 months.
TEST(ProductFormRules, TermFieldsComeFromTheTiers) {
    const struct {
        const char* unit;
        QList<std::pair<QString, QString>> tiers;
        qint64 minDays, maxDays, minMonths, maxMonths;
        const char* termUnit;
    } cases[] = {
        {"Dias", {{"15", "5"}, {"45", "9"}}, 1, 45, 1, 2, "days"},
        {"Meses", {{"6", "5"}, {"12", "9"}}, 30, 360, 1, 12, "months"},
        {"Semanas", {{"26", "5"}}, 7, 182, 1, 7, "weeks"},
        {"Meses", {{"500", "5"}}, 30, 15000, 1, 360, "months"},
    };
    for (const auto& c : cases) {
        ProductFormValues values = valid();
        values.unitLabel = QString::fromUtf8(c.unit);
        values.tiers = c.tiers;
        const Json body = ProductFormRules::body(values, std::nullopt);
        EXPECT_EQ(body["minTermDays"], c.minDays) << c.unit;
        EXPECT_EQ(body["maxTermDays"], c.maxDays) << c.unit;
        EXPECT_EQ(body["minMonths"], c.minMonths) << c.unit;
        EXPECT_EQ(body["maxMonths"], c.maxMonths) << c.unit;
        EXPECT_EQ(body["termUnit"], c.termUnit) << c.unit;
    }
}

// The name is trimmed and amounts become cents, 1.000,00 giving 100000. The headline rate is the
// 12,5% tier's 1250 bps, the term runs from 1 to 60 days, and 0,05% a day is 5 bps. Members the
// form does not show take the new-product defaults: MZN, a monthly flat rate and active status.
TEST(ProductFormRules, ANewProductsWholeBody) {
    ProductFormValues values = valid();
    values.tiers = {{"30", "10"}, {"60", "12,5"}};
    values.lateEnabled = true;
    values.lateDaily = "0,05";
    values.lateTolerance = "0";
    values.latePenalty = "0,00";
    values.lateCap = "0";
    const Json expected = Json::parse(R"({
        "name": "Agro", "code": "AGR", "description": "Campanha", "annualRateBps": 1250,
        "rateTiers": [{"upTo": 30, "rateBps": 1000}, {"upTo": 60, "rateBps": 1250}],
        "minAmountCents": 100000, "maxAmountCents": 5000000, "minMonths": 1, "maxMonths": 2,
        "termUnit": "days", "minTermDays": 1, "maxTermDays": 60, "currency": "MZN",
        "productType": "agro", "ratePeriod": "monthly", "interestMethod": "flat",
        "paymentFrequency": "monthly", "status": "active", "fees": [], "penalties": [],
        "gracePeriodDays": 0, "eligibilityRules": {}, "lateInterestEnabled": true,
        "lateInterestDailyBps": 5, "lateToleranceDays": 0, "latePenaltyCents": 0})");
    // Comparing the dumps checks every member and value at once, so an extra member would also
    // fail.
    EXPECT_EQ(body(values, std::nullopt).dump(), Json(expected).dump());
}

// Rate period, method, frequency, currency, fees, grace period, eligibility rules and version are
// copied from the stored product. minTermDays and minMonths keep their stored values, while
// maxTermDays follows the form's 30-day tier, and active mirrors the stored status.
TEST(ProductFormRules, AnEditKeepsWhatTheFormDoesNotShow) {
    const CreditProduct stored(Json{{"id", "p1"},
                                    {"annual_rate_bps", 0},
                                    {"rate_period", "annual"},
                                    {"interest_method", "declining_balance"},
                                    {"payment_frequency", "weekly"},
                                    {"term_unit", "days"},
                                    {"min_term_days", 10},
                                    {"min_months", 2},
                                    {"currency", "USD"},
                                    {"status", "active"},
                                    {"version", 5},
                                    {"fees", {{{"name", "Abertura"}, {"percentage", 2}}}},
                                    {"grace_period_days", 7},
                                    {"eligibility_rules", {{"minAge", 18}}},
                                    {"late_interest_cap_bps", 900}});
    ProductFormValues values = valid();
    const Json body = ProductFormRules::body(values, stored);
    EXPECT_EQ(body["ratePeriod"], "annual");
    EXPECT_EQ(body["interestMethod"], "declining_balance");
    EXPECT_EQ(body["paymentFrequency"], "weekly");
    EXPECT_EQ(body["minTermDays"], 10);
    EXPECT_EQ(body["minMonths"], 2);
    EXPECT_EQ(body["maxTermDays"], 30);
    // annualRateBps keeps the stored 0 here rather than taking the tier's 1000 bps.
    EXPECT_EQ(body["annualRateBps"], 0);
    EXPECT_EQ(body["currency"], "USD");
    EXPECT_EQ(body["fees"], stored.fees());
    EXPECT_EQ(body["gracePeriodDays"], 7);
    EXPECT_EQ(body["eligibilityRules"], Json({{"minAge", 18}}));
    EXPECT_EQ(body["version"], 5);
    EXPECT_EQ(body["active"], true);
    // With the switch off the late values are zero and no cap is sent, whatever was stored.
    EXPECT_FALSE(body.contains("lateInterestCapBps"));
    EXPECT_EQ(body["lateInterestDailyBps"], 0);
    EXPECT_EQ(body["latePenaltyCents"], 0);
    // A product stored without those members is written with the record's defaults.
    const Json bare = ProductFormRules::body(values, CreditProduct(Json{{"id", "p2"}}));
    EXPECT_EQ(bare["ratePeriod"], "annual");
    EXPECT_EQ(bare["interestMethod"], "declining_balance");
    EXPECT_EQ(bare["paymentFrequency"], "monthly");
    EXPECT_EQ(bare["status"], "inactive");
    EXPECT_EQ(bare["active"], false);
}

// creditTypeCode drops accents and punctuation, lowercases, joins words with single hyphens and
// trims them from the ends, so a string of only hyphens yields an empty code. Limits are printed
// from cents: 5000 is 50,00, and 123.5 rounds to 1,24 in the Portuguese format, while the units
// form shows 1.235.
TEST(ProductTexts, CreditTypeCodesAndLimits) {
    EXPECT_EQ(creditTypeCode(QStringLiteral("Crédito Agrícola")), "credito-agricola");
    EXPECT_EQ(creditTypeCode(QStringLiteral("  Salário Plus!! ")), "salario-plus");
    EXPECT_EQ(creditTypeCode(QStringLiteral("A")), "a");
    EXPECT_EQ(creditTypeCode(QStringLiteral("--")), "");
    const CreditProduct product(Json{{"min_amount_cents", 5000}, {"max_amount_cents", 123.5}});
    EXPECT_EQ(productLimits(product), QStringLiteral("50,00–1,24 MZN"));
    EXPECT_EQ(productLimitsInUnits(product), QStringLiteral("50.0 – 1.235 MZN"));
}
