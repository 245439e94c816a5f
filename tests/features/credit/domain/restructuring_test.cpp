/*
 * Tests the tables behind the restructuring and stage forms. Term options are built from product
 * JSON, each as a value of term days, rate, unit and count with a readable label. It also checks a
 * product's monthly rate, which fields each restructuring type shows with their labels,
 * requirements, reasons and help, and the field lists each workflow stage shows. Helpers parse
 * products and pull out field or option keys, so each check compares a whole list at once. The
 * last tests check how a case, accounts and products fill a stage's values and options.
 */
#include "features/credit/domain/restructuring.h"
#include "features/credit/domain/stage_fields.h"
#include "support/qt_printers.h"
#include "support/test_texts.h"

#include <gtest/gtest.h>

namespace {

// Parses a JSON array text of products and hands them to restructuringTermOptions.
StageOptions termOptions(const char* productsJson) {
    QList<Json> products;
    for (const Json& product : Json::parse(productsJson)) {
        products.append(product);
    }
    return restructuringTermOptions(products);
}

QStringList keysOf(const QList<StageField>& fields) {
    QStringList keys;
    for (const StageField& field : fields) {
        keys << field.key;
    }
    return keys;
}

QStringList optionKeys(const StageOptions& options) {
    QStringList keys;
    for (const auto& option : options) {
        keys << option.first;
    }
    return keys;
}

// Records a non-fatal failure and returns a static empty field when the key is missing, so the
// test goes on without a dangling reference.
const StageField& fieldOf(const QList<StageField>& fields, const char* key) {
    for (const StageField& field : fields) {
        if (field.key == QLatin1String(key)) {
            return field;
        }
    }
    static const StageField none;
    ADD_FAILURE() << "no field " << key;
    return none;
}

} // namespace

// A product without tiers gives one option. For the days unit its term is max_term_days, or else
// max_months times 30, with the count in that unit; weeks count the whole weeks in the days (30
// gives 4).
TEST(RestructuringTermOptions, ProductsWithoutTiers) {
    struct Row {
        const char* product;
        const char* value;
        const char* label;
    };
    const Row rows[] = {
        {R"({"name": "Crédito rápido", "term_unit": "days", "max_term_days": 30,
             "annual_rate_bps": 1000, "rate_period": "monthly"})",
         "30:10.00:days:30", "Crédito rápido · 30 dias — 10.00% ao mês"},
        {R"({"name": "Agro", "term_unit": "months", "max_months": 12, "annual_rate_bps": 1000,
             "rate_period": "annual"})",
         "360:0.83:months:12", "Agro · 12 meses — 0.83% ao mês"},
        {R"({"name": "Semanal", "term_unit": "weeks", "max_months": 1,
             "annual_rate_bps": "600", "rate_period": "monthly"})",
         "30:6.00:weeks:4", "Semanal · 4 semanas — 6.00% ao mês"},
        {R"({"name": "Longo", "term_unit": "days", "max_term_days": 400000,
             "annual_rate_bps": 250, "rate_period": "monthly"})",
         "400000:2.50:days:10950", "Longo · 10950 dias — 2.50% ao mês"},
        // No name, no unit, no term: a product of one month.
        {R"({"annual_rate_bps": 1200})", "30:1.00:months:1", "Produto · 1 mês — 1.00% ao mês"},
        // A term in days below 1 falls back to the months; a fractional one is unreadable.
        {R"({"name": "P", "max_term_days": 0, "max_months": 3})", "90:0.00:months:3",
         "P · 3 meses — 0.00% ao mês"},
        {R"({"name": "P", "max_term_days": 45.0, "max_months": "2", "term_unit": "days"})",
         "60:0.00:days:60", "P · 60 dias — 0.00% ao mês"},
        // A "%1" in a name is kept as it is.
        {R"({"name": "Taxa %1 %2", "max_months": 2, "term_unit": "days"})", "60:0.00:days:60",
         "Taxa %1 %2 · 60 dias — 0.00% ao mês"},
    };
    // The rate is bps/100 per month, or bps/1200 when the period is annual: 1000 bps annual gives
    // 0.83. The day value is kept at 400000 while the count stops at 10950.
    for (const Row& row : rows) {
        const StageOptions options = termOptions((std::string("[") + row.product + "]").c_str());
        ASSERT_EQ(options.size(), 1) << row.product;
        EXPECT_EQ(options.first().first, q(row.value)) << row.product;
        EXPECT_EQ(options.first().second, q(row.label)) << row.product;
    }
}

