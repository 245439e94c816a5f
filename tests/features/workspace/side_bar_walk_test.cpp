#include "app.h"

#include "app/theme/brand_state_guard.h"
#include "core/api/api_activity.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/failure_notice.h"
#include "core/widgets/route_registry.h"
#include "demo/demo_backend.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/domain/settings_schema.h"
#include "features/workspace/application/workspace_controller.h"
#include "features/workspace/presentation/side_bar.h"
#include "features/workspace/presentation/workspace.h"
#include "support/fake_deep_links.h"
#include "support/program_sign_in.h"
#include "support/run_sync.h"
#include "support/screenshots.h"
#include "support/session_world.h"
#include "support/typing.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

namespace {

const QString kManagerEmail = QStringLiteral("gestora@creditorapido.co.mz");
const QString kManagerPassword = QStringLiteral("Gestora#2026");

// What a person would see as a failure anywhere in the program: an open dialog, a failure
// notice or a "Tentar novamente" button. Empty when there is none.
QStringList visibleFailures() {
    QStringList found;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (!widget->isVisible()) {
            continue;
        }
        if (auto* dialog = qobject_cast<QDialog*>(widget)) {
            QStringList texts;
            for (const QLabel* label : dialog->findChildren<QLabel*>()) {
                if (label->isVisible() && !label->text().isEmpty()) {
                    texts << label->text();
                }
            }
            found << QStringLiteral("dialog %1: %2")
                         .arg(describeWidget(dialog), texts.join(QStringLiteral(" | ")));
        } else if (auto* notice = qobject_cast<FailureNotice*>(widget)) {
            found << QStringLiteral("failure notice: %1").arg(notice->message());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget);
                   button != nullptr && button->text() == QLatin1String("Tentar novamente") &&
                   qobject_cast<FailureNotice*>(button->parentWidget()) == nullptr) {
            found << QStringLiteral("retry button %1").arg(describeWidget(button));
        }
    }
    return found;
}

// The walk runs the whole program, signed in as the institution's manager, over the
// demonstration back end: every collection a screen reads holds a small, realistic set of
// records, and a request nobody serves is noted by the back end.
class SideBarWalkTest : public ::testing::Test {
protected:
    void SetUp() override { demo.seed(); }
    void TearDown() override {
        app.reset();
        applyInstitutionSettings(defaultSettings());
    }

    BrandStateGuard brand;
    SessionWorld world;
    DemoBackend demo{world.backend, world.auth};
    FakeDeepLinks links;
    std::unique_ptr<TolvenarApp> app;
};

// Every entry of the side bar, clicked as a person clicks it (groups opened first), opens its
// route's own screen under its title, and the screen loads without a failure of any kind.
TEST_F(SideBarWalkTest, EverySideBarEntryOpensItsScreenWithoutAFailure) {
    ASSERT_NO_FATAL_FAILURE(
        startAndSignInWithKeys(app, world.setup(&links), kManagerEmail, kManagerPassword));
    Workspace* shell = shownWorkspace(*app);
    ASSERT_NE(shell, nullptr);
    SideBar* bar = shell->sideBar();
    auto* scroll = bar->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    const auto* title = shell->findChild<ElidedLabel*>(QStringLiteral("top-bar-title"));
    ASSERT_NE(title, nullptr);

    const auto click = [&](SideBarEntryButton* button) {
        scroll->ensureWidgetVisible(button);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier,
                          QPoint(button->width() / 2, button->height() / 2));
    };
    // Settled: the route is current, its screen is on show and no read or write is in flight.
    const auto settledOn = [&](const QString& route) {
        return shell->route() == route && !shell->controller().loading() &&
               !apiActivity().isBusy() && shell->currentScreen() != nullptr &&
               shell->currentScreen()->isVisible();
    };

    QStringList walked;
    for (SideBarEntryButton* button : bar->entryButtons()) {
        const SideBarEntry& entry = button->entry();
        if (!button->isVisible()) {
            continue; // an entry the manager does not see, or one of a closed group
        }
        if (entry.kind == SideBarEntryKind::group) {
            if (!button->isExpanded()) {
                click(button);
            }
            EXPECT_TRUE(button->isExpanded()) << entry.label.toStdString();
            continue;
        }
        if (entry.route.isEmpty()) {
            continue; // the management heading
        }
        const QString route = entry.route;
        SCOPED_TRACE(QStringLiteral("%1 (%2)").arg(entry.label, route).toStdString());
        walked << route;
        const int unservedBefore = int(demo.unserved().size());

        click(button);
        ASSERT_TRUE(waitUntil([&] { return settledOn(route); }, 30000))
            << "on " << shell->route().toStdString() << ", loading "
            << shell->controller().loading() << ", requests in flight " << apiActivity().reads();
        // A screen may start its reads once it is shown: let them start, then settle again.
        pumpEvents(20);
        ASSERT_TRUE(waitUntil([&] { return settledOn(route); }, 30000));

        const RouteSpec spec = routeRegistry().resolve(route);
        const QString expectedTitle = spec.title.isEmpty() ? QStringLiteral("Início") : spec.title;
        EXPECT_EQ(title->text(), expectedTitle);
        EXPECT_EQ(shell->pageTitle(), expectedTitle);
        EXPECT_TRUE(button->isSelected());

        QWidget* screen = shell->currentScreen();
        // The administration screens are still placeholders; every other route has its own.
        if (!route.startsWith(QLatin1String("admin-"))) {
            EXPECT_FALSE(screen->inherits("UnavailableScreen"))
                << describeWidget(screen).toStdString();
        }
        EXPECT_FALSE(shell->controller().error().has_value())
            << shell->controller().error().value_or(QString()).toStdString();
        EXPECT_EQ(visibleFailures(), QStringList());
        // A picture of each page to look at (build folder, "screenshots").
        app->grab().save(screenshotPath(QStringLiteral("walk-%1.png").arg(route)));
        EXPECT_EQ(int(demo.unserved().size()), unservedBefore)
            << "requests nobody served: "
            << QStringList(demo.unserved().values()).join(", ").toStdString();
    }
    // The walk saw the whole navigation: every entry with a route the manager may open.
    int routed = 0;
    for (const SideBarEntry& entry : sideBarEntries()) {
        routed += entry.route.isEmpty() ? 0 : 1;
    }
    EXPECT_EQ(int(walked.size()), routed) << walked.join(", ").toStdString();
}

} // namespace
