/*
 * Drives the password recovery page through its named controls and checks its keyboard focus, its
 * validation and how it reports the result of a password update. Each test gets a new page whose
 * update callback forwards to one shared ScriptedOperation. That object records every password the
 * page sends and, through its held and failure fields, can keep the reply pending or answer with a
 * failure. Inputs are filled with ui::type, a submit comes from the save button or from Return,
 * and ui::takeFeedback reads the result dialog and closes it.
 */
#include "features/auth/presentation/password_recovery_page.h"

#include "core/domain/failures.h"
#include "features/auth/presentation/ui_driver.h"
#include "features/auth/presentation/widgets/busy_button.h"
#include "support/scripted_operation.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <QAction>

#include <memory>

namespace {

class PasswordRecoveryPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The callback captures its own copy of the shared pointer, so the page and the fixture
        // use the same ScriptedOperation, and tests steer the reply by setting updates' fields.
        page = std::make_unique<PasswordRecoveryPage>(
            [u = updates](QString password) { return answer(u, std::move(password)); });
        // ASSERT here ends the test before its body when the page cannot be shown and exposed; the
        // focus and click checks need a visible window.
        ASSERT_TRUE(showExposed(page.get(), QSize(900, 760)));
    }
    // ui::type clears each field before setting it, so calling this again on the same page
    // replaces both values; the validation loop relies on that to reuse one page for all its
    // cases.
    void enter(const QString& password, const QString& confirmation) {
        ui::type(page.get(), QStringLiteral("recovery-password"), password);
        ui::type(page.get(), QStringLiteral("recovery-confirmation"), confirmation);
    }
    // Error labels are named after their field with "-error" appended; a missing or hidden label
    // reads as an empty string, so an empty expectation means no error is shown.
    QString error(const char* key) const {
        return ui::labelText(page.get(), QString::fromLatin1(key) + QStringLiteral("-error"));
    }

    // The passwords the page sent, and how the session answers.
    std::shared_ptr<ScriptedOperation> updates = std::make_shared<ScriptedOperation>();
    std::unique_ptr<PasswordRecoveryPage> page;
};

TEST_F(PasswordRecoveryPageTest, TheNewPasswordHasTheKeyboardWhenThePageOpens) {
    auto* password = ui::find<QLineEdit>(page.get(), QStringLiteral("recovery-password"));
    // Focus can arrive only after the show events are processed, so this polls instead of checking
    // once.
    EXPECT_TRUE(waitUntil([&] { return page->focusWidget() == password; }));
}

TEST_F(PasswordRecoveryPageTest, TheNewPasswordNeedsEightCharactersBesidesBlanksAndAnExactMatch) {
    struct Case {
        QString password;
        QString confirmation;
        QString passwordError;
        QString confirmationError;
    };
    const QString tooShort = QStringLiteral("Utilize pelo menos 8 caracteres.");
    const QString differs = QStringLiteral("As palavras-passe não coincidem.");
    // The first case has eight blanks and one letter, nine characters but only one that is not
    // blank, so blanks do not count toward the minimum. The second has seven letters among blanks.
    // The third adds one trailing blank to the confirmation, which is enough to make them differ,
    // so the match is not trimmed.
    const QList<Case> cases{
        {QStringLiteral("        a"), QStringLiteral("        a"), tooShort, {}},
        {QStringLiteral("  abcdefg "), QStringLiteral("  abcdefg "), tooShort, {}},
        {QStringLiteral("abcdefghi"), QStringLiteral("abcdefghi "), {}, differs},
    };
    // Nothing is reset between cases; each submit is followed by a short event pump so the labels
    // read belong to that case's own submit.
    for (const Case& c : cases) {
        enter(c.password, c.confirmation);
        ui::click(page.get(), QStringLiteral("recovery-save"));
        pumpEvents(5);
        EXPECT_EQ(error("recovery-password"), c.passwordError) << c.password.toStdString();
        EXPECT_EQ(error("recovery-confirmation"), c.confirmationError) << c.password.toStdString();
    }
    // Each invalid submit stops before the update callback.
    EXPECT_TRUE(updates->calls.isEmpty());

    // Nine letters pass; the password goes exactly as typed.
    enter(QStringLiteral(" abcdefghi"), QStringLiteral(" abcdefghi"));
    // Return in the confirmation field submits the form just as the save button does.
    QTest::keyClick(ui::find<QLineEdit>(page.get(), QStringLiteral("recovery-confirmation")),
                    Qt::Key_Return);
    const auto shown = ui::takeFeedback();
    // ASSERT because the checks below dereference the optional.
    ASSERT_TRUE(shown);
    EXPECT_EQ(updates->calls, QStringList{QStringLiteral(" abcdefghi")});
    EXPECT_EQ(shown->kind, FeedbackKind::success);
    EXPECT_EQ(shown->title, QStringLiteral("Palavra-passe atualizada"));
    EXPECT_EQ(shown->message, QStringLiteral("A sua palavra-passe foi alterada. Entre novamente."));
}

TEST_F(PasswordRecoveryPageTest, WhileBusyOnlyTheToggleWorksAndAFailureKeepsTheInputs) {
    // held keeps the update pending so the busy state can be observed; failure is a 401 ApiFailure
    // that the page receives once the call is released.
    updates->held = true;
    updates->failure = ApiFailure(
        QStringLiteral("A sessão do convite não foi concluída. Abra um convite novo e tente "
                       "novamente."),
        401);
    enter(QStringLiteral("Nova Palavra 22"), QStringLiteral("Nova Palavra 22"));
    ui::click(page.get(), QStringLiteral("recovery-save"));
    // The click starts the update asynchronously, so this waits for the callback to record the
    // password before checking the busy state.
    ASSERT_TRUE(waitUntil([&] { return !updates->calls.isEmpty(); }));
    ASSERT_TRUE(page->busy());
    auto* save = ui::find<BusyButton>(page.get(), QStringLiteral("recovery-save"));
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(save->caption(), QStringLiteral("A atualizar…"));

    auto* password = ui::find<QLineEdit>(page.get(), QStringLiteral("recovery-password"));
    auto* confirmation = ui::find<QLineEdit>(page.get(), QStringLiteral("recovery-confirmation"));
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(confirmation->echoMode(), QLineEdit::Password);
    // The visibility toggle is a QAction, not a button, so it is triggered directly; it still
    // works while the save button is disabled, and it switches both fields together.
    page->findChild<QAction*>(QStringLiteral("recovery-password-toggle"))->trigger();
    EXPECT_TRUE(page->passwordVisible());
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(confirmation->echoMode(), QLineEdit::Normal);

    // Releasing the held call lets the scripted failure reach the page, and takeFeedback then
    // waits for the error dialog.
    updates->held = false;
    const auto shown = ui::takeFeedback();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->kind, FeedbackKind::error);
    EXPECT_EQ(shown->title, QStringLiteral("Não foi possível atualizar"));
    // The dialog shows the failure's own message under a fixed title.
    EXPECT_EQ(shown->message, updates->failure->message());
    EXPECT_FALSE(page->busy());
    EXPECT_EQ(save->caption(), QStringLiteral("Guardar nova palavra-passe"));
    // A failed update leaves both fields as typed, so the user can submit again without retyping.
    EXPECT_EQ(password->text(), QStringLiteral("Nova Palavra 22"));
    EXPECT_EQ(confirmation->text(), QStringLiteral("Nova Palavra 22"));
}

} // namespace
