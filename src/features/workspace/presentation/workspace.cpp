/*
 * Shows the signed-in user's profile card and, on demand, the institution settings screen, as two
 * pages of one stacked widget. The constructor builds the settings controller and starts its load
 * before any widget exists, builds the profile page, and fills the labels through refresh(), which
 * runs again on each session change. The settings page is built on first opening and left only
 * after the settings view agrees. Sign-out, the password change and the settings exit run as
 * coroutines that check a QPointer after each await, because the workspace may be destroyed while
 * they wait. The destructor deletes the settings page before it disposes of the shared controller.
 */
#include "features/workspace/presentation/workspace.h"

#include "app/config/config.h"
#include "app/theme/app_theme.h"
#include "app/theme/widgets/brand_logo.h"
#include "core/application/failure_message.h"
#include "core/async/detached.h"
#include "core/widgets/kit_text.h"
#include "core/widgets/operation_feedback.h"
#include "features/auth/application/session_service.h"
#include "features/auth/application/session_view_model.h"
#include "features/auth/domain/user_display.h"
#include "features/auth/domain/user_profile.h"
#include "features/auth/presentation/widgets/change_password_dialog.h"
#include "app/theme/theme_follow.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/presentation/institution_settings_view.h"
#include "features/settings/settings_module.h"
#include "features/workspace/presentation/unreadable_pending_notice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Holds the controller until its load ends, even when the workspace closes first.
QCoro::Task<> loadSettings(std::shared_ptr<InstitutionSettingsController> controller) {
    // The constructor does not await this task, so any exception from the load or from applying
    // the settings is caught here and logged under its label rather than thrown to a caller.
    try {
        co_await controller->load();
        // The branding follows the institution's saved settings once they are read; a closed
        // workspace or a failed read leaves it as it is.
        if (!controller->disposed() && !controller->error()) {
            applyInstitutionSettings(controller->saved());
        }
    } catch (...) {
        logDetachedFailure(QStringLiteral("institution settings load"), std::current_exception());
    }
}

} // namespace

