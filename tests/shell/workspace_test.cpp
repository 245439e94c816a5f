/*
 * Exercises the Workspace shell against a scripted back end held by SessionWorld: each test
 * composes a session stack, signs a member in and shows a Workspace before driving it. The fixture
 * scripts the institution settings as two pages, so a test can check that the settings controller
 * reads both and applies the branding. Tests then change routes through Workspace::select and
 * check the route, the page title and the settings view, answering dialogs through the ui helpers.
 * TearDown destroys the workspace first and then applies the default institution settings again,
 * so one test's branding does not carry into the next.
 */
#include "shell/presentation/workspace.h"
#include "features/clients/presentation/clients_view.h"
#include "shell_model/application/route_page_controller.h"

#include "core/async/detached.h"
#include "kit/apple_alert.h"
#include "features/auth/presentation/ui_driver.h"
#include "features/auth/presentation/widgets/change_password_dialog.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/domain/settings_schema.h"
#include "features/settings/presentation/institution_settings_view.h"
#include "features/settings/settings_controller_support.h"
#include "shell_model/application/workspace_controller.h"
#include "support/session_world.h"
#include "support/typing.h"
#include "support/widget_waits.h"
#include "support/workspace_driver.h"
#include "support/test_texts.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The two targets the settings controller is expected to request, both with a page size of 100:
// the first page at offset 0 and the second at offset 100.
const QString kSettingsPage = QStringLiteral("/organization-settings?limit=100&offset=0");
const QString kSecondSettingsPage = QStringLiteral("/organization-settings?limit=100&offset=100");

// Default settings with the trade name and primary colour overridden, so a test can see them in
// the saved settings and in the palette; "#112233" must come out as QColor(0x11, 0x22, 0x33).
Json institutionSettings() {
    Json settings = defaultSettings();
    settings["tradeName"] = "Banco Exemplo";
    settings["primaryColor"] = "#112233";
    return settings;
}

class WorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The role is read here, so a subclass must set it in its constructor, which runs before
        // SetUp, as ManagerWorkspaceTest does.
        world.addMember(kMemberEmail, kMemberPassword, role, QStringLiteral("Ana Macuácua"));
        // The settings span two pages of a hundred rows.
        const Json rows = backendRows(institutionSettings());
        // Rows 0 to 99 go to the first page and every later row to the second, matching the page
        // size of 100 in the two targets.
        Json first = Json::array(), second = Json::array();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            (i < 100 ? first : second).push_back(rows[i]);
        }
        // The first page is answered wrapped in a "data" object and the second as a bare array.
        world.backend.answer("GET", kSettingsPage, ScriptedReply::json(Json{{"data", first}}));
        world.backend.answer("GET", kSecondSettingsPage, ScriptedReply::json(second));
        // The replies are scripted before the stack is composed, and login runs to completion
        // before the Workspace is built, so the shell starts with a signed-in session; the theme
        // callback ignores its ThemeMode.
        stack = world.compose();
        runSync(stack->service().login(kMemberEmail, kMemberPassword));
        workspace = std::make_unique<Workspace>(*stack.session, [](ThemeMode) {});
        ASSERT_TRUE(showExposed(workspace.get(), QSize(1000, 700)));
    }

    void TearDown() override {
        // The workspace is destroyed before the defaults are applied again, so no live shell
        // reacts to the reset.
        workspace.reset();
        applyInstitutionSettings(defaultSettings());
    }

    // True once the settings controller has stopped loading within the time waitUntil polls.
    bool settingsLoaded() {
        return waitUntil([&] { return !workspace->settings().loading(); });
    }

    QString role = QStringLiteral("operator");
    SessionWorld world;
    SessionStack stack;
    std::unique_ptr<Workspace> workspace;
};

class ManagerWorkspaceTest : public WorkspaceTest {
protected:
    // Setting the role here rather than in SetUp makes the member be registered as a manager.
    ManagerWorkspaceTest() { role = QStringLiteral("manager"); }
};

