/*
 * Sends each credit command through a started `Road` and compares what its loopback back end
 * recorded with the exact request expected, under a clock pinned to 2025-01-21. `sent()` drains
 * the recorded list on each call, so each expectation covers only the calls made since the last
 * one. `expectRefused` runs a command that must fail before any I/O and checks that the back end
 * saw nothing. Form texts use a dot for thousands and a comma for decimals, and the tests show how
 * each reaches the wire in cents.
 */
#include "data/api/road_support.h"
#include "core/domain/clock.h"
#include "features/credit/application/credit_commands.h"
#include "features/credit/domain/loan_payments.h"
#include "features/credit/domain/restructuring_plan.h"
#include "support/test_texts.h"

#include <gtest/gtest.h>

// Every credit command over the real data road to a loopback back end: the exact method, path
// and body of what arrives, and that a refused command sends nothing at all.
namespace {

// Identifiers in canonical UUID form; the refusal tests show that a code like "CR-7" or an id with
// extra characters is not accepted as a case id.
constexpr const char* kRequest = "5b2a7c1e-3d4f-4a6b-8c9d-0e1f2a3b4c5d";
constexpr const char* kLoan = "3f2504e0-4f89-41d3-9a0c-0305e82c3301";
constexpr const char* kClient = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
constexpr const char* kProduct = "9a8b7c6d-5e4f-4a3b-9c2d-1e0f9a8b7c6d";
constexpr const char* kAccount = "1d2c3b4a-5f6e-4d7c-8b9a-0f1e2d3c4b5a";
constexpr const char* kAuthorizer = "6e5d4c3b-2a1f-4e0d-9c8b-7a6f5e4d3c2b";

// A request as the back end saw it: method, target (path and query), decoded body (null when
// there was none).
Json request(const char* method, const QString& target, Json body = nullptr) {
    return Json{{"method", method}, {"target", ss(target)}, {"body", std::move(body)}};
}

// The "/requests" row as the list gives it: the version it carries is what the writes send.
CreditCase requestCase(qint64 version) {
    // The version given here is the one every write on the request must carry back. Request rows
    // pass `false` as the second argument and loan rows pass `true`.
    return CreditCase::fromJson(Json{{"id", kRequest},
                                     {"code", "CR-7"},
                                     {"client_name", "Ana Mucavele"},
                                     {"client_id", kClient},
                                     {"stage", "analysis"},
                                     {"amount_cents", 5000000},
                                     {"months", 12},
                                     {"version", version}},
                                false);
}

CreditCase loanCase() {
    return CreditCase::fromJson(Json{{"id", kLoan},
                                     {"contract_number", "CT-77"},
                                     {"client_name", "Zita"},
                                     {"status", "active"},
                                     {"balance_cents", 300000},
                                     {"months", 6},
                                     {"version", 9}},
                                true);
}

// Paid principal 100.000, outstanding principal 200.000 and unpaid interest 30.000 cents.
const Json kInstalments = Json::parse(R"([
    {"number": 1, "due_date": "2025-01-10", "principal_cents": 100000, "interest_cents": 15000,
     "paid_cents": 115000},
    {"number": 2, "due_date": "2025-02-10", "principal_cents": "100000", "interest_cents": 15000,
     "paid_cents": 0},
    {"number": 3, "due_date": "2025-03-10", "principal_cents": 100000, "interest_cents": 15000,
     "paid_cents": 0, "remaining_cents": 114000}])");

// `SetUp` pins the clock, sets the answered deadline as the road's timeout, and starts the road
// before turning on idempotent handling. `TearDown` unpins the clock.
class CreditCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::pin(QDateTime(QDate(2025, 1, 21), QTime(10, 30)));
        road.timeout = kAnsweredDeadline;
        road.start();
        // Writes are applied and answered like a back end that honours idempotency keys.
        road.backend.setIdempotent(true);
    }
    void TearDown() override { Clock::reset(); }

    // Everything that arrived since the last call, in order.
    Json sent() {
        Json list = Json::array();
        // Each entry keeps the method, the full target with any query, and the decoded body. This
        // makes a comparison sensitive to order, encoding and every member sent.
        for (const RecordedRequest& r : road.backend.requests()) {
            list.push_back(request(r.method.constData(), r.target, r.json()));
        }
        road.backend.clearRequests();
        return list;
    }

    // Refused with `message` (status 0) and nothing sent.
    void expectRefused(QCoro::Task<> task, const char* message) {
        // Status 0 marks a failure raised locally, before any reply could exist. That separates a
        // refusal from a back end error such as the 409 further down.
        const ApiFailure failure = apiFailureOf(std::move(task));
        EXPECT_EQ(failure.message(), q(message));
        EXPECT_EQ(failure.status(), 0);
        EXPECT_EQ(sent(), Json::array());
    }

    Road road;
    // A fresh one per use, as every caller makes it.
    CreditCommands commands() { return CreditCommands(*road.repository); }
};

} // namespace

