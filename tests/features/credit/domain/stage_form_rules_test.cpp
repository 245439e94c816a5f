/*
 * Tests StageFormRules, which drives the stage forms. The rules find the credit case a process
 * label names, choose each field's starting value, check typed text field by field, decide what is
 * shown, renamed or locked per restructuring type, and build the values sent. Fields come from
 * stageFields through fieldOf with no product and a single payment account. That is why the
 * account and term defaults below are what they are. Table-driven tests use SCOPED_TRACE so a
 * failing row names itself.
 */
#include "features/credit/domain/stage_form_rules.h"

#include "core/domain/money.h"
#include "support/qt_printers.h"
#include "support/test_texts.h"

#include <gtest/gtest.h>

namespace {

// version defaults to 1 so a test can tell a case given with version 9 apart from the listed copy
// of the same id.
CreditCase creditCase(const char* id, const char* code, const char* client, qint64 version = 1) {
    CreditCase made;
    made.id = q(id);
    made.code = q(code);
    made.client = q(client);
    made.version = version;
    return made;
}

// Cases are compared by id only, so the table rows state the expected id.
std::optional<QString> idOf(const std::optional<CreditCase>& found) {
    return found ? std::optional<QString>(found->id) : std::nullopt;
}

// The second argument is null, so there is no product, and the only account option is "acc". A
// missing key is reported with ADD_FAILURE and an empty field is returned, so a wrong key fails
// the test without stopping it.
StageField fieldOf(const QString& stage, const char* key) {
    for (const StageField& field : stageFields(stage, nullptr, {{q("acc"), q("Caixa")}}, {})) {
        if (field.key == q(key)) {
            return field;
        }
    }
    ADD_FAILURE() << key;
    return {};
}

} // namespace

