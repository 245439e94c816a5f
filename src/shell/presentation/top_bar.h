#pragma once

#include "theme/brand.h"
#include "theme/icon_fonts.h"
#include "core/domain/json.h"
#include "shell/presentation/top_bar_layout.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class ElidedLabel;
class QHBoxLayout;
class QToolButton;
#include "shell/presentation/top_bar_menus.h"

// What the top bar asks of the shell. `select` is the shell's route switch (it asks before
// leaving unsaved institution settings and ignores routes the user may not open); the top bar
// never changes the route by itself. An optional command left empty leaves its control out.
struct TopBarCallbacks {
    std::function<void(const QString& route)> select = {};
    std::function<void()> openDrawer = {};
    std::function<void(ThemeMode)> changeTheme = {};
    std::function<void()> signOut = {};
    std::function<void()> changePassword = {};
    std::function<void()> showProfile = {};
    std::function<void()> selectOrganization = {};
    std::function<void()> openSearch = {};
};

// The key that opens the search: Ctrl+K, Command+K on macOS.
QKeySequence searchShortcut();
// Its text as the platform writes it ("Ctrl+K"; "⌘K" on macOS), shown in the search field.
QString searchShortcutHint();

// A 36-pixel round action of the top bar with its icon and, for a count above 0, a badge pill
// over the icon's top-right corner (the error colour when urgent, else the brand colour).
class TopBarRoundButton : public QAbstractButton {
    Q_OBJECT
public:
    TopBarRoundButton(const IconGlyph& icon, const QString& tooltip, QWidget* parent = nullptr);

    void setIcon(const IconGlyph& icon);
    IconGlyph glyph() const { return m_icon; }
    void setBadge(int count, bool urgent);
    // The pill's text ("" when none shows) and colours.
    QString badgeText() const;
    QColor badgeColor() const;
    QColor badgeTextColor() const;

    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    IconGlyph m_icon;
    int m_badge = 0;
    bool m_urgent = false;
};

// The bar across the top of the shell's content: the drawer button of narrow windows, the way
// back to "Início", the page title, and the actions (search, unconfirmed writes, the place of the
// notification bell, collections, theme and account menus). What shows follows the window width
// (see topBarLayout). The shell keeps one and updates it in place through the setters; the menus
// build their entries when they open, so they show the profile and theme of that moment.
class TopBar : public QWidget {
    Q_OBJECT
public:
    explicit TopBar(TopBarCallbacks callbacks, QWidget* parent = nullptr);
    ~TopBar() override;

    // The window's logical width, from which the controls shown follow.
    void setWindowWidth(int width);
    void setRoute(const QString& route);
    void setTitle(const QString& title);
    // While the shell writes, the way back is disabled.
    void setBusy(bool busy);
    // The number of unconfirmed writes and whether one of them is urgent.
    void setPending(int count, bool urgent);
    // The signed-in profile map ("name", "email", "role", "guest").
    void setProfile(const Json& profile);
    void setOrganizationName(const QString& name);
    // Puts the notification bell after "Pendências"; the top bar takes it over.
    void setNotificationControl(QWidget* control);

    int windowWidth() const { return m_width; }
    const QString& organizationName() const { return m_organization; }
    const TopBarLayout& shownLayout() const { return m_layout; }
    QString title() const;
    // The open menu, if one is open.
    TopBarPopup* openMenu() const { return m_menu; }
    void openAccountMenu();
    void openThemeMenu();

private:
    void applyLayout();
    void applyTheme();
    TopBarPopup* startMenu(int width);
    // Closes the open menu and then runs `action`; nothing of the bar is touched afterwards, as
    // the action may end the shell.
    void chooseFromMenu(const std::function<void()>& action);

    TopBarCallbacks m_callbacks;
    int m_width = 1280;
    QString m_route = QStringLiteral("dashboard");
    bool m_busy = false;
    Json m_profile = Json::object();
    QString m_organization;
    TopBarLayout m_layout;

    QHBoxLayout* m_row = nullptr;
    QToolButton* m_drawer = nullptr;
    QToolButton* m_backText = nullptr;
    QWidget* m_separator = nullptr;
    QToolButton* m_backIcon = nullptr;
    ElidedLabel* m_title = nullptr;
    QAbstractButton* m_searchField = nullptr;
    TopBarRoundButton* m_searchIcon = nullptr;
    TopBarRoundButton* m_pending = nullptr;
    QWidget* m_notifications = nullptr;
    TopBarRoundButton* m_collections = nullptr;
    TopBarRoundButton* m_theme = nullptr;
    TopBarRoundButton* m_account = nullptr;
    QPointer<TopBarPopup> m_menu;
};