// 360 days are sent as `termDays`. The second call omits the argument, and its body carries no
// `termDays` key at all, not a null or zero.
TEST_F(CreditCommandsTest, CreatesAFinancingRequestWithTheTermInDaysOnlyWhenGiven) {
    runSync(commands().createRequest(5000000, q(kClient), 12, q(kProduct), 360));
    runSync(commands().createRequest(2500050, q(kClient), 3, q(kProduct)));
    EXPECT_EQ(sent(), Json::array({request("POST", "/requests",
                                           Json{{"clientId", kClient},
                                                {"productId", kProduct},
                                                {"amountCents", 5000000},
                                                {"months", 12},
                                                {"termDays", 360}}),
                                   request("POST", "/requests",
                                           Json{{"clientId", kClient},
                                                {"productId", kProduct},
                                                {"amountCents", 2500050},
                                                {"months", 3}})}));
}

TEST_F(CreditCommandsTest, TakesACaseThroughAnalysisApprovalAuthorisationAndDisbursement) {
    const QString id = q(kRequest);

    // The analysis with two verified guarantees, as the stage form hands them over.
    const Json guaranteeItems = Json::array({Json{{"type", "Imóvel"},
                                                  {"description", "Casa T3 na Matola"},
                                                  {"valueCents", 350000000},
                                                  {"registration", "CR 4412"}},
                                             Json{{"type", "Viatura"},
                                                  {"description", "Toyota Hilux 2018"},
                                                  {"valueCents", 150075},
                                                  {"owner", "Empresa X"}}});
    // The form's money texts become cents: "45.000,00" gives 4500000, "12.500,50" gives 1250050
    // and "3.000" gives 300000. The `guaranteeItems` text is parsed back into the JSON array. The
    // empty "process" choice is not sent, and the row's version 4 is appended.
    runSync(commands().submitStage(QStringLiteral("financial-analysis"), requestCase(4),
                                   Json{{"process", ""}, {"opinion", "favourable"}},
                                   Json{{"income", "45.000,00"},
                                        {"expenses", "12.500,50"},
                                        {"debt", "3.000"},
                                        {"history", "2 créditos, 2 liquidados."},
                                        {"guarantees", "Imóvel: Casa T3 na Matola · CR 4412\n"
                                                       "Viatura: Toyota Hilux 2018 · de Empresa X"},
                                        {"guaranteeItems", dumpJson(guaranteeItems).toStdString()},
                                        {"notes", "Rendimento estável."}}));
    EXPECT_EQ(
        sent(),
        Json::array({request("POST", QStringLiteral("/requests/%1/financial-analysis").arg(id),
                             Json{{"incomeCents", 4500000},
                                  {"expensesCents", 1250050},
                                  {"obligationsCents", 300000},
                                  {"opinion", "favourable"},
                                  {"creditHistory", "2 créditos, 2 liquidados."},
                                  {"guarantees", "Imóvel: Casa T3 na Matola · CR 4412\n"
                                                 "Viatura: Toyota Hilux 2018 · de Empresa X"},
                                  {"guaranteeItems", guaranteeItems},
                                  {"notes", "Rendimento estável."},
                                  {"version", 4}})}));

    // Approved with conditions; the next read of the row carries the next version.
    runSync(commands().submitStage(QStringLiteral("credit-approval"), requestCase(5),
                                   Json{{"process", ""}, {"decision", "conditional"}},
                                   Json{{"conditions", "Seguro obrigatório."}}));
    // A conditional approval is written as a stage change to "approved", with the conditions as
    // its reason, using PATCH rather than POST.
    EXPECT_EQ(sent(), Json::array({request("PATCH", QStringLiteral("/requests/%1/stage").arg(id),
                                           Json{{"stage", "approved"},
                                                {"reason", "Seguro obrigatório."},
                                                {"version", 5}})}));

    runSync(commands().submitStage(
        QStringLiteral("credit-authorization"), requestCase(6),
        Json{{"process", ""}, {"approval", "confirmed"}, {"authorizer", kAuthorizer}},
        Json{{"notes", "Conforme acta 12."}}));
    // The "confirmed" choice is sent as the decision "authorized", together with the chosen
    // authorizer id.
    EXPECT_EQ(sent(),
              Json::array({request("POST", QStringLiteral("/requests/%1/authorization").arg(id),
                                   Json{{"decision", "authorized"},
                                        {"notes", "Conforme acta 12."},
                                        {"authorizerId", kAuthorizer},
                                        {"version", 6}})}));

    runSync(commands().submitStage(QStringLiteral("credit-disbursement"), requestCase(7),
                                   Json{{"contract", ""}, {"account", kAccount}},
                                   Json{{"amount", "50.000,00"}}));
    // The disbursement body is the account alone: the amount text and the row's version are not
    // sent.
    EXPECT_EQ(sent(), Json::array({request("POST", QStringLiteral("/requests/%1/disburse").arg(id),
                                           Json{{"accountId", kAccount}})}));
}

