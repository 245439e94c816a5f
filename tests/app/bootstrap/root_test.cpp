#include "app/bootstrap/root.h"

#include "app.h"
#include "theme/widgets/premium_processing_screen.h"
#include "core/async/notifier.h"
#include "session/infrastructure/guest_repository.h"
#include "features/auth/presentation/login_page.h"
#include "features/auth/presentation/password_recovery_page.h"
#include "features/auth/presentation/ui_driver.h"
#include "features/auth/presentation/widgets/auth_card.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/domain/settings_schema.h"
#include "shell/presentation/workspace.h"
#include "support/session_world.h"
#include "support/workspace_driver.h"
#include "support/test_texts.h"
#include "support/typing.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroSignal>
#include <QMainWindow>
#include <QPushButton>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Calls `onPaint` before each paint of `widget`.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* widget, std::function<void()> onPaint) : m_onPaint(std::move(onPaint)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            m_onPaint();
        }
        return false;
    }

private:
    std::function<void()> m_onPaint;
};

// Holds a composition back until the test opens it, so that what the root shows meanwhile is
// read without a race against a timer.
struct Gate {
    bool open = false;
    Notifier opened;
    void release() {
        open = true;
        opened.notify();
    }
};

QCoro::Task<std::unique_ptr<AppSession>> composeWhenOpen(SessionSetup setup,
                                                         std::shared_ptr<Gate> gate) {
    if (!gate->open) {
        co_await qCoro(&gate->opened, &Notifier::changed);
    }
    co_return co_await composeSession(std::move(setup));
}

// The whole program's view over the loopback services of a SessionWorld, in a window of the
// program's size.
class RootTest : public ::testing::Test {
protected:
    // The workspaces apply the institution's branding; the next test starts from the default.
    void TearDown() override {
        app.reset();
        applyInstitutionSettings(defaultSettings());
    }

    void start(Root::Connector connector) {
        app = std::make_unique<TolvenarApp>(std::move(connector));
        app->resize(1280, 800);
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    }
    void startOverWorld() {
        SessionSetup setup = world.setup(&links);
        start([setup] { return composeSession(setup); });
    }
    Root* root() const { return app->root(); }
    bool showing(const QString& key, int limitMs = 15000) const {
        return waitUntil([&] { return root()->pageKey() == key; }, limitMs);
    }
    // A configuration the build check refuses: the back end is not https.
    SessionSetup refusedSetup() {
        SessionSetup setup = world.setup(&links);
        setup.config.apiBaseUrl = QStringLiteral("http://api.tolvenar.test/v1");
        return setup;
    }

    SessionWorld world;
    FakeDeepLinks links;
    std::unique_ptr<TolvenarApp> app;
};

TEST_F(RootTest, AnUnusableConfigurationStopsOnTheErrorScreenAndEveryRetryFailsAlike) {
    int attempts = 0;
    const SessionSetup setup = refusedSetup();
    start([setup, &attempts] {
        ++attempts;
        return connectSession(setup);
    });
    ASSERT_TRUE(showing(QStringLiteral("error")));
    EXPECT_EQ(root()->state(), Root::State::failed);
    EXPECT_EQ(ui::labelText(root(), QStringLiteral("connection-error-title")),
              QStringLiteral("Não foi possível ligar ao Tolvenar"));
    EXPECT_EQ(ui::labelText(root(), QStringLiteral("connection-error-message")),
              QStringLiteral("Configure API_BASE_URL com uma URL HTTPS válida."));
    auto* retry = ui::find<QPushButton>(root(), QStringLiteral("connection-retry"));
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->text(), QStringLiteral("Tentar novamente"));
    ui::grabTo(app.get(), QStringLiteral("connection-error.png"));

    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return root()->state() == Root::State::failed; }, 15000));
    EXPECT_EQ(attempts, 2);
    ASSERT_EQ(root()->pageKey(), QStringLiteral("error"));
    EXPECT_EQ(ui::labelText(root(), QStringLiteral("connection-error-message")),
              QStringLiteral("Configure API_BASE_URL com uma URL HTTPS válida."));
    EXPECT_EQ(root()->session(), nullptr);
}

TEST_F(RootTest, ARetryKeepsTheFailureOnShowUntilItEndsThenShowsTheSession) {
    int attempts = 0;
    const SessionSetup refused = refusedSetup();
    const SessionSetup usable = world.setup(&links);
    auto gate = std::make_shared<Gate>();
    start([&attempts, refused, usable, gate]() -> QCoro::Task<std::unique_ptr<AppSession>> {
        // The first attempt finds the build unusable; the second one waits for the gate.
        return ++attempts == 1 ? connectSession(refused) : composeWhenOpen(usable, gate);
    });
    ASSERT_TRUE(showing(QStringLiteral("error")));
    QWidget* failed = root()->page();
    ui::click(root(), QStringLiteral("connection-retry"));
    pumpEvents(20);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(root()->state(), Root::State::connecting);
    EXPECT_EQ(root()->page(), failed) << "the previous failure stays while the retry runs";
    EXPECT_TRUE(root()->failure());
    gate->release();
    ASSERT_TRUE(showing(QStringLiteral("sign-in")));
    EXPECT_EQ(root()->state(), Root::State::connected);
    EXPECT_FALSE(root()->failure());
}