TEST_F(WorkspaceTest, LoadsTheInstitutionSettingsOnceAndAppliesTheBranding) {
    ASSERT_TRUE(settingsLoaded());
    QStringList reads;
    // Only settings requests are kept, in the order they were made, so a repeated or missing page
    // read changes the list.
    for (const RecordedRequest& request : world.backend.requests()) {
        if (request.target.startsWith(QLatin1String("/organization-settings"))) {
            reads << QString::fromLatin1(request.method) + ' ' + request.target;
        }
    }
    // Exactly one read of each page, in page order, is what "once" means here.
    EXPECT_EQ(reads, (QStringList{"GET " + kSettingsPage, "GET " + kSecondSettingsPage}));
    const InstitutionSettingsController& settings = workspace->settings();
    EXPECT_FALSE(settings.error().has_value())
        << settings.error().value_or(QString()).toStdString();
    EXPECT_EQ(settings.saved()["tradeName"], "Banco Exemplo");
    EXPECT_EQ(brandPalette().value()->primary, QColor(0x11, 0x22, 0x33));
}

TEST_F(WorkspaceTest, AnOperatorOpensTheSettingsOnlyWhenTheRoleScopeAllowsThemAndOnlyToConsult) {
    // The defaults of an operator leave the settings out.
    runSync(workspace->select(QStringLiteral("settings")));
    EXPECT_EQ(workspace->route(), QStringLiteral("dashboard"));
    EXPECT_EQ(workspace->settingsView(), nullptr);

    // A scope read anew for the next shell grants them.
    world.backend.answer("GET", QStringLiteral("/role-scopes"),
                         ScriptedReply::json(Json::parse(R"([{"role": "operator", "custom": true,
            "routes": ["dashboard", "settings", "general-settings"], "grantable": []}])")));
    workspace = std::make_unique<Workspace>(*stack.session, [](ThemeMode) {});
    ASSERT_TRUE(showExposed(workspace.get(), QSize(1000, 700)));
    // Waits for the scope read to arrive before selecting, since the settings route is only open
    // once the scope is known.
    ASSERT_TRUE(waitUntil([&] { return workspace->roleScope().has_value(); }));
    EXPECT_FALSE(workspace->canAccess(QStringLiteral("clients")));

    runSync(workspace->select(QStringLiteral("settings")));
    InstitutionSettingsView* view = workspace->settingsView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    // An operator may consult the settings but not edit them, and the plain settings route is not
    // the general mode.
    EXPECT_FALSE(view->canEdit());
    EXPECT_FALSE(view->generalMode());
    // The view works on the workspace's own settings controller rather than a copy of its own.
    EXPECT_EQ(&view->controller(), &workspace->settings());
    EXPECT_EQ(workspace->pageTitle(), QStringLiteral("Configurações"));

    // The general preferences are the same controller in the other mode.
    runSync(workspace->select(QStringLiteral("general-settings")));
    ASSERT_NE(workspace->settingsView(), nullptr);
    EXPECT_TRUE(workspace->settingsView()->generalMode());
    EXPECT_EQ(workspace->pageTitle(), QStringLiteral("Definições gerais"));
}

