/*
 * Drives the finance view's write actions end to end against the scripted back end. Each test
 * opens an area, starts an action through a button or a row's painted action, fills the record
 * form and submits it. It then checks the one request sent, that the area's list was read again
 * before the result dialog appeared, and the dialog's title and message. The fixture keeps the
 * current view in a member, so open, press, settle and sentThenOutcome always act on the view
 * opened last. The last test covers a refused write, which shows its failure and reads nothing
 * again.
 */
#include "core/domain/payment_channels.h"
#include "kit/data_table.h"
#include "features/credit/presentation/stage_actions_support.h"
#include "features/finance/application/finance_controller.h"
#include "features/finance/presentation/finance_view.h"
#include "finance_test_support.h"
#include "support/painted_actions.h"

#include <QPushButton>

using namespace credit_dialogs;

namespace {

// Message shown in the result dialog after every successful write in these tests; the refused
// write expects the back end's own message instead.
const QString kConfirmed =
    QStringLiteral("A operação foi confirmada e os dados foram actualizados.");

// Adds answers for the write endpoints on top of the reads seeded by FinanceRoadTest.
class FinanceActionsTest : public FinanceRoadTest {
protected:
    void SetUp() override {
        FinanceRoadTest::SetUp();
        // Each creating endpoint answers 201 with an id. The tests check only the body that was
        // sent, never the id returned.
        for (const char* path : {"/accounts", "/cash-entries", "/payments"}) {
            road.backend.answer("POST", QString::fromUtf8(path),
                                ScriptedReply::json(Json{{"id", "novo"}}, 201));
        }
        // Only c-3 gets a PATCH answer because the edit test uses the third account row, whose id
        // is c-3.
        road.backend.answer("PATCH", QStringLiteral("/accounts/c-3"), ScriptedReply::json(Json{}));
        // The delete test removes row 0, the first seeded account, so only kAccountA gets a DELETE
        // answer.
        road.backend.answer("DELETE", QStringLiteral("/accounts/%1").arg(QLatin1String(kAccountA)),
                            ScriptedReply::json(Json{}));
        // Reversal is answered only for kPayment, the first seeded payment and the only one both
        // reversible and carrying an id.
        road.backend.answer("POST",
                            QStringLiteral("/payments/%1/reverse").arg(QLatin1String(kPayment)),
                            ScriptedReply::json(Json{}));
    }

    QWidget* window() const { return host->window.get(); }

    // Stores the new view in the member so the other helpers act on it. The view is parented to
    // the host's window, so a view that is never deleted goes when the host is reset.
    FinanceView* open(const QString& area) {
        view = new FinanceView(*host, area, window());
        window()->resize(1280, 900);
        view->resize(1280, 900);
        window()->show();
        settle();
        return view;
    }
    // Blocks until the controller is neither loading nor refreshing. On a timeout ASSERT_TRUE
    // returns only from settle, not from the calling test, which then goes on against a view that
    // has not settled.
    void settle() {
        ASSERT_TRUE(waitUntil(
            [this] { return !view->controller().loading() && !view->controller().refreshing(); }));
    }
    // Finds the button among the view's children by object name and clicks it.
    void press(const char* name) {
        QTest::mouseClick(view->findChild<QPushButton*>(QString::fromUtf8(name)), Qt::LeftButton);
    }

    // The one write sent, and whether the area was read again before the result showed.
    struct Sent {
        Json body;
        bool reloadedFirst = false;
    };
    // Call this right after submitting a form. It waits for the result dialog and checks its
    // outcome and that exactly one matching request was sent. It returns that request's body and
    // whether listPath was read again before the dialog became visible.
    Sent sentThenOutcome(const QByteArray& method, const QString& path, const QString& listPath,
                         const Outcome& expected) {
        // Reads are counted before the wait. Any GET of listPath that lands between this count and
        // the dialog showing is the reload that reloadedFirst reports.
        const int reads = road.backend.count("GET", listPath);
        if (!waitForVisible<ResultDialog>(window())) {
            ADD_FAILURE() << "no result dialog";
            // Without a dialog it returns an empty Sent (null body, reloadedFirst false), so the
            // caller's later expectations fail as well.
            return {};
        }
        const bool reloaded = road.backend.count("GET", listPath) > reads;
        EXPECT_EQ(outcome(window()), expected);
        const QList<RecordedRequest> sent = road.backend.requestsTo(method, path);
        // Exactly one request: a second submit of the same form would show up here.
        EXPECT_EQ(sent.size(), 1) << path.toStdString();
        // Waits for the view to leave its busy state, so the next action or case starts with the
        // primary button enabled again.
        EXPECT_TRUE(waitUntil([this] { return !view->busy(); }));
        return {sent.isEmpty() ? Json() : sent.last().json(), reloaded};
    }

