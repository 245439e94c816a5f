/*
 * Drives StageActions through its dialogs as a user would, against a FakeRepository scripted in
 * SetUp so the controller loads and the account picker has one row. Each test starts an action
 * with run(), answers its form, alert or result dialog through the credit_dialogs helpers, and
 * only then awaits the returned task with runSync. The tests then check three things. The first is
 * the non-GET calls that reached the repository. The second is how often the first requests page
 * was read again. The third is the `cleared` counter, which the callback handed to StageActions
 * increments.
 */
#include "features/credit/presentation/stage_actions.h"

#include "core/domain/payment_channels.h"
#include "core/domain/record_display.h"
#include "kit/progress_dialog.h"
#include "kit/snack_bar.h"
#include "features/credit/presentation/stage_actions_support.h"
#include "features/credit/presentation/stage_reads.h"
#include "support/fake_repository.h"
#include "support/screenshots.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <memory>

using namespace credit_dialogs;

namespace {

// Fixed ids let paths and bodies be compared as exact strings; the loan, its client and the
// payment account are the ones scripted in SetUp.
const QString kRequest = testUuid(71);
const QString kActionsLoan = testUuid(72);
const QString kActionsClient = testUuid(73);
const QString kActionsAccount = testUuid(74);

// A request at the given stage with version 3, the version the advance, back and archive bodies
// are expected to carry; its code CR-7 is what the archive dialog shows.
CreditCase requestIn(const QString& status) {
    return CreditCase::fromJson(Json{{"id", ss(kRequest)},
                                     {"stage", ss(status)},
                                     {"version", 3},
                                     {"code", "CR-7"},
                                     {"client_name", "Ana Mucavele"},
                                     {"amount_cents", 2500000}},
                                false);
}

// The loan's balance of 1234567 cents is what the repayment form proposes as "12.345,67" and the
// cancel warning quotes as "12.345,67 MT". `payments` matters for receipts: with 0 the repayment
// receipt is refused, with 1 the menu offers "Recibo de reembolso".
CreditCase loanIn(const QString& status, int payments = 0) {
    return CreditCase::fromJson(Json{{"id", ss(kActionsLoan)},
                                     {"status", ss(status)},
                                     {"version", 5},
                                     {"contract_number", "CT-9"},
                                     {"client_name", "Zita Cossa"},
                                     {"client_id", ss(kActionsClient)},
                                     {"balance_cents", 1234567},
                                     {"payments_count", payments}},
                                true);
}

class StageActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        scriptStageReads(repository, Json::array({{{"id", ss(kActionsClient)}, {"name", "Zita Cossa"}}}));
        // The picker of the repayment form lists this single account, so picking "Caixa central"
        // yields kActionsAccount in the written body.
        repository.reply(QStringLiteral("/payment-accounts"),
                         Json::array({{{"id", ss(kActionsAccount)}, {"name", "Caixa central"}}}));
        controller = std::make_unique<CreditStagesController>(repository,
                                                              QStringLiteral("financial-analysis"));
        // An ASSERT in SetUp ends the test, so no test runs against a controller whose load
        // failed.
        ASSERT_TRUE(runSync(controller->load()));
        screen = std::make_unique<QWidget>();
        // The screen must be shown and exposed for dialogs opened on it to become visible and take
        // clicks and focus.
        ASSERT_TRUE(showExposed(screen.get(), QSize(1100, 800)));
        actions = makeActions(QStringLiteral("manager"));
        // The load's own reads are dropped here, so writes(), reloads() and calls.isEmpty() count
        // only what the test's action does.
        repository.calls.clear();
    }
    void TearDown() override {
        SnackBar::hideCurrent();
        controller->dispose();
    }

    // The callback increments `cleared`; a successful advance, back or archive raises it to 1,
    // while repayments and failures leave it at 0.
    StageActions* makeActions(const QString& role) {
        return new StageActions(screen.get(), *controller, repository, role, [this] { ++cleared; });
    }
    // Every call whose method is not GET, in the order the repository received them.
    QList<FakeRepository::Call> writes() const {
        QList<FakeRepository::Call> found;
        for (const auto& call : repository.calls) {
            if (call.method != QLatin1String("GET")) {
                found.append(call);
            }
        }
        return found;
    }
    // A successful action reads this first page once more; a failed one does not, so the count is
    // 1 or 0.
    int reloads() const {
        return repository.getCount(QStringLiteral("/requests?limit=100&offset=0"));
    }
    // Demands exactly one write, and compares the body as dumped text, so a number sent as a
    // string, or any extra key, fails the check.
    void expectWrite(const QString& method, const QString& path, const Json& body) {
        const QList<FakeRepository::Call> sent = writes();
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].method, method);
        EXPECT_EQ(sent[0].path, path);
        EXPECT_EQ(sent[0].body.dump(), body.dump());
    }
    QWidget* host() { return screen.get(); }

    FakeRepository repository;
    std::unique_ptr<CreditStagesController> controller;
    std::unique_ptr<QWidget> screen;
    StageActions* actions = nullptr;
    int cleared = 0;
};

} // namespace