// The money figures, `creditHistory` and `guarantees` are sent even when empty, as 0 and "". The
// text "[]" sends an empty `guaranteeItems` array, while an empty text leaves the key out. A
// rejection or return with empty notes omits `reason`, `notes` and `authorizerId`.
TEST_F(CreditCommandsTest, SendsOnlyTheMembersThatWereFilledIn) {
    const QString id = q(kRequest);
    runSync(commands().submitStage(
        QStringLiteral("financial-analysis"), requestCase(2), Json{{"opinion", "unfavourable"}},
        Json{{"income", ""}, {"expenses", " "}, {"guaranteeItems", "[]"}}));
    runSync(commands().submitStage(QStringLiteral("financial-analysis"), requestCase(2),
                                   Json{{"opinion", "conditional"}}, Json{{"guaranteeItems", ""}}));
    runSync(commands().submitStage(QStringLiteral("credit-approval"), requestCase(2),
                                   Json{{"decision", "rejected"}}, Json{{"conditions", ""}}));
    runSync(commands().submitStage(QStringLiteral("credit-authorization"), requestCase(2),
                                   Json{{"approval", "returned"}, {"authorizer", ""}},
                                   Json{{"notes", ""}}));
    const Json emptyAnalysis{{"incomeCents", 0},   {"expensesCents", 0},  {"obligationsCents", 0},
                             {"opinion", nullptr}, {"creditHistory", ""}, {"guarantees", ""}};
    Json first = emptyAnalysis;
    first["opinion"] = "unfavourable";
    first["guaranteeItems"] = Json::array();
    first["version"] = 2;
    Json second = emptyAnalysis;
    second["opinion"] = "conditional";
    second["version"] = 2;
    const QString analysis = QStringLiteral("/requests/%1/financial-analysis").arg(id);
    EXPECT_EQ(sent(),
              Json::array({request("POST", analysis, first), request("POST", analysis, second),
                           request("PATCH", QStringLiteral("/requests/%1/stage").arg(id),
                                   Json{{"stage", "rejected"}, {"version", 2}}),
                           request("POST", QStringLiteral("/requests/%1/authorization").arg(id),
                                   Json{{"decision", "returned"}, {"version", 2}})}));
}

// A decision the user did not make is never sent in the user's name.
TEST_F(CreditCommandsTest, RefusesADecisionThatWasNotMade) {
    const char* const approval =
        "Seleccione a decisão do comité: aprovar, aprovar com condições ou rejeitar.";
    const char* const authorization =
        "Seleccione o parecer de autorização: autorizar ou devolver para correcção.";
    const char* const opinion = "Seleccione o parecer da análise financeira.";
    const struct {
        const char* stage;
        Json choices;
        const char* message;
    } cases[] = {
        {"credit-approval", Json::object(), approval},
        {"credit-approval", Json{{"decision", ""}}, approval},
        {"credit-approval", Json{{"decision", nullptr}}, approval},
        {"credit-approval", Json{{"decision", "maybe"}}, approval},
        {"credit-authorization", Json{{"authorizer", kAuthorizer}}, authorization},
        {"credit-authorization", Json{{"approval", ""}}, authorization},
        {"financial-analysis", Json{{"opinion", ""}}, opinion},
        {"financial-analysis", Json::object(), opinion},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stage) + " " + c.choices.dump());
        // Every case gives texts for conditions and notes, so the refusal comes from the missing
        // or unknown choice alone. It also shows that a returned authorization still needs the
        // `approval` choice even when an authorizer is chosen.
        expectRefused(commands().submitStage(q(c.stage), requestCase(3), c.choices,
                                             Json{{"conditions", "x"}, {"notes", "y"}}),
                      c.message);
    }
}

