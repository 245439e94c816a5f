/*
 * Tests the dashboard screen in two setups. In the first, the full shell runs over a loopback back
 * end, logged in with a given role. In the second, the view stands alone over a scripted JSON
 * reply, with an access predicate. The shell tests check which cards, panels and quick actions
 * each role sees, how the period chip reads and reloads /dashboard, and that a linked card
 * navigates. The standalone tests cover empty replies, layout breakpoints, shortcuts that depend
 * on access, the hover lift, updates in place and theme changes, saving screenshots along the way.
 */
#include "features/dashboard/presentation/dashboard_view.h"

#include "theme/app_theme.h"
#include "theme/fluent_design.h"
#include "theme/icon_fonts.h"
#include "core/domain/clock.h"
#include "features/dashboard/presentation/dashboard_charts.h"
#include "features/dashboard/presentation/dashboard_panels.h"
#include "features/dashboard/presentation/dashboard_period_picker.h"
#include "shell_model/application/workspace_controller.h"
#include "shell/presentation/workspace.h"
#include "support/dashboard_reply.h"
#include "support/fake_repository.h"
#include "support/fake_workspace_host.h"
#include "support/screenshots.h"
#include "support/session_world.h"
#include "support/widget_waits.h"
#include "support/test_texts.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRawFont>
#include <QScrollArea>
#include <QTest>

#include <memory>

namespace {

// Collects the right key of each card that is not hidden, in findChildren order, so expectBlocks
// can compare it with an ordered list.
QStringList shownCards(const QWidget* view) {
    QStringList rights;
    for (KpiCard* card : view->findChildren<KpiCard*>()) {
        if (!card->isHidden()) {
            rights.append(card->spec().right);
        }
    }
    return rights;
}

// A block counts as shown only if neither it nor its surface is hidden. isHidden looks only at
// explicit hiding, so the answer does not depend on whether the window itself is on screen.
bool shown(const QWidget* view, const QString& name) {
    const QWidget* widget = view->findChild<QWidget*>(name);
    // Panels and charts sit in their surfaces, which the screen shows or hides.
    return widget != nullptr && !widget->parentWidget()->isHidden() && !widget->isHidden();
}

// Cards are found by the prefix 'dashboard-kpi-' plus the right's suffix; for example, 'overdue'
// finds dashboard-kpi-overdue.
KpiCard* card(const QWidget* view, const char* right) {
    return view->findChild<KpiCard*>(QStringLiteral("dashboard-kpi-") + QLatin1String(right));
}

// The dashboard as the shell shows it, over the loopback back end.
class DashboardShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Pinning the clock fixes the default period: on 15 March 2025, the first read asks for
        // 2025-03-01 to 2025-03-31, as the manager test checks.
        Clock::pin(QDateTime(QDate(2025, 3, 15), QTime(10, 0)));
        // Empty settings and notifications let the shell finish loading. /dashboard gets the
        // realistic reply that the counts in the assertions come from.
        world.backend.answer("GET", QStringLiteral("/organization-settings"),
                             ScriptedReply::json(Json{{"data", Json::array()}}));
        world.backend.answer("GET", QStringLiteral("/notifications"),
                             ScriptedReply::json(Json::array()));
        world.backend.answer("GET", QStringLiteral("/dashboard"),
                             ScriptedReply::json(realisticDashboardReply()));
    }
    void TearDown() override {
        // The workspace is destroyed first, while the clock is still pinned and the session it was
        // built on still exists.
        workspace.reset();
        Clock::reset();
    }

    // Adds a member with the role, composes the session stack, logs in synchronously and opens the
    // workspace on the dashboard route. Returns null if the window is never exposed.
    DashboardView* start(const QString& role) {
        world.addMember(kMemberEmail, kMemberPassword, role, QStringLiteral("Ana Macuácua"));
        stack = world.compose();
        runSync(stack->service().login(kMemberEmail, kMemberPassword));
        workspace = std::make_unique<Workspace>(
            *stack.session, [](ThemeMode) {}, QStringLiteral("dashboard"));
        if (!showExposed(workspace.get(), QSize(1280, 800))) {
            return nullptr;
        }
        DashboardView* view = nullptr;
        // The result of waitUntil is not checked here. After a timeout the view may be null or
        // empty, and every caller asserts on it.
        waitUntil([&] {
            // The figures inside the dashboard's screen, which also holds its loading text
            // and failure.
            QWidget* screen = workspace->currentScreen();
            view = screen ? screen->findChild<DashboardView*>() : nullptr;
            return view != nullptr && !workspace->controller().loading() &&
                   !view->metrics().empty();
        });
        return view;
    }

    // Checks the cards in order, then checks that each of the nine panel names is shown exactly
    // when it appears in the list. The paid projection is not among the nine.
    void expectBlocks(DashboardView* view, const QStringList& cards, const QStringList& panels) {
        EXPECT_EQ(shownCards(view), cards);
        for (const char* name :
             {"dashboard-projection-pending", "dashboard-ageing", "dashboard-recent-repayments",
              "dashboard-recent-disbursements", "dashboard-recent-activity",
              "dashboard-loan-distribution", "dashboard-client-distribution",
              "dashboard-disbursement-chart", "dashboard-requests-chart"}) {
            EXPECT_EQ(shown(view, QLatin1String(name)), panels.contains(QLatin1String(name)))
                << name;
        }
        // Quick actions only to the routes the role may open, and some for each.
        EXPECT_FALSE(view->dashboardShortcuts().isEmpty());
        for (const QuickAction& action : view->dashboardShortcuts()) {
            // Each action's route must be one that canAccess grants to the logged-in role.
            EXPECT_TRUE(workspace->canAccess(action.route)) << action.route.toStdString();
        }
    }

    // world holds the loopback back end and its members. stack is the session composed from world,
    // and workspace is reset in TearDown.
    SessionWorld world;
    SessionStack stack;
    std::unique_ptr<Workspace> workspace;
};

} // namespace

