/*
 * Drives a full Workspace through a scripted backend to check shell behaviour: paging a record
 * list, busy writes, role-scope fallback, side bar versus drawer at 1000 pixels, selection
 * arguments, screen renewal, both searches, client categories, retries after failed reads, and
 * whether row commands fit. SetUp scripts 120 payments in pages of 50, 50 and 20, plus a
 * successful POST. start() logs in and shows the workspace without waiting. settled() then waits
 * until the shell's controller and, on a generic record list, that list's controller are both
 * idle, and most steps call it before checking screens.
 */
#include "shell/presentation/workspace.h"

#include "theme/app_theme.h"
#include "core/async/detached.h"
#include "kit/data_table.h"
#include "kit/premium_dialog.h"
#include "features/auth/presentation/ui_driver.h"
#include "features/clients/application/records_table_model.h"
#include "features/clients/presentation/clients_view.h"
#include "features/clients/presentation/generic_records_view.h"
#include "features/credit/presentation/credit_stages_view.h"
#include "features/credit/presentation/stage_form.h"
#include "features/finance/presentation/finance_view.h"
#include "features/products/presentation/simulator_panel.h"
#include "features/search/presentation/workspace_search_dialog.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/domain/settings_schema.h"
#include "features/dashboard/presentation/dashboard_view.h"
#include "shell_model/application/route_page_controller.h"
#include "shell_model/application/workspace_controller.h"
#include "shell_model/domain/workspace_route_data.h"
#include "shell/presentation/side_bar.h"
#include "support/screenshots.h"
#include "support/session_world.h"
#include "support/typing.h"
#include "support/widget_waits.h"
#include "support/workspace_driver.h"
#include "support/test_texts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// Gives the read target of a payments page at the given offset with no search text. The search
// test asserts that the list requests this same form, so scripted answers match its calls.
QString paymentsPage(int offset) {
    return routeEndpoint(QStringLiteral("payments"), offset, QString());
}

// Every field derives from n. For n = 7 the reference is PAG-0007, the client is "Cliente 7",
// amount_cents is 250007, and the id ends in n padded to twelve digits.
Json payment(int n) {
    return Json{
        {"id", "7d1c2b3a-0000-4000-8000-" +
                   QStringLiteral("%1").arg(n, 12, 10, QLatin1Char('0')).toStdString()},
        {"reference", QStringLiteral("PAG-%1").arg(n, 4, 10, QLatin1Char('0')).toStdString()},
        {"client_name", QStringLiteral("Cliente %1").arg(n).toStdString()},
        {"amount_cents", 250000 + n},
        {"method", "mpesa"},
        {"created_at", "2026-11-02T09:30:00Z"}};
}

// Numbers the rows from, from+1 … from+count−1, so payments(101, 20) gives rows 101 to 120.
Json payments(int from, int count) {
    Json rows = Json::array();
    for (int n = from; n < from + count; ++n) {
        rows.push_back(payment(n));
    }
    return rows;
}

class WorkspaceShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.backend.answer("GET", QStringLiteral("/organization-settings"),
                             ScriptedReply::json(Json{{"data", Json::array()}}));
        world.backend.answer("GET", QStringLiteral("/dashboard"),
                             ScriptedReply::json(Json{{"clients", 12}}));
        world.backend.answer("GET", QStringLiteral("/notifications"),
                             ScriptedReply::json(Json::array()));
        // Three pages make 50 + 50 + 20 = 120 rows; the first test expects records-next to be
        // disabled on the short last page.
        world.backend.answer("GET", paymentsPage(0), ScriptedReply::json(payments(1, 50)));
        world.backend.answer("GET", paymentsPage(50), ScriptedReply::json(payments(51, 50)));
        world.backend.answer("GET", paymentsPage(100), ScriptedReply::json(payments(101, 20)));
        // Writes succeed with 201 unless a test scripts another answer for the POST.
        world.backend.answer("POST", QStringLiteral("/payments"),
                             ScriptedReply::json(Json{{"id", "novo"}}, 201));
    }

    void TearDown() override {
        workspace.reset();
        applyInstitutionSettings(defaultSettings());
        applyAppTheme(appTheme(Brightness::Light));
    }

    // Role and start route vary per test, and the size defaults to 1280 × 800. Nothing here waits
    // for loading, so callers follow it with settled().
    void start(const QString& role, const QString& initialRoute = QStringLiteral("dashboard"),
               QSize size = QSize(1280, 800)) {
        world.addMember(kMemberEmail, kMemberPassword, role, QStringLiteral("Ana Macuácua"));
        stack = world.compose();
        runSync(stack->service().login(kMemberEmail, kMemberPassword));
        workspace = std::make_unique<Workspace>(
            *stack.session, [](ThemeMode) {}, initialRoute);
        ASSERT_TRUE(showExposed(workspace.get(), size));
    }

    // The shell's load and, on a record list, the list's own.
    bool settled() const {
        return waitUntil([&] {
            const RoutePageController* list = records() ? &records()->controller() : nullptr;
            return !workspace->controller().loading() && !workspace->controller().refreshing() &&
                   (!list || (!list->loading() && !list->refreshing()));
        });
    }

    // Null whenever the current screen is not a generic record list, which settled() and
    // rowsShown() rely on.
    GenericRecordsView* records() const {
        return qobject_cast<GenericRecordsView*>(workspace->currentScreen());
    }
    // -1 marks "not a record list", so comparisons with real row counts fail instead of
    // dereferencing null.
    int rowsShown() const {
        GenericRecordsView* view = records();
        return view ? view->table()->view()->model()->rowCount() : -1;
    }

    SessionWorld world;
    SessionStack stack;
    std::unique_ptr<Workspace> workspace;
};