// The choices and texts would satisfy any stage, so only the id decides. The refused ids are
// empty, not a UUID, UUID with a leading space, and UUID followed by a segment.
TEST_F(CreditCommandsTest, RefusesACaseWithoutAValidIdentifierForEveryStage) {
    const char* const message = "O processo seleccionado não possui um identificador válido. "
                                "Actualize a lista e seleccione-o novamente.";
    const Json choices{{"decision", "approved"},  {"approval", "confirmed"},
                       {"opinion", "favourable"}, {"account", kAccount},
                       {"reason", "topup"},       {"term", "90:2.5:months:3"}};
    const Json texts{{"extraCapital", "1.000,00"}};
    for (const char* stage :
         {"financial-analysis", "credit-approval", "credit-authorization", "credit-disbursement",
          "credit-restructuring", "credit-status", "financing"}) {
        for (const QString& id : {QString(), q("CR-7"), QStringLiteral(" %1").arg(q(kRequest)),
                                  QStringLiteral("%1/x").arg(q(kRequest))}) {
            SCOPED_TRACE(std::string(stage) + " [" + id.toStdString() + "]");
            CreditCase creditCase = requestCase(3);
            creditCase.id = id;
            expectRefused(commands().submitStage(q(stage), creditCase, choices, texts), message);
        }
    }
    // The stages without a write of their own refuse a valid case too.
    for (const char* stage : {"credit-status", "financing", "credits"}) {
        expectRefused(commands().submitStage(q(stage), requestCase(3), choices, texts),
                      "Esta etapa ainda não possui persistência remota disponível.");
    }
}

TEST_F(CreditCommandsTest, RefusesADisbursementFromAnInvalidAccount) {
    // A missing account, an empty one, a display label instead of an id, and a number are all
    // refused.
    for (const Json& account : {Json(), Json(""), Json("Banco · MZN"), Json(42)}) {
        SCOPED_TRACE(account.dump());
        Json choices{{"contract", ""}};
        if (!account.is_null()) {
            choices["account"] = account;
        }
        expectRefused(commands().submitStage(QStringLiteral("credit-disbursement"), requestCase(3),
                                             choices, Json::object()),
                      "A conta de origem seleccionada é inválida. Seleccione-a novamente.");
    }
}