TEST(StageFormRulesTest, TheCaseOfAProcessIsTheOneItsLabelNames) {
    const QList<CreditCase> cases{creditCase("a", "CR-7", "Ana"), creditCase("b", "CR-77", "Bento"),
                                  creditCase("d", "—", "Dora"), creditCase("e", "—", "Eva")};
    const CreditCase givenA = creditCase("a", "CR-7", "Ana", 9);
    const CreditCase unlisted = creditCase("g", "CR-9", "Gil");
    const CreditCase selected = creditCase("s", "CR-1", "Sara");
    struct Row {
        const char* label;
        std::optional<CreditCase> given;
        std::optional<CreditCase> screenSelected;
        std::optional<QString> expected;
    };
    // The label decides first. The given case is returned when the label names it or names nothing
    // listed, and the screen selection is used only when neither the label nor the given case
    // applies.
    const Row rows[] = {
        // The user picked another process than the row's: that one is written.
        {"CR-77 · Bento", givenA, std::nullopt, q("b")},
        // The row's own process: the row's case as given (with the version it was listed with).
        {"CR-7 · Ana", givenA, std::nullopt, q("a")},
        // A case this module does not list is shown by its code.
        {"CR-9", unlisted, std::nullopt, q("g")},
        // Two cases without a code are told apart by their label.
        {"— · Eva", creditCase("d", "—", "Dora"), std::nullopt, q("e")},
        // A label whose client changed still finds its code.
        {"CR-77 · Bento Sitoe", std::nullopt, std::nullopt, q("b")},
        {"", std::nullopt, selected, q("s")},
        {"XX · Ninguém", unlisted, selected, q("g")},
        {"XX · Ninguém", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const std::optional<CreditCase> found =
            StageFormRules::caseOf(cases, q(row.label), row.given, row.screenSelected);
        EXPECT_EQ(idOf(found), row.expected);
    }
    // The row's own case comes back as given, with version 9 rather than the listed version 1.
    EXPECT_EQ(StageFormRules::caseOf(cases, q("CR-7 · Ana"), givenA, std::nullopt)->version, 9);
}

// The code must match whole, so "CR-7" does not open "CR-77 · Bento". A changed client name still
// matches by code, and an unknown case shows its bare code.
TEST(StageFormRulesTest, OpensOnTheCasesOwnProcessNotOneThatBeginsLikeIt) {
    const QStringList processes{q("CR-77 · Bento"), q("CR-7 · Ana")};
    EXPECT_EQ(StageFormRules::initialProcess(processes, creditCase("a", "CR-7", "Ana")),
              q("CR-7 · Ana"));
    EXPECT_EQ(StageFormRules::initialProcess(processes, creditCase("a", "CR-7", "Ana Maria")),
              q("CR-7 · Ana"));
    EXPECT_EQ(StageFormRules::initialProcess(processes, creditCase("g", "CR-9", "Gil")), q("CR-9"));
    // With no case the first process is chosen, and with no processes the result is an empty
    // string.
    EXPECT_EQ(StageFormRules::initialProcess(processes, std::nullopt), q("CR-77 · Bento"));
    EXPECT_EQ(StageFormRules::initialProcess({}, std::nullopt), QString());
    // The code is the text before the first separator with its spaces trimmed: " CR-7  · Ana ·
    // extra" gives "CR-7".
    EXPECT_EQ(StageFormRules::processCode(q(" CR-7  · Ana · extra")), q("CR-7"));
}

TEST(StageFormRulesTest, DropDownsStartOnTheirFirstOptionButTheDecisionOnNone) {
    // The approval decision and the analysis opinion start empty, while the other dropdowns start
    // on their first option.
    EXPECT_EQ(StageFormRules::initialChoice(fieldOf(q("credit-approval"), "decision")), QString());
    EXPECT_EQ(StageFormRules::initialChoice(fieldOf(q("credit-authorization"), "approval")),
              q("confirmed"));
    EXPECT_EQ(StageFormRules::initialChoice(fieldOf(q("financial-analysis"), "opinion")),
              QString());
    // "acc" is the only account fieldOf supplies.
    EXPECT_EQ(StageFormRules::initialChoice(fieldOf(q("credit-disbursement"), "account")),
              q("acc"));
    EXPECT_EQ(StageFormRules::initialChoice(fieldOf(q("credit-restructuring"), "reason")),
              q("hardship"));
    // No product: no term to start on.
    EXPECT_EQ(StageFormRules::initialChoice(fieldOf(q("credit-restructuring"), "term")), QString());
    // With no reason in the values, the restructuring type defaults to hardship.
    EXPECT_EQ(StageFormRules::restructuringType(Json::object()), q("hardship"));
    EXPECT_EQ(StageFormRules::restructuringType(Json{{"reason", "waiver"}}), q("waiver"));
}

// textError gets the stage, the field, the typed text, the restructuring type and whether the
// client has no income, and it returns the first message that applies.
TEST(StageFormRulesTest, TextInputsFailWithTheFirstRuleThatApplies) {
    const QString analysis = q("financial-analysis");
    const QString restructuring = q("credit-restructuring");
    struct Row {
        QString stage;
        const char* key;
        const char* text;
        const char* type;
        bool noIncome;
        std::optional<QString> expected;
    };
    const Row rows[] = {
        {analysis, "income", "45.000,00", "", true,
         q("Registe o rendimento mensal no cadastro do cliente.")},
        {analysis, "income", "", "", false, q("Dados do cliente ainda não carregados.")},
        {analysis, "income", "0,00", "", false, std::nullopt},
        {analysis, "history", "  ", "", false, q("Preencha este campo.")},
        {analysis, "notes", "", "", true, std::nullopt},
        {restructuring, "justification", " ", "waiver", false, q("Preencha este campo.")},
        {restructuring, "justification", "", "term", false, std::nullopt},
        {restructuring, "graceDays", "", "grace", false, q("Preencha este campo.")},
        {restructuring, "graceDays", "", "hardship", false, std::nullopt},
        {restructuring, "extraCapital", "", "topup", false, q("Preencha este campo.")},
        // A typed amount is read as it is sent; a read-only figure is the back end's.
        {restructuring, "extraCapital", "-5", "topup", false, moneyParseMessage()},
        {restructuring, "extraCapital", "abc", "hardship", false, moneyParseMessage()},
        {restructuring, "extraCapital", "1e9", "topup", false, moneyParseMessage()},
        {restructuring, "extraCapital", "1.000,50", "topup", false, std::nullopt},
        {restructuring, "capital", "-5,00", "topup", false, std::nullopt},
    };
    // The type is added to the key in the trace because one key appears under several types.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " " + row.type);
        EXPECT_EQ(StageFormRules::textError(row.stage, fieldOf(row.stage, row.key), q(row.text),
                                            q(row.type), row.noIncome),
                  row.expected);
    }
}