TEST_F(RootTest, ASessionSettledBeforeTheViewShowsOpensOnItsPageWithoutTheProgressScreen) {
    const SessionSetup setup = world.setup(&links);
    app = std::make_unique<TolvenarApp>([setup] { return composeSession(setup); });
    app->resize(1280, 800);
    QStringList shown;
    QObject::connect(root(), &Root::pageChanged, [&] { shown << root()->pageKey(); });
    // Nothing is on show yet, so there is no progress to show.
    ASSERT_TRUE(showing(QStringLiteral("sign-in")));
    auto* page = qobject_cast<LoginPage*>(root()->page());
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(shown.contains(QStringLiteral("progress"))) << shown.join(u',').toStdString();
    EXPECT_TRUE(root()->findChildren<PremiumProcessingScreen*>().isEmpty());
    EXPECT_EQ(root()->findChildren<LoginPage*>().size(), 1)
        << "the page prepared while connecting is the one shown, not a second one";

    app->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(page->wideLayout());
    EXPECT_EQ(root()->page(), page);
}

// As the program starts: the view in a main window of the program's size, the sign-in page
// prepared while connecting, the window shown when the session settles. The first frame already
// shows the whole form in its card (it once showed an empty card that grew its form a frame
// later), and that frame is the one reported as the first.
TEST_F(RootTest, TheFirstFrameOfTheSignInPageShowsTheWholeForm) {
    const SessionSetup setup = world.setup(&links);
    auto gate = std::make_shared<Gate>();
    QMainWindow window;
    auto* view = new TolvenarApp([setup, gate] { return composeWhenOpen(setup, gate); });
    window.setCentralWidget(view);
    window.resize(1280, 800);
    view->root()->prepareSignIn();
    auto* page = view->root()->findChild<LoginPage*>();
    ASSERT_NE(page, nullptr);
    auto* card = page->findChild<AuthCard*>();
    ASSERT_NE(card, nullptr);
    std::optional<bool> laidOutAtFirstPaint;
    PaintWatch watch(page, [&] {
        if (!laidOutAtFirstPaint) {
            laidOutAtFirstPaint =
                card->content()->height() > 0 &&
                card->content()->height() >= card->content()->minimumSizeHint().height();
        }
    });
    bool reported = false;
    QObject::connect(page, &LoginPage::firstPainted, [&] { reported = true; });
    QObject::connect(
        view->root(), &Root::pageChanged, &window,
        [&window] {
            window.show();
            // Painted at once, as a display that answers quickly has it painted, before the
            // events that showing posted are handled.
            window.repaint();
        },
        Qt::SingleShotConnection);
    gate->release();

    ASSERT_TRUE(waitUntil([&] { return reported; }, 15000));
    EXPECT_EQ(view->root()->page(), page);
    ASSERT_TRUE(laidOutAtFirstPaint.has_value());
    EXPECT_TRUE(*laidOutAtFirstPaint);
}

TEST_F(RootTest, TheProgressScreenShowsWhileConnecting) {
    const SessionSetup setup = world.setup(&links);
    auto gate = std::make_shared<Gate>();
    start([setup, gate] { return composeWhenOpen(setup, gate); });
    pumpEvents(20);
    EXPECT_EQ(root()->state(), Root::State::connecting);
    EXPECT_EQ(root()->pageKey(), QStringLiteral("progress"));
    auto* progress = qobject_cast<PremiumProcessingScreen*>(root()->page());
    ASSERT_NE(progress, nullptr);
    QStringList texts;
    for (QLabel* label : progress->findChildren<QLabel*>()) {
        texts << label->text();
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("A ligar ao servidor seguro…")));
    EXPECT_TRUE(texts.contains(QStringLiteral("A validar a sua sessão e a organização.")));
    gate->release();
    ASSERT_TRUE(showing(QStringLiteral("sign-in")));
}

TEST_F(RootTest, ARootGoneBeforeTheConnectionEndsLetsTheSessionGo) {
    const SessionSetup setup = world.setup(&links);
    auto gate = std::make_shared<Gate>();
    start([setup, gate] { return composeWhenOpen(setup, gate); });
    const int readsBefore = world.keychain->reads;
    app.reset();
    gate->release();
    // The composition still runs to its end (it reads the keychain for a stored session) and
    // lets what it built go; the sanitizers watch for a page built over the gone root.
    ASSERT_TRUE(waitUntil([&] { return world.keychain->reads > readsBefore; }, 15000));
    pumpEvents(50);
}

