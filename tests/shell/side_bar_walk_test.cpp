#include "app.h"

#include "theme/brand_state_guard.h"
#include "data/api/api_activity.h"
#include "kit/apple_alert.h"
#include "kit/data_table.h"
#include "kit/elided_label.h"
#include "kit/failure_notice.h"
#include "kit/record_form.h"
#include "kit/result_dialog.h"
#include "host/route_registry.h"
#include "demo/demo_backend.h"
#include "features/auth/presentation/ui_driver.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/domain/settings_schema.h"
#include "shell_model/application/workspace_controller.h"
#include "shell/presentation/side_bar.h"
#include "shell/presentation/workspace.h"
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
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QTableView>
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

::testing::AssertionResult tabTo(const QString& name, int limit);

// Closes the outcome dialog on show with the keyboard; its title, empty when none showed.
QString closeOutcome() {
    QPointer<ResultDialog> outcome = ui::waitForDialog<ResultDialog>(15000);
    if (outcome.isNull()) {
        return QString();
    }
    const QString title = outcome->title();
    EXPECT_TRUE(waitUntil([&] {
        return outcome.isNull() || outcome->isAncestorOf(QApplication::focusWidget()) ||
               QApplication::focusWidget() == outcome;
    })) << "the outcome does not hold the keyboard; "
        << describeWidget(QApplication::focusWidget()).toStdString() << " does";
    // It closes only by its button ("Fechar"), never by Escape.
    if (QApplication::focusWidget() == nullptr ||
        QApplication::focusWidget()->objectName() != QLatin1String("feedback-dialog-close")) {
        EXPECT_TRUE(tabTo(QStringLiteral("feedback-dialog-close"), 6));
    }
    pressKey(Qt::Key_Space);
    EXPECT_TRUE(waitUntil([&] { return outcome.isNull() || !outcome->isVisible(); }));
    return title;
}

// Tab until the widget named `name` holds the focus, at most `limit` presses.
::testing::AssertionResult tabTo(const QString& name, int limit) {
    for (int i = 0; i < limit; ++i) {
        pressKey(Qt::Key_Tab);
        if (QApplication::focusWidget() != nullptr &&
            QApplication::focusWidget()->objectName() == name) {
            return ::testing::AssertionSuccess();
        }
    }
    return ::testing::AssertionFailure()
           << name.toStdString() << " not reached in " << limit << " presses of Tab; ended on "
           << describeWidget(QApplication::focusWidget()).toStdString();
}

// Moves the keyboard's current row of a table to `row` with the arrow keys (the table holds the
// focus).
::testing::AssertionResult arrowTo(QTableView* view, int row) {
    pressKey(Qt::Key_Home);
    for (int i = 0; i <= row + 1 && view->currentIndex().row() < row; ++i) {
        pressKey(Qt::Key_Down);
    }
    if (view->currentIndex().row() != row) {
        return ::testing::AssertionFailure()
               << "the current row is " << view->currentIndex().row() << ", not " << row;
    }
    return ::testing::AssertionSuccess();
}

// Opens the current row's menu of commands with the menu key and runs the first command whose
// text holds `command`, with the arrows and Return.
void chooseFromRowMenu(const QString& command) {
    pressKey(Qt::Key_Menu);
    QMenu* menu = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr && menu->isVisible();
    }));
    const auto onCommand = [&] {
        return menu->activeAction() != nullptr && menu->activeAction()->text().contains(command);
    };
    for (int i = 0; i < menu->actions().size() && !onCommand(); ++i) {
        QTest::keyClick(menu, Qt::Key_Down);
    }
    QStringList offered;
    for (const QAction* action : menu->actions()) {
        offered << action->text();
    }
    ASSERT_TRUE(onCommand()) << "the menu offers " << offered.join(", ").toStdString();
    QTest::keyClick(menu, Qt::Key_Return);
}

// The view row whose cells show `text`; -1 when none does.
int rowShowing(const QTableView* view, const QString& text) {
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            if (model->index(row, column).data().toString().contains(text)) {
                return row;
            }
        }
    }
    return -1;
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

// A member of the demonstration institution who signs in.
struct WalkMember {
    const char* role;
    const char* email;
    const char* password;
};

class SideBarRoleWalkTest : public SideBarWalkTest,
                            public ::testing::WithParamInterface<WalkMember> {};

