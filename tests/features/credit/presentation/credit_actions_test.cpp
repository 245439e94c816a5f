/*
 * Drives CreditActions against a fake workspace host. Each test starts an action by name or by
 * method and finds the form or dialog it opens in the host window. It then fills it in, submits or
 * cancels it, and only then awaits the returned task with runSync. The checks look at the writes
 * the host recorded, the repository calls other than GETs, and the feedback shown. SetUp turns off
 * cached reads, gives /payment-accounts two accounts so account pickers have options, and shows
 * the window before each test. TearDown hides any snack bar so a message does not carry over into
 * the next test.
 */
#include "features/credit/presentation/credit_actions.h"

#include "data/api/cached_reads.h"
#include "core/domain/payment_channels.h"
#include "kit/data_table.h"
#include "kit/premium_dialog.h"
#include "kit/snack_bar.h"
#include "features/credit/presentation/credit_actions_plan.h"
#include "features/credit/presentation/stage_actions_support.h"
#include "support/fake_workspace_host.h"
#include "support/screenshots.h"

#include <gtest/gtest.h>

#include <QTableView>

using namespace credit_dialogs;

namespace {

// kAccount is the id the first account, "Caixa central", carries, so picking that account must
// send it.
const char* kRequest = "3f2504e0-4f89-41d3-9a0c-0305e82c3301";
const char* kAccount = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

class CreditActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setHasCachedReads(false);
        // Two accounts are listed so that a pick by name has to choose the right one.
        host.repository.reply(QStringLiteral("/payment-accounts"),
                              Json::array({{{"id", kAccount}, {"name", "Caixa central"}},
                                           {{"id", "other"}, {"name", "BCI Sede"}}}));
        ASSERT_TRUE(showExposed(window(), QSize(1100, 800)));
    }
    void TearDown() override { SnackBar::hideCurrent(); }

    QWidget* window() { return host.window.get(); }
    // GET calls are left out, so reads such as the account list never count as writes.
    QList<FakeRepository::Call> sent() const {
        QList<FakeRepository::Call> writes;
        for (const auto& call : host.repository.calls) {
            if (call.method != QLatin1String("GET")) {
                writes.append(call);
            }
        }
        return writes;
    }
    // The write must show up in the host's record and in the repository with the same method, path
    // and body. The bodies are compared as dumped text, and exactly one success feedback must
    // follow.
    void expectOneWrite(const QString& method, const QString& path, const Json& body) {
        ASSERT_EQ(host.writes.size(), 1);
        EXPECT_EQ(host.writes[0].method, method);
        EXPECT_EQ(host.writes[0].path, path);
        EXPECT_EQ(host.writes[0].body.dump(), body.dump());
        const QList<FakeRepository::Call> calls = sent();
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls[0].path, path);
        EXPECT_EQ(calls[0].body.dump(), body.dump());
        ASSERT_EQ(host.feedbacks.size(), 1);
        EXPECT_EQ(host.feedbacks[0].title, QStringLiteral("Operação confirmada"));
    }

    // The user is an analyst, and the write paths below start with "/requests".
    FakeWorkspaceHost host{Json{{"id", "u-1"}, {"role", "analyst"}}, QStringLiteral("requests")};
    CreditActions actions{host};
};

} // namespace