TEST(StageFormRulesTest, RestructuringTypesShowRenameAndLockTheirInputs) {
    const QString stage = q("credit-restructuring");
    // contract shows under grace, extraCapital only under topup, and a field of another stage is
    // shown whatever the type.
    EXPECT_TRUE(StageFormRules::visible(stage, fieldOf(stage, "contract"), q("grace")));
    EXPECT_FALSE(StageFormRules::visible(stage, fieldOf(stage, "extraCapital"), q("grace")));
    EXPECT_TRUE(StageFormRules::visible(stage, fieldOf(stage, "extraCapital"), q("topup")));
    EXPECT_TRUE(StageFormRules::visible(q("credit-approval"),
                                        fieldOf(q("credit-approval"), "conditions"), q("grace")));
    // Under grace, the days field takes a label that explains the grace period.
    EXPECT_EQ(StageFormRules::labelOf(stage, fieldOf(stage, "graceDays"), q("grace")),
              q("Dias sem pagar (carência)"));
    // The capital of a restructuring and the amount of a disbursement are locked, while the extra
    // capital is typed in.
    EXPECT_FALSE(StageFormRules::editable(stage, fieldOf(stage, "capital")));
    EXPECT_TRUE(StageFormRules::editable(stage, fieldOf(stage, "extraCapital")));
    EXPECT_FALSE(StageFormRules::editable(q("credit-disbursement"),
                                          fieldOf(q("credit-disbursement"), "amount")));
    EXPECT_TRUE(StageFormRules::moneyInput(fieldOf(stage, "extraCapital")));
    EXPECT_FALSE(StageFormRules::moneyInput(fieldOf(stage, "graceDays")));
}

// For the analysis, the guarantee list is sent twice. It goes once as readable text, one line per
// item, and once as a JSON string under guaranteeItems.
TEST(StageFormRulesTest, TheAnalysisSendsItsGuaranteesAsSummaryAndItems) {
    // Each line reads type, description, registration and owner. Empty parts are dropped, so the
    // second item's line is "Outro: Gado".
    const QList<GuaranteeItem> items{
        GuaranteeItem{.type = q("Viatura"),
                      .description = q("carrinha"),
                      .owner = q("Empresa X"),
                      .registration = q("ABC 123 MC"),
                      .valueCents = 150075},
        GuaranteeItem{.type = q("Outro"), .description = q("Gado"), .valueCents = 1}};
    const QList<std::pair<QString, QString>> texts{
        {q("income"), q("45.000,00")}, {q("guarantees"), QString()}, {q("notes"), q("  ok ")}};
    EXPECT_EQ(StageFormRules::submittedValues(q("financial-analysis"), texts, items),
              Json::parse(R"({"income": "45.000,00",
                  "guarantees": "Viatura: carrinha · ABC 123 MC · de Empresa X\nOutro: Gado",
                  "notes": "ok",
                  "guaranteeItems": "[{\"type\":\"Viatura\",\"description\":\"carrinha\",\"valueCents\":150075,\"owner\":\"Empresa X\",\"registration\":\"ABC 123 MC\"},{\"type\":\"Outro\",\"description\":\"Gado\",\"valueCents\":1}]"})"));
    // The approval stage sends only its own trimmed texts, and the guarantee items are not added.
    EXPECT_EQ(
        StageFormRules::submittedValues(q("credit-approval"), {{q("conditions"), q(" x ")}}, items),
        Json({{"conditions", "x"}}));
    EXPECT_EQ(StageFormRules::savedMessage(q("credit-approval")),
              q("Aprovar crédito confirmada pelo servidor."));
}