TEST_F(DashboardShellTest, AManagerSeesEveryBlockOfTheReply) {
    DashboardView* view = start(QStringLiteral("manager"));
    ASSERT_NE(view, nullptr);
    // The first read covers the whole month around the pinned day.
    EXPECT_EQ(world.backend.requestsTo("GET", QStringLiteral("/dashboard")).first().target,
              QStringLiteral("/dashboard?from=2025-03-01&to=2025-03-31"));
    // A manager gets all nine cards of the realistic reply.
    EXPECT_EQ(shownCards(view).size(), 9);
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("dashboard-greeting"))->text(),
              QStringLiteral("Bom dia, Ana"));
    EXPECT_EQ(card(view, "disbursed")->spec().value, QStringLiteral("990.000,00 MT"));
    EXPECT_EQ(card(view, "portfolio")->spec().value, QStringLiteral("48.765.432,10 MT"));
    // No measured zero for what the back end does not report.
    EXPECT_EQ(card(view, "late-interest")->spec().value, QStringLiteral("—"));
    EXPECT_EQ(card(view, "late-interest")->spec().caption, QStringLiteral("não separado pela API"));
    // Here the overdue card links to a list; the clients card shows its number without a target.
    EXPECT_TRUE(card(view, "overdue")->linked());
    EXPECT_FALSE(card(view, "clients")->linked());
    for (const char* name : {"dashboard-projection-pending", "dashboard-projection-paid",
                             "dashboard-ageing", "dashboard-recent-repayments",
                             "dashboard-recent-disbursements", "dashboard-recent-activity",
                             "dashboard-loan-distribution", "dashboard-client-distribution",
                             "dashboard-disbursement-chart", "dashboard-requests-chart"}) {
        EXPECT_TRUE(shown(view, QLatin1String(name))) << name;
    }
    EXPECT_EQ(view->dashboardShortcuts().size(), 5);
    auto* ageing = view->findChild<RiskPanel*>();
    // The subtitle counts the reply's ageing bands and credits: 6 bands and 356 credits in the
    // realistic reply.
    EXPECT_EQ(ageing->header()->subtitle(),
              QStringLiteral("6 faixas monitorizadas · 356 créditos"));
    auto* activity =
        view->findChild<ActivityListPanel*>(QStringLiteral("dashboard-recent-activity"));
    EXPECT_EQ(activity->header()->subtitle(), QStringLiteral("7 registos"));
    EXPECT_EQ(activity->rowTexts(0).first(), QStringLiteral("Crédito desembolsado"));
    auto* chart = view->findChild<ChartPanel*>(QStringLiteral("dashboard-disbursement-chart"));
    // The chart holds 24 values but only 5 month labels, so not every point is labelled.
    EXPECT_EQ(chart->chart()->values().size(), 24);
    EXPECT_EQ(chart->labels(), (QStringList{"Jan", "Abr", "Jul", "Set", "Dez"}));

    // A linked card opens its list.
    QTest::mouseClick(card(view, "overdue"), Qt::LeftButton);
    // Navigation reaches the controller after the click returns, so the route is polled.
    EXPECT_TRUE(waitUntil(
        [&] { return workspace->controller().route() == QStringLiteral("finance-overdue"); }));
}

