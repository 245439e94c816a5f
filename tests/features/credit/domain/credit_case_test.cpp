/*
 * Tables pin down how the credit domain reads backend rows. They cover stage metadata and route
 * keys, then CreditCase::fromJson with its status labels, timeline steps, text and number
 * fallbacks, cents amounts and identifier search. They also cover the UUID check, per-stage
 * eligibility and responseRows. requestOf and loanOf parse a JSON literal and read it as a request
 * or as a loan; that flag selects which identifier and amount keys apply. Each loop tags a failed
 * expectation with the row's key or JSON, so the failing entry is named.
 */
#include "core/domain/failures.h"
#include "features/credit/domain/credit_case.h"
#include "features/credit/domain/credit_stage.h"
#include "shell_model/domain/workspace_route_data.h"
#include "support/qt_printers.h"
#include "support/test_texts.h"

#include <gtest/gtest.h>

namespace {

// Two distinct UUID texts, so each result shows which record's identifier was picked: the row's
// own, or a nested client's.
const char* const requestUuid = "3f2a1c4e-8b7d-4e21-9c3a-5d6e7f8a9b0c";
const char* const clientUuid = "a1b2c3d4-e5f6-4789-8abc-def012345678";

CreditCase requestOf(const char* json) {
    return CreditCase::fromJson(Json::parse(json), false);
}
CreditCase loanOf(const char* json) {
    return CreditCase::fromJson(Json::parse(json), true);
}

} // namespace

// The rows must stay in the order creditStageRouteKeys returns, because the collected keys are
// compared to it as a whole list. Adding a stage means adding a row in the same position.
TEST(StageMeta, EveryStageKeyHasItsRowAndOtherKeysReadFinancing) {
    struct Row {
        const char* key;
        const char* title;
        const char* actionLabel;
        quint32 color;
        const char* firstStatus;
    };
    const Row rows[] = {
        {"financing", "Financiamento", "Novo financiamento", 0xFF16836A, "Novo"},
        {"financial-analysis", "Análise financeira", "Nova análise", 0xFF2672EC, "Pendente"},
        {"credit-approval", "Aprovar crédito", "Registar decisão", 0xFF0F7B6C, "Pendente"},
        {"credit-authorization", "Autorizar crédito", "Nova autorização", 0xFF6C4AB6, "Pendente"},
        {"credit-disbursement", "Desembolso", "Preparar desembolso", 0xFF0078D4, "Pendente"},
        {"credit-status", "Estado do crédito", "Abrir contrato", 0xFF0F6CBD, "Activo"},
        {"credit-restructuring", "Reestruturação de crédito", "Nova reestruturação", 0xFFCA5010,
         "Pendente"},
    };
    QStringList keys;
    for (const Row& row : rows) {
        const StageMeta& meta = stageMeta(q(row.key));
        keys << q(row.key);
        EXPECT_EQ(meta.title, q(row.title)) << row.key;
        EXPECT_EQ(meta.actionLabel, q(row.actionLabel)) << row.key;
        EXPECT_EQ(meta.color, row.color) << row.key;
        // Every stage carries exactly four statuses, and only the first is checked per row.
        ASSERT_EQ(meta.statuses.size(), 4) << row.key;
        EXPECT_EQ(meta.statuses.first(), q(row.firstStatus)) << row.key;
        EXPECT_FALSE(meta.description.isEmpty()) << row.key;
        EXPECT_FALSE(meta.icon.isEmpty()) << row.key;
    }
    EXPECT_EQ(keys, creditStageRouteKeys());
    EXPECT_EQ(stageMeta(QStringLiteral("credit-approval")).statuses,
              (QStringList{q("Pendente"), q("Em comité"), q("Aprovado"), q("Rejeitado")}));
    // Comparing addresses shows that a key outside the table resolves to the very StageMeta object
    // of "financing", not to a copy with equal fields.
    EXPECT_EQ(&stageMeta(QStringLiteral("credit-portfolio")),
              &stageMeta(QStringLiteral("financing")));
    EXPECT_TRUE(isLoanStage(QStringLiteral("credit-status")));
    EXPECT_TRUE(isLoanStage(QStringLiteral("credit-restructuring")));
    EXPECT_FALSE(isLoanStage(QStringLiteral("credit-disbursement")));
}