// With reads held, the write completes but the reload stays pending (heldCount > 0), which keeps
// the progress dialog up and running() true long enough to observe both. The archive started
// meanwhile opens no dialog and writes nothing. After the reads are released the result is read
// before awaiting the task, and the totals stay at one write and one reload.
TEST_F(StageActionsTest, AdvanceWritesBehindTheWaitingDialogAndBlocksASecondAction) {
    // The reload after the write waits, so the waiting dialog can be seen.
    repository.holdReads(true);
    auto task = actions->run(QStringLiteral("advance"), requestIn(QStringLiteral("documentation")));
    ASSERT_TRUE(waitUntil([&] { return repository.heldCount() > 0; }));
    ProgressDialog* waiting = waitForVisible<ProgressDialog>(host());
    ASSERT_NE(waiting, nullptr);
    EXPECT_TRUE(actions->running());
    // From documentation the advance targets analysis, carrying version 3 from requestIn.
    expectWrite(QStringLiteral("PATCH"), QStringLiteral("/requests/%1/stage").arg(kRequest),
                Json{{"stage", "analysis"},
                     {"reason", "Processo avançado pela operação análise financeira."},
                     {"version", 3}});
    // The clear callback has already run while the reload is still held.
    EXPECT_EQ(cleared, 1);

    // A second action while the first runs is dropped.
    runSync(actions->run(QStringLiteral("archive"), requestIn(QStringLiteral("analysis"))));
    EXPECT_TRUE(host()->findChildren<ArchiveReasonDialog*>().isEmpty());

    repository.holdReads(false);
    repository.releaseAll();
    EXPECT_EQ(outcome(host()), (Outcome{QStringLiteral("Processo avançado"),
                                        QStringLiteral("A próxima etapa já recebeu o processo.")}));
    runSync(std::move(task));
    EXPECT_FALSE(actions->running());
    EXPECT_TRUE(host()->findChildren<ProgressDialog*>().isEmpty());
    EXPECT_EQ(writes().size(), 1);
    EXPECT_EQ(reloads(), 1);
}

// A 409 on the stage write is shown with its own title and the server's message, and neither
// reloads nor clears.
TEST_F(StageActionsTest, AFailedAdvanceShowsItsOwnTitleAndDoesNotReload) {
    repository.failWrite(QStringLiteral("/requests/%1/stage").arg(kRequest),
                         QStringLiteral("Versão desactualizada."), 409);
    auto task = actions->run(QStringLiteral("advance"), requestIn(QStringLiteral("committee")));
    EXPECT_EQ(outcome(host()), (Outcome{QStringLiteral("Não foi possível actualizar"),
                                        QStringLiteral("Versão desactualizada.")}));
    runSync(std::move(task));
    // From committee, advance targets the approved stage.
    EXPECT_EQ(writes().first().body["stage"], "approved");
    EXPECT_EQ(reloads(), 0);
    EXPECT_EQ(cleared, 0);
}

