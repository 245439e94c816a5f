/*
 * Gtest and QTest checks for the kit's dialogs: confirm and multi-action alerts, feedback result
 * dialogs, the wait-then-report flow of runWithFeedback, panel compositing and sizing, premium
 * detail dialogs and typed-phrase confirmation. Most tests call a show function that returns a
 * coroutine task, wait for the dialog to become visible under a host widget, inspect its children
 * by object name, press a button or key, then drive the task to its end with runSync and check the
 * answer. The DialogTest fixture supplies a shown 900×700 host. Tests that must delete the parent
 * window, or that need a different window size, build their own window instead.
 */
#include "core/domain/failures.h"
#include "kit/apple_alert.h"
#include "kit/dialog_panel.h"
#include "kit/feedback_icon.h"
#include "kit/operation_feedback.h"
#include "kit/phrase_confirm_dialog.h"
#include "kit/premium_dialog.h"
#include "kit/progress_dialog.h"
#include "kit/result_dialog.h"
#include "support/run_sync.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>
#include <functional>
#include <memory>

using namespace std::chrono_literals;

namespace {

// A window that hosts the dialogs, as the program's main window does.
class DialogTest : public ::testing::Test {
protected:
    // The host is shown before every test because waitForDialog looks for dialogs that have become
    // visible under it.
    void SetUp() override {
        host.resize(900, 700);
        host.show();
    }

    // Delegates to waitForVisible, limited to the host, with a 15 s default; every caller asserts
    // the result is non-null before using it.
    template <typename D> D* waitForDialog(int ms = 15000) { return waitForVisible<D>(&host, ms); }

    // Matches any QAbstractButton, so it serves both QPushButton and QToolButton closers. A failed
    // ASSERT here returns only from this helper, so the calling test goes on and later checks fail
    // instead.
    static void click(QWidget* dialog, const QString& name) {
        auto* button = dialog->findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // A missing label yields an empty string, so an absent child fails the comparison instead of
    // crashing the test.
    static QString labelText(QWidget* dialog, const QString& name) {
        auto* label = dialog->findChild<QLabel*>(name);
        return label ? label->text() : QString();
    }

    QWidget host;
};

// The 30 ms sleep keeps the operation pending long enough for the progress dialog to be seen. The
// ApiFailure with status 409 then carries the message that the result dialog is expected to show.
QCoro::Task<> failLater(QString message) {
    co_await QCoro::sleepFor(30ms);
    throw ApiFailure(message, 409);
}

// The counter is shared so the test can read it after runWithFeedback has run the copied lambda;
// the success test expects exactly one run.
QCoro::Task<> succeedLater(std::shared_ptr<int> runs) {
    co_await QCoro::sleepFor(30ms);
    ++*runs;
}

} // namespace

// Three rounds on the same host: confirm answers true, cancel answers false and Escape answers
// false, each with a fresh dialog.
TEST_F(DialogTest, ConfirmAnswersTrueOnlyForTheConfirmButton) {
    // Destructive with no icon given still shows a warning badge, as the check below expects.
    auto confirmed = showAppleConfirm(DialogContext(&host), QStringLiteral("Remover utilizador?"),
                                      QStringLiteral("Esta ação não pode ser desfeita."),
                                      QStringLiteral("Remover utilizador"),
                                      {.destructive = true, .icon = std::nullopt});
    auto* dialog = waitForDialog<AppleAlertDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(labelText(dialog, QStringLiteral("alert-title")),
              QStringLiteral("Remover utilizador?"));
    // Destructive: a warning badge and a red confirm button on the right.
    EXPECT_NE(dialog->findChild<QWidget*>(QStringLiteral("alert-icon")), nullptr);
    // Buttons are named alert-action-N by index; with two actions, index 0 is the generated
    // "Cancelar" and index 1 is the confirm.
    auto* confirm = dialog->findChild<QPushButton*>(QStringLiteral("alert-action-1"));
    auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("alert-action-0"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->property("destructive").toBool());
    EXPECT_TRUE(
        confirm->styleSheet().contains(QStringLiteral("background: rgba(255, 59, 48, 1.000)")));
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancelar"));
    // Cancel sits to the left: its x in dialog coordinates is smaller than the confirm's.
    EXPECT_LT(cancel->mapTo(dialog, QPoint()).x(), confirm->mapTo(dialog, QPoint()).x());
    click(dialog, QStringLiteral("alert-action-1"));
    // runSync drives the task for up to 15 s; pressing the confirm button answers true.
    EXPECT_TRUE(runSync(std::move(confirmed), 15s));

    // Default options and an empty message: no message label is created at all, and without the
    // destructive flag there is no badge.
    auto refused = showAppleConfirm(DialogContext(&host), QStringLiteral("Sair?"), QString(),
                                    QStringLiteral("Sair"));
    dialog = waitForDialog<AppleAlertDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("alert-message")), nullptr);
    EXPECT_EQ(dialog->findChild<QWidget*>(QStringLiteral("alert-icon")), nullptr);
    click(dialog, QStringLiteral("alert-action-0"));
    EXPECT_FALSE(runSync(std::move(refused), 15s));

    // Escape is a refusal too.
    auto escaped = showAppleConfirm(DialogContext(&host), QStringLiteral("Sair?"), QString(),
                                    QStringLiteral("Sair"));
    dialog = waitForDialog<AppleAlertDialog>();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(runSync(std::move(escaped), 15s));
}

