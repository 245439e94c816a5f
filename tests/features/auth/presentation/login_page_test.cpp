/*
 * Exercises LoginPage and its first-user dialog through a LoginOperations whose functions only
 * record and answer. Each call is logged on a shared ScriptedOperation as a pipe-joined string of
 * its arguments. The script then answers with success or a set failure, or holds the answer back
 * while held is true. Tests type into fields and click buttons by object name, then check field
 * error labels, the feedback taken with ui::takeFeedback, the busy state and the recorded calls.
 * This shows what the page trims, what it refuses before calling and how it recovers.
 */
#include "features/auth/presentation/login_page.h"

#include "core/domain/failures.h"
#include "features/auth/presentation/login_first_user.h"
#include "features/auth/presentation/ui_driver.h"
#include "features/auth/presentation/widgets/busy_button.h"
#include "support/scripted_operation.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>

#include <memory>

namespace {

// What the page asked of the session, and how the session answers.
LoginOperations operationsOf(const std::shared_ptr<ScriptedOperation>& script) {
    // Arguments are joined as given, so a recorded call shows exactly which blanks reached the
    // session.
    LoginOperations operations;
    operations.login = [script](QString email, QString password) {
        return answer(script, QStringLiteral("login|%1|%2").arg(email, password));
    };
    operations.recoverPassword = [script](QString email) {
        return answer(script, QStringLiteral("recover|%1").arg(email));
    };
    // Guest entry returns nothing to wait on and only records the call.
    operations.enterGuest = [script] { script->calls.append(QStringLiteral("guest")); };
    // The recorded order is name, email, password and then organization, which is the order the
    // first-user tests compare against.
    operations.register_ = [script](QString name, QString email, QString password,
                                    QString organization) {
        return answer(
            script,
            QStringLiteral("register|%1|%2|%3|%4").arg(name, email, password, organization));
    };
    return operations;
}

class LoginPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // script is declared before page, so it already exists when the page is built from its
        // operations.
        page = std::make_unique<LoginPage>(operationsOf(script));
        ASSERT_TRUE(showExposed(page.get(), QSize(1100, 760)));
    }

    QString fieldError(const QString& key) const {
        return ui::labelText(page.get(), key + QStringLiteral("-error"));
    }
    void signIn(const QString& email, const QString& password) {
        ui::type(page.get(), QStringLiteral("login-email"), email);
        ui::type(page.get(), QStringLiteral("login-password"), password);
        ui::click(page.get(), QStringLiteral("login-submit"));
    }
    bool enabled(const QString& name) const {
        return ui::find<QPushButton>(page.get(), name)->isEnabled();
    }

    std::shared_ptr<ScriptedOperation> script = std::make_shared<ScriptedOperation>();
    std::unique_ptr<LoginPage> page;
};

TEST_F(LoginPageTest, TheEmailFieldHasTheKeyboardWhenThePageOpens) {
    auto* email = ui::find<QLineEdit>(page.get(), QStringLiteral("login-email"));
    EXPECT_TRUE(waitUntil([&] { return page->focusWidget() == email; }));
}

TEST_F(LoginPageTest, TheBrandPanelStandsBesideTheFormFrom820Wide) {
    // 820 is the first width with the wide layout and 819 the last narrow one.
    page->resize(820, 700);
    pumpEvents(5);
    EXPECT_TRUE(page->wideLayout());
    EXPECT_TRUE(ui::find(page.get(), QStringLiteral("login-brand-panel"))->isVisible());
    EXPECT_FALSE(ui::find(page.get(), QStringLiteral("login-logo-header"))->isVisible());

    page->resize(819, 700);
    pumpEvents(5);
    EXPECT_FALSE(page->wideLayout());
    EXPECT_FALSE(ui::find(page.get(), QStringLiteral("login-brand-panel"))->isVisible());
    EXPECT_TRUE(ui::find(page.get(), QStringLiteral("login-logo-header"))->isVisible());
    // The card is as wide as the window less 40.
    auto* card = ui::find(page.get(), QStringLiteral("auth-card"));
    // The card widget spans 20 pixels beyond the drawn card on each side, so its width less 40 is
    // compared with the window's 819 less 40, give or take 12.
    const QRect shown(card->mapTo(page.get(), QPoint(0, 0)), card->size());
    EXPECT_NEAR(shown.width() - 2 * 20, 819 - 40, 12);
}