// Each attempt must open no kit dialog and touch no endpoint. The cases are an unknown name, an
// empty name, advancing from approved, going back from documentation, and a receipt for a loan
// with no payments. The operator role is also refused advance, cancel and archive. The final check
// covers reads too, so none of them even fetched data.
TEST_F(StageActionsTest, UnknownOrRefusedActionsDoNothing) {
    StageActions* operatorActions = makeActions(QStringLiteral("operator"));
    const QList<std::tuple<StageActions*, QString, CreditCase>> attempts{
        {actions, QStringLiteral("frobnicate"), requestIn(QStringLiteral("documentation"))},
        {actions, QString(), requestIn(QStringLiteral("analysis"))},
        {actions, QStringLiteral("advance"), requestIn(QStringLiteral("approved"))},
        {actions, QStringLiteral("back"), requestIn(QStringLiteral("documentation"))},
        {actions, QStringLiteral("repayment-receipt"), loanIn(QStringLiteral("active"), 0)},
        {operatorActions, QStringLiteral("advance"), requestIn(QStringLiteral("committee"))},
        {operatorActions, QStringLiteral("cancel"), loanIn(QStringLiteral("active"))},
        {operatorActions, QStringLiteral("archive"), requestIn(QStringLiteral("analysis"))},
    };
    for (const auto& [who, action, creditCase] : attempts) {
        runSync(who->run(action, creditCase));
        EXPECT_TRUE(host()->findChildren<KitDialog*>().isEmpty()) << action.toStdString();
    }
    EXPECT_TRUE(repository.calls.isEmpty());
}

TEST_F(StageActionsTest, NonPerformingAndRevertAreLeftToTheCreditManagementFlow) {
    // These two answer with an explanatory result dialog and no request; the outcome is read
    // before the task is awaited.
    for (const QString& action : {QStringLiteral("malparado"), QStringLiteral("revert")}) {
        auto task = actions->run(action, loanIn(QStringLiteral("overdue")));
        EXPECT_EQ(outcome(host()),
                  (Outcome{QStringLiteral("Acção indisponível"),
                           QStringLiteral("Esta alteração deve ser realizada pelo fluxo de gestão "
                                          "do crédito.")}));
        runSync(std::move(task));
    }
    EXPECT_TRUE(repository.calls.isEmpty());
}

