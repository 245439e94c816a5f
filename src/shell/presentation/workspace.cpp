/*
 * Builds and runs the signed-in window: a side bar, a top bar, an activity bar and a scrolling
 * page with a search row and a stack of screens, all driven by a WorkspaceController that holds
 * the route, the loads and the pending writes. Any change the controller reports runs refresh,
 * which repaints the profile, the chrome and the page in that order. Every route change passes
 * through mayLeaveFor, which refuses while busy or for a forbidden route, and asks only the
 * current screen. The coroutines hold a QPointer to the workspace and stop after any await that
 * finds it gone.
 */
#include "shell/presentation/workspace.h"

#include "config/config.h"
#include "theme/app_theme.h"
#include "theme/icon_fonts.h"
#include "theme/theme_follow.h"
#include "theme/widgets/brand_watermark_overlay.h"
#include "data/api/api_failure.h"
#include "data/application/failure_message.h"
#include "core/async/detached.h"
#include "data/localization/user_messages.h"
#include "kit/api_activity_indicator.h"
#include "kit/kit_text.h"
#include "kit/operation_feedback.h"
#include "kit/transparent_scroll.h"
#include "session/application/session_service.h"
#include "session/application/session_view_model.h"
#include "session/domain/user_display.h"
#include "session/domain/user_profile.h"
#include "features/auth/presentation/widgets/change_password_dialog.h"
#include "features/clients/application/client_records.h"
#include "features/clients/presentation/client_actions.h"
#include "features/clients/presentation/clients_state.h"
#include "features/clients/presentation/generic_records_view.h"
#include "features/credit/presentation/credit_actions.h"
#include "features/help/presentation/help_bubble.h"
#include "features/notifications/presentation/notification_bell.h"
#include "features/pending_writes/application/pending_write_display.h"
#include "features/profile/presentation/profile_dialog.h"
#include "features/search/presentation/workspace_search_dialog.h"
#include "features/settings/presentation/institution_settings_view.h"
#include "features/settings/settings_module.h"
#include "features/settings/settings_routes.h"
#include "features/updates/application/update_check_catalogue.h"
#include "features/updates/presentation/update_card.h"
#include "shell_model/application/role_scope_commands.h"
#include "shell_model/application/workspace_controller.h"
#include "shell_model/domain/route_access.h"
#include "shell_model/domain/workspace_route_data.h"
#include "shell_model/domain/workspace_sections.h"
#include "shell/presentation/organization_edits.h"
#include "shell/presentation/side_bar.h"
#include "shell/presentation/top_bar.h"

#include <QAction>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The pages that search (or show nothing to search) on their own go without the search field.
bool routeShowsSearch(const QString& route) {
    // The route registry's entry decides it; updateChrome shows or hides the whole search row from
    // this flag on every refresh.
    return routeRegistry().resolve(route).searchField;
}

// The window's drawer: a scrim over the workspace and the side bar's panel at its left edge.
// A click on the scrim closes it.
class Drawer : public QWidget {
public:
    // The drawer starts hidden and paints only its translucent scrim, so the workspace stays
    // visible beneath it; openDrawer sizes and shows it.
    explicit Drawer(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("workspace-drawer"));
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }
    // buildLayout sets this to closeDrawer; while it is empty a click on the scrim does nothing.
    std::function<void()> onDismiss;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // An alpha of 90 of 255 dims what lies under the drawer to roughly a third.
        painter.fillRect(rect(), QColor(0, 0, 0, 90));
    }
    void mousePressEvent(QMouseEvent* event) override {
        // A press inside the side bar panel that no child takes still reaches the drawer, so only
        // a point with no child under it, the bare scrim, dismisses.
        if (onDismiss && !childAt(event->position().toPoint())) {
            onDismiss();
        }
    }
};

} // namespace

