/*
 * Tests the top bar: which controls show for each window width and route, and how its buttons, the
 * search key and its menus call back into the shell. They also cover the pending badge text, the
 * account and theme menus' contents, and deletion of the bar during sign-out. TopBarFixture counts
 * every callback, can leave openSearch unset, and lists the visible controls by object name.
 * waitForMenu picks the visible popup from among closed ones that have not been deleted yet.
 * Global theme mode and brightness changed by a test are set back before it ends.
 */
#include "shell/presentation/top_bar.h"

#include "theme/app_theme.h"
#include "shell/presentation/side_bar_entries.h"
#include "shell/presentation/top_bar_menus.h"
#include "support/qt_printers.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <optional>

namespace {

struct TopBarFixture {
    // With withSearch false, openSearch is left empty, and the bar then shows no search control at
    // any width.
    TopBarFixture(bool withSearch = true) {
        TopBarCallbacks callbacks{
            .select = [this](const QString& route) { selected << route; },
            .openDrawer = [this] { ++drawers; },
            .changeTheme = [this](ThemeMode mode) { themes.push_back(mode); },
            .signOut = [this] { ++signOuts; },
            .changePassword = [this] { ++passwords; },
            .showProfile = [this] { ++profiles; },
            .selectOrganization = [this] { ++organizations; },
        };
        if (withSearch) {
            callbacks.openSearch = [this] { ++searches; };
        }
        bar = std::make_unique<TopBar>(std::move(callbacks));
    }

    bool show(int width) {
        bar->setWindowWidth(width);
        // The bar is sized as if a 264-pixel side bar took the rest of the window, but never
        // narrower than 380 pixels, and 60 pixels high.
        return showExposed(bar.get(), QSize(std::max(width - 264, 380), 60));
    }

    // The controls a person sees, left to right.
    QStringList shown() const {
        QStringList names;
        // The names are read in this fixed order, so the list's order comes from here, not from
        // measured positions.
        for (const char* name :
             {"top-bar-drawer", "top-bar-back-icon", "top-bar-back", "top-bar-back-separator",
              "top-bar-title", "top-bar-search-field", "top-bar-search", "top-bar-pending",
              "top-bar-collections", "top-bar-theme", "top-bar-account"}) {
            auto* widget = bar->findChild<QWidget*>(QString::fromLatin1(name));
            if (widget && widget->isVisibleTo(bar.get())) {
                names << QString::fromLatin1(name);
            }
        }
        return names;
    }

    template <typename W = QAbstractButton> W* control(const char* name) const {
        // Returns null if no child has this name or the child is not of type W.
        return bar->findChild<W*>(QString::fromLatin1(name));
    }

    TopBarPopup* waitForMenu(const char* name) const {
        // Closed menus linger until the event loop deletes them: take the open one.
        TopBarPopup* menu = nullptr;
        // The waitUntil result is ignored: on timeout this returns null, and the callers assert on
        // that.
        waitUntil([&] {
            for (TopBarPopup* candidate :
                 bar->findChildren<TopBarPopup*>(QString::fromLatin1(name))) {
                if (candidate->isVisible()) {
                    menu = candidate;
                }
            }
            return menu != nullptr;
        });
        return menu;
    }

    std::unique_ptr<TopBar> bar;
    QStringList selected;
    std::vector<ThemeMode> themes;
    int drawers = 0;
    int signOuts = 0;
    int passwords = 0;
    int profiles = 0;
    int organizations = 0;
    int searches = 0;
};

} // namespace

