#include "app.h"
#include "app/bootstrap/root.h"
#include "theme/widgets/tolvenar_progress_indicator.h"
#include "data/api/api_activity.h"
#include "features/auth/presentation/login_page.h"
#include "features/auth/presentation/widgets/busy_button.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/domain/settings_schema.h"
#include "shell_model/application/workspace_controller.h"
#include "shell/presentation/workspace.h"
#include "support/run_sync.h"
#include "support/session_world.h"
#include "support/test_texts.h"

#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// An idle program sleeps: on the sign-in page nothing wakes it, and in the workspace only the
// 3-second poll does. Each spinner once ran a 60 Hz animation from its construction, hidden or
// not (every sign-in button holds one), so the idle program woke about 63 times a second.

namespace {

QString describe(const QObject* object) {
    QString text = QString::fromLatin1(object->metaObject()->className());
    if (!object->objectName().isEmpty()) {
        text += QLatin1Char('/') + object->objectName();
    }
    if (const QObject* parent = object->parent()) {
        text += QStringLiteral(" in ") + QString::fromLatin1(parent->metaObject()->className());
        if (!parent->objectName().isEmpty()) {
            text += QLatin1Char('/') + parent->objectName();
        }
    }
    return text;
}

// Every object of the program's widgets, the widgets themselves included.
QList<QObject*> everyObject() {
    QList<QObject*> objects;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        objects.append(top);
        objects.append(top->findChildren<QObject*>());
    }
    objects.append(qApp->findChildren<QObject*>());
    return objects;
}

// The caret of the field that has the keyboard focus blinks, as in any text field of the desktop;
// it is the one timer of an idle window that a person asks for by placing the cursor.
bool isFocusedCaret(const QObject* object) {
    const QWidget* focused = QApplication::focusWidget();
    return focused != nullptr && object->parent() == focused &&
           (qstrcmp(object->metaObject()->className(), "QWidgetLineControl") == 0 ||
            qstrcmp(object->metaObject()->className(), "QWidgetTextControl") == 0);
}

// What would wake the program later: timers armed on its objects and animations that run.
QStringList armed() {
    QStringList found;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (QObject* object : everyObject()) {
        // A one-shot left to the toolkit's own dispatcher fires once at most; what the idle
        // stretch below counts is whether anything keeps waking the program.
        if (isFocusedCaret(object) || qobject_cast<QAbstractEventDispatcher*>(object->parent())) {
            continue;
        }
        for (const auto& timer : dispatcher->registeredTimers(object)) {
            found
                << QStringLiteral("timer of %1 ms on %2").arg(timer.interval).arg(describe(object));
        }
        if (auto* animation = qobject_cast<QAbstractAnimation*>(object);
            animation && animation->state() == QAbstractAnimation::Running) {
            found << QStringLiteral("running animation ") + describe(object);
        }
    }
    return found;
}

// The spinners that turn: every one of them must be on screen.
QStringList hiddenTurningSpinners() {
    QStringList found;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (auto* spinner : top->findChildren<TolvenarProgressIndicator*>()) {
            if (spinner->isAnimating() && !spinner->isVisible()) {
                found << describe(spinner);
            }
        }
    }
    return found;
}

QStringList turningSpinners() {
    QStringList found;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (auto* spinner : top->findChildren<TolvenarProgressIndicator*>()) {
            if (spinner->isAnimating()) {
                found << describe(spinner);
            }
        }
    }
    return found;
}

// Counts the timer events the program's thread delivers, by receiver.
class TimerWakeups : public QObject {
public:
    TimerWakeups() { qApp->installEventFilter(this); }
    ~TimerWakeups() override { qApp->removeEventFilter(this); }

    QStringList receivers;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Timer && !isFocusedCaret(watched)) {
            receivers << describe(watched);
        }
        return false;
    }
};