TEST_F(WorkspaceShellTest, AManagersDayThroughTheShell) {
    // A manager starts on the dashboard, start()'s default route.
    start(QStringLiteral("manager"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(workspace->currentScreenKind(), QStringLiteral("dashboard"));

    // A generic list of 120 rows, 50 a page.
    runSync(workspace->select(QStringLiteral("payments")));
    ASSERT_TRUE(settled());
    ASSERT_NE(records(), nullptr);
    EXPECT_EQ(workspace->pageTitle(), QStringLiteral("Pagamentos"));
    EXPECT_EQ(rowsShown(), 50);
    // A QPointer lets the check after paging tell whether the same screen survived, since it turns
    // null if the widget is deleted.
    QPointer<QWidget> list = workspace->currentScreen();
    // The first next moves the offset to 50 and reads page two; the second next reaches the 20-row
    // last page.
    ui::click(workspace.get(), QStringLiteral("records-next"));
    ASSERT_TRUE(
        waitUntil([&] { return records()->controller().offset() == 50 && rowsShown() == 50; }));
    ASSERT_TRUE(settled());
    ui::click(workspace.get(), QStringLiteral("records-next"));
    ASSERT_TRUE(waitUntil([&] { return rowsShown() == 20; }));
    ASSERT_TRUE(settled());
    EXPECT_FALSE(workspace->findChild<QPushButton*>(QStringLiteral("records-next"))->isEnabled());
    EXPECT_EQ(workspace->currentScreen(), list.data()); // the page kept its screen
    // And back: the second page again, read anew.
    const int secondPageReads = world.backend.count("GET", paymentsPage(50));
    ui::click(workspace.get(), QStringLiteral("records-previous"));
    ASSERT_TRUE(waitUntil([&] {
        return records()->controller().offset() == 50 && rowsShown() == 50 &&
               world.backend.count("GET", paymentsPage(50)) == secondPageReads + 1;
    }));
    ASSERT_TRUE(settled());
    // Offset 50 with 50 rows a page is the second page.
    EXPECT_EQ(ui::labelText(workspace.get(), QStringLiteral("records-page-label")),
              QStringLiteral("Página 2"));

    // A row's details.
    detached(records()->runRowAction(QStringLiteral("details"), 0), QStringLiteral("details"));
    auto* details = waitForVisible<PremiumDialog>(workspace.get());
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->findChild<QLabel*>(QStringLiteral("premium-dialog-title"))->text(),
              QStringLiteral("Detalhes"));
    QTest::mouseClick(details->findChild<QPushButton*>(QStringLiteral("details-done")),
                      Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return workspace->findChild<PremiumDialog*>() == nullptr; }));

    // A write through the shell: the dialog holds the shell busy, and only its closing reloads.
    const int readsBefore = world.backend.count("GET", QStringLiteral("/payments"));
    const Json body{{"loanId", "l-1"}, {"amountCents", 5000}};
    detached(workspace->mutate(QStringLiteral("POST"), QStringLiteral("/payments"), body),
             QStringLiteral("write"));
    auto* result = ui::waitForDialog<ResultDialog>(15000);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->title(), QStringLiteral("Operação confirmada"));
    EXPECT_EQ(result->message(), QStringLiteral("Operação confirmada no servidor."));
    // The shell reports busy while the result dialog is open.
    EXPECT_TRUE(workspace->busy());
    // While it is open, a second write and a route change are dropped.
    runSync(workspace->mutate(QStringLiteral("POST"), QStringLiteral("/payments"), body));
    runSync(workspace->select(QStringLiteral("audit")));
    EXPECT_EQ(workspace->route(), QStringLiteral("payments"));
    EXPECT_EQ(world.backend.count("POST", QStringLiteral("/payments")), 1);
    EXPECT_EQ(world.backend.count("GET", QStringLiteral("/payments")), readsBefore);
    const auto posted = world.backend.requestsTo("POST", QStringLiteral("/payments"));
    ASSERT_EQ(posted.size(), 1);
    // The posted body reaches the server unchanged.
    EXPECT_EQ(parseJson(posted.first().body), body);
    // takeFeedback consumes the shown result; only after it do the reload and the release of busy
    // follow.
    ASSERT_TRUE(ui::takeFeedback(15000));
    ASSERT_TRUE(waitUntil([&] {
        return world.backend.count("GET", QStringLiteral("/payments")) == readsBefore + 1 &&
               !workspace->busy() && !workspace->controller().loading() &&
               !workspace->controller().refreshing();
    }));

    // Three screens of different kinds, then two routes of one kind keep the screen.
    runSync(workspace->select(QStringLiteral("audit")));
    EXPECT_EQ(workspace->currentScreenKind(), QStringLiteral("auditLog"));
    // The record list was either deleted or hidden when audit took over.
    EXPECT_TRUE(list.isNull() || !list->isVisible());
    runSync(workspace->select(QStringLiteral("finance-income")));
    ASSERT_TRUE(settled());
    auto* finance = qobject_cast<FinanceView*>(workspace->currentScreen());
    ASSERT_NE(finance, nullptr);
    EXPECT_EQ(finance->area(), QStringLiteral("Receitas"));
    runSync(workspace->select(QStringLiteral("finance-overdue")));
    ASSERT_TRUE(settled());
    EXPECT_EQ(workspace->currentScreen(), finance);
    EXPECT_EQ(finance->area(), QStringLiteral("Vencidos"));
    EXPECT_EQ(workspace->pageTitle(), QStringLiteral("Créditos vencidos"));

    // Approval and authorization are two routes of one CreditStagesView, so the screen object
    // stays and only the title follows the route.
    runSync(workspace->select(QStringLiteral("credit-approval")));
    ASSERT_TRUE(settled());
    auto* stages = qobject_cast<CreditStagesView*>(workspace->currentScreen());
    ASSERT_NE(stages, nullptr);
    runSync(workspace->select(QStringLiteral("credit-authorization")));
    EXPECT_EQ(workspace->currentScreen(), stages);
    EXPECT_EQ(workspace->pageTitle(), QStringLiteral("Autorizar crédito"));
    // The module's create button opens its stage form.
    ASSERT_TRUE(settled());
    ui::click(stages, QStringLiteral("credit-create"));
    auto* form = ui::waitForDialog<StageForm>(15000);
    ASSERT_NE(form, nullptr);
    // Rejecting the form and waiting until no dialog is visible keeps it from outliving the test.
    form->reject();
    ASSERT_TRUE(waitUntil([] { return !ui::anyVisibleDialog(); }));

    // Signing out ends the session.
    ASSERT_TRUE(chooseAccountCommand(workspace.get(), "logout"));
    ASSERT_TRUE(waitUntil([&] { return !stack.signedIn(); }));
}