// Each status maps to a label, a timeline step and an attention flag. Only "rejected" and
// "overdue" need attention. An unknown status such as "cancelled" keeps its raw text as label, and
// an empty status reads as "Pendente". Steps run from 0 to 4.
TEST(CreditCase, StatusLabelsStepsAndAttention) {
    struct Row {
        const char* status;
        const char* label;
        int step;
        bool attention;
    };
    const Row rows[] = {
        {"documentation", "Documentação", 0, false},
        {"analysis", "Em análise", 1, false},
        {"committee", "Em comité", 2, false},
        {"approved", "Aprovado", 4, false},
        {"rejected", "Recusado", 0, true},
        {"disbursed", "Concluído", 4, false},
        {"active", "Vigente", 4, false},
        {"paid", "Liquidado", 4, false},
        {"overdue", "Malparado", 0, true},
        {"settled", "Encerrado", 4, false},
        {"written_off", "Abatido", 4, false},
        {"cancelled", "cancelled", 0, false},
        {"", "Pendente", 0, false},
    };
    for (const Row& row : rows) {
        Json json = Json::object();
        json["status"] = row.status;
        const CreditCase creditCase = CreditCase::fromJson(json, false);
        // The status itself is kept verbatim, even when it has no known label.
        EXPECT_EQ(creditCase.status, q(row.status));
        EXPECT_EQ(creditCase.label, q(row.label)) << row.status;
        EXPECT_EQ(creditCase.step, row.step) << row.status;
        EXPECT_EQ(creditCase.attention, row.attention) << row.status;
    }
    // Five timeline steps, so step 4 of approved, disbursed and closed cases points at the last
    // one.
    EXPECT_EQ(creditTimelineSteps().size(), 5);
    EXPECT_EQ(creditTimelineSteps().last(), QStringLiteral("Desembolso"));
}

// Any string under "stage", even an empty one, takes precedence over "status". Only a null stage
// lets the status through.
TEST(CreditCase, StageWinsOverStatusUnlessNull) {
    EXPECT_EQ(requestOf(R"({"stage": "committee", "status": "approved"})").status,
              QStringLiteral("committee"));
    EXPECT_EQ(requestOf(R"({"stage": null, "status": "approved"})").status,
              QStringLiteral("approved"));
    EXPECT_EQ(requestOf(R"({"stage": "", "status": "approved"})").status, QString());
    EXPECT_EQ(requestOf(R"({})").label, QStringLiteral("Pendente"));
}

// With no keys at all, version reads 1 while amount and months read 0. processLabel joins code and
// client with " · ".
TEST(CreditCase, AnEmptyRowReadsTheDefaults) {
    const CreditCase creditCase = requestOf("{}");
    EXPECT_EQ(creditCase.id, QString());
    EXPECT_EQ(creditCase.version, 1);
    EXPECT_EQ(creditCase.code, QStringLiteral("—"));
    EXPECT_EQ(creditCase.client, QStringLiteral("Cliente"));
    EXPECT_EQ(creditCase.officer, QStringLiteral("Equipa de crédito"));
    EXPECT_EQ(creditCase.product, QStringLiteral("Crédito"));
    EXPECT_EQ(creditCase.updated, QString());
    EXPECT_EQ(creditCase.amountCents, 0);
    EXPECT_EQ(creditCase.months, 0);
    EXPECT_EQ(creditCase.processLabel(), QStringLiteral("— · Cliente"));
}

// Each text field tries several keys in turn. A UUID-shaped code and the text "null" are passed
// over, " CR-0042 " is trimmed, and a number becomes its text. A null product name falls to the
// currency, and a null updated_at falls to created_at. The count "4" is accepted as a string
// integer, but 12.0 reads as 0.
TEST(CreditCase, TextFieldsFallBackKeyByKey) {
    const CreditCase creditCase = requestOf(R"({
        "code": "550e8400-e29b-41d4-a716-446655440000", "contract_number": "null",
        "number": " CR-0042 ", "client_name": null, "name": 17, "created_by_name": "Ana",
        "product_name": null, "currency": "MZN", "updated_at": null,
        "created_at": "2025-03-07T10:00:00Z", "reason": "Pedido do cliente",
        "payments_count": "4", "settled_installments": 3, "total_installments": 12.0})");
    EXPECT_EQ(creditCase.code, QStringLiteral("CR-0042"));
    EXPECT_EQ(creditCase.client, QStringLiteral("17"));
    EXPECT_EQ(creditCase.officer, QStringLiteral("Ana"));
    EXPECT_EQ(creditCase.product, QStringLiteral("MZN"));
    EXPECT_EQ(creditCase.updated, QStringLiteral("2025-03-07T10:00:00Z"));
    EXPECT_EQ(creditCase.reason, QStringLiteral("Pedido do cliente"));
    EXPECT_EQ(creditCase.paymentsCount, 4);
    EXPECT_EQ(creditCase.settledInstallments, 3);
    EXPECT_EQ(creditCase.totalInstallments, 0);

    // An empty client_name is taken as it stands, not replaced by the "Cliente" default, and
    // processLabel then drops the separator.
    const CreditCase unnamed = requestOf(R"({"code": "CR-7", "client_name": ""})");
    EXPECT_EQ(unnamed.client, QString());
    EXPECT_EQ(unnamed.processLabel(), QStringLiteral("CR-7"));
    EXPECT_EQ(requestOf(R"({"code": "CR-7", "client_name": "Maria Cossa"})").processLabel(),
              QStringLiteral("CR-7 · Maria Cossa"));
}