Workspace::Workspace(AppSession& session, std::function<void(ThemeMode)> onThemeChanged,
                     QString initialRoute, QWidget* parent)
    : QWidget(parent), m_session(session), m_onThemeChanged(std::move(onThemeChanged)) {
    setObjectName(QStringLiteral("workspace"));

    // The controller reads the search text at every fetch; the field exists before it.
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("workspace-search"));
    m_search->setPlaceholderText(QStringLiteral("Pesquisar"));
    m_search->setClearButtonEnabled(true);
    // The controller is given the session's data source; it only exists from here on, so nothing
    // above may call route() or busy().
    m_controller = std::make_unique<WorkspaceController>(workspaceSourceOf(m_session));

    // Without a profile an empty object stands in, so the actor becomes "Gestor" whenever the name
    // is missing or only whitespace.
    const Json profile = m_session.profile().value_or(Json::object());
    const UserProfile user(profile);
    const QString actor =
        user.name().trimmed().isEmpty() ? QStringLiteral("Gestor") : user.name().trimmed();
    m_settings = institutionSettingsController(actor, user.organizationName(), m_session.api(),
                                               AppConfig::current().scope());
    // The settings screens find the shell's controller here; the record lists the row writes the
    // shell composes from the features that own them.
    new InstitutionSettingsHolder(m_settings, this);
    // Row commands from the record lists come back here by action name; handleRowAction picks the
    // feature that runs each one.
    setRecordRowActions(this, [this](const QString& action, const Json& row) {
        handleRowAction(action, row);
    });
    // The route is set before the layout is built, so the first updateChrome and updatePage
    // already see it.
    m_controller->setRoute(std::move(initialRoute));

    buildLayout();

    // Every controller change, from a route change to a finished load, repaints everything through
    // refresh.
    connect(m_controller.get(), &Notifier::changed, this, &Workspace::refresh);
    // The name may change under the same key (a later verification).
    connect(&m_session, &Notifier::changed, this, &Workspace::updateProfile);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                // The controller learns whether the application is active each time the state
                // changes.
                m_controller->setForeground(state == Qt::ApplicationActive);
            });
    followTheme(this, [this] { update(); });

    // Shared with the load, which may outlive the workspace; the resolved name follows the
    // profile when it lacks one.
    detached(initializeInstitutionSettings(WorkspaceHostRef(*this), m_settings,
                                           [this](QString name) {
                                               // The settings load may name the organisation later;
                                               // the name is kept and the top bar is updated with
                                               // it at once.
                                               m_resolvedOrganization = std::move(name);
                                               updateProfile();
                                           }),
             QStringLiteral("institution settings"));
    // Until this finishes m_roleScope is unset and canAccess decides from the role alone.
    detached(loadRoleScope(), QStringLiteral("role scope"));
    // The first screen is built before the first load, which reads its own data too.
    updateProfile();
    // The screen for the initial route is built before the load starts, then the load and the
    // pending-write refresh follow.
    refresh();
    detached(m_controller->load(), QStringLiteral("workspace load"));
    m_controller->schedulePendingRefresh();
}

Workspace::~Workspace() {
    // The controller is disposed first and the settings controller last; the action helpers built
    // on this workspace are released before the screen goes.
    m_controller->dispose();
    m_profileActions.reset();
    m_creditActions.reset();
    // The screens read the controllers; they go before the controllers are let go.
    m_reload = nullptr;
    // Both screen callbacks are cleared so nothing can call into a screen that is being deleted.
    m_searchSubmit = nullptr;
    delete m_screen;
    m_screen = nullptr;
    m_settings->dispose();
}

WorkspaceSession& Workspace::session() {
    return m_session;
}

Repository& Workspace::api() {
    return m_session.api();
}

bool Workspace::busy() const {
    return m_controller->busy();
}

void Workspace::setBusy(bool busy) {
    m_controller->setBusy(busy);
}

QString Workspace::route() const {
    return m_controller->route();
}

QString Workspace::profileOrganizationName() const {
    // The resolved name from the settings load or an organisation change is passed along with the
    // profile; the shared function picks between them.
    return ::profileOrganizationName(m_session.profile().value_or(Json::object()),
                                     m_resolvedOrganization);
}

bool Workspace::canAccess(const QString& route) const {
    // Access comes from the session's role narrowed by the role scope once it has loaded.
    return RouteAccess(m_session.workspaceRole(), m_roleScope).allows(route);
}

QString Workspace::pageTitle() const {
    // canAccess is passed as the predicate, so the title follows the same rules as navigation.
    return ::pageTitle(route(), [this](const QString& key) { return canAccess(key); });
}

QString Workspace::roleText() const {
    return profileRoleText(m_session);
}

bool Workspace::manager() const {
    return m_session.manager();
}

InstitutionSettingsView* Workspace::settingsView() const {
    return qobject_cast<InstitutionSettingsView*>(m_screen);
}