// The instalments are read first. The expected `/loan-adjustments` body is built by
// `RestructuringPlan::fromForm` from those same rows, so the test ties the command to that builder
// rather than to a fixed body. Only the adjustment type and the grace days and justification texts
// vary per case.
TEST_F(CreditCommandsTest, RestructuresALoanOfEachTypeFromItsInstalments) {
    const QString installments = QStringLiteral("/loans/%1/installments").arg(q(kLoan));
    road.backend.answer("GET", installments, ScriptedReply::json(kInstalments));
    QList<Json> rows(kInstalments.begin(), kInstalments.end());

    const struct {
        const char* type;
        const char* graceDays;
        const char* justification;
    } cases[] = {
        {"hardship", "", ""}, {"term", "", "Pedido do cliente"},   {"renewal", "", ""},
        {"grace", "30", ""},  {"waiver", "", "Doença prolongada"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const Json choices{{"client", ""},
                           {"contract", ""},
                           {"reason", c.type},
                           {"account", kAccount},
                           {"term", "180:2.5:months:6"},
                           {"frequency", "monthly"}};
        const Json texts{{"capital", "2.000,00"},
                         {"graceDays", c.graceDays},
                         {"justification", c.justification}};
        runSync(commands().submitStage(QStringLiteral("credit-restructuring"), loanCase(), choices,
                                       texts));
        const Json payload =
            RestructuringPlan::fromForm(loanCase(), rows, choices, texts).toPayload();
        EXPECT_EQ(payload["loanId"], kLoan);
        EXPECT_EQ(payload["newSnapshot"]["adjustmentType"], c.type);
        EXPECT_EQ(sent(), Json::array({request("GET", installments),
                                       request("POST", "/loan-adjustments", payload)}));
    }

    // A plan the loan does not allow is refused after the read and before any write.
    road.backend.answer("GET", installments, ScriptedReply::json(Json{{"unexpected", true}}));
    const ApiFailure failure = apiFailureOf(commands().submitStage(
        QStringLiteral("credit-restructuring"), loanCase(),
        Json{{"reason", "hardship"}, {"term", "180:2.5:months:6"}}, Json::object()));
    EXPECT_EQ(failure.message(),
              q("O crédito seleccionado não tem capital em dívida para reestruturar."));
    EXPECT_EQ(sent(), Json::array({request("GET", installments)}));
}

// "1.500,75" becomes 150075 cents, and `term` is the fourth field of the choice: 6 in
// "180:2.5:months:6" and 30 in "30:1.2:days:30:extra". The unreadable grace "dez" becomes 0 and an
// absent justification becomes "Reforço de capital". `frequency` and the loan's version are not
// sent.
TEST_F(CreditCommandsTest, TopsUpARunningLoanWithoutVersion) {
    const QString topUp = QStringLiteral("/loans/%1/topup").arg(q(kLoan));
    runSync(commands().submitStage(QStringLiteral("credit-restructuring"), loanCase(),
                                   Json{{"reason", "topup"},
                                        {"account", kAccount},
                                        {"term", "180:2.5:months:6"},
                                        {"frequency", "monthly"}},
                                   Json{{"extraCapital", "1.500,75"},
                                        {"graceDays", "15"},
                                        {"justification", "Expansão da loja"}}));
    runSync(commands().submitStage(
        QStringLiteral("credit-restructuring"), loanCase(),
        Json{{"reason", "topup"}, {"account", kAccount}, {"term", "30:1.2:days:30:extra"}},
        Json{{"extraCapital", "200"}, {"graceDays", "dez"}}));
    EXPECT_EQ(sent(), Json::array({request("POST", topUp,
                                           Json{{"extraCapitalCents", 150075},
                                                {"term", 6},
                                                {"accountId", kAccount},
                                                {"graceDays", 15},
                                                {"reason", "Expansão da loja"}}),
                                   request("POST", topUp,
                                           Json{{"extraCapitalCents", 20000},
                                                {"term", 30},
                                                {"accountId", kAccount},
                                                {"graceDays", 0},
                                                {"reason", "Reforço de capital"}})}));
}

// The figures of an analysis are read by the shared money reader: a negative or garbage amount
// (what a hostile profile could put into the form) is refused, never sent.
TEST_F(CreditCommandsTest, RefusesAnAnalysisWithAnAmountTheMoneyReaderRefuses) {
    // Only the key under test is bad, since income is otherwise a valid "1.000,00". Three decimals
    // ("0,004"), exponent notation, a negative sign and the 11-digit amount are all refused.
    for (const char* key : {"income", "expenses", "debt"}) {
        for (const char* text : {"-5", "-5,00", "abc", "1e9", "0,004", "12345678901"}) {
            SCOPED_TRACE(std::string(key) + " " + text);
            Json texts{{"income", "1.000,00"}, {"guaranteeItems", "[]"}};
            texts[key] = text;
            expectRefused(commands().submitStage(QStringLiteral("financial-analysis"),
                                                 requestCase(2), Json{{"opinion", "favourable"}},
                                                 texts),
                          "Use um montante positivo com até duas casas decimais, por exemplo "
                          "1.000,00.");
        }
    }
    EXPECT_EQ(sent(), Json::array());
}

// The checks run capital first, then term, then account, so the first case, with all three
// missing, reports the capital. A term with three fields, a zero count or a non-numeric count is
// refused, and so is an account label.
TEST_F(CreditCommandsTest, RefusesATopUpInTheOrderOfItsChecks) {
    const char* const capital = "Indique o capital adicional a conceder.";
    const char* const term = "Escolha o novo prazo do reforço.";
    const char* const account = "Seleccione a conta de origem do capital adicional.";
    const struct {
        const char* extraCapital;
        Json term;
        Json account;
        const char* message;
    } cases[] = {
        {"0,00", Json(), Json(), capital},
        {"", Json("180:2.5:months:6"), Json(kAccount), capital},
        {"mil", Json("180:2.5:months:6"), Json(kAccount), capital},
        {"-5", Json("180:2.5:months:6"), Json(kAccount), capital},
        {"1e9", Json("180:2.5:months:6"), Json(kAccount), capital},
        {"0,004", Json("180:2.5:months:6"), Json(kAccount), capital},
        {"100,00", Json(), Json(), term},
        {"100,00", Json("180:2.5:months"), Json(kAccount), term},
        {"100,00", Json("180:2.5:months:0"), Json(kAccount), term},
        {"100,00", Json("180:2.5:months:six"), Json(kAccount), term},
        {"100,00", Json("180:2.5:months:6"), Json(), account},
        {"100,00", Json("180:2.5:months:6"), Json("Banco · MZN"), account},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.extraCapital) + " " + c.term.dump() + " " + c.account.dump());
        Json choices{{"reason", "topup"}};
        if (!c.term.is_null()) {
            choices["term"] = c.term;
        }
        if (!c.account.is_null()) {
            choices["account"] = c.account;
        }
        expectRefused(commands().submitStage(QStringLiteral("credit-restructuring"), loanCase(),
                                             choices, Json{{"extraCapital", c.extraCapital}}),
                      c.message);
    }
}