    FinanceView* view = nullptr;
};

} // namespace

// Creating an account sends a POST, reads /accounts again, and only then shows "Conta criada".
TEST_F(FinanceActionsTest, ANewAccountIsSentReloadedThenConfirmed) {
    open(QStringLiteral("finance-balances"));
    press("finance-primary");
    RecordForm* form = recordForm(window(), QStringLiteral("Nova conta"));
    ASSERT_NE(form, nullptr);
    // The view counts as busy while the form is open, and its primary button is disabled for that
    // time.
    EXPECT_TRUE(view->busy());
    EXPECT_FALSE(view->findChild<QPushButton*>(QStringLiteral("finance-primary"))->isEnabled());
    // A second action while one runs does nothing.
    runSync(view->primaryAction());
    // runSync returns once the second action has finished, and still only the first form exists.
    EXPECT_EQ(window()->findChildren<RecordForm*>().size(), 1);
    // The currency dropdown offers these value and label pairs, in this order.
    EXPECT_EQ(choices(form, QStringLiteral("currency")),
              (QList<std::pair<QString, QString>>{
                  {"MZN", "MZN"}, {"USD", "USD"}, {"EUR", "EUR"}, {"ZAR", "ZAR"}}));
    type(form, QStringLiteral("name"), QStringLiteral("Conta M-Pesa"));
    choose(form, QStringLiteral("currency"), QStringLiteral("USD"));
    // The amount is typed in whole currency units, and the body carries cents: 1500 × 100 =
    // 150000.
    type(form, QStringLiteral("openingBalanceCents"), QStringLiteral("1500"));
    submit(form);
    const Sent sent =
        sentThenOutcome("POST", QStringLiteral("/accounts"), QStringLiteral("/accounts"),
                        {QStringLiteral("Conta criada"), kConfirmed});
    EXPECT_EQ(
        sent.body,
        (Json{{"name", "Conta M-Pesa"}, {"currency", "USD"}, {"openingBalanceCents", 150000}}));
    EXPECT_TRUE(sent.reloadedFirst);
}

// A row's edit action opens a form filled from that row, and a row's delete action asks for
// confirmation first.
TEST_F(FinanceActionsTest, AccountsAreEditedAndDeletedFromTheirRows) {
    open(QStringLiteral("finance-balances"));
    // "Cofre" has no "active": the form offers "Activa" and sends true.
    auto edit = paintedAction(view->table(), 2, QStringLiteral("finance-edit-account"));
    ASSERT_NE(edit, nullptr);
    edit->click();
    RecordForm* form = recordForm(window(), QStringLiteral("Editar conta"));
    ASSERT_NE(form, nullptr);
    // The form is pre-filled with the row's name.
    EXPECT_EQ(input(form, QStringLiteral("name"))->text(), QStringLiteral("Cofre"));
    EXPECT_EQ(dropdown(form, QStringLiteral("active"))->currentText(), QStringLiteral("Activa"));
    submit(form);
    Sent sent =
        sentThenOutcome("PATCH", QStringLiteral("/accounts/c-3"), QStringLiteral("/accounts"),
                        {QStringLiteral("Conta actualizada"), kConfirmed});
    // balanceCents comes from the row's balance_cents of 0. active is sent as true even though the
    // row had no such field.
    EXPECT_EQ(sent.body, (Json{{"name", "Cofre"}, {"balanceCents", 0}, {"active", true}}));
    EXPECT_TRUE(sent.reloadedFirst);

    // Row 0 is "Caixa central", the kAccountA row whose DELETE SetUp answers.
    auto remove = paintedAction(view->table(), 0, QStringLiteral("finance-delete-account"));
    ASSERT_NE(remove, nullptr);
    remove->click();
    // The alert names the account in its message. Button index 1, "Apagar", confirms.
    answerAlert(window(), QStringLiteral("Apagar conta?"),
                QStringLiteral("A conta “Caixa central” só poderá ser apagada se não tiver "
                               "movimentos financeiros."),
                {QStringLiteral("Cancelar"), QStringLiteral("Apagar")}, 1);
    sent =
        sentThenOutcome("DELETE", QStringLiteral("/accounts/%1").arg(QLatin1String(kAccountA)),
                        QStringLiteral("/accounts"), {QStringLiteral("Conta apagada"), kConfirmed});
    // The DELETE carries an empty JSON object as its body.
    EXPECT_EQ(sent.body, Json::object());
    EXPECT_TRUE(sent.reloadedFirst);
}