// The window is heap-allocated outside the fixture so it can be deleted while the dialog, its
// child, is still open. The pending task must then end as a refusal rather than hang.
TEST(DialogHostTest, AWindowClosedUnderAnOpenDialogCountsAsARefusal) {
    auto* window = new QWidget();
    window->resize(600, 400);
    window->show();
    auto asked = showAppleConfirm(DialogContext(window), QStringLiteral("Sair?"), QString(),
                                  QStringLiteral("Sair"));
    ASSERT_NE(window->findChild<AppleAlertDialog*>(), nullptr);
    delete window;
    EXPECT_FALSE(runSync(std::move(asked), 15s));
}

// Three actions with values stay, discard and save; the second and third carry extra flags in
// their initializers.
TEST_F(DialogTest, AlertStacksThreeActionsLastOnTopAndAnswersTheirValues) {
    AppleAlert<QString> alert{
        QStringLiteral("Alterações não guardadas"),
        QString(),
        std::nullopt,
        std::nullopt,
        {{QStringLiteral("Continuar a editar"), QStringLiteral("stay")},
         {QStringLiteral("Descartar"), QStringLiteral("discard"), false, true},
         {QStringLiteral("Guardar e sair"), QStringLiteral("save"), true}}};
    auto answer = showAppleAlert(DialogContext(&host), alert);
    auto* dialog = waitForDialog<AppleAlertDialog>();
    ASSERT_NE(dialog, nullptr);
    // Maps each button's origin into dialog coordinates so vertical order can be compared.
    const auto y = [dialog](int i) {
        return dialog->findChild<QPushButton*>(QStringLiteral("alert-action-%1").arg(i))
            ->mapTo(dialog, QPoint())
            .y();
    };
    // With three actions the buttons stack vertically with the last action on top: 2 above 1 above
    // 0.
    EXPECT_LT(y(2), y(1));
    EXPECT_LT(y(1), y(0));
    click(dialog, QStringLiteral("alert-action-1"));
    // The answer is the clicked action's value, here "discard" for action 1.
    EXPECT_EQ(runSync(std::move(answer), 15s), std::optional<QString>(QStringLiteral("discard")));
}