TEST_F(DashboardShellTest, AnAnalystSeesTheBlocksOfTheRole) {
    DashboardView* view = start(QStringLiteral("analyst"));
    ASSERT_NE(view, nullptr);
    // An analyst gets three cards and only the ageing and requests-chart panels.
    expectBlocks(view, {"home:overdue", "home:due-soon", "home:pending-requests"},
                 {"dashboard-ageing", "dashboard-requests-chart"});
}

TEST_F(DashboardShellTest, AnOperatorSeesTheBlocksOfTheRole) {
    DashboardView* view = start(QStringLiteral("operator"));
    ASSERT_NE(view, nullptr);
    // An operator gets four cards and only the requests chart.
    expectBlocks(view, {"home:overdue", "home:due-soon", "home:clients", "home:pending-requests"},
                 {"dashboard-requests-chart"});
}

TEST_F(DashboardShellTest, ThePeriodPickedAgainDoesNotReload) {
    DashboardView* view = start(QStringLiteral("manager"));
    ASSERT_NE(view, nullptr);
    // This baseline count of /dashboard reads after the first load is what every later check
    // compares against.
    const int reads = world.backend.count("GET", QStringLiteral("/dashboard"));
    auto* chip = view->findChild<QAbstractButton*>(QStringLiteral("dashboard-period-chip"));
    EXPECT_EQ(chip->text(), QStringLiteral("Março 2025"));

    // A click on the chip opens the picker inside the workspace. Returns null if the picker never
    // becomes visible.
    const auto openPicker = [&] {
        QTest::mouseClick(chip, Qt::LeftButton);
        return waitForVisible<DashboardPeriodPicker>(workspace.get());
    };
    // The picker closed, and no new read followed.
    const auto closedWithoutARead = [&] {
        // The comma expression pumps events before counting, so a read started by closing the
        // picker would be counted.
        return waitUntil(
                   [&] { return workspace->findChild<DashboardPeriodPicker*>() == nullptr; }) &&
               (pumpEvents(20), world.backend.count("GET", QStringLiteral("/dashboard")) == reads);
    };

    auto* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->monthTitle(), QStringLiteral("Março 2025"));
    EXPECT_EQ(picker->selectionLabel(), QStringLiteral("Março 2025"));
    // Applying the period already shown closes the picker without a new read.
    QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("dashboard-picker-apply")),
                      Qt::LeftButton);
    EXPECT_TRUE(closedWithoutARead());

    // Days tapped on the calendar make a period of their own.
    picker = openPicker();
    ASSERT_NE(picker, nullptr);
    // After taps on 10, 5 and 20 March, the selection reads 5 to 20 March; Cancel then drops it
    // without a read.
    ASSERT_TRUE(picker->tapDay(QDate(2025, 3, 10)));
    EXPECT_EQ(picker->selectionLabel(), QStringLiteral("10 Mar 2025"));
    ASSERT_TRUE(picker->tapDay(QDate(2025, 3, 5)));
    ASSERT_TRUE(picker->tapDay(QDate(2025, 3, 20)));
    EXPECT_EQ(picker->selectionLabel(), QStringLiteral("5 Mar – 20 Mar 2025"));
    QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("dashboard-picker-cancel")),
                      Qt::LeftButton);
    EXPECT_TRUE(closedWithoutARead());

    // A preset closes the picker at once and the shell reads the new period.
    picker = openPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->grab().save(screenshotPath(QStringLiteral("dashboard_period_picker.png"))));
    // Preset 1 gives the previous month, 2025-02-01 to 2025-02-28, as the target below shows.
    QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("dashboard-preset-1")),
                      Qt::LeftButton);
    // Waits for exactly one more read and for the controller to be idle before checking the
    // request's target.
    ASSERT_TRUE(waitUntil([&] {
        return world.backend.count("GET", QStringLiteral("/dashboard")) == reads + 1 &&
               !workspace->controller().loading();
    }));
    EXPECT_EQ(world.backend.requestsTo("GET", QStringLiteral("/dashboard")).last().target,
              QStringLiteral("/dashboard?from=2025-02-01&to=2025-02-28"));
    // The same screen follows the new period.
    ASSERT_TRUE(waitUntil([&] { return chip->text() == QStringLiteral("Fevereiro 2025"); }));
    // The existing DashboardView takes the new data; no new screen is built.
    EXPECT_EQ(workspace->currentScreen()->findChild<DashboardView*>(), view);
}