TEST(TopBarLayout, WhatShowsAtEachThreshold) {
    const QString drawer = QStringLiteral("top-bar-drawer");
    const QString backIcon = QStringLiteral("top-bar-back-icon");
    const QString back = QStringLiteral("top-bar-back");
    const QString separator = QStringLiteral("top-bar-back-separator");
    const QString title = QStringLiteral("top-bar-title");
    const QString field = QStringLiteral("top-bar-search-field");
    const QString search = QStringLiteral("top-bar-search");
    const QString pending = QStringLiteral("top-bar-pending");
    const QString collections = QStringLiteral("top-bar-collections");
    const QString theme = QStringLiteral("top-bar-theme");
    const QString account = QStringLiteral("top-bar-account");
    struct Case {
        int width;
        const char* route;
        QStringList shown;
    };
    // The cases sit on both sides of each threshold. Below 520 the back link shrinks to an icon
    // and the title and theme button hide; from 720 "Cobrança" appears; from 1000 the drawer
    // button goes; from 1280 the search icon becomes a field.
    const Case cases[] = {
        {519, "clients", {drawer, backIcon, search, pending, account}},
        {520, "clients", {drawer, back, separator, title, search, pending, theme, account}},
        {719, "clients", {drawer, back, separator, title, search, pending, theme, account}},
        {720,
         "clients",
         {drawer, back, separator, title, search, pending, collections, theme, account}},
        {999,
         "clients",
         {drawer, back, separator, title, search, pending, collections, theme, account}},
        {1000, "clients", {back, separator, title, search, pending, collections, theme, account}},
        {1279, "clients", {back, separator, title, search, pending, collections, theme, account}},
        {1280, "clients", {back, separator, title, field, pending, collections, theme, account}},
        // On the dashboard there is no way back; its title shows only in narrower windows.
        {519, "dashboard", {drawer, search, pending, account}},
        {520, "dashboard", {drawer, title, search, pending, theme, account}},
        {999, "dashboard", {drawer, title, search, pending, collections, theme, account}},
        {1000, "dashboard", {search, pending, collections, theme, account}},
        {1280, "dashboard", {field, pending, collections, theme, account}},
    };
    TopBarFixture fixture;
    fixture.bar->setTitle(QStringLiteral("Clientes"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + c.route);
        fixture.bar->setRoute(QString::fromLatin1(c.route));
        fixture.bar->setWindowWidth(c.width);
        EXPECT_EQ(fixture.shown(), c.shown);
        // The pure topBarLayout function must agree with what the widget reports having shown for
        // the same width and route.
        const TopBarLayout layout = topBarLayout(c.width, QString::fromLatin1(c.route));
        EXPECT_EQ(layout, fixture.bar->shownLayout());
        EXPECT_EQ(layout.searchField, c.shown.contains(field));
        // The side bar leaves the drawer exactly where the drawer button goes.
        EXPECT_EQ(sideBarBesideContent(c.width), !c.shown.contains(drawer));
    }
}

TEST(TopBar, WithoutASearchThereIsNoSearchControl) {
    // Widths 519, 1279 and 1280 cover both the icon and the field forms of the search control.
    TopBarFixture fixture(false);
    for (const int width : {519, 1279, 1280}) {
        fixture.bar->setWindowWidth(width);
        EXPECT_FALSE(fixture.shown().contains(QStringLiteral("top-bar-search"))) << width;
        EXPECT_FALSE(fixture.shown().contains(QStringLiteral("top-bar-search-field"))) << width;
    }
}

TEST(TopBar, ActionsAskTheShell) {
    // At 1280 pixels the back link selects "dashboard", the two round buttons select their routes,
    // and the search field opens the search.
    TopBarFixture fixture;
    fixture.bar->setRoute(QStringLiteral("clients"));
    ASSERT_TRUE(fixture.show(1280));
    QTest::mouseClick(fixture.control("top-bar-back"), Qt::LeftButton);
    QTest::mouseClick(fixture.control("top-bar-pending"), Qt::LeftButton);
    QTest::mouseClick(fixture.control("top-bar-collections"), Qt::LeftButton);
    QTest::mouseClick(fixture.control("top-bar-search-field"), Qt::LeftButton);
    EXPECT_EQ(fixture.selected, (QStringList{QStringLiteral("dashboard"), QStringLiteral("pending"),
                                             QStringLiteral("collections")}));
    EXPECT_EQ(fixture.searches, 1);
    // The shell decides: the bar's own route changes only when the shell says so, so a refused
    // or postponed switch (unsaved settings) leaves it where it was.
    EXPECT_TRUE(fixture.control("top-bar-back")->isVisible());

    // At 519 pixels the back icon selects "dashboard" too, and the drawer button and search icon
    // go to their own callbacks.
    fixture.bar->setWindowWidth(519);
    QTest::mouseClick(fixture.control("top-bar-back-icon"), Qt::LeftButton);
    QTest::mouseClick(fixture.control("top-bar-drawer"), Qt::LeftButton);
    QTest::mouseClick(fixture.control("top-bar-search"), Qt::LeftButton);
    EXPECT_EQ(fixture.selected.last(), QStringLiteral("dashboard"));
    EXPECT_EQ(fixture.drawers, 1);
    EXPECT_EQ(fixture.searches, 2);

    // While the shell writes, the way back is disabled.
    fixture.bar->setBusy(true);
    EXPECT_FALSE(fixture.control("top-bar-back-icon")->isEnabled());
    fixture.bar->setWindowWidth(800);
    EXPECT_FALSE(fixture.control("top-bar-back")->isEnabled());
    const qsizetype before = fixture.selected.size();
    QTest::mouseClick(fixture.control("top-bar-back"), Qt::LeftButton);
    EXPECT_EQ(fixture.selected.size(), before);
    // Nor does the search open: its result would switch the route.
    QTest::mouseClick(fixture.control("top-bar-search"), Qt::LeftButton);
    EXPECT_EQ(fixture.searches, 2);
    fixture.bar->setBusy(false);
    EXPECT_TRUE(fixture.control("top-bar-back")->isEnabled());
}