QCoro::Task<> Workspace::loadRoleScope() {
    // The role is read before the await; a scope that fails to load (nullopt) keeps the previous
    // scope and changes nothing.
    QPointer<Workspace> self(this);
    const WorkspaceRole role = m_session.workspaceRole();
    std::optional<QStringList> scope = co_await RoleScopeCommands(m_session.api()).forRole(role);
    if (!self || !scope) {
        co_return;
    }
    m_roleScope = std::move(scope);
    refresh();
    // With the new scope stored and the chrome repainted, a route that is now forbidden is left
    // for the dashboard, e.g. a user on a settings page whose role scope omits it.
    if (!canAccess(route())) {
        co_await select(QStringLiteral("dashboard"));
    }
}

QCoro::Task<bool> Workspace::mayLeaveFor(QString route) {
    // A busy workspace or a forbidden target refuses at once, without asking the screen.
    if (busy() || !canAccess(route)) {
        co_return false;
    }
    // Only the screen of the current route is asked: while another route's data is on its way
    // the screen still kept is no longer what the user works in.
    if (route == this->route() || !m_screen || !m_mayLeave ||
        routeRegistry().resolve(this->route()).screen != m_screenId) {
        // Same route, no screen, no question set, or a screen that no longer matches the route's
        // registry entry: leaving is allowed without asking.
        co_return true;
    }
    QPointer<Workspace> self(this);
    // The copy keeps the callable alive for the whole await, even if the screen replaces or clears
    // m_mayLeave meanwhile.
    const std::function<QCoro::Task<bool>()> ask = m_mayLeave;
    const bool mayLeave = co_await ask();
    // A workspace destroyed while the screen asked counts as a refusal.
    co_return self && mayLeave;
}

QCoro::Task<> Workspace::select(QString route, QString argument) {
    QPointer<Workspace> self(this);
    if (!co_await mayLeaveFor(route) || !self) {
        co_return;
    }
    // The argument is stored with the route for the screen that opens; the search text is cleared,
    // and clear() does not fire textEdited, so no extra load starts.
    m_selected = {route, std::move(argument)};
    m_search->clear();
    co_await m_controller->open(route);
}

QCoro::Task<> Workspace::openSearchResult(QString route, QString query) {
    QPointer<Workspace> self(this);
    if (!co_await mayLeaveFor(route) || !self) {
        co_return;
    }
    // A search result opens with no argument and the query in the field, which setText also writes
    // without firing textEdited.
    m_selected = {};
    m_search->setText(query);
    co_await m_controller->open(route);
}

QCoro::Task<> Workspace::selectFromSideBar(QString route) {
    // Client routes go through the clients state, which selects the category the route stands for
    // instead of opening the route directly.
    if (isClientRoute(route)) {
        co_await selectClientCategory(clientCategoryOfRoute(route));
    } else {
        co_await select(std::move(route));
    }
}

QString Workspace::clientCategory() {
    return ClientsState::of(*this).clientCategory();
}

QCoro::Task<> Workspace::selectClientCategory(QString label) {
    co_await ClientsState::of(*this).selectClientCategory(std::move(label));
}

QCoro::Task<> Workspace::mutate(QString method, QString path, Json body) {
    // A second write while one runs is dropped silently; busy is raised before the await so others
    // see it.
    if (busy()) {
        co_return;
    }
    QPointer<Workspace> self(this);
    setBusy(true);
    std::optional<QString> failure;
    try {
        co_await m_controller->write(method, path, body);
    } catch (const ApiFailure& apiFailure) {
        // A failure the API reports shows its own message; any other exception goes through
        // feedbackMessage and userMessage.
        failure = apiFailure.message();
    } catch (...) {
        failure = userMessage(feedbackMessage(std::current_exception()), 0);
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        // The confirmation or failure dialog is awaited, so busy stays raised until the user
        // closes it.
        co_await feedback(*failure, false, QStringLiteral("Operação não confirmada"));
    } else {
        co_await feedback(QStringLiteral("Operação confirmada no servidor."), true,
                          QStringLiteral("Operação confirmada"));
    }
    if (!self) {
        co_return;
    }
    // Busy is cleared only after the dialog; then the pending writes are read again and the
    // current route reloaded, each await followed by a check that the workspace still exists.
    setBusy(false);
    co_await m_controller->refreshPending();
    if (!self) {
        co_return;
    }
    co_await load();
}