// Sign-in through the page's own controls over the loopback services, the workspace of that
// user and role, sign-out, and a recovery link that opens the password page.
TEST_F(RootTest, SignInWorkspaceSignOutAndARecoveryLink) {
    const QString id = world.addMember(kMemberEmail, kMemberPassword);
    startOverWorld();
    ASSERT_TRUE(showing(QStringLiteral("sign-in")));
    auto* page = qobject_cast<LoginPage*>(root()->page());
    ASSERT_NE(page, nullptr);

    // Typed as a person types: into the field that holds the focus, which stays there.
    auto* email = ui::find<QLineEdit>(page, QStringLiteral("login-email"));
    auto* password = ui::find<QLineEdit>(page, QStringLiteral("login-password"));
    ASSERT_TRUE(clickToFocus(email));
    ASSERT_TRUE(typeText(email, kMemberEmail));
    ASSERT_TRUE(clickToFocus(password));
    ASSERT_TRUE(typeText(password, kMemberPassword));
    ui::click(page, QStringLiteral("login-submit"));
    ASSERT_TRUE(showing(QStringLiteral("workspace:") + id + QStringLiteral(":manager")))
        << root()->pageKey().toStdString();
    auto* workspace = qobject_cast<Workspace*>(root()->page());
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(workspace->route(), QStringLiteral("dashboard"));
    EXPECT_EQ(workspace->sideBar()->userName(), QStringLiteral("Ana Macuácua"));
    EXPECT_EQ(workspace->sideBar()->userRole(), QStringLiteral("Gestor de Crédito"));
    EXPECT_EQ(workspace->topBar()->organizationName(), QStringLiteral("Crédito Rápido Lda"));

    // A new name under the same key keeps the workspace; a new role builds another one.
    world.profiles[id]["name"] = "Ana M. Macuácua";
    runSync(root()->session()->service().verify());
    pumpEvents(10);
    EXPECT_EQ(root()->page(), workspace);
    world.profiles[id]["role"] = "analyst";
    runSync(root()->session()->service().verify());
    ASSERT_TRUE(showing(QStringLiteral("workspace:") + id + QStringLiteral(":analyst")));
    EXPECT_NE(root()->page(), workspace);

    ASSERT_TRUE(chooseAccountCommand(qobject_cast<Workspace*>(root()->page()), "logout"));
    ASSERT_TRUE(showing(QStringLiteral("sign-in")));
    EXPECT_FALSE(root()->session()->profile());

    links.deliver(world.auth.callbackLink(kMemberEmail, kRecoveryRedirect, "recovery"));
    ASSERT_TRUE(showing(QStringLiteral("password")));
    auto* recovery = qobject_cast<PasswordRecoveryPage*>(root()->page());
    ASSERT_NE(recovery, nullptr);
    ui::type(recovery, QStringLiteral("recovery-password"), QStringLiteral("Nova Palavra 22"));
    ui::type(recovery, QStringLiteral("recovery-confirmation"), QStringLiteral("Nova Palavra 22"));
    ui::click(recovery, QStringLiteral("recovery-save"));
    const auto shown = ui::takeFeedback(5000);
    ASSERT_TRUE(shown) << "the page reports before the root replaces it";
    EXPECT_EQ(shown->title, QStringLiteral("Palavra-passe atualizada"));
    EXPECT_EQ(shown->message, QStringLiteral("A sua palavra-passe foi alterada. Entre novamente."));
    ASSERT_TRUE(showing(QStringLiteral("sign-in")));
    EXPECT_EQ(world.auth.user(kMemberEmail)->password, QStringLiteral("Nova Palavra 22"));
}

TEST_F(RootTest, GuestEntryReachesTheGuestsWorkspace) {
    startOverWorld();
    ASSERT_TRUE(showing(QStringLiteral("sign-in")));
    ui::click(root()->page(), QStringLiteral("login-guest"));
    const QString key = QStringLiteral("workspace:") + workspaceKey(guestProfile());
    ASSERT_TRUE(showing(key));
    auto* workspace = qobject_cast<Workspace*>(root()->page());
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(workspace->topBar()->organizationName(), QStringLiteral("Modo visitante"));
    // A guest has no password of their own to change.
    EXPECT_FALSE(accountMenuOffers(workspace, "password"));
    ASSERT_TRUE(chooseAccountCommand(workspace, "logout"));
    ASSERT_TRUE(showing(QStringLiteral("sign-in")));
    EXPECT_TRUE(world.auth.requestsTo(QStringLiteral("/logout")).isEmpty());
}

TEST_F(RootTest, ARecoveryLinkWinsOverASignedInProfile) {
    world.addMember(kMemberEmail, kMemberPassword);
    startOverWorld();
    ASSERT_TRUE(showing(QStringLiteral("sign-in")));
    runSync(root()->session()->service().login(kMemberEmail, kMemberPassword));
    ASSERT_TRUE(waitUntil([&] { return root()->pageKey().startsWith("workspace:"); }));
    links.deliver(world.auth.callbackLink(kMemberEmail, kRecoveryRedirect, "recovery"));
    ASSERT_TRUE(showing(QStringLiteral("password")));
    ui::grabTo(app.get(), QStringLiteral("password-page.png"));
}

} // namespace
