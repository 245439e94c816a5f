#include "app.h"

#include "app/bootstrap/root.h"
#include "theme/brand_state_guard.h"
#include "kit/data_table.h"
#include "kit/premium_dialog.h"
#include "features/clients/presentation/clients_view.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/domain/settings_schema.h"
#include "shell_model/application/workspace_controller.h"
#include "shell_model/domain/workspace_route_data.h"
#include "shell/presentation/side_bar.h"
#include "shell/presentation/top_bar.h"
#include "shell/presentation/workspace.h"
#include "support/focus_ring.h"
#include "support/program_sign_in.h"
#include "support/run_sync.h"
#include "support/session_world.h"
#include "support/typing.h"
#include "support/widget_waits.h"
#include "support/test_texts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

Json clientRow(int n, const char* name) {
    return Json{{"id", "c1f0a2b3-0000-4000-8000-00000000000" + std::to_string(n)},
                {"name", name},
                {"phone", "841234567"},
                {"document", "110100" + std::to_string(n) + "M"},
                {"status", "Regular"},
                {"registration_date", "2026-03-0" + std::to_string(n)}};
}

QWidget* focused() {
    return QApplication::focusWidget();
}

// Tab until `wanted` holds the focus, at most `limit` times; the stops passed are kept.
::testing::AssertionResult tabTo(const std::function<bool(QWidget*)>& wanted, int limit,
                                 QList<QWidget*>* passed = nullptr) {
    for (int i = 0; i < limit; ++i) {
        pressKey(Qt::Key_Tab);
        if (focused() != nullptr && wanted(focused())) {
            return ::testing::AssertionSuccess();
        }
        if (passed != nullptr) {
            passed->append(focused());
        }
    }
    return ::testing::AssertionFailure()
           << "not reached in " << limit << " presses of Tab; ended on "
           << describeWidget(focused()).toStdString();
}

std::function<bool(QWidget*)> named(const QString& name) {
    return [name](QWidget* w) { return w->objectName() == name; };
}

class KeyboardWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.addMember(kMemberEmail, kMemberPassword);
        world.backend.answer("GET", QStringLiteral("/notifications"),
                             ScriptedReply::json(Json::array()));
        world.backend.answer("GET", routeEndpoint(QStringLiteral("clients"), 0, {}),
                             ScriptedReply::json(Json::array({clientRow(1, "AMÉLIA NHANTUMBO"),
                                                              clientRow(2, "EDSON GUAMBE"),
                                                              clientRow(3, "ROSA TEMBE")})));
    }
    void TearDown() override {
        app.reset();
        applyInstitutionSettings(defaultSettings());
    }

    Workspace* workspace() const { return shownWorkspace(*app); }

    void signInWithKeys() { startAndSignInWithKeys(app, world.setup(&links), kMemberEmail, kMemberPassword); }

    BrandStateGuard brand;
    SessionWorld world;
    FakeDeepLinks links;
    std::unique_ptr<TolvenarApp> app;
};