QCoro::Task<> Workspace::feedback(QString message, bool success, QString title) {
    FeedbackOptions options;
    // The single flag chooses both the dialog kind and its success state.
    options.kind = success ? FeedbackKind::success : FeedbackKind::error;
    options.success = success;
    options.title = std::move(title);
    co_await showFeedbackDialog(DialogContext(this), std::move(message), options);
}

QCoro::Task<> Workspace::details(Json record, QString title) {
    co_await openRecordDetails(DialogContext(this), std::move(record), std::move(title));
}

QCoro::Task<> Workspace::load() {
    co_await m_controller->load();
}

Notifier& Workspace::changes() {
    return m_controller->routeChanges();
}

QString Workspace::searchText() const {
    return m_search->text();
}

const QList<PendingWrite>& Workspace::pendingWrites() const {
    return m_controller->pending();
}

Notifier& Workspace::pendingChanges() {
    return m_controller->pendingChanges();
}

CreditActions& Workspace::creditActions() {
    // Built on first use and kept until the destructor releases it.
    if (!m_creditActions) {
        m_creditActions = std::make_unique<CreditActions>(*this);
    }
    return *m_creditActions;
}

void Workspace::handleRowAction(const QString& action, const Json& row) {
    // Dispatch by action name: business and co-signer edits go to the client actions, user to the
    // access editor, the five credit verbs to CreditActions, and any other name shows an
    // unavailable-operation notice.
    if (action == QLatin1String("business")) {
        detached(ClientsState::of(*this).clientActions()->editBusiness(row),
                 QStringLiteral("business edit"));
        return;
    }
    if (action == QLatin1String("co-signer")) {
        detached(ClientsState::of(*this).clientActions()->editCoSigner(row),
                 QStringLiteral("co-signer edit"));
        return;
    }
    if (action == QLatin1String("user")) {
        detached(editUser(WorkspaceHostRef(*this), row), QStringLiteral("user access"));
        return;
    }
    // The list is built once, on the first call that gets this far.
    static const QStringList credit{QStringLiteral("decide"), QStringLiteral("disburse"),
                                    QStringLiteral("schedule"), QStringLiteral("pay"),
                                    QStringLiteral("reverse")};
    if (credit.contains(action)) {
        detached(creditActions().run(action, row), QStringLiteral("credit action"));
        return;
    }
    // Each branch runs its coroutine detached, so the handler returns at once.
    detached(feedback(QStringLiteral("Esta operação ainda não está disponível nesta versão."),
                      false, QStringLiteral("Operação indisponível")),
             QStringLiteral("row action"));
}

void Workspace::refresh() {
    // A changed name arrives without a change of the session (same user, same role): every
    // repaint takes the profile as the session holds it now.
    updateProfile();
    // Chrome before page, so the title, route and search row match before the screen is updated.
    updateChrome();
    updatePage();
}

void Workspace::updateProfile() {
    const std::optional<Json>& profile = m_session.profile();
    // With no profile the side bar and top bar keep what they last showed.
    if (!profile) {
        return;
    }
    const UserProfile user(*profile);
    m_sideBar->setUser(displayUserName(user.name()), displayRole(user.role()));
    m_topBar->setProfile(*profile);
    // A guest sees a visitor label in place of an organisation name.
    m_topBar->setOrganizationName(user.isGuest() ? QStringLiteral("Modo visitante")
                                                 : user.organizationName());
}

void Workspace::updateChrome() {
    const QString current = route();
    m_topBar->setWindowWidth(width());
    m_topBar->setRoute(current);
    m_topBar->setTitle(pageTitle());
    m_topBar->setBusy(busy());
    const QList<PendingWrite>& pending = m_controller->pending();
    // The badge gets the count of pending writes and whether any of them is urgent.
    m_topBar->setPending(int(pending.size()),
                         std::any_of(pending.cbegin(), pending.cend(), isUrgentPending));
    m_searchRow->setVisible(routeShowsSearch(current));
    // The activity bar is held visible while the controller refreshes or is busy, otherwise it
    // follows its own rules.
    m_activity->setAlwaysVisible(m_controller->refreshing() || m_controller->busy());
    m_sideBar->setRoute(current);
}