// Each tier with a positive whole upTo gives its own option. Its days are upTo times the unit
// length (4 weeks gives 28), and its rate is rateBps/100 for the period, not divided by 12. Tiers
// with upTo 0, upTo "x" or no object are skipped, and the product's own rate is ignored.
TEST(RestructuringTermOptions, OneOptionPerTier) {
    const StageOptions options = termOptions(R"([
        {"name": "Negócio", "term_unit": "weeks", "annual_rate_bps": 99999,
         "rate_tiers": [{"upTo": 4, "rateBps": 800}, {"upTo": 0, "rateBps": 900},
                        {"upTo": 8, "rateBps": " 1500 "}, 7, {"upTo": "x", "rateBps": 1}]},
        {"name": "Diário", "term_unit": "days",
         "rate_tiers": [{"upTo": 1, "rateBps": "abc"}]}])");
    const StageOptions expected{
        {q("28:8.00:weeks:4"), q("Negócio · até 4 semanas — 8.00% no período")},
        {q("56:15.00:weeks:8"), q("Negócio · até 8 semanas — 15.00% no período")},
        {q("1:0.00:days:1"), q("Diário · até 1 dia — 0.00% no período")},
    };
    // " 1500 " is trimmed to 15.00, while an unreadable "abc" gives 0.00.
    EXPECT_EQ(options, expected);
}

// A and C give the same value "30:5.00:days:30", so there is one option at A's place with C's
// label; B stays second.
TEST(RestructuringTermOptions, ARepeatedValueKeepsItsPlaceAndTakesTheLaterLabel) {
    const StageOptions options = termOptions(R"([
        {"name": "A", "term_unit": "days", "max_term_days": 30, "annual_rate_bps": 500,
         "rate_period": "monthly"},
        {"name": "B", "term_unit": "days", "max_term_days": 60},
        {"name": "C", "term_unit": "days", "rate_tiers": [{"upTo": 30, "rateBps": 500}]}])");
    ASSERT_EQ(options.size(), 2);
    EXPECT_EQ(options.at(0),
              std::make_pair(q("30:5.00:days:30"), q("C · até 30 dias — 5.00% no período")));
    EXPECT_EQ(options.at(1).first, q("60:0.00:days:60"));
    // No products give no options.
    EXPECT_TRUE(termOptions("[]").isEmpty());
}

// The rate is bps/100 when monthly and bps/1200 when annual or unset (6000 gives 5.0), and text,
// unreadable or NaN values give 0.0.
TEST(ProductMonthlyRate, PerPeriod) {
    const std::pair<const char*, double> cases[] = {
        {R"({"annual_rate_bps": 500, "rate_period": "monthly"})", 5.0},
        {R"({"annual_rate_bps": 6000, "rate_period": "annual"})", 5.0},
        {R"({"annual_rate_bps": "6000"})", 5.0},
        {R"({"annual_rate_bps": "x", "rate_period": "monthly"})", 0.0},
        {R"({"annual_rate_bps": "nan", "rate_period": "monthly"})", 0.0},
        {R"({})", 0.0},
    };
    for (const auto& [json, rate] : cases) {
        EXPECT_DOUBLE_EQ(productMonthlyRate(Json::parse(json)), rate) << json;
    }
}