TEST_F(ManagerWorkspaceTest, LeavingTheSettingsAsksAboutUnsavedChanges) {
    ASSERT_TRUE(settingsLoaded());
    runSync(workspace->select(QStringLiteral("organization-settings")));
    ASSERT_NE(workspace->settingsView(), nullptr);
    EXPECT_TRUE(workspace->settingsView()->canEdit());

    // Nothing changed: the route changes at once.
    runSync(workspace->select(QStringLiteral("dashboard")));
    EXPECT_EQ(workspace->route(), QStringLiteral("dashboard"));
    EXPECT_EQ(workspace->settingsView(), nullptr);
    EXPECT_FALSE(ui::anyVisibleDialog());

    runSync(workspace->select(QStringLiteral("organization-settings")));
    ASSERT_NE(workspace->settingsView(), nullptr);
    // Makes the settings dirty and fills the search field, so the test can check afterwards what
    // staying keeps and what discarding clears.
    workspace->settings().set(QStringLiteral("tradeName"), "Rascunho");
    workspace->searchField()->setText(QStringLiteral("texto"));

    // The select is started detached because it cannot finish until the alert is answered, which
    // the test does next.
    detached(workspace->select(QStringLiteral("dashboard")), QStringLiteral("test"));
    auto* alert = ui::waitForDialog<AppleAlertDialog>(15000);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(ui::labelText(alert, QStringLiteral("alert-title")),
              QStringLiteral("Alterações não guardadas"));
    // The first action keeps the user editing.
    ui::click(alert, QStringLiteral("alert-action-0")); // "Continuar a editar"
    ASSERT_TRUE(waitUntil([] { return !ui::anyVisibleDialog(); }));
    // Lets pending events settle so any late route change would show before the checks.
    pumpEvents(20);
    // Staying keeps the route, the screen, the draft and the search text.
    EXPECT_EQ(workspace->route(), QStringLiteral("organization-settings"));
    ASSERT_NE(workspace->settingsView(), nullptr);
    EXPECT_EQ(workspace->settings().workingCopy()["tradeName"], "Rascunho");
    EXPECT_EQ(workspace->searchField()->text(), QStringLiteral("texto"));

    detached(workspace->select(QStringLiteral("dashboard")), QStringLiteral("test"));
    alert = ui::waitForDialog<AppleAlertDialog>(15000);
    ASSERT_NE(alert, nullptr);
    // The second action discards the draft; the route then changes, the settings are no longer
    // dirty and the search text is cleared.
    ui::click(alert, QStringLiteral("alert-action-1")); // "Descartar"
    ASSERT_TRUE(waitUntil([&] { return workspace->settingsView() == nullptr; }));
    EXPECT_EQ(workspace->route(), QStringLiteral("dashboard"));
    EXPECT_FALSE(workspace->settings().dirty());
    EXPECT_TRUE(workspace->searchField()->text().isEmpty());
}

TEST_F(ManagerWorkspaceTest, LeavingTheGeneralPreferencesAsksNothing) {
    ASSERT_TRUE(settingsLoaded());
    // The general preferences route is left without an alert even though the draft is dirty.
    runSync(workspace->select(QStringLiteral("general-settings")));
    ASSERT_NE(workspace->settingsView(), nullptr);
    workspace->settings().set(QStringLiteral("tradeName"), "Rascunho");
    runSync(workspace->select(QStringLiteral("dashboard")));
    EXPECT_EQ(workspace->route(), QStringLiteral("dashboard"));
    EXPECT_FALSE(ui::anyVisibleDialog());
}