void Workspace::buildLayout() {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // In a wide window the side bar lives in this slot; placeSideBar moves it into the drawer
    // panel when the window narrows.
    m_sideSlot = new QWidget(this);
    m_sideSlot->setObjectName(QStringLiteral("workspace-side-slot"));
    auto* sideLayout = new QVBoxLayout(m_sideSlot);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    // In the drawer a choice closes it first.
    m_sideBar = new SideBar([this](const QString& key) { return canAccess(key); },
                            [this](const QString& route) {
                                // The drawer closes before the route change starts, and the change
                                // runs detached.
                                closeDrawer();
                                detached(selectFromSideBar(route), QStringLiteral("route change"));
                            },
                            m_sideSlot);
    sideLayout->addWidget(m_sideBar);
    // The update card sits in the side bar's card slot; the version action asks the same checker
    // for updates in a dialog.
    m_sideBar->updateCardSlot()->addWidget(new UpdateCard(appUpdateChecker()));
    m_sideBar->setVersionAction([this] {
        detached(checkForUpdates(DialogContext(this), appUpdateChecker()),
                 QStringLiteral("update check"));
    });
    row->addWidget(m_sideSlot);

    auto* column = new QVBoxLayout();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The stretch of 1 gives the column all the width the side slot leaves.
    row->addLayout(column, 1);

    TopBarCallbacks callbacks;
    callbacks.select = [this](const QString& key) {
        detached(select(key), QStringLiteral("route change"));
    };
    callbacks.openDrawer = [this] { openDrawer(); };
    callbacks.changeTheme = [this](ThemeMode mode) {
        // The theme change receives the callback from the constructor and the settings controller.
        detached(changeTheme(WorkspaceHostRef(*this), mode, m_onThemeChanged, m_settings.get()),
                 QStringLiteral("theme change"));
    };
    callbacks.showProfile = [this] {
        // The profile helper is built on first use with hooks on the session, then reused.
        if (!m_profileActions) {
            m_profileActions =
                std::make_unique<ProfileActions>(*this, profileSessionHooks(m_session));
        }
        detached(m_profileActions->showProfileDialog(), QStringLiteral("profile"));
    };
    callbacks.selectOrganization = [this] {
        // The lambdas capture copies of the host, the session pointer, the shared settings and a
        // QPointer, and the name is written back only while the workspace exists.
        const WorkspaceHostRef host(*this);
        AppSession* session = &m_session;
        std::shared_ptr<InstitutionSettingsController> settings = m_settings;
        QPointer<Workspace> self(this);
        detached(selectOrganization(
                     host, [session] { return session->service().verify(); },
                     [host, settings, self]() -> QCoro::Task<> {
                         co_await resolveOrganizationName(
                             host, settings.get(), [self](QString name) {
                                 if (self) {
                                     self->m_resolvedOrganization = std::move(name);
                                     self->updateProfile();
                                 }
                             });
                     }),
                 QStringLiteral("organisation change"));
    };
    callbacks.openSearch = [this] {
        // The search dialog can outlive the workspace; the result opens only if self is still set.
        QPointer<Workspace> self(this);
        detached(runWorkspaceSearch(WorkspaceHostRef(*this),
                                    [self](WorkspaceSearchResult result) -> QCoro::Task<> {
                                        if (self) {
                                            co_await self->openSearchResult(result.path,
                                                                            result.query);
                                        }
                                    }),
                 QStringLiteral("workspace search"));
    };
    // Sign-out and password change run detached; each has its own guard against repeats.
    callbacks.signOut = [this] { detached(signOut(), QStringLiteral("sign-out")); };
    callbacks.changePassword = [this] {
        detached(changePassword(), QStringLiteral("password change"));
    };
    m_topBar = new TopBar(callbacks, this);
    // The bar fits itself to the window's width; it never holds the window wide.
    m_topBar->setSizePolicy(QSizePolicy::Ignored, m_topBar->sizePolicy().verticalPolicy());
    // The bell takes the workspace itself as its host.
    m_topBar->setNotificationControl(new NotificationBell(*this));
    column->addWidget(m_topBar);

    // The activity bar sits under the top bar, across the column's whole width.
    m_activity = new ApiActivityBar(false, this);
    column->addWidget(m_activity);

    // The page area: the page scrolls under the watermark and the saving indicator.
    auto* pageArea = new QWidget(this);
    // The page area holds the scroll view with the watermark and saving indicator laid over it.
    pageArea->setObjectName(QStringLiteral("workspace-page-area"));
    auto* pageAreaLayout = new QVBoxLayout(pageArea);
    pageAreaLayout->setContentsMargins(0, 0, 0, 0);
    // The page has no parent yet; transparentScroll takes it as its scrolled widget below.
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("workspace-page"));
    auto* pageLayout = new QVBoxLayout(page);
    // The page keeps 20 pixels on every side; the search row adds 16 above and below it and 20
    // more before the content.
    pageLayout->setContentsMargins(20, 20, 20, 20);
    pageLayout->setSpacing(0);

    m_searchRow = new QWidget(page);
    auto* searchLayout = new QHBoxLayout(m_searchRow);
    searchLayout->setContentsMargins(0, 16, 0, 16);
    searchLayout->addWidget(m_search);
    // The magnifier is a trailing action inside the field, tinted muted at 16 pixels.
    QAction* searchAction = m_search->addAction(
        iconOf(fluentIcon(QStringLiteral("Search24Regular")), activeTokens().muted, 16),
        QLineEdit::TrailingPosition);
    searchAction->setObjectName(QStringLiteral("workspace-search-button"));
    searchAction->setToolTip(QStringLiteral("Pesquisar"));
    // Typing alone loads nothing; the button or Enter read the first page again.
    const auto search = [this] {
        // A screen that registered its own search submit runs it; otherwise the controller reloads
        // the current route, which reads the field.
        if (m_searchSubmit) {
            detached(m_searchSubmit(), QStringLiteral("search"));
        } else {
            detached(m_controller->load(), QStringLiteral("search"));
        }
    };
    connect(searchAction, &QAction::triggered, this, search);
    connect(m_search, &QLineEdit::returnPressed, this, search);
    // Emptied by the user (its clear button, or everything deleted): the list shown was read
    // for the old text, so the first page is read again without it.
    connect(m_search, &QLineEdit::textEdited, this, [search](const QString& text) {
        // textEdited fires only for user edits, so emptying by select() or setText never gets
        // here; only an empty field loads again, typing does not.
        if (text.isEmpty()) {
            search();
        }
    });
    pageLayout->addWidget(m_searchRow);
    pageLayout->addSpacing(20);

    // The loading state is the stack's first page; its centred label is muted, 15 pixels, weight
    // 500.
    m_content = new QStackedWidget(page);
    m_content->setObjectName(QStringLiteral("workspace-content"));
    m_loadingState = new QWidget(m_content);
    auto* loadingLayout = new QVBoxLayout(m_loadingState);
    loadingLayout->addStretch(1);
    m_loadingText = kitLabel(QString(), 15, 500, activeTokens().muted, Qt::AlignCenter,
                             std::nullopt, m_loadingState);
    m_loadingText->setObjectName(QStringLiteral("workspace-loading"));
    loadingLayout->addWidget(m_loadingText);
    loadingLayout->addStretch(1);
    m_content->addWidget(m_loadingState);

    pageLayout->addWidget(m_content, 1);

    m_scroll = transparentScroll(page, pageArea);
    // Resizable, so the page takes the scroll area's width and scrolls only vertically.
    m_scroll->setWidgetResizable(true);
    // Tab brings each control into view; the page itself is no stop.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    pageAreaLayout->addWidget(m_scroll);
    // Made after the scroll view, both overlays stack above the page.
    new BrandWatermarkOverlay(pageArea);
    new SavingIndicator(pageArea);
    column->addWidget(pageArea, 1);

    m_drawer = new Drawer(this);
    // m_drawer is kept as a plain QWidget, so the cast is needed to set its dismiss callback.
    static_cast<Drawer*>(m_drawer)->onDismiss = [this] { closeDrawer(); };
    // The panel is a child of the drawer, so the drawer's childAt finds it and a click there does
    // not dismiss.
    m_drawerPanel = new QWidget(m_drawer);
    m_drawerPanel->setObjectName(QStringLiteral("workspace-drawer-panel"));
    m_drawerPanel->setAutoFillBackground(true);
    auto* drawerLayout = new QVBoxLayout(m_drawerPanel);
    drawerLayout->setContentsMargins(0, 0, 0, 0);

    // The help floats over everything but the drawer.
    m_help = new HelpBubble(this);
    // Raised after the help bubble was made, so the drawer covers the bubble too.
    m_drawer->raise();

    // The side bar is placed for the current width, then the tab order is set once every region
    // exists.
    placeSideBar();
    orderFocusChain();
}

