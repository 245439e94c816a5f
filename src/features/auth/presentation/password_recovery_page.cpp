/*
 * Builds the page that sets a new password: a lock tile, a title, a new-password field and its
 * confirmation, and a save button, all inside a scrolling card. The page does no service work
 * itself; submit validates both fields, then hands the password to the injected m_updatePassword
 * through runSignInStep, which toggles busy and shows the success feedback. One visibility toggle,
 * on the first field, conceals or shows both fields. On the first show, the keyboard goes to the
 * new-password field.
 */
#include "features/auth/presentation/password_recovery_page.h"

#include "theme/app_theme.h"
#include "core/async/detached.h"
#include "kit/kit_text.h"
#include "features/auth/presentation/sign_in_step.h"
#include "features/auth/presentation/widgets/auth_card.h"
#include "features/auth/presentation/widgets/auth_text_field.h"
#include "features/auth/presentation/widgets/brand_icon_tile.h"
#include "features/auth/presentation/widgets/busy_button.h"
#include "theme/theme_follow.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

PasswordRecoveryPage::PasswordRecoveryPage(UpdatePassword updatePassword, QWidget* parent)
    : QWidget(parent), m_updatePassword(std::move(updatePassword)) {
    setObjectName(QStringLiteral("password-recovery-page"));

    // Built from the outside in, so that no control changes parent once made.
    auto* frame = new AuthCardFrame(32, 460);
    QScrollArea* scroll = AuthCardFrame::scrolling(frame, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    // Created with the card as parent, so that setContent at the end installs it without a change
    // of parent.
    auto* form = new QWidget(frame->card());
    form->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* lock =
        new BrandIconTile(fluentIcon(QStringLiteral("LockClosed24Regular")), 64, 18, 28, form);
    lock->setObjectName(QStringLiteral("recovery-lock"));
    column->addWidget(lock, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    QLabel* title = kitLabel(QStringLiteral("Definir nova palavra-passe"), 24, 700,
                             activeTokens().ink, Qt::AlignCenter, -0.5, form);
    title->setObjectName(QStringLiteral("recovery-title"));
    column->addWidget(title);
    column->addSpacing(6);
    QLabel* subtitle = kitLabel(QStringLiteral("Escolha uma palavra-passe segura para continuar."),
                                14, 400, activeTokens().muted, Qt::AlignCenter, std::nullopt, form);
    column->addWidget(subtitle);
    column->addSpacing(26);

    m_password = new AuthTextField(QStringLiteral("recovery-password"),
                                   QStringLiteral("Nova palavra-passe"), form);
    m_password->setLeadingIcon(fluentIcon(QStringLiteral("LockClosed24Regular")));
    // Counted after trimming: eight spaces, or "  abc  ", are refused.
    m_password->setRule([](const QString& text) -> std::optional<QString> {
        if (text.trimmed().size() < 8) {
            return QStringLiteral("Utilize pelo menos 8 caracteres.");
        }
        return std::nullopt;
    });
    connect(m_password->addVisibilityToggle(), &QAction::triggered, this,
            [this] { setPasswordVisible(!m_passwordVisible); });
    column->addWidget(m_password);
    column->addSpacing(16);

    m_confirmation = new AuthTextField(QStringLiteral("recovery-confirmation"),
                                       QStringLiteral("Confirmar palavra-passe"), form);
    m_confirmation->setLeadingIcon(fluentIcon(QStringLiteral("LockClosed24Regular")));
    // Compares the untrimmed texts exactly, so a trailing blank in only one field fails.
    m_confirmation->setRule([this](const QString& text) -> std::optional<QString> {
        if (text != m_password->text()) {
            return QStringLiteral("As palavras-passe não coincidem.");
        }
        return std::nullopt;
    });
    column->addWidget(m_confirmation);
    column->addSpacing(24);
    // Enter in the first field moves focus on; Enter in the confirmation submits, as the save
    // button does.
    connect(m_password->input(), &QLineEdit::returnPressed, this,
            [this] { m_confirmation->input()->setFocus(Qt::TabFocusReason); });
    connect(m_confirmation->input(), &QLineEdit::returnPressed, this,
            [this] { detached(submit(), QStringLiteral("new password")); });

    m_save = new BusyButton(
        QStringLiteral("recovery-save"), fluentIcon(QStringLiteral("Checkmark24Regular")),
        QStringLiteral("Guardar nova palavra-passe"), QStringLiteral("A atualizar…"), form);
    connect(m_save, &QPushButton::clicked, this,
            [this] { detached(submit(), QStringLiteral("new password")); });
    column->addWidget(m_save);

    // Recolours the title and subtitle from the tokens current when the callback runs.
    followTheme(form, [title, subtitle] {
        setLabelColor(title, activeTokens().ink);
        setLabelColor(subtitle, activeTokens().muted);
    });

    // Installed after the form has all its children.
    frame->card()->setContent(form);
    // Both fields start concealed.
    setPasswordVisible(false);
}

void PasswordRecoveryPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // m_focused limits the focus move to the first show, so later shows keep wherever the user
    // left focus.
    if (!m_focused) {
        m_focused = true;
        m_password->focusSoon();
    }
}

void PasswordRecoveryPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A plain fill of the theme background; the card draws itself on top of it.
    painter.fillRect(rect(), activeTokens().bg);
}

void PasswordRecoveryPage::setBusy(bool busy) {
    m_busy = busy;
    // Only the save button reflects busy; the fields stay editable, and submit's busy check blocks
    // a second request.
    m_save->setBusy(busy);
}

void PasswordRecoveryPage::setPasswordVisible(bool visible) {
    m_passwordVisible = visible;
    m_password->setConcealed(!visible);
    m_confirmation->setConcealed(!visible);
    // Called without captions, unlike LoginPage's call to showVisibility.
    m_password->showVisibility(visible);
}

QCoro::Task<> PasswordRecoveryPage::submit() {
    // Returning while busy keeps Enter and a click from starting two updates at once.
    if (m_busy || !validateFields({m_password, m_confirmation})) {
        co_return;
    }
    co_await runSignInStep(
        this, [this](bool busy) { setBusy(busy); },
        [this] { return m_updatePassword(m_password->text()); },
        QStringLiteral("Não foi possível atualizar"),
        SignInFeedback{FeedbackKind::success, QStringLiteral("Palavra-passe atualizada"),
                       QStringLiteral("A sua palavra-passe foi alterada. Entre novamente.")});
}
