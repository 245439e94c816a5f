#pragma once

#include "shell/presentation/side_bar.h"
#include "shell/presentation/top_bar.h"
#include "shell/presentation/top_bar_menus.h"
#include "shell/presentation/workspace.h"
#include "support/run_sync.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

// Runs a command of the shell's account menu ("password", "settings", "logout", ...) the way the
// user does: opens the menu from the top bar and clicks the row.
inline ::testing::AssertionResult chooseAccountCommand(Workspace* workspace, const char* command) {
    auto* account =
        workspace->topBar()->findChild<QAbstractButton*>(QStringLiteral("top-bar-account"));
    if (account == nullptr || !account->isVisible()) {
        return ::testing::AssertionFailure() << "no account menu button";
    }
    QTest::mouseClick(account, Qt::LeftButton);
    TopBarPopup* menu = nullptr;
    waitUntil([&] {
        menu = workspace->topBar()->openMenu();
        return menu != nullptr && menu->isVisible();
    });
    if (menu == nullptr) {
        return ::testing::AssertionFailure() << "the account menu did not open";
    }
    auto* row = menu->findChild<QWidget*>(QStringLiteral("account-menu-") + QLatin1String(command));
    if (row == nullptr) {
        return ::testing::AssertionFailure() << "no account menu entry " << command;
    }
    QTest::mouseClick(row, Qt::LeftButton);
    return ::testing::AssertionSuccess();
}

// Whether the account menu would offer a command.
inline bool accountMenuOffers(Workspace* workspace, const char* command) {
    workspace->topBar()->openAccountMenu();
    TopBarPopup* menu = workspace->topBar()->openMenu();
    const bool offered =
        menu && menu->findChild<QWidget*>(QStringLiteral("account-menu-") + QLatin1String(command));
    if (menu) {
        menu->close();
    }
    return offered;
}