namespace {

// The screen alone, with every right or a chosen set, over a given reply.
struct StandaloneDashboard {
    // The view starts on the month of 15 March 2025. Period changes are appended to periods and
    // chosen routes to selected. An empty access function is replaced by one that grants every
    // right.
    explicit StandaloneDashboard(Json reply, std::function<bool(const QString&)> access = {})
        : session(repository, Json{{"name", "Ana Macuácua"}, {"role", "manager"}}) {
        view = std::make_unique<DashboardView>(
            session, std::move(reply), dashboardMonth(QDate(2025, 3, 15)),
            [this](DashboardPeriod period) { periods.append(period); },
            access ? access : [](const QString&) { return true; },
            [this](const QString& route) { selected.append(route); });
    }

    // Shown at `width`, as high as its content, so a grab shows every block.
    bool showAt(int width) {
        // The view is first shown 800 px high; the loop then fits its height to the content.
        if (!showExposed(view.get(), QSize(width, 800))) {
            return false;
        }
        auto* content = view->findChild<QWidget*>(QStringLiteral("dashboard-content"));
        return waitUntil([&] {
            // A resize can reflow the content and change its height again, so the loop repeats
            // until the width and the height both settle.
            if (view->height() != content->height()) {
                view->resize(width, content->height());
            }
            return view->layoutWidth() == width && view->height() == content->height();
        });
    }

    // repository must be declared before session, because session is built from it in the
    // initializer list.
    FakeRepository repository;
    FakeWorkspaceSession session;
    QList<DashboardPeriod> periods;
    QStringList selected;
    // The view is declared last, so it is destroyed first. Its callbacks write to periods and
    // selected, so they must not run after those members are gone.
    std::unique_ptr<DashboardView> view;
};

} // namespace

TEST(DashboardScreen, AGuestsZeroReplyShowsZerosAndEmptyPanels) {
    // The reply holds only counts and a demo flag. Money cards show 0,00 MT, counts show 0, and
    // late interest still shows the dash.
    StandaloneDashboard dashboard(
        Json{{"clients", 0}, {"active_loans", 0}, {"outstanding_cents", 0}, {"demo", true}});
    ASSERT_TRUE(dashboard.showAt(1280));
    DashboardView* view = dashboard.view.get();
    EXPECT_EQ(card(view, "disbursed")->spec().value, QStringLiteral("0,00 MT"));
    EXPECT_EQ(card(view, "clients")->spec().value, QStringLiteral("0"));
    EXPECT_EQ(card(view, "late-interest")->spec().value, QStringLiteral("—"));
    // Each panel type shows its empty state and an empty subtitle instead of zero rows.
    EXPECT_TRUE(view->findChild<RiskPanel*>()->showsEmpty());
    for (ActivityListPanel* list : view->findChildren<ActivityListPanel*>()) {
        EXPECT_TRUE(list->showsEmpty());
        EXPECT_EQ(list->header()->subtitle(), QStringLiteral("Sem registos"));
    }
    for (DistributionPanel* panel : view->findChildren<DistributionPanel*>()) {
        EXPECT_TRUE(panel->showsEmpty());
        EXPECT_EQ(panel->header()->subtitle(), QStringLiteral("Sem dados no período"));
    }
    for (ChartPanel* chart : view->findChildren<ChartPanel*>()) {
        EXPECT_TRUE(chart->chart()->values().isEmpty());
        EXPECT_TRUE(chart->labels().isEmpty());
    }
    // A user without any dashboard right sees the header alone.
    StandaloneDashboard bare(realisticDashboardReply(), [](const QString&) { return false; });
    ASSERT_TRUE(bare.showAt(1000));
    EXPECT_TRUE(shownCards(bare.view.get()).isEmpty());
    EXPECT_TRUE(bare.view->findChild<QWidget*>(QStringLiteral("dashboard-period-chip"))
                    ->isVisibleTo(bare.view.get()));
    for (FluentSurface* surface : bare.view->findChildren<FluentSurface*>()) {
        EXPECT_TRUE(surface->isHidden());
    }
}