// The title names the target stage, Análise for a request in committee.
TEST_F(StageActionsTest, StepBackAsksForAReasonAndReturnsTheProcess) {
    auto task = actions->run(QStringLiteral("back"), requestIn(QStringLiteral("committee")));
    RecordForm* form = recordForm(host(), QStringLiteral("Voltar para Análise"));
    ASSERT_NE(form, nullptr);
    // Submitting with an empty reason keeps the form open and writes nothing; only after a reason
    // is typed does the second submit go through.
    submit(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(writes().isEmpty());
    type(form, QStringLiteral("reason"), QStringLiteral("Falta declaração"));
    submit(form);
    EXPECT_EQ(outcome(host()), (Outcome{QStringLiteral("Processo devolvido"),
                                        QStringLiteral("O processo voltou para Análise.")}));
    runSync(std::move(task));
    // The typed reason is sent verbatim as the body's reason, next to the target stage and version
    // 3.
    expectWrite(QStringLiteral("PATCH"), QStringLiteral("/requests/%1/stage").arg(kRequest),
                Json{{"stage", "analysis"}, {"reason", "Falta declaração"}, {"version", 3}});
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(reloads(), 1);
}

TEST_F(StageActionsTest, ARepaymentIsRegisteredForTheLoanWithTheBalanceProposed) {
    auto task = actions->run(QStringLiteral("repay"), loanIn(QStringLiteral("overdue")));
    RecordForm* form = recordForm(host(), QStringLiteral("Registar reembolso"));
    ASSERT_NE(form, nullptr);
    // The amount is proposed from the loan's balance: 1234567 cents shows as "12.345,67".
    EXPECT_EQ(input(form, QStringLiteral("amountCents"))->text(), QStringLiteral("12.345,67"));
    // The channels of the one table, under the labels the record lists show them with.
    EXPECT_EQ(choices(form, QStringLiteral("method")), paymentChannels());
    EXPECT_EQ(choices(form, QStringLiteral("method")).first(),
              (std::pair{QStringLiteral("cash"), recordDisplay(QStringLiteral("method"), "cash")}));
    pick(host(), form, QStringLiteral("accountId"), QStringLiteral("Caixa central"));
    // Saved for visual inspection only; nothing asserts on the image.
    form->grab().save(screenshotPath(QStringLiteral("stage_actions_repayment.png")));
    submit(form);
    EXPECT_EQ(outcome(host()),
              (Outcome{QStringLiteral("Reembolso registado"),
                       QStringLiteral("O recebimento foi confirmado e o saldo actualizado.")}));
    runSync(std::move(task));
    // amountCents goes out as the number 1234567. No externalReference key is sent because none
    // was typed, and expectWrite rejects extra keys.
    expectWrite(QStringLiteral("POST"), QStringLiteral("/payments"),
                Json{{"accountId", ss(kActionsAccount)},
                     {"amountCents", 1234567},
                     {"method", "cash"},
                     {"loanId", ss(kActionsLoan)}});
    // The list keeps its search and filter.
    EXPECT_EQ(cleared, 0);
    EXPECT_EQ(reloads(), 1);
}

TEST_F(StageActionsTest, AFailedRepaymentIsReportedAndTheModuleIsNotReloaded) {
    // A 422 on /payments makes the write fail with the server's message.
    repository.failWrite(QStringLiteral("/payments"), QStringLiteral("Conta encerrada."), 422);
    auto task = actions->run(QStringLiteral("repay"), loanIn(QStringLiteral("active")));
    RecordForm* form = recordForm(host(), QStringLiteral("Registar reembolso"));
    ASSERT_NE(form, nullptr);
    pick(host(), form, QStringLiteral("accountId"), QStringLiteral("Caixa central"));
    type(form, QStringLiteral("externalReference"), QStringLiteral("TRF-88"));
    submit(form);
    EXPECT_EQ(outcome(host()), (Outcome{QStringLiteral("Operação não confirmada"),
                                        QStringLiteral("Conta encerrada.")}));
    // The form stays with what was typed and picked; cancelling it writes nothing more.
    QPointer<RecordForm> kept = waitForVisible<RecordForm>(host());
    ASSERT_EQ(kept.data(), form);
    // Cancel is clicked only once it is enabled, since a click on a disabled button would be
    // ignored and the task would not end.
    ASSERT_TRUE(waitUntil([&] {
        return form->findChild<QPushButton*>(QStringLiteral("record-form-cancel"))->isEnabled();
    }));
    EXPECT_EQ(input(form, QStringLiteral("accountId"))->text(), QStringLiteral("Caixa central"));
    EXPECT_EQ(input(form, QStringLiteral("amountCents"))->text(), QStringLiteral("12.345,67"));
    EXPECT_EQ(input(form, QStringLiteral("externalReference"))->text(), QStringLiteral("TRF-88"));
    EXPECT_EQ(reloads(), 0);
    click(form, QStringLiteral("record-form-cancel"));
    runSync(std::move(task));
    // The single write is the failed one; cancelling adds none and shows no further result dialog.
    EXPECT_EQ(writes().size(), 1);
    EXPECT_TRUE(host()->findChildren<ResultDialog*>().isEmpty());
    EXPECT_EQ(reloads(), 0);
}

// Runs the cancel twice: pressing "Manter crédito" (0) ends the task with no write, pressing
// "Cancelar crédito" (1) writes. The expectWrite after the loop therefore sees exactly one write,
// from the second pass. The warning quotes contract number, client and balance.
TEST_F(StageActionsTest, CancellationNeedsTheDestructiveConfirmation) {
    const QString warning = QStringLiteral(
        "O crédito CT-9 de Zita Cossa fica encerrado e o saldo de 12.345,67 MT deixa de ser "
        "cobrável. A operação fica registada na auditoria e só pode ser revertida por uma "
        "segunda autorização.");
    const QStringList buttons{QStringLiteral("Manter crédito"), QStringLiteral("Cancelar crédito")};
    for (const int press : {0, 1}) {
        auto task = actions->run(QStringLiteral("cancel"), loanIn(QStringLiteral("active")));
        RecordForm* form = recordForm(host(), QStringLiteral("Cancelar crédito"));
        ASSERT_NE(form, nullptr);
        // The resolution type is proposed as write_off and changed to settlement here, which is
        // what the body must carry.
        EXPECT_EQ(dropdown(form, QStringLiteral("resolutionType"))->currentData().toString(),
                  QStringLiteral("write_off"));
        choose(form, QStringLiteral("resolutionType"), QStringLiteral("settlement"));
        type(form, QStringLiteral("reason"), QStringLiteral("Acordo de pagamento"));
        submit(form);
        // answerAlert compares captions by prefix after dropping the ellipsis character, so
        // captions elided to fit still match.
        answerAlert(host(), QStringLiteral("Cancelar este crédito?"), warning, buttons, press);
        if (press == 0) {
            runSync(std::move(task));
            EXPECT_TRUE(writes().isEmpty());
            EXPECT_TRUE(host()->findChildren<ResultDialog*>().isEmpty());
            continue;
        }
        EXPECT_EQ(outcome(host()),
                  (Outcome{QStringLiteral("Crédito cancelado"),
                           QStringLiteral("O encerramento ficou registado e o saldo foi "
                                          "actualizado.")}));
        runSync(std::move(task));
    }
    expectWrite(QStringLiteral("POST"), QStringLiteral("/loans/%1/resolve").arg(kActionsLoan),
                Json{{"resolutionType", "settlement"}, {"reason", "Acordo de pagamento"}});
}

// r1 already has a reversal_id, so it is taken as reversed. r2 has none and is the first open
// resolution, so its previous balance of 50000 cents appears as "500,00 MT". r3, with a null
// reversal_id, comes later and is not chosen.
TEST_F(StageActionsTest, ReversalTakesTheFirstOpenResolution) {
    repository.reply(QStringLiteral("/loans/%1/resolutions").arg(kActionsLoan),
                     Json::array({{{"id", "r1"}, {"reversal_id", "x1"}},
                                  {{"id", "r2"}, {"previous_balance_cents", 50000}},
                                  {{"id", "r3"}, {"reversal_id", nullptr}}}));
    auto task = actions->run(QStringLiteral("reverse"), loanIn(QStringLiteral("written_off")));
    RecordForm* form = recordForm(host(), QStringLiteral("Reverter encerramento"));
    ASSERT_NE(form, nullptr);
    type(form, QStringLiteral("reason"), QStringLiteral("Pagamento recebido"));
    submit(form);
    answerAlert(host(), QStringLiteral("Reverter este encerramento?"),
                QStringLiteral("O crédito CT-9 de Zita Cossa volta a ficar vigente com o saldo de "
                               "500,00 MT. A reversão exige um gestor diferente de quem encerrou e "
                               "fica registada na auditoria."),
                {QStringLiteral("Manter encerrado"), QStringLiteral("Reverter")}, 1);
    EXPECT_EQ(outcome(host()),
              (Outcome{QStringLiteral("Encerramento revertido"),
                       QStringLiteral("O crédito voltou a ficar vigente com o saldo anterior.")}));
    runSync(std::move(task));
    // The reversal goes to r2's own path, and its body holds only the reason.
    expectWrite(QStringLiteral("POST"),
                QStringLiteral("/loans/%1/resolutions/r2/reverse").arg(kActionsLoan),
                Json{{"reason", "Pagamento recebido"}});
}

// When the only resolution is already reversed, a result dialog explains it without opening a
// form. When reading the resolutions fails, the read error's message is shown under its own title.
// Neither case writes.
TEST_F(StageActionsTest, ReversalWithNothingOpenOrAFailedReadWritesNothing) {
    const QString path = QStringLiteral("/loans/%1/resolutions").arg(kActionsLoan);
    repository.reply(path, Json::array({{{"id", "r1"}, {"reversal_id", "x1"}}}));
    auto task = actions->run(QStringLiteral("reverse"), loanIn(QStringLiteral("paid")));
    EXPECT_EQ(outcome(host()),
              (Outcome{QStringLiteral("Nada a reverter"),
                       QStringLiteral("Este crédito não tem encerramentos por reverter. Um "
                                      "encerramento já revertido não pode ser revertido de "
                                      "novo.")}));
    runSync(std::move(task));

    repository.fail(path, QStringLiteral("Sem ligação ao servidor."));
    // Assigning to the moved-from task starts a fresh one.
    task = actions->run(QStringLiteral("reverse"), loanIn(QStringLiteral("paid")));
    EXPECT_EQ(outcome(host()), (Outcome{QStringLiteral("Encerramentos não carregados"),
                                        QStringLiteral("Sem ligação ao servidor.")}));
    runSync(std::move(task));
    EXPECT_TRUE(writes().isEmpty());
}

// The reason is taken trimmed and must reach three characters. " dú " trims to "dú" (2), which
// shows the error and keeps the dialog without writing. Appending "p" gives " dú p", which trims
// to "dú p" (4) and is accepted; the body's reason proves the trim.
TEST_F(StageActionsTest, ArchiveWantsThreeCharactersAndWritesBehindTheWaitingDialog) {
    auto task = actions->run(QStringLiteral("archive"), requestIn(QStringLiteral("analysis")));
    ArchiveReasonDialog* dialog = waitForVisible<ArchiveReasonDialog>(host());
    ASSERT_NE(dialog, nullptr);
    auto* reason = dialog->findChild<QPlainTextEdit*>(QStringLiteral("archive-reason"));
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(labelText(dialog, QStringLiteral("archive-title")),
              QStringLiteral("Arquivar processo?"));
    EXPECT_EQ(labelText(dialog, QStringLiteral("archive-reason-note")), QStringLiteral("CR-7"));
    // Typing goes to whatever holds focus, so the test waits for the dialog to focus the reason
    // field itself.
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == reason; }));
    ASSERT_TRUE(typeText(reason, QStringLiteral(" dú ")));
    click(dialog, QStringLiteral("archive-confirm"));
    auto* error = dialog->findChild<QLabel*>(QStringLiteral("archive-reason-error"));
    EXPECT_TRUE(error->isVisibleTo(dialog));
    EXPECT_EQ(error->text(), QStringLiteral("Indique o motivo do arquivamento."));
    EXPECT_TRUE(dialog->isVisible());
    dialog->grab().save(screenshotPath(QStringLiteral("stage_actions_archive.png")));
    EXPECT_TRUE(writes().isEmpty());

    ASSERT_TRUE(clickToFocus(reason));
    // Clicking may place the cursor mid-text; moving to the end makes "p" follow the trailing
    // space.
    reason->moveCursor(QTextCursor::End);
    ASSERT_TRUE(typeText(reason, QStringLiteral("p")));
    click(dialog, QStringLiteral("archive-confirm"));
    EXPECT_EQ(outcome(host()),
              (Outcome{QStringLiteral("Processo arquivado"),
                       QStringLiteral("O processo foi removido das filas operacionais.")}));
    runSync(std::move(task));
    expectWrite(QStringLiteral("POST"), QStringLiteral("/requests/%1/archive").arg(kRequest),
                Json{{"reason", "dú p"}, {"version", 3}});
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(reloads(), 1);
}