TEST_F(CreditCommandsTest, RegistersPaymentsForTheLoanGivenAndReadsTheInstalmentRows) {
    // The reference has surrounding spaces and goes out trimmed as "MP2501ABC". A `loanId` placed
    // in the form values is overridden by the loan passed to `registerPayment`.
    const PaymentForm form{.accountId = q(kAccount),
                           .amountCents = 115000,
                           .method = QStringLiteral("mpesa"),
                           .externalReference = QStringLiteral(" MP2501ABC ")};
    Json values = form.toJson();
    values["loanId"] = "someone-elses-loan";
    runSync(commands().registerPayment(q(kLoan), values));
    // This form has no external reference, and the body leaves the key out. The loan id comes from
    // the case.
    runSync(commands().registerRepayment(
        loanCase(),
        PaymentForm{.accountId = q(kAccount), .amountCents = 5000, .method = "cash"}.toJson()));
    EXPECT_EQ(sent(), Json::array({request("POST", "/payments",
                                           Json{{"accountId", kAccount},
                                                {"amountCents", 115000},
                                                {"method", "mpesa"},
                                                {"externalReference", "MP2501ABC"},
                                                {"loanId", kLoan}}),
                                   request("POST", "/payments",
                                           Json{{"accountId", kAccount},
                                                {"amountCents", 5000},
                                                {"method", "cash"},
                                                {"loanId", kLoan}})}));

    const QString installments = QStringLiteral("/loans/%1/installments").arg(q(kLoan));
    // The list may come wrapped under "data". The remaining amount is principal + interest - paid:
    // row 2 gives 100000+15000-0 = 115000. Row 3 has `remaining_cents`, so its remaining is
    // 114000, not 115000. Row 2's "100000" string reads as the number.
    road.backend.answer("GET", installments, ScriptedReply::json(Json{{"data", kInstalments}}));
    const QList<Json> rows = runSync(commands().installments(q(kLoan)));
    EXPECT_EQ(InstallmentRow::fromRows(rows),
              (QList<InstallmentRow>{{1, "2025-01-10", 100000, 15000, 115000, 0},
                                     {2, "2025-02-10", 100000, 15000, 0, 115000},
                                     {3, "2025-03-10", 100000, 15000, 0, 114000}}));
    EXPECT_EQ(sent(), Json::array({request("GET", installments)}));

    // An object with neither a list nor "data" is an invalid reply, raised as an `ApiFailure` with
    // that message.
    road.backend.answer("GET", installments, ScriptedReply::json(Json{{"rows", 1}}));
    EXPECT_EQ(apiFailureOf(commands().installments(q(kLoan))).message(),
              q("Resposta inválida do servidor."));
}

TEST_F(CreditCommandsTest, WritesOnARequestCarryTheVersionOfItsRow) {
    const QString id = q(kRequest);
    runSync(commands().changeStage(requestCase(11), QStringLiteral("analysis"),
                                   QStringLiteral("Documentos completos")));
    runSync(commands().archive(requestCase(12), QStringLiteral("Desistência do cliente")));
    EXPECT_EQ(sent(),
              Json::array({request("PATCH", QStringLiteral("/requests/%1/stage").arg(id),
                                   Json{{"stage", "analysis"},
                                        {"reason", "Documentos completos"},
                                        {"version", 11}}),
                           request("POST", QStringLiteral("/requests/%1/archive").arg(id),
                                   Json{{"reason", "Desistência do cliente"}, {"version", 12}})}));

    // A row without a readable version is version 1; a stale version is the back end's refusal.
    CreditCase unversioned = CreditCase::fromJson(Json{{"id", kRequest}, {"version", "x"}}, false);
    road.backend.queue("PATCH", QStringLiteral("/requests/%1/stage").arg(id),
                       ScriptedReply::json(Json{{"message", "O processo foi alterado por outro "
                                                            "utilizador."}},
                                           409));
    const ApiFailure stale =
        apiFailureOf(commands().changeStage(unversioned, QStringLiteral("approved"), QString()));
    EXPECT_EQ(stale.status(), 409);
    EXPECT_FALSE(stale.message().isEmpty());
    EXPECT_EQ(sent(),
              Json::array({request("PATCH", QStringLiteral("/requests/%1/stage").arg(id),
                                   Json{{"stage", "approved"}, {"reason", ""}, {"version", 1}})}));
}