TEST_F(ManagerWorkspaceTest, ClearingTheSearchWithItsButtonShowsTheWholeListAgain) {
    // An empty query lists two clients, while the "ZITA" query lists none.
    const QString everyone = QStringLiteral("/clients?limit=50&offset=0&q=");
    world.backend.answer("GET", everyone,
                         ScriptedReply::json(Json::array({{{"id", "c-1"}, {"name", "ANA"}},
                                                          {{"id", "c-2"}, {"name", "RUI"}}})));
    world.backend.answer("GET", QStringLiteral("/clients?limit=50&offset=0&q=ZITA"),
                         ScriptedReply::json(Json::array()));
    runSync(workspace->select(QStringLiteral("clients")));
    // The clients route must show a ClientsView; the cast yields null otherwise and the test
    // stops.
    auto* clients = qobject_cast<ClientsView*>(workspace->currentScreen());
    ASSERT_NE(clients, nullptr);
    // The screen's own list.
    RoutePageController& controller = clients->records();
    ASSERT_TRUE(waitUntil([&] { return controller.rows().size() == 2; }));

    QLineEdit* search = workspace->searchField();
    ASSERT_TRUE(search->isVisible());
    ASSERT_TRUE(replaceText(search, QStringLiteral("ZITA")));
    // Return on the focused widget submits the search.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return controller.rows().isEmpty() && !controller.refreshing(); }));
    // Reads of the full list so far, so the clear must add exactly one more.
    const int readsBefore = world.backend.count("GET", everyone);

    // The field's own clear button, as the pointer presses it.
    QToolButton* clear = nullptr;
    // The line edit's built-in clear button is found through its default action's object name, so
    // the click goes through the same button a user presses.
    for (QToolButton* button : search->findChildren<QToolButton*>()) {
        if (button->defaultAction() &&
            button->defaultAction()->objectName() == QLatin1String("_q_qlineeditclearaction")) {
            clear = button;
        }
    }
    ASSERT_NE(clear, nullptr);
    ASSERT_TRUE(waitUntil([&] { return clear->isVisible(); }));
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_TRUE(search->text().isEmpty());
    // The memory cache may paint first; the back end is asked all the same.
    ASSERT_TRUE(waitUntil([&] { return world.backend.count("GET", everyone) == readsBefore + 1; }));
    ASSERT_TRUE(
        waitUntil([&] { return controller.rows().size() == 2 && !controller.refreshing(); }));
    // Clearing the search starts the list again from its first page.
    EXPECT_EQ(controller.offset(), 0);
}

TEST_F(WorkspaceTest, ShowsWhoIsSignedInAndOpensOnTheDashboard) {
    EXPECT_EQ(workspace->route(), QStringLiteral("dashboard"));
    EXPECT_EQ(workspace->pageTitle(), QStringLiteral("Início"));
    EXPECT_EQ(workspace->sideBar()->userName(), QStringLiteral("Ana Macuácua"));
    // The role is shown as its label, not as the raw "operator".
    EXPECT_EQ(workspace->sideBar()->userRole(), QStringLiteral("Operador de Crédito"));
    EXPECT_EQ(workspace->topBar()->organizationName(), QStringLiteral("Crédito Rápido Lda"));
    EXPECT_EQ(workspace->topBar()->title(), QStringLiteral("Início"));
}

TEST_F(WorkspaceTest, ChangesThePasswordThroughTheDialog) {
    // The account menu's "password" command opens the change-password dialog.
    ASSERT_TRUE(chooseAccountCommand(workspace.get(), "password"));
    auto* dialog = ui::waitForDialog<ChangePasswordDialog>();
    ASSERT_NE(dialog, nullptr);
    ui::type(dialog, QStringLiteral("change-password-current"), kMemberPassword);
    ui::type(dialog, QStringLiteral("change-password-new"), QStringLiteral("Nova Palavra 33"));
    ui::type(dialog, QStringLiteral("change-password-confirmation"),
             QStringLiteral("Nova Palavra 33"));
    ui::click(dialog, QStringLiteral("change-password-confirm"));
    const auto shown = ui::takeFeedback(8000);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->kind, FeedbackKind::success);
    EXPECT_EQ(shown->title, QStringLiteral("Palavra-passe alterada"));
    // The new password reached the auth back end and the member stays signed in.
    EXPECT_EQ(world.auth.user(kMemberEmail)->password, QStringLiteral("Nova Palavra 33"));
    EXPECT_TRUE(stack.signedIn());
}

TEST_F(WorkspaceTest, SignOutClearsTheProfile) {
    // After sign-out no dialog is left on screen.
    ASSERT_TRUE(chooseAccountCommand(workspace.get(), "logout"));
    ASSERT_TRUE(waitUntil([&] { return !stack.signedIn(); }));
    EXPECT_FALSE(ui::anyVisibleDialog());
}

} // namespace