// Term, waiver and renewal drop graceDays. Topup adds extraCapital and account and drops
// frequency. Grace moves graceDays before term, and any other type gets the standard list.
TEST(RestructuringRules, FieldsPerType) {
    const QStringList standard{q("capital"), q("term"), q("graceDays"), q("frequency"),
                               q("justification")};
    const std::pair<const char*, QStringList> cases[] = {
        {"term", {q("capital"), q("term"), q("frequency"), q("justification")}},
        {"waiver", {q("capital"), q("term"), q("frequency"), q("justification")}},
        {"renewal", {q("capital"), q("term"), q("frequency"), q("justification")}},
        {"topup",
         {q("capital"), q("extraCapital"), q("account"), q("term"), q("graceDays"),
          q("justification")}},
        {"grace", {q("capital"), q("graceDays"), q("term"), q("frequency"), q("justification")}},
        {"hardship", standard},
        {"settlement", standard},
        {"consolidation", standard},
        {"whatever", standard},
    };
    for (const auto& [type, keys] : cases) {
        EXPECT_EQ(restructuringFieldsFor(q(type)), keys) << type;
    }
}

TEST(RestructuringRules, LabelsRequirementsReasonsAndHelp) {
    const QString own = QStringLiteral("L");
    struct Row {
        const char* type;
        const char* key;
        const char* label;
    };
    const Row renamed[] = {
        {"grace", "term", "Prazo para pagar depois da carência"},
        {"grace", "graceDays", "Dias sem pagar (carência)"},
        {"waiver", "term", "Prazo para pagar o capital"},
        {"waiver", "justification", "Motivo do perdão e quem o autorizou"},
        {"topup", "term", "Prazo do novo capital"},
        {"topup", "graceDays", "Dias até à primeira prestação (opcional)"},
        {"renewal", "term", "Prazo do novo período"},
        {"hardship", "graceDays", "Dias sem pagar (opcional)"},
        {"hardship", "term", "L"},
        {"settlement", "graceDays", "L"},
        {"grace", "justification", "L"},
    };
    // Where a type has no label of its own for a field, the label passed in is returned unchanged.
    for (const Row& row : renamed) {
        EXPECT_EQ(restructuringFieldLabel(q(row.type), q(row.key), own), q(row.label))
            << row.type << " " << row.key;
    }

    // Across all offered types and all seven keys, exactly three pairs are required.
    int required = 0;
    for (const auto& [type, label] : restructuringTypeOptions()) {
        for (const char* key : {"capital", "extraCapital", "account", "term", "graceDays",
                                "frequency", "justification"}) {
            required += restructuringFieldRequired(type, q(key)) ? 1 : 0;
        }
    }
    EXPECT_EQ(required, 3);
    EXPECT_TRUE(restructuringFieldRequired(q("grace"), q("graceDays")));
    EXPECT_TRUE(restructuringFieldRequired(q("topup"), q("extraCapital")));
    EXPECT_TRUE(restructuringFieldRequired(q("waiver"), q("justification")));

    const std::pair<const char*, const char*> reasons[] = {
        {"hardship", "Dificuldade temporária"}, {"term", "Ajuste de prazo"},
        {"topup", "Reforço de capital"},        {"renewal", "Renovação (capitalização)"},
        {"grace", "Período de carência"},       {"waiver", "Perdão de juros e mora"},
        {"settlement", "Acordo de liquidação"}, {"consolidation", "Consolidação de créditos"},
        {"other", "Dificuldade temporária"},
    };
    // An unknown type takes the hardship reason.
    for (const auto& [type, reason] : reasons) {
        EXPECT_EQ(restructuringReason(q(type)), q(reason)) << type;
    }
    // Only six types are offered: settlement and consolidation have reasons but no entry in the
    // type options.
    EXPECT_EQ(
        optionKeys(restructuringTypeOptions()),
        (QStringList{q("hardship"), q("term"), q("topup"), q("renewal"), q("grace"), q("waiver")}));
    EXPECT_EQ(restructuringTypeOptions().at(2).second, q("Adicionar mais capital"));
    EXPECT_TRUE(restructuringHelp(q("waiver")).endsWith(q("Exige justificação.")));
    EXPECT_TRUE(restructuringHelp(q("unknown")).startsWith(q("O cliente não consegue pagar")));
    // An unknown type's help is the hardship help.
    EXPECT_EQ(restructuringHelp(q("unknown")), restructuringHelp(q("hardship")));
}