TEST_F(WorkspaceShellTest, AFailedWriteIsReportedAndTheListReloaded) {
    // Scripted after SetUp's answer, this 422 with a message is what the write meets, as the error
    // feedback below expects.
    world.backend.answer("POST", QStringLiteral("/payments"),
                         ScriptedReply::json(Json{{"message", "Pagamento recusado."}}, 422));
    start(QStringLiteral("manager"), QStringLiteral("payments"));
    ASSERT_TRUE(settled());
    const int readsBefore = world.backend.count("GET", QStringLiteral("/payments"));
    detached(workspace->mutate(QStringLiteral("POST"), QStringLiteral("/payments"),
                               Json{{"amountCents", 1}}),
             QStringLiteral("write"));
    // The feedback is an error with the fixed title, and it carries some message text from the
    // failure.
    const auto shown = ui::takeFeedback(15000);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->kind, FeedbackKind::error);
    EXPECT_EQ(shown->title, QStringLiteral("Operação não confirmada"));
    EXPECT_FALSE(shown->message.isEmpty());
    // Even a failed write reloads the list once and releases busy, and the route stays on
    // payments.
    ASSERT_TRUE(waitUntil([&] {
        return world.backend.count("GET", QStringLiteral("/payments")) == readsBefore + 1 &&
               !workspace->busy();
    }));
    EXPECT_EQ(workspace->route(), QStringLiteral("payments"));
}