// Every entry of the side bar the member sees, clicked as a person clicks it (groups opened
// first), opens its route's own screen under its title, lights that entry alone ("Início" only on
// the dashboard), and the screen loads without a failure of any kind.
TEST_P(SideBarRoleWalkTest, EverySideBarEntryOpensItsScreenWithoutAFailure) {
    const WalkMember member = GetParam();
    ASSERT_NO_FATAL_FAILURE(startAndSignInWithKeys(app, world.setup(&links),
                                                   QString::fromUtf8(member.email),
                                                   QString::fromUtf8(member.password)));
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
            continue; // an entry the member does not see, or one of a closed group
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
        for (SideBarEntryButton* other : bar->entryButtons()) {
            if (other != button && other->entry().kind != SideBarEntryKind::group) {
                EXPECT_FALSE(other->isSelected()) << other->entry().label.toStdString();
            }
        }

        QWidget* screen = shell->currentScreen();
        ASSERT_NE(screen, nullptr) << route.toStdString();
        // The five administration routes share one screen.
        if (route.startsWith(QLatin1String("admin-"))) {
            EXPECT_TRUE(screen->inherits("AdminView")) << describeWidget(screen).toStdString();
        }
        EXPECT_FALSE(shell->controller().error().has_value())
            << shell->controller().error().value_or(QString()).toStdString();
        EXPECT_EQ(visibleFailures(), QStringList());
        // A picture of each page to look at (build folder, "screenshots").
        app->grab().save(screenshotPath(
            QStringLiteral("walk-%1-%2.png").arg(QString::fromUtf8(member.role), route)));
        EXPECT_EQ(int(demo.unserved().size()), unservedBefore)
            << "requests nobody served: "
            << QStringList(demo.unserved().values()).join(", ").toStdString();
    }
    // The walk saw the whole navigation: every entry with a route the member sees, the groups
    // now open.
    int routed = 0;
    for (SideBarEntryButton* button : bar->entryButtons()) {
        routed += !button->entry().route.isEmpty() && button->isVisible() ? 1 : 0;
    }
    EXPECT_EQ(int(walked.size()), routed) << walked.join(", ").toStdString();
    EXPECT_GT(routed, 3);
    // The role's scope, read from the back end meanwhile, still opens the start page.
    EXPECT_TRUE(shell->canAccess(QStringLiteral("dashboard")));
}

INSTANTIATE_TEST_SUITE_P(
    Members, SideBarRoleWalkTest,
    ::testing::Values(WalkMember{"manager", "gestora@creditorapido.co.mz", "Gestora#2026"},
                      WalkMember{"analyst", "analista@creditorapido.co.mz", "Analista#2026"},
                      WalkMember{"operator", "operador@creditorapido.co.mz", "Operador#2026"}),
    [](const ::testing::TestParamInfo<WalkMember>& info) {
        return std::string(info.param.role);
    });