TEST_F(CreditCommandsTest, ReadsTermsResolutionsDocumentsAndRisk) {
    const QString loan = q(kLoan);
    road.backend.answer("GET", QStringLiteral("/requests/%1/terms").arg(q(kRequest)),
                        ScriptedReply::json(Json{{"clientName", "Ana"}, {"termDays", 1}}));
    // `termDays` of 1 is labelled in the singular, "1 dia".
    const StageTerms terms = runSync(commands().requestTerms(q(kRequest)));
    EXPECT_EQ(terms.client(), q("Ana"));
    EXPECT_EQ(terms.termLabel(), q("1 dia"));

    road.backend.answer(
        "GET", QStringLiteral("/loans/%1/resolutions").arg(loan),
        ScriptedReply::json(Json::array({{{"id", "r1"}, {"reversal_id", nullptr}}})));
    EXPECT_EQ(runSync(commands().resolutions(loanCase())),
              (QList<Json>{Json{{"id", "r1"}, {"reversal_id", nullptr}}}));
    runSync(commands().resolve(loanCase(),
                               Json{{"resolutionType", "write_off"}, {"reason", "Incobrável"}}));
    runSync(commands().reverseResolution(loanCase(), QStringLiteral("r1"),
                                         Json{{"reason", "Pagamento recebido"}}));

    road.backend.answer("GET", QStringLiteral("/loans/%1/documents/contract").arg(loan),
                        ScriptedReply::text("%PDF-1.4 contrato", 200, "application/pdf"));
    // The document comes back as the raw bytes of the reply, not parsed as JSON.
    EXPECT_EQ(runSync(commands().loanDocument(loan, QStringLiteral("contract"))),
              QByteArray("%PDF-1.4 contrato"));

    road.backend.answer("GET", QStringLiteral("/clients/%1/risk").arg(q(kClient)),
                        ScriptedReply::json(Json{{"label", "Regular"}, {"score", 64}}));
    EXPECT_EQ(runSync(commands().clientRisk(q(kClient))),
              (Json{{"label", "Regular"}, {"score", 64}}));
    // Unknown to the back end, or an answer that is not an object: no risk data, no failure.
    EXPECT_EQ(runSync(commands().clientRisk(QStringLiteral("unknown"))), std::nullopt);
    road.backend.answer("GET", QStringLiteral("/clients/listed/risk"),
                        ScriptedReply::json(Json::array()));
    EXPECT_EQ(runSync(commands().clientRisk(QStringLiteral("listed"))), std::nullopt);

    EXPECT_EQ(
        sent(),
        Json::array({request("GET", QStringLiteral("/requests/%1/terms").arg(q(kRequest))),
                     request("GET", QStringLiteral("/loans/%1/resolutions").arg(loan)),
                     request("POST", QStringLiteral("/loans/%1/resolve").arg(loan),
                             Json{{"resolutionType", "write_off"}, {"reason", "Incobrável"}}),
                     request("POST", QStringLiteral("/loans/%1/resolutions/r1/reverse").arg(loan),
                             Json{{"reason", "Pagamento recebido"}}),
                     request("GET", QStringLiteral("/loans/%1/documents/contract").arg(loan)),
                     request("GET", QStringLiteral("/clients/%1/risk").arg(q(kClient))),
                     request("GET", "/clients/unknown/risk"),
                     request("GET", "/clients/listed/risk")}));

    // After the combined check, a terms reply that is a list and a resolutions reply that is an
    // object are both rejected as invalid replies.
    road.backend.answer("GET", QStringLiteral("/requests/listed/terms"),
                        ScriptedReply::json(Json::array()));
    EXPECT_EQ(apiFailureOf(commands().requestTerms(QStringLiteral("listed"))).message(),
              q("Resposta inválida do servidor."));
    road.backend.answer("GET", QStringLiteral("/loans/%1/resolutions").arg(loan),
                        ScriptedReply::json(Json{{"id", "r1"}}));
    EXPECT_EQ(apiFailureOf(commands().resolutions(loanCase())).message(),
              q("Resposta inválida do servidor."));
}