TEST_F(DialogTest, FeedbackShowsTitleAndOutcomeColourPerKind) {
    // Without a title of its own, a dialog takes its kind's: a failure never reads
    // "Informação" beside the red cross.
    const struct {
        QString message;
        FeedbackOptions options;
        FeedbackKind kind;
        QRgb colour;
        QString title;
    } cases[] = {
        {QStringLiteral("Não foi possível guardar."),
         {},
         FeedbackKind::error,
         0xFFFF3B30,
         QStringLiteral("Operação não confirmada")},
        {QStringLiteral("A operação foi confirmada e a lista foi actualizada."),
         {},
         FeedbackKind::info,
         0xFFFF9500,
         QStringLiteral("Informação")},
        {QStringLiteral("Registo com erro corrigido."),
         {.kind = std::nullopt, .success = true, .title = QStringLiteral("Concluído")},
         FeedbackKind::success,
         0xFF34C759,
         QStringLiteral("Concluído")},
        {QStringLiteral("Guardado."),
         {.kind = std::nullopt, .success = true, .title = std::nullopt},
         FeedbackKind::success,
         0xFF34C759,
         QStringLiteral("Operação confirmada")},
        {QStringLiteral("Guardado."),
         {.kind = FeedbackKind::error, .success = true, .title = std::nullopt},
         FeedbackKind::error,
         0xFFFF3B30,
         QStringLiteral("Operação não confirmada")},
    };
    // One dialog per case. After each close, pending events are processed before the next case
    // opens its own dialog.
    for (const auto& c : cases) {
        auto shown = showFeedbackDialog(DialogContext(&host), c.message, c.options);
        auto* dialog = waitForDialog<ResultDialog>();
        ASSERT_NE(dialog, nullptr) << c.message.toStdString();
        // Case 1 reads as a failure from its text alone. Case 2 is neutral, so it is info. Cases 3
        // and 4 are success with and without a title override. In case 5 an explicit error kind
        // wins over success true.
        EXPECT_EQ(dialog->kind(), c.kind) << c.message.toStdString();
        EXPECT_EQ(labelText(dialog, QStringLiteral("feedback-dialog-title")), c.title);
        EXPECT_EQ(labelText(dialog, QStringLiteral("feedback-dialog-message")), c.message);
        EXPECT_NE(dialog->findChild<QWidget*>(QStringLiteral("feedback-dialog-panel")), nullptr);
        auto* badge = dialog->findChild<FeedbackIcon*>();
        ASSERT_NE(badge, nullptr);
        // Compared as rgba, so alpha must also be fully opaque.
        EXPECT_EQ(badge->color().rgba(), c.colour);
        // Escape does not close it; only "Fechar" does.
        QTest::keyClick(dialog, Qt::Key_Escape);
        // Waits 20 ms so that a close caused by Escape would already have taken effect before
        // visibility is checked.
        pumpEvents(20);
        EXPECT_TRUE(dialog->isVisible());
        click(dialog, QStringLiteral("feedback-dialog-close"));
        runSync(std::move(shown), 15s);
        pumpEvents(0);
    }
}

// With the other two arguments empty, failure-like prefixes and words (case varies, as in
// "STATEERROR") give error, and neutral text gives info. An explicit success of false turns
// neutral text into an error.
TEST(FeedbackKindTest, FailureWordsAndPrefixes) {
    EXPECT_EQ(feedbackKindFor(QStringLiteral("Exception: boom"), {}, {}), FeedbackKind::error);
    EXPECT_EQ(feedbackKindFor(QStringLiteral("STATEERROR: bad"), {}, {}), FeedbackKind::error);
    EXPECT_EQ(feedbackKindFor(QStringLiteral("NIF inválido."), {}, {}), FeedbackKind::error);
    EXPECT_EQ(feedbackKindFor(QStringLiteral("Falha de rede"), {}, {}), FeedbackKind::error);
    EXPECT_EQ(feedbackKindFor(QStringLiteral("Guardado."), {}, false), FeedbackKind::error);
    EXPECT_EQ(feedbackKindFor(QStringLiteral("Guardado."), {}, {}), FeedbackKind::info);
}