void Workspace::orderFocusChain() {
    // Tab order runs top bar, side bar, page, help: focusable widgets are collected region by
    // region in chain order, skipping any with a focus proxy.
    QWidget* top = window();
    QList<QWidget*> order;
    for (QWidget* region : {static_cast<QWidget*>(m_topBar), static_cast<QWidget*>(m_sideBar),
                            static_cast<QWidget*>(m_scroll), static_cast<QWidget*>(m_help)}) {
        // In the order the chain has them now, which is the order they were made in.
        for (QWidget* w = top->nextInFocusChain(); w != top; w = w->nextInFocusChain()) {
            // A side bar moved into the drawer still counts, since membership is by ancestry, not
            // position; e.g. top bar fields A, B and side bar item C give A, B, C.
            if ((w->focusPolicy() & Qt::TabFocus) && w->focusProxy() == nullptr &&
                region->isAncestorOf(w)) {
                order << w;
            }
        }
    }
    for (qsizetype i = 1; i < order.size(); ++i) {
        // Chaining neighbours pairwise links the whole collected list in that order.
        setTabOrder(order.at(i - 1), order.at(i));
    }
}

void Workspace::placeSideBar() {
    // Below kWideWidth the side bar goes into the drawer; at or above it, into the slot.
    const bool wide = width() >= kWideWidth;
    // The parent is checked as well, because m_wide can already match on a call before the side
    // bar was ever moved.
    if (wide == m_wide && m_sideBar->parentWidget() == (wide ? m_sideSlot : m_drawerPanel)) {
        return;
    }
    m_wide = wide;
    QWidget* holder = wide ? m_sideSlot : m_drawerPanel;
    // Adding it to the holder's layout reparents the side bar out of the other holder.
    holder->layout()->addWidget(m_sideBar);
    m_sideBar->show();
    m_sideSlot->setVisible(wide);
    if (wide) {
        // Widening closes any open drawer, since the side bar has left it.
        closeDrawer();
    }
}