// Cancelling the archive question sends nothing, not even a read, and shows no result. A 409 then
// keeps the same dialog with its reason. Once the confirm button is enabled again, the scripted
// success lets a second confirm archive, giving two writes and one reload.
TEST_F(StageActionsTest, ACancelledOrFailedArchive) {
    auto task = actions->run(QStringLiteral("archive"), requestIn(QStringLiteral("analysis")));
    ArchiveReasonDialog* dialog = waitForVisible<ArchiveReasonDialog>(host());
    ASSERT_NE(dialog, nullptr);
    click(dialog, QStringLiteral("archive-cancel"));
    runSync(std::move(task));
    EXPECT_TRUE(repository.calls.isEmpty());
    EXPECT_TRUE(host()->findChildren<ResultDialog*>().isEmpty());

    repository.failWrite(QStringLiteral("/requests/%1/archive").arg(kRequest),
                         QStringLiteral("Processo bloqueado."), 409);
    task = actions->run(QStringLiteral("archive"), requestIn(QStringLiteral("analysis")));
    dialog = waitForVisible<ArchiveReasonDialog>(host());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitUntil([&] {
        return QApplication::focusWidget() ==
               dialog->findChild<QPlainTextEdit*>(QStringLiteral("archive-reason"));
    }));
    ASSERT_TRUE(typeText(dialog->findChild<QPlainTextEdit*>(QStringLiteral("archive-reason")),
                         QStringLiteral("Duplicado")));
    click(dialog, QStringLiteral("archive-confirm"));
    EXPECT_EQ(outcome(host()), (Outcome{QStringLiteral("Não foi possível arquivar"),
                                        QStringLiteral("Processo bloqueado.")}));
    // The question stays with its reason, to try again or cancel.
    QPointer<ArchiveReasonDialog> kept = waitForVisible<ArchiveReasonDialog>(host());
    ASSERT_EQ(kept.data(), dialog);
    ASSERT_TRUE(waitUntil([&] {
        return dialog->findChild<QPushButton*>(QStringLiteral("archive-confirm"))->isEnabled();
    }));
    EXPECT_EQ(dialog->findChild<QPlainTextEdit*>(QStringLiteral("archive-reason"))->toPlainText(),
              QStringLiteral("Duplicado"));
    EXPECT_EQ(reloads(), 0);
    EXPECT_EQ(cleared, 0);
    // From here the archive write succeeds, so the retry on the same dialog completes.
    repository.replyWrite(QStringLiteral("/requests/%1/archive").arg(kRequest), Json::object());
    click(dialog, QStringLiteral("archive-confirm"));
    EXPECT_EQ(outcome(host()).title, QStringLiteral("Processo arquivado"));
    runSync(std::move(task));
    // After success the kept dialog may be deleted or merely hidden; QPointer turns null in the
    // first case.
    EXPECT_TRUE(kept.isNull() || !kept->isVisible());
    EXPECT_EQ(writes().size(), 2);
    EXPECT_EQ(reloads(), 1);
}