// The task is kept and awaited only after the form is submitted, because the form is still open
// when run returns.
TEST_F(CreditActionsTest, ACommitteeDecisionOffersApprovalOrRefusalAndNeedsAReasonToRefuse) {
    const Json row{{"id", kRequest}, {"stage", "committee"}, {"version", 4}, {"code", "CR-1"}};
    auto task = actions.run(QStringLiteral("decide"), row);
    RecordForm* form = recordForm(window(), QStringLiteral("Decisão do pedido"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(choices(form, QStringLiteral("stage")),
              (QList<std::pair<QString, QString>>{
                  {QStringLiteral("approved"), QStringLiteral("Aprovado")},
                  {QStringLiteral("rejected"), QStringLiteral("Recusar")}}));
    EXPECT_EQ(dropdown(form, QStringLiteral("stage"))->currentData().toString(),
              QStringLiteral("approved"));

    // Refusing without a reason shows a snack bar and leaves the form open with nothing written.
    choose(form, QStringLiteral("stage"), QStringLiteral("rejected"));
    submit(form);
    ASSERT_NE(SnackBar::current(), nullptr);
    EXPECT_EQ(SnackBar::current()->message(), QStringLiteral("Indique o motivo da recusa."));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(host.writes.isEmpty());

    type(form, QStringLiteral("reason"), QStringLiteral("Rendimento insuficiente"));
    submit(form);
    runSync(std::move(task));
    // The version sent is the row's 4.
    expectOneWrite(
        QStringLiteral("PATCH"), QStringLiteral("/requests/%1/stage").arg(QLatin1String(kRequest)),
        Json{{"stage", "rejected"}, {"reason", "Rendimento insuficiente"}, {"version", 4}});
}

// A row without a version sends version null rather than leaving it out. From documentation, the
// first choice is analysis.
TEST_F(CreditActionsTest, ADecisionCarriesTheRowsVersionAsReceivedEvenWhenMissing) {
    const Json row{{"id", kRequest}, {"stage", "documentation"}};
    auto task = actions.decide(row);
    RecordForm* form = recordForm(window(), QStringLiteral("Decisão do pedido"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(choices(form, QStringLiteral("stage")).first().second, QStringLiteral("Análise"));
    submit(form);
    runSync(std::move(task));
    expectOneWrite(QStringLiteral("PATCH"),
                   QStringLiteral("/requests/%1/stage").arg(QLatin1String(kRequest)),
                   Json{{"stage", "analysis"}, {"version", nullptr}});
}

// An approved row opens no decision form, and an unknown action name does nothing and shows no
// feedback.
TEST_F(CreditActionsTest, NoDecisionFormOutsideTheDecidableStagesAndNothingOnUnknownActions) {
    runSync(actions.decide(Json{{"id", kRequest}, {"stage", "approved"}, {"version", 2}}));
    runSync(actions.run(QStringLiteral("approve"), Json{{"id", kRequest}, {"stage", "analysis"}}));
    EXPECT_TRUE(window()->findChildren<RecordForm*>().isEmpty());
    EXPECT_TRUE(host.writes.isEmpty());
    EXPECT_TRUE(host.feedbacks.isEmpty());
}

// The check for an identifier runs before any form, and it reports a failure.
TEST_F(CreditActionsTest, ARowWithoutIdentifierIsRefusedBeforeAnyForm) {
    runSync(
        actions.run(QStringLiteral("disburse"), Json{{"stage", "approved"}, {"amount_cents", 1}}));
    EXPECT_TRUE(window()->findChildren<RecordForm*>().isEmpty());
    EXPECT_TRUE(host.writes.isEmpty());
    ASSERT_EQ(host.feedbacks.size(), 1);
    EXPECT_FALSE(host.feedbacks[0].success);
    EXPECT_EQ(host.feedbacks[0].title, QStringLiteral("Operação não concluída"));
}

TEST_F(CreditActionsTest, DisbursementNamesTheAmountAndSendsThePickedAccount) {
    // 1250000 cents gives the title 12.500,00 MT. The id holds a space and a slash to test path
    // encoding.
    const Json row{{"id", "a b/c"}, {"stage", "approved"}, {"amount_cents", 1250000}};
    auto task = actions.run(QStringLiteral("disburse"), row);
    RecordForm* form = recordForm(window(), QStringLiteral("Desembolsar 12.500,00 MT"));
    ASSERT_NE(form, nullptr);
    // The caption is compared without its required-field asterisk.
    EXPECT_EQ(labelText(form, QStringLiteral("field-accountId-caption"))
                  .remove(QLatin1Char('*'))
                  .trimmed(),
              QStringLiteral("Conta de desembolso"));
    pick(window(), form, QStringLiteral("accountId"), QStringLiteral("Caixa central"));
    submit(form);
    runSync(std::move(task));
    // The identifier stays one path segment.
    expectOneWrite(QStringLiteral("POST"), QStringLiteral("/requests/a%20b%2Fc/disburse"),
                   Json{{"accountId", kAccount}});
}

// The amount is typed in meticais and sent in cents: "1500" becomes 150000. loanId is taken from
// the row's id, not from its own loanId member, and goes last in the body.
TEST_F(CreditActionsTest, APaymentIsSentWithTheLoanLastAndAnOptionalReference) {
    EXPECT_EQ(CreditActions::paymentFields().size(), 4);
    const Json row{{"id", kRequest}, {"balance_cents", 500}, {"loanId", "ignored"}};
    auto task = actions.run(QStringLiteral("pay"), row);
    RecordForm* form = recordForm(window(), QStringLiteral("Receber pagamento"));
    ASSERT_NE(form, nullptr);
    // The method choices are the shared payment channels, seven of them, and the first one, cash,
    // is preselected.
    EXPECT_EQ(choices(form, QStringLiteral("method")).size(), 7);
    EXPECT_EQ(choices(form, QStringLiteral("method")).first().second, QStringLiteral("Caixa"));
    EXPECT_EQ(choices(form, QStringLiteral("method")), paymentChannels());
    EXPECT_EQ(dropdown(form, QStringLiteral("method"))->currentData().toString(),
              QStringLiteral("cash"));
    pick(window(), form, QStringLiteral("accountId"), QStringLiteral("Caixa central"));
    type(form, QStringLiteral("amountCents"), QStringLiteral("1500"));
    choose(form, QStringLiteral("method"), QStringLiteral("mpesa"));
    type(form, QStringLiteral("externalReference"), QStringLiteral("MP-77"));
    submit(form);
    runSync(std::move(task));
    expectOneWrite(QStringLiteral("POST"), QStringLiteral("/payments"),
                   Json{{"accountId", kAccount},
                        {"amountCents", 150000},
                        {"method", "mpesa"},
                        {"externalReference", "MP-77"},
                        {"loanId", kRequest}});
}

// Cancelling resolves the task with no write and no feedback.
TEST_F(CreditActionsTest, AReversalAsksItsReasonAndACancelledFormWritesNothing) {
    const Json row{{"id", "pay-1"}, {"amount_cents", 100}};
    auto cancelled = actions.reversePayment(row);
    RecordForm* form = recordForm(window(), QStringLiteral("Estornar pagamento"));
    ASSERT_NE(form, nullptr);
    click(form, QStringLiteral("record-form-cancel"));
    runSync(std::move(cancelled));
    EXPECT_TRUE(host.writes.isEmpty());
    EXPECT_TRUE(host.feedbacks.isEmpty());

    auto task = actions.run(QStringLiteral("reverse"), row);
    // The test waits until only one form is left, so the cancelled one cannot be found by the same
    // title.
    ASSERT_TRUE(waitUntil([&] { return window()->findChildren<RecordForm*>().size() == 1; }));
    form = recordForm(window(), QStringLiteral("Estornar pagamento"));
    ASSERT_NE(form, nullptr);
    // Submitting without a reason keeps the form open.
    submit(form);
    EXPECT_TRUE(form->isVisible());
    type(form, QStringLiteral("reason"), QStringLiteral("Duplicado"));
    submit(form);
    runSync(std::move(task));
    expectOneWrite(QStringLiteral("POST"), QStringLiteral("/payments/pay-1/reverse"),
                   Json{{"reason", "Duplicado"}});
}

// While the host is busy, the submitted reversal sends nothing at all.
TEST_F(CreditActionsTest, AWriteWhileTheShellIsBusyIsDropped) {
    auto task = actions.run(QStringLiteral("reverse"), Json{{"id", "pay-1"}});
    RecordForm* form = recordForm(window(), QStringLiteral("Estornar pagamento"));
    ASSERT_NE(form, nullptr);
    type(form, QStringLiteral("reason"), QStringLiteral("Duplicado"));
    host.setBusy(true);
    submit(form);
    runSync(std::move(task));
    host.setBusy(false);
    EXPECT_TRUE(host.writes.isEmpty());
    EXPECT_TRUE(sent().isEmpty());
}

// The second instalment has no remaining_cents, so its debt is principal plus interest minus paid:
// 100000 + 1250 − 0 = 101250 cents, which is 1.012,50 MT.
TEST_F(CreditActionsTest, TheInstalmentPlanIsATableOfTheLoansInstalments) {
    host.repository.reply(QStringLiteral("/loans/loan-1/installments"),
                          Json::array({{{"number", 1},
                                        {"due_date", "2025-01-31"},
                                        {"principal_cents", 100000},
                                        {"interest_cents", 2500},
                                        {"paid_cents", 102500},
                                        {"remaining_cents", 0}},
                                       {{"number", 2},
                                        {"due_date", "2025-02-28"},
                                        {"principal_cents", 100000},
                                        {"interest_cents", 1250},
                                        {"paid_cents", 0}}}));
    auto task = actions.run(QStringLiteral("schedule"), Json{{"id", "loan-1"}, {"code", "CT-12"}});
    PremiumDialog* dialog = waitForVisible<PremiumDialog>(window());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("installment-plan"));
    auto* table = dialog->findChild<DataTable*>(QStringLiteral("installment-plan-table"));
    ASSERT_NE(table, nullptr);
    QAbstractItemModel* model = table->view()->model();
    ASSERT_EQ(model->rowCount(), 2);
    QStringList headers;
    for (int c = 0; c < model->columnCount(); ++c) {
        headers.append(model->headerData(c, Qt::Horizontal).toString());
    }
    EXPECT_EQ(headers, (QStringList{"Nº", "VENCIMENTO", "CAPITAL", "JUROS", "PAGO", "EM DÍVIDA"}));
    QStringList second;
    for (int c = 0; c < model->columnCount(); ++c) {
        second.append(model->index(1, c).data().toString());
    }
    // The due date is shown as day/month/year, and cents as meticais with two decimals.
    EXPECT_EQ(second, (QStringList{"2", "28/02/2025", "1.000,00 MT", "12,50 MT", "0,00 MT",
                                   "1.012,50 MT"}));
    dialog->grab().save(screenshotPath(QStringLiteral("credit_actions_installment_plan.png")));
    // Closing the plan writes nothing and opens no details.
    click(dialog, QStringLiteral("installment-plan-done"));
    runSync(std::move(task));
    EXPECT_TRUE(host.writes.isEmpty());
    EXPECT_TRUE(host.detailsShown.isEmpty());
}

// A 404 on the instalments shows no dialog. The server's message is passed on as a failed
// operation.
TEST_F(CreditActionsTest, APlanThatCannotBeReadIsReportedAsNotDone) {
    host.repository.fail(QStringLiteral("/loans/loan-1/installments"),
                         QStringLiteral("Crédito não encontrado."), 404);
    runSync(actions.schedule(Json{{"id", "loan-1"}}));
    EXPECT_TRUE(window()->findChildren<PremiumDialog*>().isEmpty());
    ASSERT_EQ(host.feedbacks.size(), 1);
    EXPECT_EQ(host.feedbacks[0].message, QStringLiteral("Crédito não encontrado."));
    EXPECT_FALSE(host.feedbacks[0].success);
    EXPECT_EQ(host.feedbacks[0].title, QStringLiteral("Operação não concluída"));
}

// Column 1 turns an ISO timestamp into day/month/year, shows text it cannot read as it is, and
// shows "—" when empty.
TEST(InstallmentPlanModel, CellTexts) {
    InstallmentRow row;
    row.number = 3;
    row.dueDate = QStringLiteral("2025-03-31T00:00:00Z");
    EXPECT_EQ(InstallmentPlanModel::cellText(row, 1), QStringLiteral("31/03/2025"));
    row.dueDate = QStringLiteral("brevemente");
    EXPECT_EQ(InstallmentPlanModel::cellText(row, 1), QStringLiteral("brevemente"));
    row.dueDate.clear();
    EXPECT_EQ(InstallmentPlanModel::cellText(row, 1), QStringLiteral("—"));
}
