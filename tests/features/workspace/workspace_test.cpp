/*
 * Each test gets a fresh world with one member, signs that member in to completion, then shows a
 * Workspace at 1000×700 and waits for it to be exposed. The tests then drive it only through
 * object names. They read the header labels, fill in the change-password dialog and press
 * sign-out. Each result is checked in three places: the feedback shown, the password stored in
 * `world.auth`, and whether the stack is still signed in.
 */
#include "features/workspace/presentation/workspace.h"

#include "features/auth/application/session_world.h"
#include "features/auth/presentation/ui_driver.h"
#include "features/auth/presentation/widgets/change_password_dialog.h"

#include <gtest/gtest.h>

namespace {

// These credentials are used three times: SetUp registers the member with them, SetUp signs in
// with them, and the dialog test types the password as the current one. All three must stay in
// step.
const QString kEmail = QStringLiteral("ana@tolvenar.test");
const QString kPassword = QStringLiteral("Palavra-Passe 1");

class WorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.addMember(kEmail, kPassword, QStringLiteral("operator"),
                        QStringLiteral("Ana Macuácua"));
        stack = world.compose();
        // `runSync` waits for the login, so every test starts already signed in.
        runSync(stack->login(kEmail, kPassword));
        // The callback receives a ThemeMode, and these tests ignore it.
        workspace = std::make_unique<Workspace>(*stack.session, [](ThemeMode) {});
        workspace->resize(1000, 700);
        workspace->show();
        // If this assert fails in SetUp, the test stops before any click is sent to a window that
        // was never exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(workspace.get()));
    }

    SessionWorld world;
    SessionStack stack;
    std::unique_ptr<Workspace> workspace;
};

TEST_F(WorkspaceTest, ShowsWhoIsSignedInAndOpensOnTheDashboard) {
    EXPECT_EQ(workspace->route(), QStringLiteral("dashboard"));
    EXPECT_EQ(ui::labelText(workspace.get(), QStringLiteral("workspace-user-name")),
              QStringLiteral("Ana Macuácua"));
    // The role is registered as "operator", but the label shows a display text rather than that
    // raw key.
    EXPECT_EQ(ui::labelText(workspace.get(), QStringLiteral("workspace-user-role")),
              QStringLiteral("Operador de Crédito"));
    EXPECT_EQ(ui::labelText(workspace.get(), QStringLiteral("workspace-organization")),
              QStringLiteral("Crédito Rápido Lda"));
}

TEST_F(WorkspaceTest, ChangesThePasswordThroughTheDialog) {
    ui::click(workspace.get(), QStringLiteral("workspace-change-password"));
    auto* dialog = ui::waitForDialog<ChangePasswordDialog>();
    ASSERT_NE(dialog, nullptr);
    ui::type(dialog, QStringLiteral("change-password-current"), kPassword);
    ui::type(dialog, QStringLiteral("change-password-new"), QStringLiteral("Nova Palavra 33"));
    ui::type(dialog, QStringLiteral("change-password-confirmation"),
             QStringLiteral("Nova Palavra 33"));
    ui::click(dialog, QStringLiteral("change-password-confirm"));
    // This waits up to 8000 ms for the feedback the dialog raises after its request finishes.
    const auto shown = ui::takeFeedback(8000);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->kind, FeedbackKind::success);
    EXPECT_EQ(shown->title, QStringLiteral("Palavra-passe alterada"));
    // A successful change must update the stored password and must not sign the session out.
    EXPECT_EQ(world.auth.user(kEmail)->password, QStringLiteral("Nova Palavra 33"));
    EXPECT_TRUE(stack.signedIn());
}

TEST_F(WorkspaceTest, SignOutClearsTheProfile) {
    ui::click(workspace.get(), QStringLiteral("workspace-sign-out"));
    // Sign-out may finish later, so this polls until the stack reports it is signed out, then
    // checks that no dialog is left open.
    ASSERT_TRUE(waitUntil([&] { return !stack.signedIn(); }));
    EXPECT_FALSE(ui::anyVisibleDialog());
}

} // namespace