// Whole numbers count only as JSON integers or integer strings. "3.5", 2.0, null, a missing key or
// "x" leave version at 1, and "12.0" or true leave months at 0.
TEST(CreditCase, WholeNumbersMustBeSpelledAsIntegers) {
    const std::pair<const char*, qint64> versions[] = {
        {R"({"version": "3"})", 3}, {R"({"version": 7})", 7},    {R"({"version": "3.5"})", 1},
        {R"({"version": 2.0})", 1}, {R"({"version": null})", 1}, {R"({})", 1},
        {R"({"version": "x"})", 1},
    };
    for (const auto& [json, version] : versions) {
        EXPECT_EQ(requestOf(json).version, version) << json;
    }
    const std::pair<const char*, qint64> months[] = {
        {R"({"months": 12})", 12},
        {R"({"months": "12"})", 12},
        {R"({"months": "12.0"})", 0},
        {R"({"months": true})", 0},
    };
    for (const auto& [json, count] : months) {
        EXPECT_EQ(requestOf(json).months, count) << json;
    }
}

// Read as a request, amount_cents wins over balance_cents, and the string "12.5" rounds to 13.
// Read as a loan, balance_cents wins unless it is null, and a 0 balance counts as a value;
// otherwise principal_cents is used. amount() divides by 100, so 250 gives 2.5 and 900 gives 9.0.
TEST(CreditCase, AmountsInCents) {
    struct Row {
        const char* json;
        bool loans;
        qint64 cents;
    };
    const Row rows[] = {
        {R"({"amount_cents": "250"})", false, 250},
        {R"({"amount_cents": null})", false, 0},
        {R"({"amount_cents": 123456})", false, 123456},
        {R"({"amount_cents": "12.5"})", false, 13},
        {R"({"amount_cents": "abc"})", false, 0},
        {R"({"balance_cents": 500, "amount_cents": 900})", false, 900},
        {R"({"balance_cents": null, "principal_cents": 900})", true, 900},
        {R"({"balance_cents": 0, "principal_cents": 900})", true, 0},
        {R"({"principal_cents": "1500"})", true, 1500},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CreditCase::fromJson(Json::parse(row.json), row.loans).amountCents, row.cents)
            << row.json;
    }
    EXPECT_DOUBLE_EQ(requestOf(R"({"amount_cents": "250"})").amount(), 2.5);
    EXPECT_DOUBLE_EQ(loanOf(R"({"balance_cents": null, "principal_cents": 900})").amount(), 9.0);
}

// The id must be UUID-shaped once trimmed, so the number 42 yields no id. A nested request_id
// object is searched, and a "uuid" key is taken over a non-UUID "id" with its upper case kept.
// "loanId" applies only to loans, and "creditRequestId" comes before "id".
TEST(CreditCase, TheIdentifierIsTheRowsOwn) {
    const QString uuid = q(requestUuid);
    struct Row {
        const char* json;
        bool loans;
        QString id;
    };
    const Row rows[] = {
        {R"({"id": "  3f2a1c4e-8b7d-4e21-9c3a-5d6e7f8a9b0c  "})", false, uuid},
        {R"({"id": 42})", false, QString()},
        {R"({"request_id": {"id": "3f2a1c4e-8b7d-4e21-9c3a-5d6e7f8a9b0c"}})", false, uuid},
        {R"({"id": "R-1", "uuid": "3F2A1C4E-8B7D-4E21-9C3A-5D6E7F8A9B0C"})", false, uuid.toUpper()},
        {R"({"loanId": "3f2a1c4e-8b7d-4e21-9c3a-5d6e7f8a9b0c"})", true, uuid},
        // A loan read as a request: "loanId" is no key of a request row.
        {R"({"loanId": "3f2a1c4e-8b7d-4e21-9c3a-5d6e7f8a9b0c"})", false, QString()},
        // The request's own key comes before the generic "id".
        {R"({"id": "a1b2c3d4-e5f6-4789-8abc-def012345678",
             "creditRequestId": "3f2a1c4e-8b7d-4e21-9c3a-5d6e7f8a9b0c"})",
         false, uuid},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CreditCase::fromJson(Json::parse(row.json), row.loans).id, row.id) << row.json;
    }
}