TEST_F(WorkspaceShellTest, ARoleScopeThatRefusesTheStartRouteMovesToTheDashboard) {
    // routes is the JSON list a custom operator scope grants; expected is the route the shell must
    // end on when it starts on "requests", which neither scope allows.
    struct Case {
        const char* routes;
        const char* expected;
    };
    for (const Case& c : {Case{R"(["dashboard", "clients"])", "dashboard"},
                          // Without the dashboard either, the shell stays where it is.
                          Case{R"(["clients"])", "requests"}}) {
        SCOPED_TRACE(c.routes);
        // The role-scopes answer is replaced for each case before that case's workspace is built,
        // so each workspace reads its own scope.
        world.backend.answer(
            "GET", QStringLiteral("/role-scopes"),
            ScriptedReply::json(
                Json::parse(std::string(R"([{"role": "operator", "custom": true, "routes": )") +
                            c.routes + R"(, "grantable": []}])")));
        // The first case logs in through start(). The second reuses that session and only builds a
        // new workspace, which replaces and destroys the first.
        if (!stack.session) {
            start(QStringLiteral("operator"), QStringLiteral("requests"));
        } else {
            workspace = std::make_unique<Workspace>(
                *stack.session, [](ThemeMode) {}, QStringLiteral("requests"));
            ASSERT_TRUE(showExposed(workspace.get(), QSize(1280, 800)));
        }
        // The route is judged only after the scope has been read.
        ASSERT_TRUE(waitUntil([&] { return workspace->roleScope().has_value(); }));
        // With the dashboard granted the shell moves there; without it the route stays on
        // "requests", even though canAccess refuses it.
        ASSERT_TRUE(waitUntil([&] { return workspace->route() == QLatin1String(c.expected); }));
        EXPECT_FALSE(workspace->canAccess(QStringLiteral("requests")));
        EXPECT_TRUE(workspace->canAccess(QStringLiteral("clients")));
    }
}

TEST_F(WorkspaceShellTest, TheSideBarStandsBesideThePageFromAThousandPixels) {
    // 1000 pixels wide counts as wide: the side bar shows and the drawer button hides. At 999 the
    // two swap.
    start(QStringLiteral("manager"), QStringLiteral("dashboard"), QSize(1000, 700));
    SideBar* side = workspace->sideBar();
    ASSERT_NE(side, nullptr);
    EXPECT_TRUE(workspace->wide());
    EXPECT_TRUE(side->isVisible());
    auto* drawerButton = workspace->findChild<QWidget*>(QStringLiteral("top-bar-drawer"));
    ASSERT_NE(drawerButton, nullptr);
    EXPECT_FALSE(drawerButton->isVisible());

    workspace->resize(999, 700);
    ASSERT_TRUE(waitUntil([&] { return !workspace->wide() && drawerButton->isVisible(); }));
    EXPECT_FALSE(side->isVisible());
    // In the narrow layout the drawer button opens the side bar as a drawer.
    QTest::mouseClick(drawerButton, Qt::LeftButton);
    EXPECT_TRUE(workspace->drawerOpen());
    EXPECT_TRUE(side->isVisible());
    // A choice in the drawer closes it and opens the route.
    auto* simulator = side->findChild<QWidget*>(QStringLiteral("side-bar-entry:simulator"));
    ASSERT_NE(simulator, nullptr);
    QTest::mouseClick(simulator, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return workspace->route() == QLatin1String("simulator"); }));
    EXPECT_FALSE(workspace->drawerOpen());
    EXPECT_EQ(side->route(), QStringLiteral("simulator"));

    // Back at 1000 the side bar stands beside the page again and the drawer button hides.
    workspace->resize(1000, 700);
    ASSERT_TRUE(waitUntil([&] { return workspace->wide() && side->isVisible(); }));
    EXPECT_FALSE(drawerButton->isVisible());
}