Workspace::Workspace(AppSession& session, std::function<void(ThemeMode)> onThemeChanged,
                     QString initialRoute, QWidget* parent)
    : QWidget(parent), m_session(session), m_onThemeChanged(std::move(onThemeChanged)),
      m_route(std::move(initialRoute)) {
    setObjectName(QStringLiteral("workspace"));
    const ThemeTokens& t = activeTokens();

    // A missing profile becomes an empty JSON object. An empty or blank name, for example "  ",
    // trims to empty, so the actor is "Gestor".
    const Json profile = m_session.profile().value_or(Json::object());
    const UserProfile user(profile);
    const QString actor =
        user.name().trimmed().isEmpty() ? QStringLiteral("Gestor") : user.name().trimmed();
    m_settings = institutionSettingsController(actor, user.organizationName(), m_session.api(),
                                               AppConfig::current().scope());
    // Started before the pages are built, so the load runs while the rest of the constructor
    // builds the widgets.
    loadSettings(m_settings);

    // The profile page is the first page. openSettings adds the settings page later, if it is ever
    // asked for.
    m_pages = new QStackedWidget(this);
    m_profilePage = new QWidget(m_pages);
    auto* card = new QFrame(m_profilePage);
    card->setObjectName(QStringLiteral("workspace-account"));
    card->setProperty("card", true);
    card->setMaximumWidth(520);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(32, 32, 32, 28);
    column->setSpacing(0);
    column->addWidget(new BrandLogo(44, card), 0, Qt::AlignLeft);
    column->addSpacing(18);
    // The labels start empty. refresh() at the end of the constructor gives them their text.
    m_name = kitLabel(QString(), 24, 700, t.ink, Qt::AlignLeft | Qt::AlignVCenter, -0.5, card);
    m_name->setObjectName(QStringLiteral("workspace-user-name"));
    column->addWidget(m_name);
    column->addSpacing(6);
    m_role = kitLabel(QString(), 15, 500, t.accentText, Qt::AlignLeft | Qt::AlignVCenter,
                      std::nullopt, card);
    m_role->setObjectName(QStringLiteral("workspace-user-role"));
    column->addWidget(m_role);
    column->addSpacing(4);
    m_organization =
        kitLabel(QString(), 14, 400, t.muted, Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, card);
    m_organization->setObjectName(QStringLiteral("workspace-organization"));
    column->addWidget(m_organization);
    column->addSpacing(28);

    auto* actions = new QHBoxLayout();
    actions->setSpacing(10);
    m_changePassword = new QPushButton(QStringLiteral("Alterar palavra-passe"), card);
    m_changePassword->setObjectName(QStringLiteral("workspace-change-password"));
    m_signOut = new QPushButton(QStringLiteral("Terminar sessão"), card);
    m_signOut->setObjectName(QStringLiteral("workspace-sign-out"));
    m_signOut->setProperty("kind", QStringLiteral("filled"));
    auto* openSettingsButton = new QPushButton(QStringLiteral("Definições institucionais"), card);
    openSettingsButton->setObjectName(QStringLiteral("workspace-open-settings"));
    actions->addStretch(1);
    actions->addWidget(openSettingsButton);
    actions->addWidget(m_changePassword);
    actions->addWidget(m_signOut);
    column->addLayout(actions);
    // Each button starts its coroutine through detached with a label. The workspace is the
    // connection context, so the handlers stop when it is destroyed.
    connect(m_changePassword, &QPushButton::clicked, this,
            [this] { detached(changePassword(), QStringLiteral("password change")); });
    connect(m_signOut, &QPushButton::clicked, this,
            [this] { detached(signOut(), QStringLiteral("sign-out")); });
    connect(openSettingsButton, &QPushButton::clicked, this, &Workspace::openSettings);

    // Until the pending writes page exists, a damaged unconfirmed write is told of here.
    auto* unreadable = new UnreadablePendingNotice(m_session.api(), m_profilePage);
    unreadable->setFixedWidth(520);
    // The notice loads its content on its own; the page is built without waiting for it.
    detached(unreadable->reload(), QStringLiteral("unreadable pending writes"));

    auto* profileLayout = new QVBoxLayout(m_profilePage);
    profileLayout->setContentsMargins(24, 24, 24, 24);
    profileLayout->setSpacing(16);
    profileLayout->addStretch(1);
    // In a row rather than aligned, so that its wrapped lines get their height at its own width.
    auto* noticeRow = new QHBoxLayout();
    noticeRow->addStretch(1);
    noticeRow->addWidget(unreadable);
    noticeRow->addStretch(1);
    profileLayout->addLayout(noticeRow);
    profileLayout->addWidget(card, 0, Qt::AlignHCenter);
    profileLayout->addStretch(1);
    m_pages->addWidget(m_profilePage);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);

    // The name may change under the same key (a later verification); the labels follow it.
    connect(&m_session, &Notifier::changed, this, &Workspace::refresh);
    // kitLabel gives the labels a fixed colour at creation, so a theme change sets them again from
    // the new tokens.
    followTheme(this, [this] {
        const ThemeTokens& tokens = activeTokens();
        setLabelColor(m_name, tokens.ink);
        setLabelColor(m_role, tokens.accentText);
        setLabelColor(m_organization, tokens.muted);
    });
    // Runs last, because refresh() writes to m_name, m_role, m_organization and m_changePassword.
    refresh();
}

Workspace::~Workspace() {
    // The screen reads the controller; it goes before the controller is let go.
    delete m_settingsPage;
    // The view was a child of the page and went with it, so both pointers are cleared.
    m_settingsPage = nullptr;
    m_settingsView = nullptr;
    // A load still under way in loadSettings checks disposed() before it applies the settings, so
    // a load that outlives the workspace leaves the branding unchanged.
    m_settings->dispose();
}

InstitutionSettingsView* Workspace::settingsView() const {
    // Before the first openSettings the page pointer is null while the profile page is current, so
    // the comparison fails and the result is null.
    return m_pages->currentWidget() == m_settingsPage ? m_settingsView : nullptr;
}

