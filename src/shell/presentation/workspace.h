#pragma once

#include "theme/brand.h"
#include "host/route_registry.h"
#include "features/clients/presentation/clients_view.h"
#include "shell_model/application/workspace_host.h"
#include "shell_model/domain/route_dispatch.h"
#include "features/settings/settings_routes.h"

#include <QCoro/QCoroTask>

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppSession;
class InstitutionSettingsController;
class InstitutionSettingsView;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class ApiActivityBar;
class ClientActions;
class HelpBubble;
class ProfileActions;
class CreditActions;
class SideBar;
class TopBar;

// The main window's content after sign-in: side bar, top bar, activity bar and the page of the
// current route. The root keys it "<profile id>:<role>", so another user or role gets a new
// instance with fresh defaults.
//
// It owns everything that lives as long as one signed-in user keeps one role: the workspace
// controller, the institution settings controller, the search text and the route scope. Routes
// change only through `select`; the shell's writes go through `mutate`, one at a time. The page
// is retained: a change of route between keys of one screen kind keeps the screen and hands it
// the new argument, and a change of the controller updates the widgets it touches.
class Workspace : public QWidget, public WorkspaceHost {
    Q_OBJECT
public:
    // At this width and above the side bar stands beside the page; below, it lives in a drawer.
    static constexpr int kWideWidth = 1000;

    Workspace(AppSession& session, std::function<void(ThemeMode)> onThemeChanged,
              QString initialRoute = QStringLiteral("dashboard"), QWidget* parent = nullptr);
    ~Workspace() override;

    // WorkspaceHost
    QWidget* context() override { return this; }
    WorkspaceSession& session() override;
    Repository& api() override;
    QString roleText() const override;
    bool manager() const override;
    WorkspaceController& controller() override { return *m_controller; }
    bool busy() const override;
    void setBusy(bool busy) override;
    // The clients screen's remembered category, and the way to another (the side bar's client
    // entries): the shell's clients state.
    QString clientCategory();
    QCoro::Task<> selectClientCategory(QString label);
    QString profileOrganizationName() const override;
    QCoro::Task<> select(QString route, QString argument = {}) override;
    bool canAccess(const QString& route) const override;
    QCoro::Task<> mutate(QString method, QString path, Json body) override;
    QCoro::Task<> feedback(QString message, bool success, QString title) override;
    QCoro::Task<> details(Json record, QString title = QStringLiteral("Detalhes")) override;
    QCoro::Task<> load() override;
    Notifier& changes() override;
    QString searchText() const override;
    const QList<PendingWrite>& pendingWrites() const override;
    Notifier& pendingChanges() override;
    void refresh() override;
    void renewScreen() override;

    QString route() const override;

    // A side-bar entry's route: a client list also makes its category the current one.
    QCoro::Task<> selectFromSideBar(QString route);

    // The route scope read for the role; nothing for a manager, before it arrived or when the
    // read failed.
    const std::optional<QStringList>& roleScope() const { return m_roleScope; }
    InstitutionSettingsController& settings() const { return *m_settings; }
    // The settings screen while it is shown; null otherwise.
    InstitutionSettingsView* settingsView() const;
    // The screen of the current route (the records table, a stage screen, ...).
    QWidget* currentScreen() const { return m_screen; }
    // The registered screen id of the current screen ("dashboard", "records", ...).
    QString currentScreenKind() const { return m_screenId; }
    // The page title the top bar shows.
    QString pageTitle() const;
    // The side bar stands beside the page (wide) or lives in the drawer.
    bool wide() const { return m_wide; }
    bool drawerOpen() const;
    void openDrawer();
    void closeDrawer();
    QLineEdit* searchField() const { return m_search; }
    SideBar* sideBar() const { return m_sideBar; }
    TopBar* topBar() const { return m_topBar; }

    // Asks for the current and the new password and changes it.
    QCoro::Task<> changePassword();
    // Signs out; the root then shows the sign-in page.
    QCoro::Task<> signOut();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> loadRoleScope();
    // Whether the shell may move to `route`: not busy, allowed, and the screen of the current
    // route let go (it may ask about unsaved changes first).
    QCoro::Task<bool> mayLeaveFor(QString route);
    // A search result: its route, with its query as the search text.
    QCoro::Task<> openSearchResult(QString route, QString query);
    void buildLayout();
    void placeSideBar();
    // Puts the shell's controls in reading order for Tab: the top bar, the side bar, the page,
    // and last the help bubble that floats over it. New screens come at the chain's end: this
    // runs again once one is added.
    void orderFocusChain();
    void updateChrome();
    void updateProfile();
    // The page of the current route: the loading text, or the route's screen (kept when the
    // kind stays, built anew when it changes).
    void updatePage();
    void handleRowAction(const QString& action, const Json& row);
    // Created on first use; it lives as long as the shell.
    CreditActions& creditActions();

    AppSession& m_session;
    std::function<void(ThemeMode)> m_onThemeChanged;
    // Shared with a load still under way, which may outlive the workspace.
    std::shared_ptr<InstitutionSettingsController> m_settings;
    std::unique_ptr<WorkspaceController> m_controller;
    std::unique_ptr<CreditActions> m_creditActions;
    std::unique_ptr<ProfileActions> m_profileActions;
    QString m_resolvedOrganization;
    std::optional<QStringList> m_roleScope;

    // Layout.
    QWidget* m_sideSlot = nullptr;
    SideBar* m_sideBar = nullptr;
    QWidget* m_drawer = nullptr;
    QWidget* m_drawerPanel = nullptr;
    TopBar* m_topBar = nullptr;
    ApiActivityBar* m_activity = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_searchRow = nullptr;
    QLineEdit* m_search = nullptr;
    QStackedWidget* m_content = nullptr;
    QWidget* m_loadingState = nullptr;
    QLabel* m_loadingText = nullptr;
    QWidget* m_screen = nullptr;
    QString m_screenId;
    QString m_screenArgument;
    // The last `select`'s route and argument: the argument stands while that route is current.
    struct {
        QString route;
        QString argument;
    } m_selected;
    std::function<bool(const QString&)> m_setArgument;
    std::function<QCoro::Task<bool>()> m_mayLeave;
    std::function<QCoro::Task<>()> m_reload;
    std::function<QCoro::Task<>()> m_searchSubmit;
    HelpBubble* m_help = nullptr;
    bool m_wide = true;
    bool m_signingOut = false;
};