TEST_F(LoginPageTest, TheFormRefusesInvalidInputWithoutAskingTheSession) {
    // With no "@", the address is refused, and the empty password is refused too.
    ui::type(page.get(), QStringLiteral("login-email"), QStringLiteral("ana.tolvenar.test"));
    ui::click(page.get(), QStringLiteral("login-submit"));
    pumpEvents(5);
    EXPECT_EQ(fieldError(QStringLiteral("login-email")),
              QStringLiteral("Indique um email válido."));
    EXPECT_EQ(fieldError(QStringLiteral("login-password")),
              QStringLiteral("Indique a sua palavra-passe."));
    EXPECT_TRUE(script->calls.isEmpty());

    // Blanks around the address go; the password goes as typed, even three spaces.
    ui::type(page.get(), QStringLiteral("login-email"), QStringLiteral("  ana@tolvenar  "));
    ui::type(page.get(), QStringLiteral("login-password"), QStringLiteral("   "));
    // Return in the password field submits like the button, and three spaces count as a given
    // password.
    QTest::keyClick(ui::find<QLineEdit>(page.get(), QStringLiteral("login-password")),
                    Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !script->calls.isEmpty(); }));
    EXPECT_EQ(script->calls, QStringList{QStringLiteral("login|ana@tolvenar|   ")});
    EXPECT_TRUE(fieldError(QStringLiteral("login-email")).isEmpty());
    EXPECT_FALSE(ui::anyVisibleDialog());
}

TEST_F(LoginPageTest, WhileBusyEveryActionWaitsAndAFailureIsShown) {
    // Holding the answer keeps the page busy, so its state can be checked mid-call. The failure is
    // delivered on release.
    script->held = true;
    script->failure = ApiFailure(QStringLiteral("Credenciais inválidas."), 400);
    signIn(QStringLiteral("ana@tolvenar.test"), QStringLiteral("errada"));
    ASSERT_TRUE(waitUntil([&] { return !script->calls.isEmpty(); }));
    EXPECT_TRUE(page->busy());
    auto* submit = ui::find<BusyButton>(page.get(), QStringLiteral("login-submit"));
    EXPECT_EQ(submit->caption(), QStringLiteral("A validar…"));
    for (const char* name : {"login-submit", "login-forgot", "login-guest", "login-first-user"}) {
        EXPECT_FALSE(enabled(QString::fromLatin1(name))) << name;
    }

    // Release lets the failure arrive: it is shown under the fixed title with the session's
    // message, every button comes back, and the typed password is kept.
    script->held = false;
    const auto shown = ui::takeFeedback();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->kind, FeedbackKind::error);
    EXPECT_EQ(shown->title, QStringLiteral("Não foi possível entrar"));
    EXPECT_EQ(shown->message, QStringLiteral("Credenciais inválidas."));
    EXPECT_FALSE(page->busy());
    EXPECT_EQ(submit->caption(), QStringLiteral("Entrar"));
    for (const char* name : {"login-submit", "login-forgot", "login-guest", "login-first-user"}) {
        EXPECT_TRUE(enabled(QString::fromLatin1(name))) << name;
    }
    EXPECT_EQ(ui::find<QLineEdit>(page.get(), QStringLiteral("login-password"))->text(),
              QStringLiteral("errada"));
}

// The page is destroyed while its sign-in is pending. The wait for answered and the pumped events
// show that the late failure shows no dialog.
TEST_F(LoginPageTest, APageThatIsGoneWhenTheSignInEndsDoesNothing) {
    script->held = true;
    script->failure = ApiFailure(QStringLiteral("Sem ligação."), 0);
    signIn(QStringLiteral("ana@tolvenar.test"), QStringLiteral("segredo"));
    ASSERT_TRUE(waitUntil([&] { return !script->calls.isEmpty(); }));
    page.reset();
    script->held = false;
    ASSERT_TRUE(waitUntil([&] { return script->answered == 1; }));
    pumpEvents(50);
    EXPECT_FALSE(ui::anyVisibleDialog());
}