void Workspace::openSettings() {
    // The page is built once. Later calls only bring it to the front.
    if (!m_settingsPage) {
        m_settingsPage = new QWidget(m_pages);
        m_settingsPage->setObjectName(QStringLiteral("workspace-settings"));
        auto* column = new QVBoxLayout(m_settingsPage);
        column->setContentsMargins(16, 12, 16, 0);
        column->setSpacing(8);
        auto* back = new QPushButton(QStringLiteral("Voltar"), m_settingsPage);
        back->setObjectName(QStringLiteral("workspace-close-settings"));
        column->addWidget(back, 0, Qt::AlignLeft);
        m_settingsView =
            new InstitutionSettingsView(*m_settings, m_session.manager(), false, m_settingsPage);
        column->addWidget(m_settingsView, 1);
        m_pages->addWidget(m_settingsPage);
        connect(back, &QPushButton::clicked, this,
                [this] { detached(closeSettings(), QStringLiteral("leaving the settings")); });
    }
    m_pages->setCurrentWidget(m_settingsPage);
}

QCoro::Task<> Workspace::closeSettings() {
    // Nothing happens while a request is already out, before the view exists, or while the profile
    // page is shown.
    if (m_leaving || !m_settingsView || m_pages->currentWidget() != m_settingsPage) {
        co_return;
    }
    // Set before the await, so a second click on "Voltar" while the view is still asking returns
    // at the guard above.
    m_leaving = true;
    QPointer<Workspace> self(this);
    try {
        // requestLeave may wait on the user. If the workspace was destroyed meanwhile, no member
        // is touched.
        const bool mayLeave = co_await m_settingsView->requestLeave();
        if (!self) {
            co_return;
        }
        m_leaving = false;
        // A refusal keeps the settings page in front. The flag is still cleared, so a later click
        // asks again.
        if (mayLeave) {
            m_pages->setCurrentWidget(m_profilePage);
        }
    } catch (...) {
        // The flag is reset only on a workspace that still exists. The exception is then rethrown
        // to the detached runner.
        if (self) {
            m_leaving = false;
        }
        throw;
    }
}

void Workspace::refresh() {
    const std::optional<Json>& profile = m_session.profile();
    // Without a profile the labels keep the text they had.
    if (!profile) {
        return;
    }
    const UserProfile user(*profile);
    m_name->setText(displayUserName(user.name()));
    m_role->setText(displayRole(user.role()));
    // A guest sees "Modo visitante" instead of an organisation. An empty organisation name hides
    // the label.
    m_organization->setText(user.isGuest() ? QStringLiteral("Modo visitante")
                                           : user.organizationName());
    m_organization->setVisible(!m_organization->text().isEmpty());
    // A guest has no password of their own to change.
    m_changePassword->setVisible(!user.isGuest());
}

void Workspace::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The whole widget is filled with the active theme's background on every paint, so a theme
    // change shows on the next repaint.
    painter.fillRect(rect(), activeTokens().bg);
}

QCoro::Task<> Workspace::changePassword() {
    // m_busy is set only by signOut, so a password change is not started during a sign-out.
    if (m_busy) {
        co_return;
    }
    QPointer<Workspace> self(this);
    const std::optional<PasswordChange> change =
        co_await ChangePasswordDialog::ask(DialogContext(this));
    // A cancelled dialog gives no value, and nothing is sent.
    if (!self || !change) {
        co_return;
    }
    // The lambda captures the session pointer and a copy of the change instead of this.
    AppSession* session = &m_session;
    co_await runWithFeedback(
        DialogContext(this),
        [session, change] {
            return session->service().changePassword(change->currentPassword, change->newPassword);
        },
        QStringLiteral("A sua palavra-passe foi alterada."),
        QStringLiteral("Palavra-passe alterada"));
}

QCoro::Task<> Workspace::signOut() {
    if (m_busy) {
        co_return;
    }
    // The flag and the disabled button stop a second sign-out, and a password change, until the
    // logout call returns.
    m_busy = true;
    m_signOut->setEnabled(false);
    QPointer<Workspace> self(this);
    std::optional<QString> failure;
    try {
        co_await m_session.service().logout();
    } catch (...) {
        // The failure is kept as a message, so the flag and button below are restored on every
        // outcome.
        failure = feedbackMessage(std::current_exception());
    }
    // If the workspace was destroyed during the logout, it returns without touching members.
    if (!self) {
        co_return;
    }
    m_busy = false;
    m_signOut->setEnabled(true);
    if (failure) {
        // The session is closed on this device all the same; the root shows the sign-in page.
        FeedbackOptions options;
        options.kind = FeedbackKind::error;
        options.title = QStringLiteral("Sessão terminada neste dispositivo");
        co_await showFeedbackDialog(DialogContext(this), *failure, options);
    }
}
