/*
 * Builds the first-user dialog and runs the registration it collects. The dialog stacks a
 * brand-tinted note above five text fields, each with its own rule, and closes Accepted only when
 * confirm finds all five valid. LoginPage::createFirstUser wraps registerFirstUser, which shows
 * the dialog, copies its input and passes it to the session's register_ operation through
 * runSignInStep. Any exception that escapes that chain is turned into an error feedback titled by
 * registrationFailure.
 */
#include "features/auth/presentation/login_first_user.h"

#include "theme/app_theme.h"
#include "theme/brand.h"
#include "theme/design_tokens.h"
#include "data/application/failure_message.h"
#include "kit/kit_text.h"
#include "features/auth/presentation/login_page.h"
#include "features/auth/presentation/sign_in_step.h"
#include "features/auth/presentation/widgets/auth_popup_title.h"
#include "features/auth/presentation/widgets/auth_text_field.h"
#include "theme/theme_follow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The note in a box tinted with the brand colour.
QLabel* offlineNote() {
    const QString text = QStringLiteral(
        "Este acesso pode ser utilizado mesmo quando a ligação estiver indisponível.");
    auto* note = new QLabel(text);
    note->setObjectName(QStringLiteral("first-user-note"));
    note->setWordWrap(true);
    // Uses the brand's font family at size 13 and weight 500.
    note->setFont(brandFont(resolveFontFamily(brandVisuals().value()->fontFamily), 13, 500));
    // The style sheet is built inside the followTheme callback, so the tint is computed from the
    // brand colour and tokens current when it runs: fill at 0.16 opacity on a dark theme or 0.08
    // on a light one, border at 0.22 on both.
    followTheme(note, [note] {
        const QColor primary = brandPalette().value()->primary;
        const ThemeTokens& t = activeTokens();
        note->setStyleSheet(
            QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid %3; "
                           "border-radius: 12px; padding: 10px 12px; }")
                .arg(cssColor(withOpacity(primary, t.dark ? 0.16 : 0.08)), cssColor(t.ink),
                     cssColor(withOpacity(primary, 0.22))));
    });
    return note;
}

// Trims before counting, so "  Al " counts as 2: refused for the name (at least 3) but accepted
// for the institution (at least 2). The message is a UTF-8 literal, read with fromUtf8 so its
// accented letters survive.
std::optional<QString> refuseShorterThan(const QString& text, int length, const char* message) {
    if (text.trimmed().size() < length) {
        return QString::fromUtf8(message);
    }
    return std::nullopt;
}

// One title shared by both failure paths: the failure title runSignInStep gets in
// registerFirstUser, and the error feedback in createFirstUser.
QString registrationFailure() {
    return QStringLiteral("Não foi possível criar o acesso");
}

} // namespace