bool Workspace::drawerOpen() const {
    return m_drawer->isVisible();
}

void Workspace::openDrawer() {
    // A wide window shows the side bar in its slot, so there is no drawer to open.
    if (m_wide) {
        return;
    }
    m_drawer->setGeometry(rect());
    // The panel takes the side bar's width but leaves at least 40 pixels of scrim: a 300-pixel
    // window with a 280-pixel side bar gives a 260-pixel panel.
    m_drawerPanel->setGeometry(0, 0, std::min(m_sideBar->width(), width() - 40), height());
    m_drawer->show();
    m_drawer->raise();
    // Groups start collapsed each time, and focus moves into the side bar for the keyboard.
    m_sideBar->collapseGroups();
    m_sideBar->setFocus();
}

void Workspace::closeDrawer() {
    m_drawer->hide();
}

void Workspace::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The side bar may change holder at the width threshold, and the top bar refits to the new
    // width.
    placeSideBar();
    m_topBar->setWindowWidth(width());
    if (m_drawer->isVisible()) {
        // An open drawer is refitted with the same rule as openDrawer.
        m_drawer->setGeometry(rect());
        m_drawerPanel->setGeometry(0, 0, std::min(m_sideBar->width(), width() - 40), height());
    }
}

void Workspace::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The workspace paints the active theme's background beneath every child.
    painter.fillRect(rect(), activeTokens().bg);
}

QCoro::Task<> Workspace::changePassword() {
    // Busy blocks the dialog from opening at all; a cancelled dialog returns nothing and ends
    // here.
    if (busy()) {
        co_return;
    }
    QPointer<Workspace> self(this);
    const std::optional<PasswordChange> change =
        co_await ChangePasswordDialog::ask(DialogContext(this));
    if (!self || !change) {
        co_return;
    }
    // The session pointer and the password change are captured by value for the operation
    // runWithFeedback starts.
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
    // The flag drops a second request while a logout is still in flight.
    if (m_signingOut) {
        co_return;
    }
    m_signingOut = true;
    QPointer<Workspace> self(this);
    std::optional<QString> failure;
    try {
        co_await m_session.service().logout();
    } catch (...) {
        // Any failure of the logout is kept as a message rather than rethrown.
        failure = feedbackMessage(std::current_exception());
    }
    if (!self) {
        co_return;
    }
    // The flag is reset only when the workspace survived the await; success shows nothing here.
    m_signingOut = false;
    if (failure) {
        // The session is closed on this device all the same; the root shows the sign-in page.
        FeedbackOptions options;
        options.kind = FeedbackKind::error;
        options.title = QStringLiteral("Sessão terminada neste dispositivo");
        co_await showFeedbackDialog(DialogContext(this), *failure, options);
    }
}