// Each stage's keys in order; financing and credit-portfolio have no fields. These calls pass no
// case and empty accounts and products.
TEST(StageFields, ListsPerStage) {
    const std::pair<const char*, QStringList> cases[] = {
        {"financial-analysis",
         {q("process"), q("income"), q("expenses"), q("debt"), q("history"), q("guarantees"),
          q("opinion"), q("notes")}},
        {"credit-approval", {q("process"), q("decision"), q("conditions")}},
        {"credit-authorization", {q("process"), q("approval"), q("authorizer"), q("notes")}},
        {"credit-disbursement", {q("contract"), q("account"), q("amount")}},
        {"credit-status", {q("client"), q("contract"), q("view"), q("period")}},
        {"credit-restructuring",
         {q("client"), q("contract"), q("reason"), q("capital"), q("extraCapital"), q("account"),
          q("term"), q("graceDays"), q("frequency"), q("justification")}},
        {"financing", {}},
        {"credit-portfolio", {}},
    };
    for (const auto& [stage, keys] : cases) {
        EXPECT_EQ(keysOf(stageFields(q(stage), nullptr, {}, {})), keys) << stage;
    }

    // The field flags select the widget for each field: pickers, read-only numeric input, a
    // guarantee list, options and multiline notes.
    const QList<StageField> analysis = stageFields(q("financial-analysis"), nullptr, {}, {});
    EXPECT_TRUE(fieldOf(analysis, "process").processPicker);
    EXPECT_TRUE(fieldOf(analysis, "income").readOnly);
    EXPECT_TRUE(fieldOf(analysis, "income").numeric);
    EXPECT_EQ(fieldOf(analysis, "income").label, q("Rendimento mensal líquido (MT)"));
    EXPECT_TRUE(fieldOf(analysis, "guarantees").guaranteeList);
    const StageField& opinion = fieldOf(analysis, "opinion");
    ASSERT_TRUE(opinion.options.has_value());
    // The first option of the opinion list has an empty key, as the "choose" prompt.
    EXPECT_EQ(opinion.options->first(), std::make_pair(QString(), q("Seleccione o parecer")));
    EXPECT_EQ(opinion.options->size(), 4);
    EXPECT_TRUE(fieldOf(analysis, "notes").multiline);
    EXPECT_TRUE(fieldOf(analysis, "notes").optional);
    EXPECT_FALSE(fieldOf(analysis, "history").optional);

    const QList<StageField> authorization = stageFields(q("credit-authorization"), nullptr, {}, {});
    EXPECT_TRUE(fieldOf(authorization, "authorizer").authorizerPicker);
    EXPECT_EQ(optionKeys(*fieldOf(authorization, "approval").options),
              (QStringList{q("confirmed"), q("returned")}));
    EXPECT_EQ(optionKeys(
                  *fieldOf(stageFields(q("credit-approval"), nullptr, {}, {}), "decision").options),
              (QStringList{q("approved"), q("conditional"), q("rejected")}));
    EXPECT_TRUE(fieldOf(stageFields(q("credit-status"), nullptr, {}, {}), "client").clientPicker);

    // The caption of the process picker depends on the stage.
    EXPECT_EQ(processPickerCaption(q("credit-disbursement")), q("Cliente apto / processo"));
    EXPECT_EQ(processPickerCaption(q("credit-approval")), q("Processo / contrato"));
}