FirstUserDialog::FirstUserDialog(const DialogContext& context, const QString& email)
    : AuthFormDialog(context, authPopupTitle(), 450, QStringLiteral("Cancelar"),
                     QStringLiteral("Criar utilizador"), QStringLiteral("first-user")) {
    // Added to fields() before any text field, so the note sits above them.
    fields()->addWidget(offlineNote());

    m_name = new AuthTextField(QStringLiteral("first-user-name"), QStringLiteral("Nome completo"));
    m_name->setRule(
        [](const QString& text) { return refuseShorterThan(text, 3, "Indique o nome completo."); });
    capitaliseWords(m_name->input());

    m_institution = new AuthTextField(QStringLiteral("first-user-institution"),
                                      QStringLiteral("Nome da instituição"));
    m_institution->setRule([](const QString& text) {
        return refuseShorterThan(text, 2, "Indique o nome da instituição.");
    });
    capitaliseWords(m_institution->input());

    m_email =
        new AuthTextField(QStringLiteral("first-user-email"), QStringLiteral("Email profissional"));
    // Starts with the sign-in form's text exactly as passed, so it can begin with blanks;
    // registerFirstUser trims it later.
    m_email->setText(email);
    m_email->input()->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    // Only an '@' anywhere is required, so "a@b" passes this rule.
    m_email->setRule([](const QString& text) -> std::optional<QString> {
        if (!text.contains(QLatin1Char('@'))) {
            return QStringLiteral("Indique um email válido.");
        }
        return std::nullopt;
    });

    m_password =
        new AuthTextField(QStringLiteral("first-user-password"), QStringLiteral("Palavra-passe"));
    m_password->setConcealed(true);
    m_password->setHelper(QStringLiteral("Use pelo menos 8 caracteres."));
    m_password->setRule([](const QString& text) -> std::optional<QString> {
        // Counted as typed: the session decides about blanks.
        if (text.size() < 8) {
            return QStringLiteral("A palavra-passe deve ter pelo menos 8 caracteres.");
        }
        return std::nullopt;
    });

    m_confirmation = new AuthTextField(QStringLiteral("first-user-confirmation"),
                                       QStringLiteral("Confirmar palavra-passe"));
    m_confirmation->setConcealed(true);
    // Captures this and reads the password field when the rule runs, so the check always compares
    // against the password as it is at validation time.
    m_confirmation->setRule([this](const QString& text) -> std::optional<QString> {
        if (text != m_password->text()) {
            return QStringLiteral("As palavras-passe devem coincidir.");
        }
        return std::nullopt;
    });
    // Enter in the last field confirms, just as the confirm button does.
    connect(m_confirmation->input(), &QLineEdit::returnPressed, this, [this] { confirm(); });

    // Added in this order below the note; confirm validates the same five fields.
    for (AuthTextField* field : {m_name, m_institution, m_email, m_password, m_confirmation}) {
        fields()->addWidget(field);
    }
    // A rejected dialog makes registerFirstUser return without registering.
    connect(cancelButton(), &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(confirmButton(), &QPushButton::clicked, this, [this] { confirm(); });
    finish();
    // Once the dialog shows, the name field takes the keyboard.
    m_name->focusSoon();
}

// The raw texts, untrimmed. The confirmation is left out because it only has to match the
// password.
FirstUserInput FirstUserDialog::input() const {
    return {m_name->text(), m_institution->text(), m_email->text(), m_password->text()};
}

void FirstUserDialog::confirm() {
    // When validateFields does not pass, done is never called and the dialog stays open for
    // corrections.
    if (validateFields({m_name, m_institution, m_email, m_password, m_confirmation})) {
        done(QDialog::Accepted);
    }
}

QCoro::Task<> LoginPage::createFirstUser() {
    // Lets the code tell after the await whether the page was destroyed meanwhile; setBusy and the
    // feedback both use the page, so both wait for self.
    QPointer<LoginPage> self(this);
    std::optional<QString> failure;
    try {
        // The failure is stored and handled after the try block because a coroutine cannot
        // co_await inside a catch handler.
        co_await registerFirstUser();
    } catch (...) {
        // A failure around the registration itself (preparing or showing the dialog).
        failure = feedbackMessage(std::current_exception());
    }
    if (failure && self) {
        // Re-enables the page's buttons before the error is shown.
        setBusy(false);
        co_await showSignInFeedback(this, {FeedbackKind::error, registrationFailure(), *failure});
    }
}

QCoro::Task<> LoginPage::registerFirstUser() {
    // While a step runs, a second dialog is not opened.
    if (m_busy) {
        co_return;
    }
    QPointer<LoginPage> self(this);
    // Held by QPointer because the dialog may be deleted while presentDialog waits; its input is
    // read only if it still exists.
    QPointer<FirstUserDialog> dialog = new FirstUserDialog(DialogContext(this), m_email->text());
    const int code = co_await presentDialog(dialog);
    // A destroyed page, a deleted dialog or any answer other than Accepted ends without
    // registering.
    if (!self || !dialog || code != QDialog::Accepted) {
        co_return;
    }
    // Copied out of the dialog so the lambda below keeps its own values, without needing the
    // dialog later.
    const FirstUserInput input = dialog->input();
    co_await runSignInStep(
        this, [this](bool busy) { setBusy(busy); },
        [this, input] {
            // Matches register_'s order (managerName, managerEmail, password, organizationName).
            // Name, e-mail and institution are trimmed; the password goes as typed.
            return m_operations.register_(input.fullName.trimmed(), input.email.trimmed(),
                                          input.password, input.institutionName.trimmed());
        },
        registrationFailure(),
        SignInFeedback{FeedbackKind::success, QStringLiteral("Acesso criado"),
                       QStringLiteral("Acesso criado. Já pode entrar.")});
}