TEST_F(LoginPageTest, PasswordResetChecksTheAddressThenReports) {
    // Passes the sign-in form's rule, but has no point after the "@".
    ui::type(page.get(), QStringLiteral("login-email"), QStringLiteral("ana@tolvenar"));
    ui::click(page.get(), QStringLiteral("login-forgot"));
    auto shown = ui::takeFeedback();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->kind, FeedbackKind::info);
    EXPECT_EQ(shown->title, QStringLiteral("Informação"));
    EXPECT_EQ(shown->message, QStringLiteral("Indique primeiro um email válido."));
    EXPECT_TRUE(script->calls.isEmpty());
    // Recovery checks only the address, so the empty password gets no error.
    EXPECT_TRUE(fieldError(QStringLiteral("login-password")).isEmpty())
        << "the form is not checked";

    // The address goes to recovery trimmed.
    ui::type(page.get(), QStringLiteral("login-email"), QStringLiteral(" ana@tolvenar.test "));
    ui::click(page.get(), QStringLiteral("login-forgot"));
    shown = ui::takeFeedback();
    ASSERT_TRUE(shown);
    EXPECT_EQ(script->calls, QStringList{QStringLiteral("recover|ana@tolvenar.test")});
    EXPECT_EQ(shown->kind, FeedbackKind::info);
    EXPECT_EQ(shown->title, QStringLiteral("Verifique o seu email"));
    EXPECT_EQ(shown->message,
              QStringLiteral("Enviámos as instruções de recuperação para o seu email."));

    // A failure set after one success makes the next recovery fail, and the page ends idle again.
    script->failure = ApiFailure(QStringLiteral("Demasiados pedidos."), 429);
    ui::click(page.get(), QStringLiteral("login-forgot"));
    shown = ui::takeFeedback();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->kind, FeedbackKind::error);
    EXPECT_EQ(shown->title, QStringLiteral("Não foi possível recuperar o acesso"));
    EXPECT_EQ(shown->message, QStringLiteral("Demasiados pedidos."));
    EXPECT_FALSE(page->busy());
}