TEST(DashboardScreen, BreakpointsAndScreenshots) {
    StandaloneDashboard dashboard(realisticDashboardReply());
    DashboardView* view = dashboard.view.get();
    // Two cards are on the same row when their y coordinates match.
    const auto row = [&](const char* right) { return card(view, right)->y(); };
    const struct {
        int width;
        int cardsOnFirstRow;
        bool projectionsSideBySide;
        int panelsOnFirstRow;
    } cases[] = {{1280, 4, true, 3}, {1000, 4, true, 2}, {999, 2, true, 2}, {899, 2, false, 2},
                 {730, 2, false, 2}, {540, 2, false, 1}, {539, 1, false, 1}};
    const QStringList rights{"disbursed", "overdue", "due-soon", "late-interest"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        ASSERT_TRUE(dashboard.showAt(c.width));
        int onFirstRow = 0;
        for (const QString& right : rights) {
            onFirstRow += row(qPrintable(right)) == row("disbursed") ? 1 : 0;
        }
        EXPECT_EQ(onFirstRow, c.cardsOnFirstRow);
        const QWidget* pending =
            view->findChild<QWidget*>(QStringLiteral("dashboard-projection-pending"));
        const QWidget* paid =
            view->findChild<QWidget*>(QStringLiteral("dashboard-projection-paid"));
        EXPECT_EQ(pending->y() == paid->y(), c.projectionsSideBySide);
        int panels = 0;
        // Panels are compared by the y of their surfaces, because each panel sits inside a
        // surface.
        const int top = view->findChild<RiskPanel*>()->parentWidget()->y();
        for (const char* name : {"dashboard-ageing", "dashboard-recent-repayments",
                                 "dashboard-recent-disbursements"}) {
            // The bool from the comparison adds 1 or 0.
            panels += view->findChild<QWidget*>(QLatin1String(name))->parentWidget()->y() == top;
        }
        EXPECT_EQ(panels, c.panelsOnFirstRow);
        // Nothing reaches past the screen's right edge.
        for (QWidget* block : view->findChild<QWidget*>(QStringLiteral("dashboard-content"))
                                  ->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!block->isHidden()) {
                // QRect::right() is x + width − 1, so a block exactly as wide as the screen
                // passes.
                EXPECT_LE(block->geometry().right(), c.width) << block->objectName().toStdString();
            }
        }
    }
    // Screenshots are taken at the widths of the layout bands, each in both themes, and the light
    // theme is restored after each width.
    for (const int width : {1280, 1000, 999, 730, 540}) {
        ASSERT_TRUE(dashboard.showAt(width));
        for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
            applyAppTheme(appTheme(brightness));
            pumpEvents(20);
            EXPECT_TRUE(view->grab().save(screenshotPath(QStringLiteral("dashboard_%1_%2.png")
                                                             .arg(width)
                                                             .arg(brightness == Brightness::Dark
                                                                      ? QStringLiteral("dark")
                                                                      : QStringLiteral("light")))));
        }
        applyAppTheme(appTheme(Brightness::Light));
    }
}