// The wake-ups over a short idle stretch. Any timer that runs while the program is idle (a 60 Hz
// animation, a ticker of a few hundred milliseconds) fires within it; one that does not run
// cannot make this fail, however slow the machine. `disturbed` tells that something allowed
// happened meanwhile (the workspace's poll), and the stretch is measured again; it is called with
// `true` as each stretch starts.
using Disturbance = std::function<bool(bool start)>;
QStringList idleWakeups(const Disturbance& disturbed = [](bool) { return false; }) {
    constexpr int kStretchMs = 600;
    for (int attempt = 0;; ++attempt) {
        disturbed(true);
        TimerWakeups wakeups;
        QElapsedTimer clock;
        clock.start();
        bool wasDisturbed = false;
        while (clock.elapsed() < kStretchMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            wasDisturbed = wasDisturbed || disturbed(false);
        }
        if (!wasDisturbed || attempt == 4) {
            return wakeups.receivers;
        }
    }
}

bool settled() {
    const ApiActivity& activity = apiActivity();
    if (activity.reads() + activity.writes() > 0) {
        return false;
    }
    for (QObject* object : everyObject()) {
        if (auto* animation = qobject_cast<QAbstractAnimation*>(object);
            animation && animation->state() == QAbstractAnimation::Running &&
            animation->loopCount() != -1) {
            return false; // an entrance or a fade still finishing
        }
    }
    return true;
}

class IdleTest : public ::testing::Test {
protected:
    void TearDown() override {
        app.reset();
        applyInstitutionSettings(defaultSettings());
    }

    void start() {
        const SessionSetup setup = world.setup(&links);
        app = std::make_unique<TolvenarApp>([setup] { return composeSession(setup); });
        app->resize(1280, 800);
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    }
    Root* root() const { return app->root(); }

    SessionWorld world;
    FakeDeepLinks links;
    std::unique_ptr<TolvenarApp> app;
};

} // namespace

TEST_F(IdleTest, TheSignInPageSleeps) {
    start();
    ASSERT_TRUE(waitUntil([&] { return root()->pageKey() == QStringLiteral("sign-in"); }));
    auto* page = qobject_cast<LoginPage*>(root()->page());
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(page->findChildren<BusyButton*>().isEmpty());
    ASSERT_TRUE(waitUntil(settled));

    EXPECT_EQ(hiddenTurningSpinners(), QStringList());
    EXPECT_EQ(turningSpinners(), QStringList());
    EXPECT_EQ(armed().join(QStringLiteral("; ")).toStdString(), "");
    EXPECT_EQ(idleWakeups().join(QStringLiteral("; ")).toStdString(), "");
}

TEST_F(IdleTest, TheWorkspaceWakesOnlyForItsPoll) {
    world.addMember(kMemberEmail, kMemberPassword);
    start();
    ASSERT_TRUE(waitUntil([&] { return root()->pageKey() == QStringLiteral("sign-in"); }));
    runSync(root()->session()->service().login(kMemberEmail, kMemberPassword));
    ASSERT_TRUE(
        waitUntil([&] { return root()->pageKey().startsWith(QStringLiteral("workspace:")); }));
    auto* workspace = qobject_cast<Workspace*>(root()->page());
    ASSERT_NE(workspace, nullptr);
    WorkspaceController& controller = workspace->controller();
    ASSERT_TRUE(
        waitUntil([&] { return !controller.loading() && controller.pollArmed() && settled(); }));

    EXPECT_EQ(hiddenTurningSpinners(), QStringList());
    EXPECT_EQ(turningSpinners(), QStringList());
    EXPECT_EQ(armed().join(QStringLiteral("; ")).toStdString(), "");
    // The poll's reads (and what they wake) are the one allowed disturbance.
    qsizetype requests = 0;
    EXPECT_EQ(idleWakeups([&](bool start) {
                  const qsizetype now = world.backend.requests().size();
                  if (start) {
                      requests = now;
                  }
                  return now != requests || !controller.pollArmed() || !settled();
              }).join(QStringLiteral("; ")).toStdString(),
              "");
    EXPECT_TRUE(controller.pollArmed());
}