TEST_F(FinanceActionsTest, IncomeAndExpensesCarryTheirDescriptionOnlyWhenItSaysSomething) {
    struct Case {
        const char* area;
        const char* description; // none: left empty
        const char* category;
        Json body;
    };
    // The cases show how the description is built. "ab" (two characters) is dropped and "abc"
    // (three) is sent. An expense with no typed text sends its category alone. With both, the
    // category, an em dash and the text are joined.
    const Case cases[] = {
        {"finance-income", "ab", nullptr,
         Json{{"accountId", kAccountA}, {"type", "deposit"}, {"amountCents", 5000}}},
        {"finance-income", "abc", nullptr,
         Json{{"accountId", kAccountA},
              {"type", "deposit"},
              {"amountCents", 5000},
              {"description", "abc"}}},
        {"finance-expenses", nullptr, "Água",
         Json{{"accountId", kAccountA},
              {"type", "withdrawal"},
              {"amountCents", 5000},
              {"description", "Água"}}},
        {"finance-expenses", "Factura EDM", "Energia",
         Json{{"accountId", kAccountA},
              {"type", "withdrawal"},
              {"amountCents", 5000},
              {"description", "Energia — Factura EDM"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.dump());
        // Clearing the recorded requests makes each case's POST the only one, so the size check in
        // sentThenOutcome holds across cases.
        road.backend.clearRequests();
        open(QString::fromUtf8(c.area));
        // A case without a category is income, which sets both the form title and the result
        // title.
        const bool deposit = c.category == nullptr;
        press("finance-primary");
        RecordForm* form = recordForm(window(), deposit ? QStringLiteral("Nova receita")
                                                        : QStringLiteral("Nova despesa"));
        ASSERT_NE(form, nullptr);
        // The account is picked by its shown name, and the body carries kAccountA.
        pick(window(), form, QStringLiteral("accountId"), QStringLiteral("Caixa central"));
        if (!deposit) {
            // Before any choice the expense category defaults to "Energia".
            EXPECT_EQ(dropdown(form, QStringLiteral("category"))->currentData().toString(),
                      QStringLiteral("Energia"));
            choose(form, QStringLiteral("category"), QString::fromUtf8(c.category));
        }
        // 50 units become 5000 cents.
        type(form, QStringLiteral("amountCents"), QStringLiteral("50"));
        if (c.description) {
            type(form, QStringLiteral("description"), QString::fromUtf8(c.description));
        }
        submit(form);
        const Sent sent = sentThenOutcome(
            "POST", QStringLiteral("/cash-entries"), QStringLiteral("/cash-entries"),
            {deposit ? QStringLiteral("Receita registada") : QStringLiteral("Despesa registada"),
             kConfirmed});
        EXPECT_EQ(sent.body, c.body);
        EXPECT_TRUE(sent.reloadedFirst);
        // open assigns the member again, so the previous view is deleted first to leave a single
        // view under the window.
        delete view;
    }
}

// Registering a payment from the refunds area sends the loan's payment request to /payments.
TEST_F(FinanceActionsTest, APaymentIsTheLoansPaymentRequest) {
    open(QStringLiteral("finance-refunds"));
    press("finance-primary");
    RecordForm* form = recordForm(window(), QStringLiteral("Registar pagamento"));
    ASSERT_NE(form, nullptr);
    // The method choices are exactly those of paymentChannels().
    EXPECT_EQ(choices(form, QStringLiteral("method")), paymentChannels());
    // The amount starts either empty or as a zero formatted with a decimal comma.
    EXPECT_TRUE(input(form, QStringLiteral("amountCents"))->text().isEmpty() ||
                input(form, QStringLiteral("amountCents"))->text() == QStringLiteral("0,00"));
    // The loan is picked by its code, CT-101, and the body carries its id, kLoanA.
    pick(window(), form, QStringLiteral("loanId"), QStringLiteral("CT-101"));
    pick(window(), form, QStringLiteral("accountId"), QStringLiteral("Caixa central"));
    // 1000 units become 100000 cents.
    type(form, QStringLiteral("amountCents"), QStringLiteral("1000"));
    choose(form, QStringLiteral("method"), QStringLiteral("mpesa"));
    type(form, QStringLiteral("externalReference"), QStringLiteral("MP-77"));
    submit(form);
    const Sent sent =
        sentThenOutcome("POST", QStringLiteral("/payments"), QStringLiteral("/payments"),
                        {QStringLiteral("Pagamento registado"), kConfirmed});
    EXPECT_EQ(sent.body, (Json{{"accountId", kAccountA},
                               {"amountCents", 100000},
                               {"method", "mpesa"},
                               {"externalReference", "MP-77"},
                               {"loanId", kLoanA}}));
    EXPECT_TRUE(sent.reloadedFirst);
}

// The reverse action is disabled for a payment that is already reversed, does nothing for a row
// without an id, and sends the typed reason once for row 0.
TEST_F(FinanceActionsTest, APaymentIsReversedOnceWithItsReason) {
    open(QStringLiteral("finance-reversals"));
    // Already reversed: offered, but not enabled.
    auto done = paintedAction(view->table(), 1, QStringLiteral("finance-reverse"));
    ASSERT_NE(done, nullptr);
    // Row 1 is the seeded payment marked reversed.
    EXPECT_FALSE(done->isEnabled());
    EXPECT_EQ(done->toolTip(), QStringLiteral("Pagamento já estornado"));
    // Without an identifier nothing opens.
    runSync(view->reverse(Json{{"code", "PAG-0003"}}));
    EXPECT_TRUE(window()->findChildren<RecordForm*>().isEmpty());

    // Row 0 is kPayment, the payment whose reversal SetUp answers.
    auto reverse = paintedAction(view->table(), 0, QStringLiteral("finance-reverse"));
    ASSERT_NE(reverse, nullptr);
    EXPECT_EQ(reverse->toolTip(), QStringLiteral("Estornar pagamento"));
    reverse->click();
    RecordForm* form = recordForm(window(), QStringLiteral("Estornar pagamento"));
    ASSERT_NE(form, nullptr);
    type(form, QStringLiteral("reason"), QStringLiteral("Pagamento duplicado"));
    submit(form);
    const Sent sent = sentThenOutcome(
        "POST", QStringLiteral("/payments/%1/reverse").arg(QLatin1String(kPayment)),
        QStringLiteral("/payments"), {QStringLiteral("Estorno submetido"), kConfirmed});
    // The reversal body holds only the reason.
    EXPECT_EQ(sent.body, (Json{{"reason", "Pagamento duplicado"}}));
    EXPECT_TRUE(sent.reloadedFirst);
}

// A refused write says "Operação não concluída" with the back end's message; the area is not
// read again, and the form keeps what was typed.
TEST_F(FinanceActionsTest, ARefusedWriteIsReportedWithoutAReload) {
    // This answer takes the place of SetUp's 201 for POST /accounts in this test.
    road.backend.answer(
        "POST", QStringLiteral("/accounts"),
        ScriptedReply::json(Json{{"message", "Já existe uma conta com este nome."}}, 422));
    open(QStringLiteral("finance-balances"));
    // Reads are counted after open has settled, so only reads caused by the write could raise the
    // count.
    const int reads = road.backend.count("GET", QStringLiteral("/accounts"));
    press("finance-primary");
    RecordForm* form = recordForm(window(), QStringLiteral("Nova conta"));
    ASSERT_NE(form, nullptr);
    type(form, QStringLiteral("name"), QStringLiteral("Caixa central"));
    type(form, QStringLiteral("openingBalanceCents"), QStringLiteral("10"));
    submit(form);
    const Outcome shown = outcome(window());
    EXPECT_EQ(shown.title, QStringLiteral("Operação não concluída"));
    EXPECT_EQ(shown.message, QStringLiteral("Já existe uma conta com este nome."));
    // The count is unchanged, so the refused write triggered no reload.
    EXPECT_EQ(road.backend.count("GET", QStringLiteral("/accounts")), reads);
    EXPECT_EQ(input(form, QStringLiteral("name"))->text(), QStringLiteral("Caixa central"));
    // Cancelling closes the form. The view then leaves its busy state and enables the primary
    // button again.
    click(form, QStringLiteral("record-form-cancel"));
    ASSERT_TRUE(waitUntil([this] { return !view->busy(); }));
    EXPECT_TRUE(view->findChild<QPushButton*>(QStringLiteral("finance-primary"))->isEnabled());
}