TEST_F(WorkspaceShellTest, ASelectionsArgumentReachesTheScreenItBuildsAndOnlyThatOne) {
    // Builds an active product with fixed limits; only id and name differ between the two.
    const auto product = [](const char* id, const char* name) {
        return Json{{"id", id},           {"name", name},
                    {"status", "active"}, {"min_amount_cents", 500000},
                    {"max_amount_cents", 5000000}, {"annual_rate_bps", 2400},
                    {"min_months", 1},    {"max_months", 12}};
    };
    // Two products in this order; the test expects p1, the first, whenever the simulator opens
    // with no argument.
    world.backend.answer(
        "GET", QStringLiteral("/products?limit=100&offset=0"),
        ScriptedReply::json(Json::array({product("p1", "Rápido"), product("p2", "Agro")})));
    world.backend.answer("GET", QStringLiteral("/credit-types"),
                         ScriptedReply::json(Json::array()));
    start(QStringLiteral("manager"));
    ASSERT_TRUE(settled());
    // Returns the selected product id once the panel stops loading. It returns "(no simulator)" if
    // the screen is not a SimulatorPanel or never finishes loading, and an empty string when
    // nothing is selected.
    const auto simulatorOn = [&]() -> QString {
        auto* panel = qobject_cast<SimulatorPanel*>(workspace->currentScreen());
        if (!panel || !waitUntil([&] { return !panel->loading(); })) {
            return QStringLiteral("(no simulator)");
        }
        const std::optional<SimulationProduct> selected = panel->selectedProduct();
        return selected ? selected->id : QString();
    };

    // The second argument names the product the newly built simulator screen selects.
    runSync(workspace->select(QStringLiteral("simulator"), QStringLiteral("p2")));
    EXPECT_EQ(simulatorOn(), "p2");
    // A later plain opening takes the simulator's own default, not the argument of before.
    runSync(workspace->select(QStringLiteral("dashboard")));
    runSync(workspace->select(QStringLiteral("simulator")));
    EXPECT_EQ(simulatorOn(), "p1");
    // A refused move drops its argument.
    workspace->setBusy(true);
    runSync(workspace->select(QStringLiteral("dashboard"), QStringLiteral("p2")));
    workspace->setBusy(false);
    EXPECT_EQ(workspace->route(), QStringLiteral("simulator"));
    EXPECT_EQ(simulatorOn(), "p1");
}

TEST_F(WorkspaceShellTest, ARenewedScreenIsBuiltAnewAndReadsItsData) {
    start(QStringLiteral("manager"));
    ASSERT_TRUE(settled());
    // The dashboard screen is held in a QPointer so its deletion can be observed.
    QPointer<QWidget> before = workspace->currentScreen();
    ASSERT_FALSE(before.isNull());
    // Requests are counted from here, so only reads after the renewal are searched.
    const qsizetype reads = world.backend.requests().size();

    // renewScreen followed by load() must delete the old widget, build a new dashboard and read
    // /dashboard again.
    workspace->renewScreen();
    runSync(workspace->load());
    ASSERT_TRUE(settled());
    EXPECT_TRUE(waitUntil([&] { return before.isNull(); }));
    ASSERT_NE(workspace->currentScreen(), nullptr);
    EXPECT_EQ(workspace->currentScreenKind(), QStringLiteral("dashboard"));
    bool readAgain = false;
    // Scans by path only the requests made after the snapshot, looking for a /dashboard read.
    for (qsizetype i = reads; i < world.backend.requests().size(); ++i) {
        readAgain = readAgain || world.backend.requests().at(i).path() == QLatin1String("/dashboard");
    }
    EXPECT_TRUE(readAgain);
}