// The context's widget is deleted before use, so mounted() is false, the call completes, and no
// ResultDialog is created under the host.
TEST_F(DialogTest, FeedbackForAGoneContextShowsNothing) {
    auto* screen = new QWidget(&host);
    DialogContext context(screen);
    delete screen;
    EXPECT_FALSE(context.mounted());
    runSync(showFeedbackDialog(context, QStringLiteral("Guardado.")), 15s);
    EXPECT_TRUE(host.findChildren<ResultDialog*>().isEmpty());
}

// The operation is passed as a factory lambda, so runWithFeedback starts it itself. The success
// message and title given here must not appear when it fails.
TEST_F(DialogTest, RunWithFeedbackWaitsThenReportsTheFailure) {
    auto ran = runWithFeedback(
        DialogContext(&host), [] { return failLater(QStringLiteral("Crédito já encerrado.")); },
        QStringLiteral("Encerramento revertido"), QStringLiteral("Concluído"));
    auto* waiting = waitForDialog<ProgressDialog>();
    ASSERT_NE(waiting, nullptr);
    // The waiting text is fixed and does not come from the arguments.
    EXPECT_EQ(labelText(waiting, QStringLiteral("progress-dialog-text")),
              QStringLiteral("A aguardar confirmação segura do servidor…"));

    auto* result = waitForDialog<ResultDialog>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->kind(), FeedbackKind::error);
    // On failure the title is the error kind's default and the message is the thrown text, not the
    // supplied success strings.
    EXPECT_EQ(labelText(result, QStringLiteral("feedback-dialog-title")),
              QStringLiteral("Operação não confirmada"));
    EXPECT_EQ(labelText(result, QStringLiteral("feedback-dialog-message")),
              QStringLiteral("Crédito já encerrado."));
    // The waiting dialog is gone once the outcome shows.
    for (ProgressDialog* progress : host.findChildren<ProgressDialog*>()) {
        EXPECT_FALSE(progress->isVisible());
    }
    click(result, QStringLiteral("feedback-dialog-close"));
    // The task answers false only after the result dialog is closed.
    EXPECT_FALSE(runSync(std::move(ran), 15s));
}

TEST_F(DialogTest, RunWithFeedbackReportsSuccess) {
    auto runs = std::make_shared<int>(0);
    auto ran = runWithFeedback(
        DialogContext(&host), [runs] { return succeedLater(runs); },
        QStringLiteral("Reembolso registado"), QStringLiteral("Concluído"));
    // No progress check here: the 30 ms operation may finish before a waiting dialog could be
    // observed.
    auto* result = waitForDialog<ResultDialog>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->kind(), FeedbackKind::success);
    EXPECT_EQ(labelText(result, QStringLiteral("feedback-dialog-title")),
              QStringLiteral("Concluído"));
    EXPECT_EQ(labelText(result, QStringLiteral("feedback-dialog-message")),
              QStringLiteral("Reembolso registado"));
    click(result, QStringLiteral("feedback-dialog-close"));
    // Success answers true, and the operation ran exactly once.
    EXPECT_TRUE(runSync(std::move(ran), 15s));
    EXPECT_EQ(*runs, 1);
}

// The context is a child screen of the host, deleted while the progress dialog waits. The task
// must end false, and no QDialog left under the host may stay visible.
TEST_F(DialogTest, RunWithFeedbackClosesTheWaitWhenTheScreenGoes) {
    auto* screen = new QWidget(&host);
    auto ran = runWithFeedback(
        DialogContext(screen), [] { return failLater(QStringLiteral("x")); }, QString(), QString());
    ASSERT_NE(waitForDialog<ProgressDialog>(), nullptr);
    delete screen;
    EXPECT_FALSE(runSync(std::move(ran), 15s));
    pumpEvents(0);
    for (QDialog* dialog : host.findChildren<QDialog*>()) {
        EXPECT_FALSE(dialog->isVisible());
    }
}