TEST(DashboardScreen, QuickActionsAndLinksFollowAccess) {
    // Grants home:overdue and home:quick-actions, plus the clients and simulator routes; every
    // other right and route is refused.
    const QSet<QString> rights{"home:overdue", "home:quick-actions", "clients", "simulator"};
    StandaloneDashboard dashboard(realisticDashboardReply(),
                                  [rights](const QString& key) { return rights.contains(key); });
    ASSERT_TRUE(dashboard.showAt(1000));
    DashboardView* view = dashboard.view.get();
    QStringList routes;
    for (const QuickAction& action : view->dashboardShortcuts()) {
        routes.append(action.route);
    }
    // Only the two allowed routes remain, in this order.
    EXPECT_EQ(routes, (QStringList{"clients", "simulator"}));
    auto* first = view->findChild<QuickActionTile*>(QStringLiteral("dashboard-action-clients"));
    auto* second = view->findChild<QuickActionTile*>(QStringLiteral("dashboard-action-simulator"));
    // The first tile shown is emphasised; the next one is not.
    EXPECT_TRUE(first->emphasised());
    EXPECT_FALSE(second->emphasised());
    // A tile for a route that is not allowed is hidden; it still exists.
    EXPECT_TRUE(view->findChild<QuickActionTile*>(QStringLiteral("dashboard-action-collections"))
                    ->isHidden());
    QTest::mouseClick(second, Qt::LeftButton);
    // A click on a tile reports its route through the selection callback.
    EXPECT_EQ(dashboard.selected, QStringList{QStringLiteral("simulator")});
    // The overdue card cannot open a list the user may not open.
    EXPECT_FALSE(card(view, "overdue")->linked());
    QTest::mouseClick(card(view, "overdue"), Qt::LeftButton);
    // The click on the unlinked card adds nothing, so selected still holds only simulator.
    EXPECT_EQ(dashboard.selected.size(), 1);

    // Without any allowed shortcut the block is gone even with its right.
    StandaloneDashboard none(realisticDashboardReply(), [](const QString& key) {
        return key == QLatin1String("home:quick-actions");
    });
    ASSERT_TRUE(none.showAt(1000));
    for (QuickActionTile* tile : none.view->findChildren<QuickActionTile*>()) {
        EXPECT_TRUE(tile->isHidden());
    }
}

TEST(DashboardScreen, PanelsHoverAndUpdateInPlace) {
    // An empty reply starts every panel empty, so the update below shows.
    StandaloneDashboard dashboard(Json::object());
    ASSERT_TRUE(dashboard.showAt(1280));
    DashboardView* view = dashboard.view.get();
    auto* repayments =
        view->findChild<ActivityListPanel*>(QStringLiteral("dashboard-recent-repayments"));
    EXPECT_TRUE(repayments->showsEmpty());
    // A QPointer turns null if setData destroys the surface, so the check below would catch a
    // rebuilt panel.
    QPointer<QWidget> surface = repayments->parentWidget();

    Json reply = realisticDashboardReply();
    // Row 0 has no client and shows the fallback 'Cliente' with letter 'C'; row 1 has a blank name
    // and shows '?'. Its 5000 cents and 2025-03-07 read as 50,00 MT and 07/03/2025.
    reply["recent_repayments"] =
        Json::array({Json{{"at", "2025-03-07"}, {"amountCents", 5000}}, Json{{"client", "  "}}});
    view->setData(reply, dashboardMonth(QDate(2025, 3, 15)));
    EXPECT_EQ(repayments->parentWidget(), surface.data());
    EXPECT_EQ(repayments->header()->subtitle(), QStringLiteral("2 registos"));
    EXPECT_EQ(repayments->rowTexts(0), (QStringList{"Cliente", "07/03/2025", "50,00 MT"}));
    EXPECT_EQ(repayments->avatarLetter(0), QStringLiteral("C"));
    EXPECT_EQ(repayments->avatarLetter(1), QStringLiteral("?"));
    auto* loans =
        view->findChild<DistributionPanel*>(QStringLiteral("dashboard-loan-distribution"));
    // Each share has one decimal; here they sum to 100.0.
    EXPECT_EQ(loans->legendTexts(),
              (QStringList{"Liquidados 70.8%", "Vigentes 27.6%", "Abatidos 1.6%"}));
    EXPECT_EQ(loans->header()->subtitle(), QStringLiteral("1289 no total"));

    // The pointer lifts a panel and lets it down again.
    auto* card = qobject_cast<FluentSurface*>(surface.data());
    ASSERT_NE(card, nullptr);
    const QImage atRest = card->grab().toImage();
    // The events are sent straight to the card, with no real pointer involved.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QApplication::sendEvent(card, &enter);
    EXPECT_TRUE(card->hovered());
    // The lift animates towards 1.0 over time, so it is polled.
    EXPECT_TRUE(waitUntil([&] { return card->lift() == 1.0; }));
    // The card keeps its painted background between frames: the lift must show all the same.
    EXPECT_NE(card->grab().toImage(), atRest);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(card, &leave);
    EXPECT_FALSE(card->hovered());
    EXPECT_TRUE(waitUntil([&] { return card->lift() == 0.0; }));
    // At rest again, the grab matches the first one pixel for pixel.
    EXPECT_EQ(card->grab().toImage(), atRest);
}