// An embedded client's (or product's) identifier is not the case's: taking it would send stage
// writes to that other record. Such a case has no id, and a write on it is refused.
TEST(CreditCase, ANestedClientsIdentifierIsNotTheCasesOwn) {
    const Json row = Json::parse(R"({"code": "CR-9", "id": "CR-9",
        "client": {"id": "a1b2c3d4-e5f6-4789-8abc-def012345678", "name": "Maria"}})");
    // For both readings the nested client's UUID is refused and the top-level "CR-9" is not
    // UUID-shaped, so the case ends up without an id.
    for (const bool loans : {false, true}) {
        const CreditCase creditCase = CreditCase::fromJson(row, loans);
        EXPECT_EQ(creditCase.id, QString());
        try {
            requireCreditCaseId(creditCase);
            ADD_FAILURE() << "a case without an identifier was accepted";
        } catch (const ApiFailure& failure) {
            EXPECT_EQ(failure.message(),
                      QStringLiteral("O processo seleccionado não possui um identificador válido. "
                                     "Actualize a lista e seleccione-o novamente."));
            // The refusal is an ApiFailure with status 0, raised without any backend reply.
            EXPECT_EQ(failure.status(), 0);
        }
    }
    // The general search still finds the embedded record, as the client lookups need.
    EXPECT_EQ(creditRecordIdentifier(row), q(clientUuid));
    EXPECT_EQ(creditClientIdentifier(row), q(clientUuid));

    CreditCase withId;
    withId.id = q(requestUuid);
    EXPECT_EQ(requireCreditCaseId(withId), q(requestUuid));
    // requireCreditCaseId does not trim, so a single trailing space makes the id fail where
    // fromJson would have accepted it.
    withId.id = q(requestUuid) + QLatin1Char(' ');
    EXPECT_THROW(requireCreditCaseId(withId), ApiFailure);
}

TEST(CreditRecordIdentifier, SearchOrder) {
    const Json account = Json::parse(R"({"id": "ACC-1", "label": "Caixa",
        "value": "a1b2c3d4-e5f6-4789-8abc-def012345678",
        "account_id": "3f2a1c4e-8b7d-4e21-9c3a-5d6e7f8a9b0c"})");
    // "ACC-1" is not UUID-shaped, and account_id's UUID is returned rather than the one under
    // "value".
    EXPECT_EQ(creditRecordIdentifier(account), q(requestUuid));

    // Keys first, then nested maps in the row's own order.
    const Json nested = Json::parse(R"({"owner": {"id": "3f2a1c4e-8b7d-4e21-9c3a-5d6e7f8a9b0c"},
        "client": {"client_id": "a1b2c3d4-e5f6-4789-8abc-def012345678"}, "id": "x"})");
    // The top-level "x" fails the check, so nested maps are searched in row order, and owner comes
    // before client. creditClientIdentifier follows the same order and also returns owner's id.
    EXPECT_EQ(creditRecordIdentifier(nested), q(requestUuid));
    EXPECT_EQ(creditClientIdentifier(nested), q(requestUuid));
    // Restricted to the "id" key with nested maps ignored, only "x" is seen, and no identifier
    // results.
    EXPECT_EQ(creditRecordIdentifier(nested, {QStringLiteral("id")}, NestedRecords::ignored),
              QString());
    EXPECT_EQ(creditClientIdentifier(Json::parse(R"({"clientId": 5, "name": "x"})")), QString());
    EXPECT_EQ(creditRecordIdentifier(Json::array()), QString());

    // A reply nested without end is searched to a fixed depth, not until the stack runs out.
    Json deep = Json::object();
    Json* innermost = &deep;
    // The UUID lies 30000 maps deep and is not found, which shows the search stops at a depth
    // limit. The same holds for fromJson and for nested arrays below.
    for (int i = 0; i < 30000; ++i) {
        innermost = &(*innermost)["id"];
        *innermost = Json::object();
    }
    (*innermost)["id"] = requestUuid;
    EXPECT_EQ(creditRecordIdentifier(deep), QString());
    EXPECT_EQ(CreditCase::fromJson(deep, false).id, QString());
    Json deepList = Json::array();
    Json* innermostList = &deepList;
    for (int i = 0; i < 30000; ++i) {
        innermostList = &innermostList->emplace_back(Json::array());
    }
    Json listRow = Json::object();
    listRow["id"] = std::move(deepList);
    EXPECT_EQ(creditRecordIdentifier(listRow), QString());
}