// Sizing comes from the parent window's size alone; the window is never shown. A 400×600 window
// gives compact and short layouts: panel width 280, insets 20/14, top margin 18 and panel height
// 572. A 1200×800 window gives width 300, insets 24/28 and top margin 22.
TEST(ResultDialogLayoutTest, CompactAndShortWindows) {
    QWidget window;
    window.resize(400, 600);
    ResultDialog dialog(DialogContext(&window), FeedbackKind::info, QStringLiteral("Informação"),
                        QStringLiteral("…"));
    EXPECT_TRUE(dialog.compact());
    EXPECT_TRUE(dialog.isShort());
    EXPECT_EQ(dialog.maxPanelWidth(), 280);
    EXPECT_EQ(dialog.insets(), QMargins(20, 14, 20, 14));
    EXPECT_EQ(dialog.topMargin(), 18);
    EXPECT_EQ(dialog.maxPanelHeight(), 572);

    window.resize(1200, 800);
    ResultDialog wide(DialogContext(&window), FeedbackKind::info, QStringLiteral("Informação"),
                      QStringLiteral("…"));
    EXPECT_EQ(wide.maxPanelWidth(), 300);
    EXPECT_EQ(wide.insets(), QMargins(24, 28, 24, 28));
    EXPECT_EQ(wide.topMargin(), 22);
}