// An identifier never adds a segment, a query or a fragment to a path; an empty one, which
// would address the whole collection, sends nothing.
TEST_F(CreditCommandsTest, EncodesEveryIdentifierAsOnePathSegment) {
    // The id contains '/', '?', '=', '#', a space and a non-ASCII letter. It lands as one segment
    // with "é" encoded as its UTF-8 bytes, "%C3%A9". The document kind "debt/confession" is
    // encoded the same way.
    const QString odd = QStringLiteral("a/b?c=1#d é");
    road.backend.answer("GET", QStringLiteral("/loans/a%2Fb%3Fc%3D1%23d%20%C3%A9/installments"),
                        ScriptedReply::json(Json::array()));
    runSync(commands().installments(odd));
    runSync(commands().loanDocument(odd, QStringLiteral("debt/confession")));
    runSync(commands().clientRisk(odd));
    runSync(commands().reverseResolution(loanCase(), QStringLiteral("r/1"), Json::object()));
    const Json arrived = sent();
    ASSERT_EQ(arrived.size(), 4);
    EXPECT_EQ(arrived[0]["target"], "/loans/a%2Fb%3Fc%3D1%23d%20%C3%A9/installments");
    EXPECT_EQ(arrived[1]["target"],
              "/loans/a%2Fb%3Fc%3D1%23d%20%C3%A9/documents/debt%2Fconfession");
    EXPECT_EQ(arrived[2]["target"], "/clients/a%2Fb%3Fc%3D1%23d%20%C3%A9/risk");
    EXPECT_EQ(arrived[3]["target"],
              ss(QStringLiteral("/loans/%1/resolutions/r%2F1/reverse").arg(q(kLoan))));

    const char* const loanMessage = "O crédito seleccionado não possui um identificador válido. "
                                    "Actualize a lista e seleccione-o novamente.";
    // A blank or empty loan id is refused before any request is built. The `installments` call is
    // wrapped in a coroutine returning `Task<>`, because `expectRefused` takes that type.
    expectRefused(commands().registerPayment(QStringLiteral(" "), Json::object()), loanMessage);
    expectRefused(
        [](CreditCommands c) -> QCoro::Task<> { co_await c.installments(QString()); }(commands()),
        loanMessage);
    expectRefused(commands().reverseResolution(loanCase(), QString(), Json::object()),
                  "A resolução seleccionada não possui um identificador válido. Actualize a "
                  "lista e seleccione-a novamente.");
    // An empty client id gives no risk data and sends nothing, unlike the loan commands, which
    // refuse.
    EXPECT_EQ(runSync(commands().clientRisk(QString())), std::nullopt);
    // A segment that climbs out of the base path is the data road's refusal.
    EXPECT_THROW(runSync(commands().loanDocument(q(kLoan), QStringLiteral(".."))), ArgumentError);
    EXPECT_EQ(sent(), Json::array());
}

// The writes every screen sends for a row's decision, disbursement, payment and reversal: one
// shape each, whichever screen sends them; the identifier one encoded segment, an empty one
// refused before anything is built.
TEST_F(CreditCommandsTest, TheRowWritesHaveOneShapeWhicheverScreenSendsThem) {
    const QString odd = QStringLiteral("p/1?x");
    // The static builders return the request without sending it. The version passed in is appended
    // to the decision body as `version`.
    const WriteRequest decision = CreditCommands::decisionWrite(
        odd, Json{{"stage", "approved"}, {"reason", "ok"}}, Json(7));
    EXPECT_EQ(decision.method, QStringLiteral("PATCH"));
    EXPECT_EQ(decision.path, QStringLiteral("/requests/p%2F1%3Fx/stage"));
    EXPECT_EQ(decision.body, (Json{{"stage", "approved"}, {"reason", "ok"}, {"version", 7}}));

    const WriteRequest disbursement =
        CreditCommands::disbursementWrite(odd, Json{{"accountId", kAccount}});
    EXPECT_EQ(disbursement.path, QStringLiteral("/requests/p%2F1%3Fx/disburse"));
    EXPECT_EQ(disbursement.body, (Json{{"accountId", kAccount}}));

    const Json values{{"accountId", kAccount}, {"amountCents", "1500,00"}, {"method", "cash"}};
    const WriteRequest payment = CreditCommands::paymentWrite(q(kLoan), values);
    EXPECT_EQ(payment.path, QStringLiteral("/payments"));
    // The payment body is whatever `paymentBody` builds from the values and the loan id, so the
    // command and that helper cannot drift apart.
    EXPECT_EQ(payment.body, paymentBody(values, q(kLoan)));

    // Whatever else a form gave, a reversal carries its reason alone.
    const WriteRequest reversal =
        CreditCommands::reversalWrite(odd, Json{{"reason", "Duplicado"}, {"extra", 1}});
    EXPECT_EQ(reversal.method, QStringLiteral("POST"));
    EXPECT_EQ(reversal.path, QStringLiteral("/payments/p%2F1%3Fx/reverse"));
    EXPECT_EQ(reversal.body, (Json{{"reason", "Duplicado"}}));
    // The one sent over the road is the same request.
    runSync(commands().reversePayment(odd, Json{{"reason", "Duplicado"}}));
    EXPECT_EQ(sent(), Json::array({request("POST", QStringLiteral("/payments/p%2F1%3Fx/reverse"),
                                           Json{{"reason", "Duplicado"}})}));

    // A blank or empty identifier makes the builders throw `ApiFailure` straight away, before any
    // path exists.
    EXPECT_THROW(CreditCommands::reversalWrite(QStringLiteral(" "), Json::object()), ApiFailure);
    EXPECT_THROW(CreditCommands::decisionWrite(QString(), Json::object(), Json()), ApiFailure);
    EXPECT_THROW(CreditCommands::paymentWrite(QString(), values), ApiFailure);
}