// The values come from the case, and the capital is formatted from cents with dot thousands and a
// comma before the decimals: 123450 becomes "1.234,50".
TEST(StageFields, BuiltFromTheCaseAccountsAndProducts) {
    const StageOptions accounts{{q("3f2a1c4e-8b7d-4e21-9c3a-5d6e7f8a9b0c"), q("Caixa central")},
                                {q("a1b2c3d4-e5f6-4789-8abc-def012345678"), q("BCI 001")}};
    const QList<Json> products{Json::parse(R"({"name": "Crédito rápido", "term_unit": "days",
        "max_term_days": 30, "annual_rate_bps": 1000, "rate_period": "monthly"})")};
    CreditCase creditCase;
    creditCase.client = q("Maria Cossa");
    creditCase.code = q("CT-0009");
    creditCase.amountCents = 123450;

    const QList<StageField> fields =
        stageFields(q("credit-restructuring"), &creditCase, accounts, products);
    EXPECT_EQ(fieldOf(fields, "client").value, q("Maria Cossa"));
    EXPECT_EQ(fieldOf(fields, "contract").value, q("CT-0009"));
    EXPECT_EQ(fieldOf(fields, "capital").value, q("1.234,50"));
    EXPECT_TRUE(fieldOf(fields, "capital").optional);
    EXPECT_EQ(fieldOf(fields, "extraCapital").hint, q("0,00"));
    EXPECT_EQ(fieldOf(fields, "graceDays").hint, q("0"));
    // The account options are the accounts passed in, and the term options are built from the
    // products as in the tests above.
    EXPECT_EQ(*fieldOf(fields, "account").options, accounts);
    EXPECT_EQ(optionKeys(*fieldOf(fields, "term").options), (QStringList{q("30:10.00:days:30")}));
    EXPECT_EQ(*fieldOf(fields, "reason").options, restructuringTypeOptions());
    EXPECT_EQ(optionKeys(*fieldOf(fields, "frequency").options),
              (QStringList{q("monthly"), q("biweekly"), q("weekly"), q("single")}));
    EXPECT_EQ(
        *fieldOf(stageFields(q("credit-disbursement"), nullptr, accounts, {}), "account").options,
        accounts);

    // With no case, the values are empty. The account and term options still exist but hold
    // nothing, so the options pointer can be followed without a check.
    const QList<StageField> blank = stageFields(q("credit-restructuring"), nullptr, {}, {});
    EXPECT_EQ(fieldOf(blank, "client").value, QString());
    EXPECT_EQ(fieldOf(blank, "contract").value, QString());
    EXPECT_EQ(fieldOf(blank, "capital").value, QString());
    ASSERT_TRUE(fieldOf(blank, "account").options.has_value());
    EXPECT_TRUE(fieldOf(blank, "account").options->isEmpty());
    EXPECT_TRUE(fieldOf(blank, "term").options->isEmpty());
}

// An unknown stage gets financing's intro text. Several stages share one insight sentence, while
// each listed stage has its own intro.
TEST(StageFields, IntroAndInsightSentences) {
    EXPECT_EQ(stageFormIntroText(q("financing")),
              q("Preencha os dados da etapa para avançar o processo."));
    EXPECT_EQ(stageFormIntroText(q("nowhere")), stageFormIntroText(q("financing")));
    EXPECT_EQ(stageFormIntroText(q("credit-restructuring")),
              q("Altere as condições de um contrato existente preservando o histórico original."));
    EXPECT_EQ(stageFormIntroText(q("credit-status")),
              q("Abra o contrato para consultar condições, prestações, pagamentos e eventos de "
                "risco."));
    const QString fallback =
        q("Os dados guardados ficam disponíveis para a próxima etapa do ciclo.");
    EXPECT_EQ(stageFormInsightText(q("financing")), fallback);
    EXPECT_EQ(stageFormInsightText(q("credit-authorization")), fallback);
    EXPECT_EQ(stageFormInsightText(q("credit-status")), fallback);
    EXPECT_EQ(stageFormInsightText(q("credit-approval")),
              q("A decisão ficará associada ao utilizador autenticado e ao histórico de "
                "auditoria."));
    for (const char* stage : {"financial-analysis", "credit-approval", "credit-authorization",
                              "credit-disbursement", "credit-status", "credit-restructuring"}) {
        EXPECT_NE(stageFormIntroText(q(stage)), stageFormIntroText(q("financing"))) << stage;
    }
}