// Sign-in, the clients list and a client's summary, with keys alone; every stop of Tab shows
// its focus, and Tab reads the shell as a person does: top bar, side bar, page.
TEST_F(KeyboardWalkTest, FromSignInToAClientsSummaryWithKeysAlone) {
    ASSERT_NO_FATAL_FAILURE(signInWithKeys());
    Workspace* shell = workspace();

    // Tab: the top bar first, then the side bar, then the page; each stop rings its focus.
    QList<QWidget*> passed;
    ASSERT_TRUE(tabTo(named(QStringLiteral("side-bar-group:Clientes")), 40, &passed));
    ASSERT_FALSE(passed.isEmpty());
    EXPECT_TRUE(shell->topBar()->isAncestorOf(passed.first()))
        << describeWidget(passed.first()).toStdString();
    int region = 0; // 0 top bar, 1 side bar
    for (QWidget* stop : passed) {
        ASSERT_NE(stop, nullptr);
        const int here = shell->topBar()->isAncestorOf(stop)    ? 0
                         : shell->sideBar()->isAncestorOf(stop) ? 1
                                                                : 2;
        EXPECT_GE(here, region) << describeWidget(stop).toStdString() << " after a later region";
        EXPECT_LT(here, 2) << describeWidget(stop).toStdString() << " between the bars";
        region = here;
    }
    EXPECT_EQ(region, 1);

    // The ring of a side-bar entry and of a round button of the top bar.
    auto* group = qobject_cast<SideBarEntryButton*>(focused());
    ASSERT_NE(group, nullptr);
    const QImage ringed = paintedNow(group);
    auto* account = shell->topBar()->findChild<QWidget*>(QStringLiteral("top-bar-account"));
    const QImage accountPlain = paintedNow(account);
    account->setFocus(Qt::TabFocusReason);
    const QImage accountRinged = paintedNow(account);
    EXPECT_GT(pixelsTowardsRing(accountPlain, accountRinged, activeTokens().primary), 60);
    EXPECT_GT(pixelsTowardsRing(paintedNow(group), ringed, activeTokens().primary), 60);
    group->setFocus(Qt::TabFocusReason);

    // Return opens the group; its first entry is the next stop; Space opens the list.
    EXPECT_FALSE(group->isExpanded());
    pressKey(Qt::Key_Return);
    EXPECT_TRUE(group->isExpanded());
    pressKey(Qt::Key_Tab);
    ASSERT_EQ(focused()->objectName(), QStringLiteral("side-bar-entry:clients"));
    pressKey(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] {
        return shell->route() == QStringLiteral("clients") && !shell->controller().loading() &&
               qobject_cast<ClientsView*>(shell->currentScreen()) != nullptr &&
               qobject_cast<ClientsView*>(shell->currentScreen())->model()->rowCount() == 3;
    }));
    auto* clients = qobject_cast<ClientsView*>(shell->currentScreen());

    // On to the list: the rest of the side bar, then the page's own controls; the row buttons
    // are no stops.
    passed.clear();
    ASSERT_TRUE(tabTo([&](QWidget* w) { return w == clients->table()->view(); }, 40, &passed));
    bool page = false;
    for (QWidget* stop : passed) {
        EXPECT_FALSE(shell->topBar()->isAncestorOf(stop)) << describeWidget(stop).toStdString();
        const bool inPage = clients->isAncestorOf(stop) || stop->objectName() == "workspace-search";
        EXPECT_TRUE(inPage || (!page && shell->sideBar()->isAncestorOf(stop)))
            << describeWidget(stop).toStdString();
        page = page || inPage;
    }
    QTableView* list = clients->table()->view();
    const QImage rowRinged = paintedNow(list->viewport());
    pressKey(Qt::Key_Down);
    EXPECT_EQ(list->currentIndex().row(), 1);
    EXPECT_GT(pixelsTowardsRing(rowRinged, paintedNow(list->viewport()), activeTokens().primary),
              60)
        << "the ring moved to the second row";

    // Return on the row opens what a double-click opens: its summary.
    pressKey(Qt::Key_Return);
    auto* summary = waitForVisible<PremiumDialog>(app.get());
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->findChild<QLabel*>(QStringLiteral("premium-dialog-title"))->text(),
              QStringLiteral("Resumo do cliente"));
    EXPECT_TRUE(summary->findChild<QLabel*>(QStringLiteral("premium-dialog-subtitle"))
                    ->text()
                    .startsWith(QStringLiteral("EDSON GUAMBE")));

    // And closes with keys too.
    ASSERT_TRUE(waitUntil([&] { return summary->isAncestorOf(focused()); }));
    ASSERT_TRUE(tabTo(named(QStringLiteral("details-done")), 6));
    pressKey(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return app->findChild<PremiumDialog*>() == nullptr; }));
}

// A dialog opened from the list hands the keyboard back to the list when it closes, on the same
// row: Return opens the summary, Escape closes it, Return opens it again.
TEST_F(KeyboardWalkTest, ReturnOpensTheSameSummaryAgainAfterEscapeClosedIt) {
    ASSERT_NO_FATAL_FAILURE(signInWithKeys());
    Workspace* shell = workspace();
    runSync(shell->select(QStringLiteral("clients")));
    ClientsView* clients = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        clients = qobject_cast<ClientsView*>(shell->currentScreen());
        return clients != nullptr && !shell->controller().loading() &&
               clients->model()->rowCount() == 3;
    }));
    QTableView* list = clients->table()->view();
    ASSERT_TRUE(tabTo([&](QWidget* w) { return w == list; }, 60));
    pressKey(Qt::Key_Down);
    ASSERT_EQ(list->currentIndex().row(), 1);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        pressKey(Qt::Key_Return);
        auto* summary = waitForVisible<PremiumDialog>(app.get());
        ASSERT_NE(summary, nullptr);
        EXPECT_TRUE(summary->findChild<QLabel*>(QStringLiteral("premium-dialog-subtitle"))
                        ->text()
                        .startsWith(QStringLiteral("EDSON GUAMBE")));
        ASSERT_TRUE(waitUntil([&] { return summary->isAncestorOf(focused()); }));
        pressKey(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return app->findChild<PremiumDialog*>() == nullptr; }));
        ASSERT_TRUE(waitUntil([&] { return focused() == list; }))
            << describeWidget(focused()).toStdString();
        EXPECT_EQ(list->currentIndex().row(), 1);
    }
}

} // namespace