// Without a compositor a translucent window shows black where it is see-through: the dialog
// is then an opaque plain card with a border, without the shadow's margin.
TEST(DialogPanelTest, WithoutCompositingTheCardIsPlainAndOpaque) {
    QWidget window;
    window.resize(900, 700);
    // The KitDialog is owned by the unique_ptr; the panel is its child and goes with it.
    struct Dialog {
        std::unique_ptr<KitDialog> window;
        DialogPanel* panel = nullptr;
    };
    // The composite override applies only while the dialog and panel are built, then is reset to
    // nullopt. The choice is fixed at construction, and later tests see the default.
    const auto dialogOf = [&window](bool composite) {
        setWindowsCompositeOverride(composite);
        Dialog made{std::make_unique<KitDialog>(DialogContext(&window))};
        // Corner radius 18, white fill and a light grey border colour that the plain-card checks
        // read back from pixels.
        made.panel =
            new DialogPanel(18, Qt::white, QColor::fromRgba(0xFFE5E5EA), made.window.get());
        made.panel->content()->addWidget(new QLabel(QStringLiteral("Conteúdo")));
        made.panel->resize(made.panel->sizeHint());
        setWindowsCompositeOverride(std::nullopt);
        return made;
    };

    const Dialog shadowed = dialogOf(true);
    EXPECT_TRUE(shadowed.window->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_FALSE(shadowed.panel->plain());
    // With the shadow, the margins are 28 at the sides, 16 on top and 44 below.
    EXPECT_EQ(shadowed.panel->layout()->contentsMargins(), QMargins(28, 16, 28, 44));
    // The corner lies in the shadow's margin: see-through.
    EXPECT_LT(shadowed.panel->grab().toImage().pixelColor(1, 1).alpha(), 255);

    const Dialog plain = dialogOf(false);
    EXPECT_FALSE(plain.window->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(plain.panel->plain());
    // The plain card has no margins, so its border starts at pixel 0.
    EXPECT_EQ(plain.panel->layout()->contentsMargins(), QMargins());
    const QImage card = plain.panel->grab().toImage();
    // An opaque card to its very edge, framed by its border colour.
    EXPECT_EQ(card.pixelColor(0, 0).rgba(), 0xFFE5E5EA);
    // The bottom-middle pixel is border colour, while a pixel three in from the right edge is
    // already white fill, so the border is thinner than 3 px.
    EXPECT_EQ(card.pixelColor(card.width() / 2, card.height() - 1).rgba(), 0xFFE5E5EA);
    EXPECT_EQ(card.pixelColor(card.width() - 3, card.height() / 2).rgba(),
              QColor(Qt::white).rgba());
}

TEST_F(DialogTest, DetailDialogRefusesEscapeAndClosesByItsButton) {
    // The footer button is connected with the dialog as context, so the connection ends with the
    // dialog. Its click closes with the value "done".
    auto* done = new QPushButton(QStringLiteral("Concluir"));
    auto* dialog =
        new PremiumDialog(DialogContext(&host), QStringLiteral("Crédito"),
                          new DetailFields({{QStringLiteral("Cliente"), QStringLiteral("Ana")}}),
                          {done}, QStringLiteral("Detalhes"));
    QObject::connect(done, &QPushButton::clicked, dialog,
                     [dialog] { dialog->closeWith(QStringLiteral("done")); });
    // Passing a non-empty button list gives the dialog a footer.
    EXPECT_TRUE(dialog->hasFooter());
    auto answer = showPremiumDialog(dialog);
    // Escape is ignored: after 20 ms of events the dialog is still visible.
    QTest::keyClick(dialog, Qt::Key_Escape);
    pumpEvents(20);
    EXPECT_TRUE(dialog->isVisible());
    QTest::mouseClick(done, Qt::LeftButton);
    // The answer is a QVariant carrying the value given to closeWith.
    EXPECT_EQ(runSync(std::move(answer), 15s).toString(), QStringLiteral("done"));

    // Without buttons there is no footer widget. Closing with the title-bar tool button answers an
    // invalid QVariant.
    auto* bare = new PremiumDialog(DialogContext(&host), QStringLiteral("Crédito"),
                                   new QLabel(QStringLiteral("x")));
    EXPECT_FALSE(bare->hasFooter());
    EXPECT_EQ(bare->findChild<QWidget*>(QStringLiteral("premium-dialog-footer")), nullptr);
    auto closed = showPremiumDialog(bare);
    auto* close = bare->findChild<QToolButton*>(QStringLiteral("premium-dialog-close"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->toolTip(), QStringLiteral("Fechar janela"));
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(runSync(std::move(closed), 15s).isValid());
}

TEST(DetailFieldsTest, ColumnsByWidthAndEmptyValues) {
    // The column count switches at a width of 500: 499 gives one column and 500 gives two, each
    // tile 242 wide.
    EXPECT_EQ(DetailFields::columnsFor(499), 1);
    EXPECT_EQ(DetailFields::columnsFor(500), 2);
    EXPECT_DOUBLE_EQ(DetailFields::tileWidth(500), 242);
    DetailFields fields({{QStringLiteral("Cliente"), QStringLiteral("Ana")},
                         {QStringLiteral("Estado"), QString()}});
    fields.resize(500, 200);
    fields.show();
    pumpEvents(0);
    const QList<QLabel*> values = fields.findChildren<QLabel*>(QStringLiteral("detail-value"));
    ASSERT_EQ(values.size(), 2);
    // An empty value is shown as an em dash, not an empty label.
    EXPECT_EQ(values[1]->text(), QStringLiteral("—"));
    // Each value label's parent is its tile. At width 500 the two tiles share a row; at 499 the
    // second drops below the first.
    EXPECT_EQ(values[0]->parentWidget()->width(), 242);
    EXPECT_EQ(values[0]->parentWidget()->y(), values[1]->parentWidget()->y());
    fields.resize(499, 200);
    pumpEvents(0);
    EXPECT_LT(values[0]->parentWidget()->y(), values[1]->parentWidget()->y());
}

// Before show the panel is invisible and scaled to 1.08. The loop samples every 10 ms for up to 15
// s until opacity reaches 1.
TEST(ResultDialogAnimationTest, PanelFadesInAndSettlesFromLarger) {
    QWidget window;
    window.resize(900, 700);
    window.show();
    ResultDialog dialog(DialogContext(&window), FeedbackKind::success, QStringLiteral("Concluído"),
                        QStringLiteral("Guardado."));
    EXPECT_DOUBLE_EQ(dialog.panelOpacity(), 0.0);
    EXPECT_DOUBLE_EQ(dialog.panelScale(), 1.08);
    dialog.show();
    bool sawMiddle = false;
    QElapsedTimer clock;
    clock.start();
    while (dialog.panelOpacity() < 1.0 && clock.elapsed() < 15000) {
        pumpEvents(10);
        const double t = dialog.panelOpacity();
        sawMiddle = sawMiddle || (t > 0 && t < 1);
        // Opacity t goes with scale 1.08 - 0.08 t all the way.
        EXPECT_NEAR(dialog.panelScale(), 1.08 - 0.08 * t, 1e-9);
    }
    // At least one intermediate frame must be seen, so the panel animates rather than jumping to
    // its final state.
    EXPECT_TRUE(sawMiddle);
    // The 600 ms floor leaves some slack below the 680 ms duration.
    EXPECT_GE(clock.elapsed(), 600); // a 680 ms entrance
    EXPECT_DOUBLE_EQ(dialog.panelOpacity(), 1.0);
    EXPECT_DOUBLE_EQ(dialog.panelScale(), 1.0);
}

// The typed confirmation's rule: the confirm button, the match mark and the press follow the
// matcher; the mismatch message waits for a first change and an unfinished phrase.
TEST_F(DialogTest, PhraseConfirmActsOnlyWhileThePhraseMatches) {
    // The matcher trims the input and compares case-sensitively. The unique_ptr deletes the dialog
    // when the test ends.
    auto* dialog = new PhraseConfirmDialog(
        DialogContext(&host), [](const QString& typed) { return typed.trimmed() == "APAGAR"; }, 400,
        QMargins(24, 24, 24, 20));
    std::unique_ptr<PhraseConfirmDialog> owner(dialog);
    // The second argument names the caption label, which becomes the field's buddy.
    QLineEdit* field = dialog->addPhraseField(QStringLiteral("Escreva APAGAR"),
                                              QStringLiteral("caption"), QStringLiteral("phrase"));
    // The match mark is a trailing line-edit action, and the dialog toggles its visibility.
    auto* mark = field->addAction(QIcon(), QLineEdit::TrailingPosition);
    dialog->setMatchMark(mark);
    auto* mismatch = new QLabel(QStringLiteral("Não confere"), dialog->content());
    dialog->setMismatchLabel(mismatch);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), dialog->content());
    auto* confirm = new QPushButton(QStringLiteral("Apagar"), dialog->content());
    int accepted = 0;
    // The callback counts accepted presses; finish() is called after every part is set.
    dialog->setButtons(cancel, confirm, [&accepted] { ++accepted; });
    dialog->finish();

    EXPECT_FALSE(confirm->isEnabled());
    EXPECT_FALSE(mark->isVisible());
    EXPECT_TRUE(mismatch->isHidden()); // nothing typed yet
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("caption"))->buddy(), field);

    struct Case {
        const char* typed;
        bool matches;
        bool mismatchShown;
    };
    // " APAGAR " matches through the trim, and "apagar" fails on case. An empty field after edits
    // is neither a match nor shown as a mismatch.
    const Case cases[] = {
        {"APA", false, true},    {"APAGAR", true, false}, {" APAGAR ", true, false},
        {"apagar", false, true}, {"", false, false},      {"APAGARX", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        field->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(dialog->matches(), c.matches);
        EXPECT_EQ(confirm->isEnabled(), c.matches);
        EXPECT_EQ(mark->isVisible(), c.matches);
        EXPECT_EQ(!mismatch->isHidden(), c.mismatchShown);
        // A press that reaches the button anyway (a default button's Return) acts only on a match.
        emit confirm->clicked();
        EXPECT_EQ(accepted, c.matches ? 1 : 0);
        accepted = 0;
    }
    // Edits have happened, so the dialog reports being touched.
    EXPECT_TRUE(dialog->touched());

    // Cancel rejects the opened dialog and hides it.
    dialog->open();
    cancel->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
}