TEST_F(LoginPageTest, GuestEntryAndThePasswordToggle) {
    ui::click(page.get(), QStringLiteral("login-guest"));
    // Guest entry calls through at once, without a busy state or a dialog.
    EXPECT_EQ(script->calls, QStringList{QStringLiteral("guest")});
    EXPECT_FALSE(page->busy());
    EXPECT_FALSE(ui::anyVisibleDialog());

    auto* password = ui::find<QLineEdit>(page.get(), QStringLiteral("login-password"));
    auto* toggle = page->findChild<QAction*>(QStringLiteral("login-password-toggle"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Mostrar palavra-passe"));
    toggle->trigger();
    EXPECT_TRUE(page->passwordVisible());
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Ocultar palavra-passe"));
}

class FirstUserTest : public LoginPageTest {
protected:
    // Opens the dialog from the page's button and waits for it to show. The result is null if it
    // never appears.
    FirstUserDialog* open() {
        ui::click(page.get(), QStringLiteral("login-first-user"));
        return ui::waitForDialog<FirstUserDialog>();
    }
    void fill(FirstUserDialog* dialog, const QString& name, const QString& institution,
              const QString& email, const QString& password, const QString& confirmation) {
        ui::type(dialog, QStringLiteral("first-user-name"), name);
        ui::type(dialog, QStringLiteral("first-user-institution"), institution);
        ui::type(dialog, QStringLiteral("first-user-email"), email);
        ui::type(dialog, QStringLiteral("first-user-password"), password);
        ui::type(dialog, QStringLiteral("first-user-confirmation"), confirmation);
    }
};

TEST_F(FirstUserTest, TheDialogStartsFromTheSignInAddressAndCancelCallsNothing) {
    // The dialog copies the sign-in address as typed, leading blank included, and puts focus on
    // the name.
    ui::type(page.get(), QStringLiteral("login-email"), QStringLiteral(" gestora@tolvenar.test"));
    FirstUserDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    auto* name = ui::find<QLineEdit>(dialog, QStringLiteral("first-user-name"));
    EXPECT_TRUE(waitUntil([&] { return dialog->focusWidget() == name; }));
    EXPECT_EQ(ui::find<QLineEdit>(dialog, QStringLiteral("first-user-email"))->text(),
              QStringLiteral(" gestora@tolvenar.test"));
    EXPECT_EQ(ui::labelText(dialog, QStringLiteral("first-user-password-helper")),
              QStringLiteral("Use pelo menos 8 caracteres."));
    ui::grabTo(dialog, QStringLiteral("first-user-dialog.png"));
    ui::click(dialog, QStringLiteral("first-user-cancel"));
    pumpEvents(20);
    EXPECT_FALSE(ui::anyVisibleDialog());
    EXPECT_TRUE(script->calls.isEmpty());
    EXPECT_FALSE(page->busy());
}

TEST_F(FirstUserTest, TheFieldsAreCheckedWhenConfirmed) {
    FirstUserDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    // " Al " is refused as a name while "AB" passes as an institution. The address has no "@", the
    // password has 7 characters, and the confirmation differs by one.
    fill(dialog, QStringLiteral(" Al "), QStringLiteral("AB"), QStringLiteral("gestora"),
         QStringLiteral("1234567"), QStringLiteral("1234568"));
    ui::click(dialog, QStringLiteral("first-user-confirm"));
    pumpEvents(10);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(ui::labelText(dialog, QStringLiteral("first-user-name-error")),
              QStringLiteral("Indique o nome completo."));
    EXPECT_EQ(ui::labelText(dialog, QStringLiteral("first-user-institution-error")), QString())
        << "two letters make an institution name";
    EXPECT_EQ(ui::labelText(dialog, QStringLiteral("first-user-email-error")),
              QStringLiteral("Indique um email válido."));
    EXPECT_EQ(ui::labelText(dialog, QStringLiteral("first-user-password-error")),
              QStringLiteral("A palavra-passe deve ter pelo menos 8 caracteres."));
    EXPECT_EQ(ui::labelText(dialog, QStringLiteral("first-user-confirmation-error")),
              QStringLiteral("As palavras-passe devem coincidir."));

    // Eight spaces are for the session to judge; the names and address go trimmed.
    fill(dialog, QStringLiteral(" Ana Macuácua "), QStringLiteral(" Crédito Sol "),
         QStringLiteral(" ana@sol.test "), QStringLiteral("        "), QStringLiteral("        "));
    ui::click(dialog, QStringLiteral("first-user-confirm"));
    const auto shown = ui::takeFeedback();
    ASSERT_TRUE(shown);
    // Unlike the change-password dialog, eight spaces pass the length rule here. They reach the
    // session untouched while the other fields are trimmed.
    EXPECT_EQ(script->calls, QStringList{QStringLiteral(
                                 "register|Ana Macuácua|ana@sol.test|        |Crédito Sol")});
    EXPECT_EQ(shown->kind, FeedbackKind::success);
    EXPECT_EQ(shown->title, QStringLiteral("Acesso criado"));
    EXPECT_EQ(shown->message, QStringLiteral("Acesso criado. Já pode entrar."));
}

TEST_F(FirstUserTest, ARefusedRegistrationIsReported) {
    // Every call now fails with a conflict, so the registration is refused.
    script->failure = ApiFailure(QStringLiteral("Este email já possui uma conta de acesso."), 409);
    FirstUserDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    fill(dialog, QStringLiteral("Ana Macuácua"), QStringLiteral("Sol"),
         QStringLiteral("ana@sol.test"), QStringLiteral("Segura123"), QStringLiteral("Segura123"));
    // Return in the confirmation field confirms the dialog.
    QTest::keyClick(ui::find<QLineEdit>(dialog, QStringLiteral("first-user-confirmation")),
                    Qt::Key_Return);
    const auto shown = ui::takeFeedback();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->kind, FeedbackKind::error);
    EXPECT_EQ(shown->title, QStringLiteral("Não foi possível criar o acesso"));
    EXPECT_EQ(shown->message, QStringLiteral("Este email já possui uma conta de acesso."));
    EXPECT_FALSE(page->busy());
    // After the refusal, the page is idle and the first-user button can be used again.
    EXPECT_TRUE(enabled(QStringLiteral("login-first-user")));
}

} // namespace