TEST(TopBar, TheSearchKeyIsThePlatformsOwnAndOpensTheSearchAtEveryWidth) {
    TopBarFixture fixture;
    fixture.bar->setRoute(QStringLiteral("clients"));
    ASSERT_TRUE(fixture.show(1280));
    // The key is sent only once the bar is the active window, because that is when it receives the
    // key.
    fixture.bar->activateWindow();
    QApplication::setActiveWindow(fixture.bar.get());
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == fixture.bar.get(); }));
    // The field's tag names the key this platform's users press.
#ifdef Q_OS_MACOS
    const QString hint = QStringLiteral("⌘K");
#else
    const QString hint = QStringLiteral("Ctrl+K");
#endif
    EXPECT_EQ(fixture.control("top-bar-search-field")->accessibleDescription(), hint);

    // Qt's ControlModifier is the Command key on macOS, so this one key press covers both hints
    // above.
    QTest::keyClick(fixture.bar.get(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(fixture.searches, 1);
    // Narrower, with only the search icon shown, the key still opens it.
    fixture.bar->setWindowWidth(900);
    ASSERT_FALSE(fixture.control("top-bar-search-field")->isVisible());
    QTest::keyClick(fixture.bar.get(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(fixture.searches, 2);
    // Not while the shell writes, as with the buttons.
    fixture.bar->setBusy(true);
    QTest::keyClick(fixture.bar.get(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(fixture.searches, 2);
}

TEST(TopBar, PendingBadge) {
    // The badge shows nothing for 0, the number up to 99, and "99+" above. The urgent flag only
    // switches the colour to the scheme's error colour, so 0 stays blank even when urgent;
    // "Cobrança" never shows a count.
    TopBarFixture fixture;
    auto* pending = fixture.control<TopBarRoundButton>("top-bar-pending");
    auto* collections = fixture.control<TopBarRoundButton>("top-bar-collections");
    const struct {
        int count;
        bool urgent;
        const char* text;
    } cases[] = {{0, false, ""},      {1, false, "1"},     {99, false, "99"},
                 {100, false, "99+"}, {2500, true, "99+"}, {0, true, ""}};
    for (const auto& c : cases) {
        fixture.bar->setPending(c.count, c.urgent);
        EXPECT_EQ(pending->badgeText(), QString::fromLatin1(c.text)) << c.count;
        EXPECT_EQ(pending->badgeColor(),
                  c.urgent ? activeTokens().scheme.error : activeTokens().primary);
        EXPECT_EQ(collections->badgeText(), QString()); // never a count
    }
    EXPECT_EQ(pending->toolTip(), QStringLiteral("Pendências"));
    EXPECT_EQ(collections->toolTip(), QStringLiteral("Cobrança"));
}

TEST(TopBar, AccountMenuShowsTheProfileAndRunsItsCommands) {
    TopBarFixture fixture;
    ASSERT_TRUE(fixture.show(1280));
    fixture.bar->setProfile(
        Json{{"name", "Ana Paula Macuácua"}, {"email", "ana@credito.co.mz"}, {"role", "analyst"}});
    fixture.bar->setOrganizationName(QStringLiteral("Crédito Rural Sofala"));
    QTest::mouseClick(fixture.control("top-bar-account"), Qt::LeftButton);
    TopBarPopup* menu = fixture.waitForMenu("account-menu");
    ASSERT_NE(menu, nullptr);
    auto* header = menu->findChild<AccountMenuHeader*>();
    ASSERT_NE(header, nullptr);
    // The header reads from the profile. For a three-word name the initials come from the first
    // two words, which differs from the side bar's card.
    EXPECT_EQ(header->name(), QStringLiteral("Ana Paula Macuácua"));
    EXPECT_EQ(header->initials(), QStringLiteral("AP"));
    EXPECT_EQ(header->email(), QStringLiteral("ana@credito.co.mz"));
    EXPECT_EQ(header->role(), QStringLiteral("Avalista"));
    EXPECT_EQ(menu->findChild<ProfileMenuOrganization*>()->name(),
              QStringLiteral("Crédito Rural Sofala"));
    QStringList rows;
    for (ProfileMenuAction* row : menu->findChildren<ProfileMenuAction*>()) {
        rows << row->text() + QStringLiteral(" | ") + row->toolTip();
    }
    EXPECT_EQ(rows, (QStringList{
                        QStringLiteral("Ver perfil | Dados pessoais e segurança"),
                        QStringLiteral("Alterar palavra-passe | Definir uma nova palavra-passe"),
                        QStringLiteral("Mudar organização | Trocar o espaço de trabalho"),
                        QStringLiteral("Definições gerais | Segurança, aparência e preferências"),
                        QStringLiteral("Terminar sessão | Sair deste dispositivo"),
                    }));
    EXPECT_TRUE(menu->findChild<ProfileMenuAction*>(QStringLiteral("account-menu-logout"))
                    ->isDestructive());
    // The menu's width includes a shadow on each side, so the panel itself must measure between
    // 270 and 290 pixels.
    EXPECT_GE(menu->width() - 2 * menu->shadow(), 270);
    EXPECT_LE(menu->width() - 2 * menu->shadow(), 290);

    const std::pair<const char*, std::function<bool()>> commands[] = {
        {"account-menu-settings",
         [&] { return fixture.selected == QStringList{QStringLiteral("general-settings")}; }},
        {"account-menu-password", [&] { return fixture.passwords == 1; }},
        {"account-menu-profile", [&] { return fixture.profiles == 1; }},
        {"account-menu-organization", [&] { return fixture.organizations == 1; }},
        {"account-menu-logout", [&] { return fixture.signOuts == 1; }},
    };
    for (const auto& [name, done] : commands) {
        SCOPED_TRACE(name);
        // The menu is reopened on every pass, because clicking a row closes it.
        QTest::mouseClick(fixture.control("top-bar-account"), Qt::LeftButton);
        TopBarPopup* open = fixture.waitForMenu("account-menu");
        ASSERT_NE(open, nullptr);
        // The guard turns null if the closed menu is deleted, so the final wait can end either
        // when the menu is hidden or when it is gone.
        QPointer<TopBarPopup> guard(open);
        auto* row = open->findChild<ProfileMenuAction*>(QString::fromLatin1(name));
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(row, Qt::LeftButton);
        EXPECT_TRUE(done());
        // The menu closes before the command runs on.
        EXPECT_TRUE(waitUntil([&] { return !guard || !guard->isVisible(); }));
    }
}

TEST(TopBar, AccountMenuTexts) {
    const struct {
        Json profile;
        const char* name;
        const char* initials;
        const char* email;
        const char* role;
        bool password;
    } cases[] = {
        {Json::object(), "Utilizador", "U", "Acesso autenticado", "Operador", true},
        {Json{{"name", "  "}, {"role", "gestor"}}, "  ", "U", "Acesso autenticado", "gestor", true},
        {Json{{"name", "João  Carlos Mondlane"}, {"role", "manager"}}, "João  Carlos Mondlane",
         "JC", "Acesso autenticado", "Gestor", true},
        {Json{{"name", "Convidado"}, {"role", "guarantor"}, {"guest", true}}, "Convidado", "C",
         "Acesso autenticado", "Fiador", false},
        {Json{{"name", "élia"}, {"role", "operator"}, {"email", "e@x.mz"}}, "élia", "É", "e@x.mz",
         "Operador", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AccountMenuText::name(c.profile), QString::fromUtf8(c.name));
        EXPECT_EQ(AccountMenuText::initials(AccountMenuText::name(c.profile)),
                  QString::fromUtf8(c.initials));
        EXPECT_EQ(AccountMenuText::email(c.profile), QString::fromUtf8(c.email));
        EXPECT_EQ(AccountMenuText::roleLabel(c.profile), QString::fromUtf8(c.role));
        // Each case builds a fresh bar, so the password row reflects only this profile.
        TopBarFixture fixture;
        ASSERT_TRUE(fixture.show(1000));
        fixture.bar->setProfile(c.profile);
        fixture.bar->openAccountMenu();
        TopBarPopup* menu = fixture.waitForMenu("account-menu");
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->findChild<QWidget*>(QStringLiteral("account-menu-password")) != nullptr,
                  c.password);
    }
}

TEST(TopBar, ThemeMenuMarksTheModeAndAsksForTheChosenOne) {
    // The global theme mode is saved and forced to Light; the fixture lives in an inner block, so
    // it is gone before the saved mode is restored.
    const ThemeMode saved = themeMode().value();
    themeMode().setValue(ThemeMode::Light);
    {
        TopBarFixture fixture;
        ASSERT_TRUE(fixture.show(1280));
        QTest::mouseClick(fixture.control("top-bar-theme"), Qt::LeftButton);
        TopBarPopup* menu = fixture.waitForMenu("theme-menu");
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->findChild<MenuSectionLabel*>()->text(), QStringLiteral("Aparência"));
        QStringList options;
        for (ThemeMenuOption* option : menu->findChildren<ThemeMenuOption*>()) {
            options << option->text() + (option->isSelected() ? QStringLiteral(" ✓") : QString());
        }
        EXPECT_EQ(options, (QStringList{QStringLiteral("Automático"), QStringLiteral("Claro ✓"),
                                        QStringLiteral("Escuro")}));
        EXPECT_GE(menu->width() - 2 * menu->shadow(), 210);
        EXPECT_LE(menu->width() - 2 * menu->shadow(), 230);
        QTest::mouseClick(menu->findChild<ThemeMenuOption*>(QStringLiteral("theme-menu-dark")),
                          Qt::LeftButton);
        // Choosing "Escuro" only reports Dark through changeTheme; the global mode is changed by
        // the test itself below.
        ASSERT_EQ(fixture.themes.size(), 1u);
        EXPECT_EQ(fixture.themes.front(), ThemeMode::Dark);

        // The menu is built on opening: it shows the mode of that moment.
        themeMode().setValue(ThemeMode::System);
        fixture.bar->openThemeMenu();
        menu = fixture.waitForMenu("theme-menu");
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(
            menu->findChild<ThemeMenuOption*>(QStringLiteral("theme-menu-system"))->isSelected());

        // The button's icon follows the brightness in force.
        auto* button = fixture.control<TopBarRoundButton>("top-bar-theme");
        // The theme button's glyph follows the brightness applied to the app, not the chosen mode,
        // and returns to its first form when light is applied again.
        const IconGlyph light = button->glyph();
        applyAppTheme(appTheme(Brightness::Dark));
        EXPECT_NE(button->glyph(), light);
        applyAppTheme(appTheme(Brightness::Light));
        EXPECT_EQ(button->glyph(), light);
    }
    themeMode().setValue(saved);
}

TEST(TopBar, TitleAndNotificationPlace) {
    TopBarFixture fixture;
    fixture.bar->setRoute(QStringLiteral("clients"));
    fixture.bar->setTitle(QStringLiteral("Clientes"));
    EXPECT_EQ(fixture.bar->title(), QStringLiteral("Clientes"));
    auto* bell = new QToolButton;
    bell->setObjectName(QStringLiteral("bell"));
    // The control is handed over before the bar is shown; the x positions then check that it sits
    // between "Pendências" and "Cobrança".
    fixture.bar->setNotificationControl(bell);
    ASSERT_TRUE(fixture.show(1280));
    // The bell stands between "Pendências" and "Cobrança".
    const int pendingX = fixture.control("top-bar-pending")->x();
    const int collectionsX = fixture.control("top-bar-collections")->x();
    EXPECT_GT(bell->x(), pendingX);
    EXPECT_LT(bell->x(), collectionsX);
}

TEST(TopBar, SigningOutMayDisposeOfTheBar) {
    // Signing out ends the shell, and the top bar with it, while the menu row is being clicked.
    QPointer<TopBar> bar;
    int signOuts = 0;
    // Only signOut does anything here, and it deletes the bar while the logout row's click is
    // still being handled.
    bar = new TopBar({.select = {},
                      .openDrawer = {},
                      .changeTheme = {},
                      .signOut =
                          [&] {
                              ++signOuts;
                              delete bar.data();
                          },
                      .changePassword = {}});
    bar->setWindowWidth(1280);
    ASSERT_TRUE(showExposed(bar.data(), QSize(1000, 60)));
    bar->openAccountMenu();
    ProfileMenuAction* logout = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        logout = bar->findChild<ProfileMenuAction*>(QStringLiteral("account-menu-logout"));
        return logout && logout->isVisible();
    }));
    QTest::mouseClick(logout, Qt::LeftButton);
    // The wait ends only once the callback has run once and the QPointer has turned null.
    EXPECT_TRUE(waitUntil([&] { return signOuts == 1 && bar.isNull(); }));
    // Pending events are pumped while the test is still running, so deferred work left from the
    // closed menu runs here.
    pumpEvents(20);
}