// A manager registers a client, archives it and moves a credit request to its next stage with
// the keyboard, over the same institution: each write reaches the back end and the lists follow.
TEST_F(SideBarWalkTest, AClientIsRegisteredAndArchivedAndARequestMovesOnWithTheKeyboard) {
    ASSERT_NO_FATAL_FAILURE(
        startAndSignInWithKeys(app, world.setup(&links), kManagerEmail, kManagerPassword));
    Workspace* shell = shownWorkspace(*app);
    ASSERT_NE(shell, nullptr);
    const auto settledOn = [&](const QString& route) {
        return shell->route() == route && !shell->controller().loading() &&
               !apiActivity().isBusy() && shell->currentScreen() != nullptr &&
               shell->currentScreen()->isVisible();
    };

    // A new individual: the toolbar's button, the form typed into, Return to send it.
    runSync(shell->select(QStringLiteral("clients")));
    ASSERT_TRUE(waitUntil([&] { return settledOn(QStringLiteral("clients")); }));
    auto* create =
        shell->currentScreen()->findChild<QAbstractButton*>(QStringLiteral("clients-create"));
    ASSERT_NE(create, nullptr);
    create->setFocus(Qt::TabFocusReason);
    pressKey(Qt::Key_Space);
    // Dialogs delete themselves once closed.
    QPointer<RecordForm> form = ui::waitForDialog<RecordForm>(15000);
    ASSERT_NE(form, nullptr);
    auto* name = form->findChild<QLineEdit*>(QStringLiteral("field-name"));
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(clickToFocus(name));
    ASSERT_TRUE(typeText(name, QStringLiteral("Zélia Mucavele")));
    ASSERT_TRUE(tabTo(QStringLiteral("record-form-submit"), 40));
    pressKey(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return form.isNull() || !form->isVisible(); }));
    const auto created = [&] {
        for (const Json& client : demo.records(QStringLiteral("clients"))) {
            if (readText(client, "name") == QStringLiteral("ZÉLIA MUCAVELE")) {
                return client;
            }
        }
        return Json();
    };
    ASSERT_TRUE(waitUntil([&] { return !created().is_null(); }))
        << "the back end holds no new client; writes sent: "
        << world.backend.count("POST", "/clients");
    closeOutcome();
    auto* list = shell->currentScreen()->findChild<DataTable*>()->view();
    ASSERT_TRUE(waitUntil([&] {
        return settledOn(QStringLiteral("clients")) &&
               rowShowing(list, QStringLiteral("ZÉLIA MUCAVELE")) >= 0;
    }));
    EXPECT_EQ(visibleFailures(), QStringList());

    // Archived from the row's menu of commands: the menu key, the arrows, Return, then the
    // confirmation's "Arquivar".
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(arrowTo(list, rowShowing(list, QStringLiteral("ZÉLIA MUCAVELE"))));
    ASSERT_NO_FATAL_FAILURE(chooseFromRowMenu(QStringLiteral("Remover")));
    QPointer<AppleAlertDialog> confirm = ui::waitForDialog<AppleAlertDialog>(15000);
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(waitUntil([&] { return confirm->isAncestorOf(QApplication::focusWidget()); }));
    ASSERT_TRUE(tabTo(QStringLiteral("alert-action-1"), 6));
    pressKey(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return readBool(created(), "archived"); }))
        << "the back end's record was not archived";
    closeOutcome();
    ASSERT_TRUE(waitUntil([&] {
        return settledOn(QStringLiteral("clients")) &&
               rowShowing(list, QStringLiteral("ZÉLIA MUCAVELE")) < 0;
    }));

    // A request in documentation moves on to analysis: Return on its row opens its detail, and
    // the detail's "advance" button sends it on.
    runSync(shell->select(QStringLiteral("financing")));
    ASSERT_TRUE(waitUntil([&] { return settledOn(QStringLiteral("financing")); }));
    QString code;
    for (const Json& request : demo.records(QStringLiteral("requests"))) {
        if (readText(request, "stage") == QLatin1String("documentation")) {
            code = readText(request, "code");
            break;
        }
    }
    ASSERT_FALSE(code.isEmpty());
    QTableView* cases = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (DataTable* table : shell->currentScreen()->findChildren<DataTable*>()) {
            if (table->isVisible() && rowShowing(table->view(), code) >= 0) {
                cases = table->view();
            }
        }
        return cases != nullptr;
    }));
    cases->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(arrowTo(cases, rowShowing(cases, code)));
    ASSERT_NO_FATAL_FAILURE(chooseFromRowMenu(QStringLiteral("Ver detalhe")));
    auto* advance = shell->currentScreen()->findChild<QAbstractButton*>(
        QStringLiteral("credit-detail-advance"));
    ASSERT_NE(advance, nullptr);
    ASSERT_TRUE(waitUntil([&] { return advance->isVisible() && advance->isEnabled(); }));
    advance->setFocus(Qt::TabFocusReason);
    pressKey(Qt::Key_Space);
    const auto stageOf = [&] {
        for (const Json& request : demo.records(QStringLiteral("requests"))) {
            if (readText(request, "code") == code) {
                return readText(request, "stage");
            }
        }
        return QString();
    };
    ASSERT_TRUE(waitUntil([&] { return stageOf() == QLatin1String("analysis"); }))
        << "the request is in " << stageOf().toStdString();
    EXPECT_EQ(closeOutcome(), QStringLiteral("Processo avançado"));
    ASSERT_TRUE(waitUntil(
        [&] { return settledOn(QStringLiteral("financing")) && rowShowing(cases, code) < 0; }));
    EXPECT_EQ(visibleFailures(), QStringList());
}

} // namespace