// Destroying the screen while the form is open ends the task with no write and no further dialog
// to answer.
TEST_F(StageActionsTest, AnActionStopsSilentlyWhenTheScreenGoesDuringItsForm) {
    auto task = actions->run(QStringLiteral("back"), requestIn(QStringLiteral("analysis")));
    RecordForm* form = recordForm(host(), QStringLiteral("Voltar para Documentação"));
    ASSERT_NE(form, nullptr);
    type(form, QStringLiteral("reason"), QStringLiteral("Rever"));
    screen.reset();
    runSync(std::move(task));
    EXPECT_TRUE(writes().isEmpty());
}

// The manager's entries for an active loan with one payment come in a fixed order, with separators
// listed as "---". Triggering the entry whose object name is stage-action-contract hands
// "contract" to the callback, without the menu ever being shown.
TEST_F(StageActionsTest, TheMenuOffersTheRolesEntriesAndRunsTheChosenOne) {
    QMenu menu;
    QStringList chosen;
    fillStageActionsMenu(&menu, actions->actions(loanIn(QStringLiteral("active"), 1)),
                         [&](const QString& value) { chosen.append(value); });
    QStringList shown;
    for (QAction* action : menu.actions()) {
        shown.append(action->isSeparator() ? QStringLiteral("---") : action->text());
    }
    EXPECT_EQ(shown,
              (QStringList{"Registar reembolso", "Cancelar crédito", "---", "Recibo de desembolso",
                           "Recibo de reembolso", "Contrato de crédito", "Contrato de garantia",
                           "Confissão de dívida", "Estado do crédito", "Arquivar processo"}));
    menu.findChild<QAction*>(QStringLiteral("stage-action-contract"))->trigger();
    EXPECT_EQ(chosen, QStringList{QStringLiteral("contract")});
}