TEST_F(WorkspaceShellTest, TheSearchFieldShowsOnListsAndSearchesOnlyWhenAsked) {
    start(QStringLiteral("manager"), QStringLiteral("payments"));
    ASSERT_TRUE(settled());
    QLineEdit* search = workspace->searchField();
    struct Case {
        const char* route;
        bool shown;
    };
    // Record lists show the search field; the risk, finance, admin, report and product screens
    // hide it.
    for (const Case& c :
         {Case{"clients", true}, Case{"requests", true}, Case{"accounting-periods", true},
          Case{"credit-portfolio", true}, Case{"financing", true}, Case{"risk-scores", false},
          Case{"finance-income", false}, Case{"admin-users", false}, Case{"report-bm", false},
          Case{"products", false}}) {
        runSync(workspace->select(QString::fromLatin1(c.route)));
        EXPECT_EQ(search->isVisible(), c.shown) << c.route;
    }

    runSync(workspace->select(QStringLiteral("payments")));
    ASSERT_TRUE(settled());
    // Typing alone must not trigger a read: the count stays the same until Return.
    const int reads = world.backend.count("GET", QStringLiteral("/payments"));
    ASSERT_TRUE(clickToFocus(search));
    ASSERT_TRUE(typeText(search, QStringLiteral("Maputo 7")));
    pumpEvents(20);
    EXPECT_EQ(search->text(), QStringLiteral("Maputo 7"));
    EXPECT_EQ(world.backend.count("GET", QStringLiteral("/payments")), reads);
    // Return in the focused field sends one read: the first page with the typed text as its
    // search.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil(
        [&] { return world.backend.count("GET", QStringLiteral("/payments")) == reads + 1; }));
    EXPECT_EQ(world.backend.requestsTo("GET", QStringLiteral("/payments")).last().target,
              routeEndpoint(QStringLiteral("payments"), 0, QStringLiteral("Maputo 7")));
    // A change of route clears it.
    runSync(workspace->select(QStringLiteral("clients")));
    EXPECT_TRUE(search->text().isEmpty());
}

TEST_F(WorkspaceShellTest, CtrlKPutsTheKeyboardInTheSearchAndEscapeLeavesIt) {
    start(QStringLiteral("manager"), QStringLiteral("payments"));
    ASSERT_TRUE(settled());
    // The window is activated and waited on so the Ctrl+K shortcut reaches it. The key goes to the
    // focused widget, or to the workspace when nothing has focus.
    workspace->activateWindow();
    QApplication::setActiveWindow(workspace.get());
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == workspace.get(); }));
    QWidget* before = QApplication::focusWidget();

    QTest::keyClick(before ? before : workspace.get(), Qt::Key_K, Qt::ControlModifier);
    auto* dialog = waitForVisible<WorkspaceSearchDialog>(workspace.get());
    ASSERT_NE(dialog, nullptr);
    // Typing is done only once the dialog's field holds focus, so the letters land there.
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == dialog->field(); }));
    ASSERT_TRUE(typeText(dialog->field(), QStringLiteral("Pag")));

    // Escape leaves the search without opening anything.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(
        waitUntil([&] { return workspace->findChildren<WorkspaceSearchDialog*>().isEmpty(); }));
    // Escape closes the search dialog, opens nothing and leaves the route on payments.
    EXPECT_EQ(workspace->controller().route(), QStringLiteral("payments"));
}

TEST_F(WorkspaceShellTest, AClientCategoryChosenWhileBusyIsNotRemembered) {
    start(QStringLiteral("manager"), QStringLiteral("clients"));
    ASSERT_TRUE(settled());
    // While busy, choosing a category is refused: route and category keep their values, Indivíduos
    // being the category of the clients route.
    workspace->setBusy(true);
    runSync(workspace->selectClientCategory(QStringLiteral("Empresas")));
    EXPECT_EQ(workspace->route(), QStringLiteral("clients"));
    EXPECT_EQ(workspace->clientCategory(), QStringLiteral("Indivíduos"));
    workspace->setBusy(false);

    QPointer<QWidget> clients = workspace->currentScreen();
    EXPECT_NE(qobject_cast<ClientsView*>(clients), nullptr);
    // Once the shell is free, Empresas moves to the businesses route without rebuilding the
    // screen.
    runSync(workspace->selectClientCategory(QStringLiteral("Empresas")));
    EXPECT_EQ(workspace->route(), QStringLiteral("businesses"));
    EXPECT_EQ(workspace->clientCategory(), QStringLiteral("Empresas"));
    // The four categories share one clients screen.
    EXPECT_EQ(workspace->currentScreen(), clients.data());
    // A client list chosen in the side bar makes its category the current one.
    runSync(workspace->selectFromSideBar(QStringLiteral("co-signers")));
    EXPECT_EQ(workspace->route(), QStringLiteral("co-signers"));
    EXPECT_EQ(workspace->clientCategory(), QStringLiteral("Co-assinantes"));
    runSync(workspace->selectFromSideBar(QStringLiteral("clients")));
    EXPECT_EQ(workspace->route(), QStringLiteral("clients"));
    EXPECT_EQ(workspace->clientCategory(), QStringLiteral("Indivíduos"));
    // A route outside the client lists leaves the category as it was.
    runSync(workspace->selectFromSideBar(QStringLiteral("finance-disbursements")));
    EXPECT_EQ(workspace->route(), QStringLiteral("finance-disbursements"));
    EXPECT_EQ(workspace->clientCategory(), QStringLiteral("Indivíduos"));
}

