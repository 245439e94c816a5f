/*
 * Builds the password-change dialog on the shared form-dialog frame: three password fields, each
 * with its own rule, one shared visibility flag, and cancel and confirm buttons. Confirm, or
 * Return in the last field, validates all three fields. Only when all of them pass is the typed
 * pair stored and the dialog accepted. ask creates the dialog, waits on presentDialog, and returns
 * the stored pair, or nothing when the dialog was cancelled or is gone.
 */
#include "features/auth/presentation/widgets/change_password_dialog.h"

#include "theme/app_theme.h"
#include "kit/kit_text.h"
#include "features/auth/presentation/widgets/auth_text_field.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QWidget* dialogTitle() {
    QLabel* title = kitLabel(QStringLiteral("Alterar palavra-passe"), 20, 600, activeTokens().ink,
                             Qt::AlignLeft | Qt::AlignVCenter, -0.3);
    title->setObjectName(QStringLiteral("change-password-title"));
    return title;
}

} // namespace

ChangePasswordDialog::ChangePasswordDialog(const DialogContext& context)
    : AuthFormDialog(context, dialogTitle(), 420, QStringLiteral("Cancelar"),
                     QStringLiteral("Alterar"), QStringLiteral("change-password")) {
    m_current = new AuthTextField(QStringLiteral("change-password-current"),
                                  QStringLiteral("Palavra-passe actual"));
    m_current->setRule([](const QString& text) -> std::optional<QString> {
        if (text.isEmpty()) {
            return QStringLiteral("Indique a palavra-passe actual.");
        }
        return std::nullopt;
    });
    m_new = new AuthTextField(QStringLiteral("change-password-new"),
                              QStringLiteral("Nova palavra-passe"));
    // The rule reads the current field's text at validation time. Length is checked first and on
    // trimmed text, so "      a " is refused as too short.
    m_new->setRule([this](const QString& text) -> std::optional<QString> {
        if (text.trimmed().size() < 8) {
            return QStringLiteral("Use pelo menos 8 caracteres.");
        }
        if (text == m_current->text()) {
            return QStringLiteral("A nova palavra-passe deve ser diferente da actual.");
        }
        return std::nullopt;
    });
    m_confirmation = new AuthTextField(QStringLiteral("change-password-confirmation"),
                                       QStringLiteral("Confirmar nova palavra-passe"));
    // The confirmation must match the new field's text exactly, with no trimming.
    m_confirmation->setRule([this](const QString& text) -> std::optional<QString> {
        if (text != m_new->text()) {
            return QStringLiteral("As palavras-passe não coincidem.");
        }
        return std::nullopt;
    });
    // Every field gets the same lock icon and its own toggle. Any toggle flips the one shared
    // flag, so all three fields show or hide together.
    for (AuthTextField* field : {m_current, m_new, m_confirmation}) {
        field->setLeadingIcon(fluentIcon(QStringLiteral("LockClosed24Regular")));
        connect(field->addVisibilityToggle(), &QAction::triggered, this,
                [this] { setPasswordVisible(!m_passwordVisible); });
        fields()->addWidget(field);
    }
    // Starts concealed and sets each toggle's glyph and tool tips to match.
    setPasswordVisible(false);
    connect(m_confirmation->input(), &QLineEdit::returnPressed, this, [this] { confirm(); });
    connect(cancelButton(), &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(confirmButton(), &QPushButton::clicked, this, [this] { confirm(); });
    finish();
}

void ChangePasswordDialog::setPasswordVisible(bool visible) {
    m_passwordVisible = visible;
    for (AuthTextField* field : {m_current, m_new, m_confirmation}) {
        field->setConcealed(!visible);
        field->showVisibility(visible, QStringLiteral("Mostrar"), QStringLiteral("Ocultar"));
    }
}

void ChangePasswordDialog::confirm() {
    // validateFields runs every rule, so all refusals show at once rather than only the first one.
    if (!validateFields({m_current, m_new, m_confirmation})) {
        return;
    }
    m_answer = PasswordChange{m_current->text(), m_new->text()};
    done(QDialog::Accepted);
}

QCoro::Task<std::optional<PasswordChange>> ChangePasswordDialog::ask(DialogContext context) {
    if (!context.mounted()) {
        co_return std::nullopt;
    }
    QPointer<ChangePasswordDialog> dialog = new ChangePasswordDialog(context);
    const int code = co_await presentDialog(dialog);
    // presentDialog lets the dialog go only on the next turn of the event loop.
    if (!dialog || code != QDialog::Accepted) {
        co_return std::nullopt;
    }
    co_return dialog->answer();
}