// A valid identifier is exactly 8-4-4-4-12 hex digits in either case, with no surrounding spaces,
// no braces and no missing hyphens.
TEST(CreditRecordIdentifier, UuidPattern) {
    const std::pair<const char*, bool> cases[] = {
        {"3f2a1c4e-8b7d-4e21-9c3a-5d6e7f8a9b0c", true},
        {"3F2A1C4E-8B7D-4E21-9C3A-5D6E7F8A9B0C", true},
        {"00000000-0000-0000-0000-000000000000", true},
        {"3f2a1c4e-8b7d-4e21-9c3a-5d6e7f8a9b0c ", false},
        {" 3f2a1c4e-8b7d-4e21-9c3a-5d6e7f8a9b0c", false},
        {"3f2a1c4e8b7d4e219c3a5d6e7f8a9b0c", false},
        {"3f2a1c4e-8b7d-4e21-9c3a-5d6e7f8a9b0g", false},
        {"{3f2a1c4e-8b7d-4e21-9c3a-5d6e7f8a9b0c}", false},
        {"", false},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(isCreditUuid(q(text)), expected) << text;
    }
}

// Each stage must list exactly the statuses in its row, in the order of the statuses list.
// Authorization and disbursement both list "approved". credit-status lists everything except
// "cancelled" and "archived", and credit-portfolio lists every status.
TEST(CreditStage, EligibilityPerStage) {
    const QStringList statuses{q("documentation"), q("analysis"),  q("committee"), q("approved"),
                               q("rejected"),      q("disbursed"), q("active"),    q("overdue"),
                               q("paid"),          q("cancelled"), q("archived"),  q("")};
    struct Row {
        const char* stage;
        QStringList listed;
    };
    const Row rows[] = {
        {"financing", {q("documentation")}},
        {"financial-analysis", {q("analysis")}},
        {"credit-approval", {q("committee")}},
        {"credit-authorization", {q("approved")}},
        {"credit-disbursement", {q("approved")}},
        {"credit-restructuring", {q("active"), q("overdue")}},
        {"credit-status",
         {q("documentation"), q("analysis"), q("committee"), q("approved"), q("rejected"),
          q("disbursed"), q("active"), q("overdue"), q("paid"), q("")}},
        {"credit-portfolio", statuses},
    };
    for (const Row& row : rows) {
        QStringList listed;
        for (const QString& status : statuses) {
            if (isEligibleForStage(q(row.stage), status)) {
                listed << status;
            }
        }
        EXPECT_EQ(listed, row.listed) << row.stage;
    }
    // A cancelled case is listed by no stage module.
    for (const QString& stage : creditStageRouteKeys()) {
        EXPECT_FALSE(isEligibleForStage(stage, QStringLiteral("cancelled"))) << stage.toStdString();
    }
}

// Only map elements of a top-level array, or of an array under "data", count as rows. Other keys,
// a "data" map and scalars yield none, and element order is kept.
TEST(ResponseRows, OnlyTheMapsOfAListOrOfData) {
    const std::pair<const char*, int> cases[] = {
        {R"({"data": [{"id": 1}, 7, null]})", 1},
        {R"([{"id": 1}, {"id": 2}, "x"])", 2},
        {R"({"rows": [{"id": 1}]})", 0},
        {R"({"data": {"id": 1}})", 0},
        {R"("text")", 0},
        {R"(null)", 0},
    };
    for (const auto& [json, count] : cases) {
        EXPECT_EQ(responseRows(Json::parse(json)).size(), count) << json;
    }
    EXPECT_EQ(responseRows(Json::parse(R"({"data": [{"id": 1}, 7]})")).first(),
              Json::parse(R"({"id": 1})"));
}