TEST_F(WorkspaceShellTest, TheRiskCentreFailsWithARetryAndPagesItsScores) {
    // The first risk-scores read fails with 503, so the retry button appears.
    world.backend.answer("GET", QStringLiteral("/risk-scores"),
                         ScriptedReply::json(Json{{"message", "Indisponível"}}, 503));
    start(QStringLiteral("manager"), QStringLiteral("risk-scores"));
    RoutePageController* scoresPage = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The page controller is found as a child of the workspace; its error shows that the
        // failed read has been handled.
        scoresPage = workspace->findChild<RoutePageController*>();
        return scoresPage != nullptr && scoresPage->error().has_value();
    }));
    ASSERT_TRUE(settled());
    auto* retry = workspace->findChild<QPushButton*>(QStringLiteral("workspace-risk-retry"));
    ASSERT_NE(retry, nullptr);
    EXPECT_TRUE(retry->isVisible());

    Json scores = Json::array();
    for (int n = 0; n < 50; ++n) {
        scores.push_back(Json{{"id", n}, {"score", 600 + n}});
    }
    // Scripted before the click on the first-page target, this answer carries 50 scores, a full
    // page.
    world.backend.answer("GET",
                         routeEndpoint(QStringLiteral("risk-scores"), 0, QString()),
                         ScriptedReply::json(scores));
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] {
        return !scoresPage->error() && scoresPage->rows().size() == 50;
    }));
    ASSERT_TRUE(settled());
    EXPECT_FALSE(retry->isVisible());
    auto* previous = workspace->findChild<QPushButton*>(QStringLiteral("workspace-risk-previous"));
    auto* next = workspace->findChild<QPushButton*>(QStringLiteral("workspace-risk-next"));
    // On the first page the previous button is shown but disabled, and after a full page next
    // stays enabled.
    EXPECT_TRUE(previous->isVisible());
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());
}

TEST_F(WorkspaceShellTest, AFailedDashboardReadSaysSoRetriesAndKeepsItsFiguresOnALaterFailure) {
    // queue gives the next /dashboard read this failure. The retry's read then meets SetUp's
    // answer with 12 clients, as the checks after it expect.
    world.backend.queue("GET", QStringLiteral("/dashboard"),
                        ScriptedReply::json(Json{{"message", "Pedido inválido"}}, 422));
    start(QStringLiteral("manager"));
    ASSERT_TRUE(settled());
    auto* failure = workspace->findChild<QWidget*>(QStringLiteral("dashboard-failure"));
    ASSERT_NE(failure, nullptr);
    ASSERT_TRUE(waitUntil([&] { return failure->isVisible(); }));
    EXPECT_EQ(ui::labelText(workspace.get(), QStringLiteral("dashboard-failure-message")),
              QStringLiteral("Pedido inválido"));
    auto* retry = workspace->findChild<QPushButton*>(QStringLiteral("dashboard-retry"));
    EXPECT_EQ(retry->text(), QStringLiteral("Tentar novamente"));
    // While the first read has failed, the figures are hidden and the failure panel shows the
    // server's message.
    auto* figures = workspace->findChild<DashboardView*>();
    ASSERT_NE(figures, nullptr);
    EXPECT_FALSE(figures->isVisible());

    ui::click(workspace.get(), QStringLiteral("dashboard-retry"));
    ASSERT_TRUE(waitUntil([&] { return figures->isVisible(); }));
    EXPECT_EQ(workspace->currentScreenKind(), QStringLiteral("dashboard"));
    EXPECT_EQ(figures->metrics().value("clients", Json()), Json(12));
    EXPECT_FALSE(failure->isVisible());

    // A reload that fails (the shell's, as after a write) keeps the figures under the failure.
    world.backend.queue("GET", QStringLiteral("/dashboard"),
                        ScriptedReply::json(Json{{"message", "Período recusado"}}, 422));
    // A reload through the shell reads /dashboard exactly once more. The failure panel returns
    // with the new message while the figures from the earlier successful read stay visible.
    const int reads = world.backend.count("GET", QStringLiteral("/dashboard"));
    runSync(workspace->load());
    EXPECT_EQ(world.backend.count("GET", QStringLiteral("/dashboard")), reads + 1);
    ASSERT_TRUE(waitUntil([&] { return failure->isVisible(); }));
    EXPECT_TRUE(figures->isVisible());
    EXPECT_EQ(figures->metrics().value("clients", Json()), Json(12));
    EXPECT_EQ(ui::labelText(workspace.get(), QStringLiteral("dashboard-failure-message")),
              QStringLiteral("Período recusado"));
    EXPECT_EQ(retry->text(), QStringLiteral("Tentar novamente"));
}