// The cards keep their painted backgrounds between frames; a new theme shows on them at once.
TEST(DashboardScreen, CardsTakeANewThemeAtOnce) {
    StandaloneDashboard dashboard(realisticDashboardReply());
    ASSERT_TRUE(dashboard.showAt(1280));
    DashboardView* view = dashboard.view.get();
    QWidget* kpi = card(view, "clients");
    QWidget* tile = view->findChild<QuickActionTile*>(QStringLiteral("dashboard-action-simulator"));
    QWidget* panel = view->findChild<RiskPanel*>()->parentWidget();
    ASSERT_NE(tile, nullptr);
    ASSERT_FALSE(qobject_cast<QuickActionTile*>(tile)->emphasised());
    // Light, then dark, then light again checks the change in both directions.
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark, Brightness::Light}) {
        applyAppTheme(appTheme(brightness));
        const QColor surface = activeTokens().surface;
        // A point inside each card near its lower right corner, clear of its content.
        for (QWidget* widget : {kpi, tile, panel}) {
            const QImage image = widget->grab().toImage();
            // The colours are compared by rgb(), so alpha plays no part.
            EXPECT_EQ(image.pixelColor(image.width() - 22, image.height() - 24).rgb(),
                      surface.rgb())
                << widget->objectName().toStdString() << (brightness == Brightness::Dark);
        }
    }
}

// The greeting's wave is a glyph of the icon font the program ships, which has it: a system
// without an emoji font would draw U+1F44B as an empty box.
TEST_F(DashboardShellTest, TheGreetingWavesWithAGlyphOfTheShippedIconFont) {
    DashboardView* view = start(QStringLiteral("manager"));
    ASSERT_NE(view, nullptr);
    const auto* greeting = view->findChild<QLabel*>(QStringLiteral("dashboard-greeting"));
    const auto* wave = view->findChild<QLabel*>(QStringLiteral("dashboard-greeting-wave"));
    ASSERT_NE(greeting, nullptr);
    ASSERT_NE(wave, nullptr);
    // The greeting text holds no emoji; the wave sits in a label of its own.
    EXPECT_FALSE(greeting->text().contains(QStringLiteral("\U0001F44B")));
    EXPECT_TRUE(wave->isVisible());
    const QList<uint> glyph = wave->text().toUcs4();
    ASSERT_EQ(glyph.size(), 1);
    // The font is loaded before its code point and family are looked up.
    ASSERT_TRUE(IconFonts::load());
    EXPECT_EQ(IconFonts::codePoint(QStringLiteral("HandWave20Filled"), IconFont::Filled),
              char32_t(glyph.first()));
    // The label is set in the shipped font itself (no fallback to a system font) and that font
    // has the glyph.
    const QString shipped = IconFonts::family(IconFont::Filled);
    ASSERT_FALSE(shipped.isEmpty());
    // QFontInfo reports the family actually matched, so a fallback font would show up as a
    // different family.
    EXPECT_EQ(QFontInfo(wave->font()).family(), shipped);
    EXPECT_TRUE(QFontMetrics(wave->font()).inFontUcs4(glyph.first()));
    const QRawFont raw = QRawFont::fromFont(wave->font());
    EXPECT_EQ(raw.familyName(), shipped);
    EXPECT_TRUE(raw.supportsCharacter(glyph.first()));
    // Glyph index 0 is a font's missing-glyph glyph, so a nonzero index means this font draws the
    // character.
    EXPECT_NE(raw.glyphIndexesForString(wave->text()).value(0), 0u);
}
