/*
 * Drives the whole app through sign-in with keyboard input and finds the workspace page it shows
 * afterwards. The ASSERT_* macros return from the void function when they fail, so each later step
 * runs only after the earlier ones held.
 */
#include "support/program_sign_in.h"

#include "app.h"
#include "app/bootstrap/root.h"
#include "shell_model/application/workspace_controller.h"
#include "shell/presentation/workspace.h"
#include "support/typing.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

Workspace* shownWorkspace(const TolvenarApp& app) {
    return qobject_cast<Workspace*>(app.root()->page());
}

void startAndSignInWithKeys(std::unique_ptr<TolvenarApp>& app, const SessionSetup& setup,
                            const QString& email, const QString& password, QSize size) {
    // The factory holds its own copy of `setup` and composes the session from it when the app
    // asks.
    app = std::make_unique<TolvenarApp>([setup] { return composeSession(setup); });
    ASSERT_TRUE(showExposed(app.get(), size));
    // The window is made active so the keyboard focus can land on the e-mail field.
    QApplication::setActiveWindow(app.get());
    ASSERT_TRUE(waitUntil([&] { return app->root()->pageKey() == "sign-in"; }));

    auto* emailField = app->findChild<QLineEdit*>(QStringLiteral("login-email"));
    // On failure, the message names the widget that held the focus instead.
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == emailField; }))
        << describeWidget(QApplication::focusWidget()).toStdString();
    ASSERT_TRUE(typeText(emailField, email));
    pressKey(Qt::Key_Tab);
    auto* passwordField = app->findChild<QLineEdit*>(QStringLiteral("login-password"));
    ASSERT_TRUE(typeText(passwordField, password));
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return shownWorkspace(*app) != nullptr; }, 15000));
    Workspace* shell = shownWorkspace(*app);
    // `shell` is not null here: the wait above returned only once the workspace showed.
    ASSERT_TRUE(waitUntil([&] { return !shell->controller().loading(); }));
}