// The clients' row commands stand whole inside the list at the usual window, at the narrowest one
// with the side bar beside the page, and at the narrowest the window allows (sideways scrolling
// brings them into view there).
TEST_F(WorkspaceShellTest, EveryRowCommandOfTheClientsIsDrawnWholeInsideTheList) {
    // Four clients with long names and phone numbers, so the row commands compete for room.
    Json rows = Json::array();
    for (int n = 1; n <= 4; ++n) {
        rows.push_back(Json{{"id", "c-" + std::to_string(n)},
                            {"name", "CLIENTE COM UM NOME BEM COMPRIDO " + std::to_string(n)},
                            {"phone", "+258 84 165 930" + std::to_string(n)},
                            {"document", "1101006802146B"},
                            {"status", "Regular"},
                            {"registration_date", "2025-02-17"}});
    }
    world.backend.answer("GET", routeEndpoint(QStringLiteral("clients"), 0, {}),
                         ScriptedReply::json(rows));
    ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("manager"), QStringLiteral("clients")));
    ASSERT_TRUE(settled());
    ClientsView* clients = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        clients = qobject_cast<ClientsView*>(workspace->currentScreen());
        return clients != nullptr && clients->model()->rowCount() == 4;
    }));
    DataTable* table = clients->table();
    QTableView* view = table->view();
    const QStringList names{"client-details", "client-edit", "client-kyc", "client-remove"};
    // Three widths are tried: the usual window, 1000 where the side bar still stands beside the
    // page, and the workspace's minimum width.
    for (const int width : {1280, 1000, workspace->minimumSizeHint().width()}) {
        SCOPED_TRACE(width);
        workspace->resize(width, 800);
        pumpEvents(20);
        // Waiting until the viewport is narrower than the window gives the layout time to apply
        // the resize.
        ASSERT_TRUE(waitUntil([&] { return view->viewport()->width() < width; }));
        workspace->grab().save(screenshotPath(QStringLiteral("clients_actions_%1.png").arg(width)));
        for (int row = 0; row < 4; ++row) {
            // The row commands sit in the last column, and scrollTo brings that cell into view at
            // narrow widths.
            const QModelIndex cell = view->model()->index(row, view->model()->columnCount() - 1);
            view->scrollTo(cell);
            pumpEvents(5);
            // shown is the part of the cell inside the viewport, and each button rectangle must
            // lie wholly within it.
            const QRect shown = view->visualRect(cell).intersected(view->viewport()->rect());
            for (const QString& name : names) {
                const QRect button = table->actionRect(row, name);
                EXPECT_FALSE(button.isEmpty()) << name.toStdString();
                EXPECT_TRUE(shown.contains(button))
                    << name.toStdString() << " of row " << row << " is cut: button " << button.x()
                    << "+" << button.width() << ", cell shown " << shown.x() << "+"
                    << shown.width();
            }
        }
    }
}

TEST_F(WorkspaceShellTest, Screenshots) {
    start(QStringLiteral("manager"), QStringLiteral("payments"));
    ASSERT_TRUE(settled());
    // Nothing in the shell holds the window wider than the narrowest layout.
    EXPECT_LE(workspace->minimumSizeHint().width(), 520);
    // Each tone is pictured wide at 1280, narrow at 900, and narrow with the drawer open. The
    // drawer is closed before the next tone, and TearDown resets the dark theme left at the end.
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(appTheme(brightness));
        const QString tone =
            brightness == Brightness::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        workspace->resize(1280, 800);
        ASSERT_TRUE(waitUntil([&] { return workspace->wide(); }));
        ui::grabTo(workspace.get(), QStringLiteral("workspace_1280_%1.png").arg(tone));
        workspace->resize(900, 800);
        ASSERT_TRUE(waitUntil([&] { return !workspace->wide(); }));
        ui::grabTo(workspace.get(), QStringLiteral("workspace_900_%1.png").arg(tone));
        workspace->openDrawer();
        ui::grabTo(workspace.get(), QStringLiteral("workspace_900_drawer_%1.png").arg(tone));
        workspace->closeDrawer();
    }
}

} // namespace
