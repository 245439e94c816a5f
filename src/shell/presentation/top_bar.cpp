/*
 * Builds the window's top bar: a drawer button, the back-to-Início buttons, the page title, a
 * search field or search icon, and round buttons for pending work, collections, theme and account.
 * The theme and account pop-up menus are built afresh on each click. topBarLayout picks from the
 * window width and route which controls show; setWindowWidth and setRoute recompute this only on a
 * real change, and applyTheme refreshes icons and fonts on theme changes. Each action goes out
 * through the TopBarCallbacks given at construction and is checked before it runs, so a missing
 * callback makes its control do nothing; search hides entirely without one.
 */
#include "shell/presentation/top_bar.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "theme/focus_ring.h"
#include "theme/theme_follow.h"
#include "kit/button_keys.h"
#include "kit/elided_label.h"
#include "shell/presentation/top_bar_menus.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QToolButton>

namespace {

IconGlyph glyph(const char* name) {
    return fluentIcon(QString::fromLatin1(name));
}

// The family is read from the active tokens on each call, so fonts built after a theme change
// follow it.
QFont barFont(double size, int weight) {
    return brandFont(activeTokens().fontFamily, size, weight);
}

// The wide search field: it looks like a field, but a click opens the search; nothing is typed
// into it.
class TopBarSearchField : public QAbstractButton {
public:
    // The shortcut hint stored as the accessible description is read back by paintEvent to draw
    // the tag, so the tag and the assistive text are always the same string.
    explicit TopBarSearchField(QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("top-bar-search-field"));
        setText(QStringLiteral("Pesquisar cliente, empréstimo, pagamento…"));
        setToolTip(QStringLiteral("Pesquisar"));
        // The tag it shows, also told to assistive technology.
        setAccessibleDescription(searchShortcutHint());
        setFixedSize(380, 36);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    // Return clicks the button; other keys, Space among them, keep QAbstractButton's handling.
    void keyPressEvent(QKeyEvent* event) override {
        if (!clickOnReturn(this, event)) {
            QAbstractButton::keyPressEvent(event);
        }
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ThemeTokens& tokens = activeTokens();
        // The half-pixel inset puts the 1-pixel edge on pixel centres, so it is drawn sharp and
        // not across two pixels.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        paintPanel(painter, FluentTokens::shape(box, 18),
                   underMouse() ? overlaid(tokens.field, tokens.ink, ThemeTokens::State::Hovered)
                                : tokens.field,
                   tokens.fieldEdge, 1.0);
        constexpr int icon = 17;
        static const IconGlyph search = glyph("Search24Regular");
        painter.drawPixmap(QPoint(14, (height() - icon) / 2),
                           iconPixmap(search, icon, tokens.muted, devicePixelRatioF()));
        // The tag at the end: the search's key as this platform writes it.
        const QFont tagFont = barFont(11, 600);
        const QString tag = accessibleDescription();
        // The tag is the text's advance plus 6 pixels each side. For example, a 30-pixel hint
        // gives a 42-pixel pill ending 10 pixels before the right edge.
        const int tagWidth = QFontMetrics(tagFont).horizontalAdvance(tag) + 12;
        const QRectF tagBox(width() - 10 - tagWidth, (height() - 20) / 2.0, tagWidth, 20);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(tokens.ink, tokens.dark ? 0.12 : 0.06));
        painter.drawRoundedRect(tagBox, 6, 6);
        painter.setFont(tagFont);
        painter.setPen(tokens.muted);
        painter.drawText(tagBox, Qt::AlignCenter, tag);
        // The placeholder between them, on one line.
        const QFont font = barFont(13.5, 400);
        painter.setFont(font);
        const int x = 14 + icon + 10;
        // The placeholder starts after the icon (x = 14 + 17 + 10 = 41) and ends 8 pixels before
        // the tag, and is cut with an ellipsis when it does not fit.
        const QRect textBox(x, 0, int(tagBox.left()) - 8 - x, height());
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(font).elidedText(text(), Qt::ElideRight, textBox.width()));
        // Painted last so the ring lies over the panel and the tag.
        if (hasFocus()) {
            paintFocusRing(painter, QRectF(rect()), 18);
        }
    }
};

// A thin vertical line after "Início".
class TopBarSeparator : public QWidget {
public:
    explicit TopBarSeparator(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("top-bar-back-separator"));
        setFixedSize(9, 22);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(QPen(activeTokens().scheme.outlineVariant, 1));
        painter.drawLine(width() / 2, 0, width() / 2, height());
    }
};

// Builds the plain, flat tool buttons of the bar; their icons are set later by applyTheme so they
// follow the theme.
QToolButton* toolButton(const QString& name, const QString& tooltip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(20, 20));
    return button;
}

} // namespace

QKeySequence searchShortcut() {
    // Qt::CTRL is the Command key on macOS.
    return QKeySequence(Qt::CTRL | Qt::Key_K);
}

// NativeText writes the shortcut the way this platform shows keys, which is what the field's tag
// displays.
QString searchShortcutHint() {
    return searchShortcut().toString(QKeySequence::NativeText);
}

// ---- TopBarRoundButton ----

namespace {
// The 36-pixel circle sits in a 44-pixel button, leaving 4 pixels on each side where the focus
// ring, 2 pixels outside the circle, has room.
constexpr double kCircle = 36;
constexpr int kIcon = 18;
constexpr int kButton = 44;
} // namespace

TopBarRoundButton::TopBarRoundButton(const IconGlyph& icon, const QString& tooltip, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon) {
    setToolTip(tooltip);
    setFixedSize(kButton, kButton);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // Reached by Tab; a click leaves the focus where it was, so no ring follows the mouse.
    setFocusPolicy(Qt::TabFocus);
}

void TopBarRoundButton::keyPressEvent(QKeyEvent* event) {
    if (!clickOnReturn(this, event)) {
        QAbstractButton::keyPressEvent(event);
    }
}

void TopBarRoundButton::setIcon(const IconGlyph& icon) {
    m_icon = icon;
    update();
}

// Unchanged values return before update(), so repeated pending counts cause no repaint.
void TopBarRoundButton::setBadge(int count, bool urgent) {
    if (count == m_badge && urgent == m_urgent) {
        return;
    }
    m_badge = count;
    m_urgent = urgent;
    update();
}

// topBarBadgeText decides how the count reads; an empty result means paintEvent draws no badge.
QString TopBarRoundButton::badgeText() const {
    return topBarBadgeText(m_badge);
}

QColor TopBarRoundButton::badgeColor() const {
    const ThemeTokens& tokens = activeTokens();
    return m_urgent ? tokens.scheme.error : tokens.primary;
}

QColor TopBarRoundButton::badgeTextColor() const {
    const ThemeTokens& tokens = activeTokens();
    return m_urgent ? tokens.scheme.onError : tokens.onPrimary;
}

void TopBarRoundButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeTokens& tokens = activeTokens();
    const double inset = (kButton - kCircle) / 2.0;
    const QRectF circle(inset, inset, kCircle, kCircle);
    QPainterPath path;
    path.addEllipse(circle);
    // In dark themes a translucent grey disc with no shadow; in light themes the shadow first and
    // then an opaque white disc over it.
    if (tokens.dark) {
        painter.fillPath(path, withOpacity(QColor(0x8E, 0x8E, 0x93), 0.24));
    } else {
        paintShadows(painter, path, AppPalette::shadow(false));
        painter.fillPath(path, Qt::white);
    }
    // Pressing darkens more than hovering (10% against 5% of the ink colour), and the overlay goes
    // over either base fill.
    if (underMouse() || isDown()) {
        painter.fillPath(path, withOpacity(tokens.ink, isDown() ? 0.10 : 0.05));
    }
    if (hasFocus()) {
        // Round the circle, in the room the button leaves about it.
        QPainterPath ring;
        ring.addEllipse(circle.adjusted(-2, -2, 2, 2));
        paintFocusRing(painter, ring);
    }
    // Centred in the circle: its centre is at 22, so the 18-pixel icon starts at 13 on both axes.
    const QRect icon(int(circle.center().x()) - kIcon / 2, int(circle.center().y()) - kIcon / 2,
                     kIcon, kIcon);
    painter.drawPixmap(
        icon.topLeft(),
        iconPixmap(m_icon, kIcon, isEnabled() ? tokens.ink2 : tokens.muted, devicePixelRatioF()));

    const QString badge = badgeText();
    if (badge.isEmpty()) {
        return;
    }
    QFont font = barFont(9, 700);
    font.setPointSizeF(9);
    painter.setFont(font);
    const int textWidth = QFontMetrics(font).horizontalAdvance(badge);
    // At least 16 pixels wide, a round pill for short counts; longer text gets 4 pixels of padding
    // on each side.
    const double pillWidth = std::max(16.0, textWidth + 8.0);
    // Over the icon's top-right corner, 7 pixels outside it.
    const QRectF pill(icon.right() + 1 + 7 - pillWidth, icon.top() - 7, pillWidth, 16);
    // The surface-coloured outline separates the pill from the icon and the circle beneath it.
    painter.setPen(QPen(tokens.scheme.surface, 1.5));
    painter.setBrush(badgeColor());
    painter.drawRoundedRect(pill, 8, 8);
    painter.setPen(badgeTextColor());
    painter.drawText(pill, Qt::AlignCenter, badge);
}

// ---- TopBar ----

TopBar::TopBar(TopBarCallbacks callbacks, QWidget* parent)
    : QWidget(parent), m_callbacks(std::move(callbacks)) {
    setObjectName(QStringLiteral("top-bar"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(12, 8, 16, 8);
    m_row->setSpacing(6);

    m_drawer = toolButton(QStringLiteral("top-bar-drawer"),
                          QStringLiteral("Abrir menu de navegação"), this);
    // Callbacks are tested at click time, since any of them may be empty.
    connect(m_drawer, &QToolButton::clicked, this, [this] {
        if (m_callbacks.openDrawer) {
            m_callbacks.openDrawer();
        }
    });
    m_row->addWidget(m_drawer);

    // The icon-only and text back buttons share this action; topBarLayout decides which of them
    // show, and the separator shows with the text one.
    const auto goHome = [this] {
        if (m_callbacks.select) {
            m_callbacks.select(QStringLiteral("dashboard"));
        }
    };
    m_backIcon =
        toolButton(QStringLiteral("top-bar-back-icon"), QStringLiteral("Voltar para Início"), this);
    connect(m_backIcon, &QToolButton::clicked, this, goHome);
    m_row->addWidget(m_backIcon);
    m_backText =
        toolButton(QStringLiteral("top-bar-back"), QStringLiteral("Voltar para Início"), this);
    m_backText->setText(QStringLiteral("Início"));
    m_backText->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(m_backText, &QToolButton::clicked, this, goHome);
    m_row->addWidget(m_backText);
    m_separator = new TopBarSeparator(this);
    m_row->addWidget(m_separator);

    // The title takes the free width; its box stays when the title hides, keeping the actions
    // at the end.
    auto* titleBox = new QWidget(this);
    auto* titleRow = new QHBoxLayout(titleBox);
    titleRow->setContentsMargins(4, 0, 8, 0);
    m_title = new ElidedLabel(QString(), 1, titleBox);
    m_title->setObjectName(QStringLiteral("top-bar-title"));
    // An Ignored horizontal policy lets the label shrink below its text's width, so a long title
    // is elided instead of pushing the actions out of the row.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titleRow->addWidget(m_title, 1, Qt::AlignVCenter);
    m_row->addWidget(titleBox, 1);

    // No route change starts while the shell writes.
    const auto openSearch = [this] {
        if (m_callbacks.openSearch && !m_busy) {
            m_callbacks.openSearch();
        }
    };
    m_searchField = new TopBarSearchField(this);
    // The field, the round search button and the shortcut all share this action, so the busy check
    // holds for each way of opening search.
    connect(m_searchField, &QAbstractButton::clicked, this, openSearch);
    m_row->addWidget(m_searchField);
    m_searchIcon =
        new TopBarRoundButton(glyph("Search24Regular"), QStringLiteral("Pesquisar"), this);
    m_searchIcon->setObjectName(QStringLiteral("top-bar-search"));
    connect(m_searchIcon, &QAbstractButton::clicked, this, openSearch);
    m_row->addWidget(m_searchIcon);
    // The key the field's tag shows opens the search from anywhere in the window.
    auto* searchKey = new QShortcut(searchShortcut(), this);
    searchKey->setObjectName(QStringLiteral("top-bar-search-shortcut"));
    connect(searchKey, &QShortcut::activated, this, openSearch);

    m_pending =
        new TopBarRoundButton(glyph("ArrowSync24Regular"), QStringLiteral("Pendências"), this);
    m_pending->setObjectName(QStringLiteral("top-bar-pending"));
    // Pending opens its route through select; its badge comes only from setPending.
    connect(m_pending, &QAbstractButton::clicked, this, [this] {
        if (m_callbacks.select) {
            m_callbacks.select(QStringLiteral("pending"));
        }
    });
    m_row->addWidget(m_pending);

    m_collections =
        new TopBarRoundButton(glyph("MoneyHand24Regular"), QStringLiteral("Cobrança"), this);
    m_collections->setObjectName(QStringLiteral("top-bar-collections"));
    connect(m_collections, &QAbstractButton::clicked, this, [this] {
        if (m_callbacks.select) {
            m_callbacks.select(QStringLiteral("collections"));
        }
    });
    m_row->addWidget(m_collections);

    m_theme = new TopBarRoundButton(glyph("WeatherSunny24Regular"), QStringLiteral("Tema"), this);
    m_theme->setObjectName(QStringLiteral("top-bar-theme"));
    connect(m_theme, &QAbstractButton::clicked, this, &TopBar::openThemeMenu);
    m_row->addWidget(m_theme);

    m_account = new TopBarRoundButton(glyph("Person24Regular"), QStringLiteral("Conta"), this);
    m_account->setObjectName(QStringLiteral("top-bar-account"));
    connect(m_account, &QAbstractButton::clicked, this, &TopBar::openAccountMenu);
    m_row->addWidget(m_account);

    // Visibility is set before the first paint; followTheme keeps applyTheme running on each later
    // theme change.
    applyLayout();
    followTheme(this, [this] { applyTheme(); });
}

TopBar::~TopBar() = default;

// The round buttons read the tokens at paint time, but the tool buttons hold coloured icons made
// here, so they stay stale until this runs again. The theme button swaps between sun and moon.
void TopBar::applyTheme() {
    const ThemeTokens& tokens = activeTokens();
    m_drawer->setIcon(iconOf(glyph("Navigation24Regular"), tokens.ink2, 20));
    m_backIcon->setIcon(iconOf(glyph("ArrowLeft24Regular"), tokens.ink2, 20));
    m_backText->setIcon(iconOf(glyph("ArrowLeft24Regular"), tokens.ink2, 18));
    m_backText->setFont(barFont(14, 600));
    m_title->setFont(barFont(17, 600));
    m_title->setColor(tokens.ink);
    m_theme->setIcon(tokens.dark ? glyph("WeatherMoon24Regular") : glyph("WeatherSunny24Regular"));
    update();
}

void TopBar::applyLayout() {
    // Visibility is recomputed from scratch each time. Search also needs a callback whatever the
    // layout says, and the pending and account buttons have no flag, so they always show.
    m_layout = topBarLayout(m_width, m_route);
    const bool canSearch = bool(m_callbacks.openSearch);
    m_drawer->setVisible(m_layout.drawerButton);
    m_backIcon->setVisible(m_layout.backIcon);
    m_backText->setVisible(m_layout.backText);
    m_separator->setVisible(m_layout.backText);
    m_title->setVisible(m_layout.title);
    m_searchField->setVisible(canSearch && m_layout.searchField);
    m_searchIcon->setVisible(canSearch && m_layout.searchIcon);
    m_collections->setVisible(m_layout.collections);
    m_theme->setVisible(m_layout.themeMenu);
    // Re-applies the busy state, which setBusy also sets directly.
    m_backIcon->setEnabled(!m_busy);
    m_backText->setEnabled(!m_busy);
}

void TopBar::setWindowWidth(int width) {
    if (width == m_width) {
        return;
    }
    m_width = width;
    applyLayout();
}

void TopBar::setRoute(const QString& route) {
    if (route == m_route) {
        return;
    }
    m_route = route;
    applyLayout();
}

// Setting an equal title is skipped, so the label does not re-elide or repaint.
void TopBar::setTitle(const QString& title) {
    if (title != m_title->text()) {
        m_title->setText(title);
    }
}

QString TopBar::title() const {
    return m_title->text();
}

// Only the back buttons are disabled; search is held off by the m_busy check inside openSearch at
// the moment of the click.
void TopBar::setBusy(bool busy) {
    m_busy = busy;
    m_backIcon->setEnabled(!busy);
    m_backText->setEnabled(!busy);
}

void TopBar::setPending(int count, bool urgent) {
    m_pending->setBadge(count, urgent);
}

// Stored only; the account menu reads it when it is next opened, so a menu already open keeps the
// old values.
void TopBar::setProfile(const Json& profile) {
    m_profile = profile;
}

void TopBar::setOrganizationName(const QString& name) {
    m_organization = name;
}

// The previous control is deleted even when the new one is null, which removes it. A new one goes
// right after the pending button, and the Tab order is chained to match its place in the row.
void TopBar::setNotificationControl(QWidget* control) {
    delete m_notifications;
    m_notifications = control;
    if (control) {
        m_row->insertWidget(m_row->indexOf(m_pending) + 1, control);
        // Tab follows the row: the control came after the others.
        setTabOrder(m_pending, control);
        setTabOrder(control, m_collections);
    }
}

// One pop-up at a time: any open menu is closed before the new one is created and remembered.
TopBarPopup* TopBar::startMenu(int width) {
    if (m_menu) {
        m_menu->close();
    }
    m_menu = new TopBarPopup(width, this);
    return m_menu;
}

void TopBar::chooseFromMenu(const std::function<void()>& action) {
    // The action is copied before the menu closes, so it survives even if closing destroys the row
    // whose connection holds the original.
    const std::function<void()> run = action;
    if (m_menu) {
        m_menu->close();
    }
    if (run) {
        run();
    }
}

void TopBar::openThemeMenu() {
    TopBarPopup* menu = startMenu(220);
    menu->setObjectName(QStringLiteral("theme-menu"));
    menu->addRow(new MenuSectionLabel(QStringLiteral("Aparência"), menu));
    struct Choice {
        ThemeMode mode;
        const char* name;
        const char* icon;
        QString label;
    };
    const Choice choices[] = {
        {ThemeMode::System, "system", "Desktop24Regular", QStringLiteral("Automático")},
        {ThemeMode::Light, "light", "WeatherSunny24Regular", QStringLiteral("Claro")},
        {ThemeMode::Dark, "dark", "WeatherMoon24Regular", QStringLiteral("Escuro")},
    };
    // Marks the option of the mode now in force as the chosen one.
    const ThemeMode current = themeMode().value();
    for (const Choice& choice : choices) {
        auto* option =
            new ThemeMenuOption(glyph(choice.icon), choice.label, choice.mode == current, menu);
        option->setObjectName(QStringLiteral("theme-menu-") + QLatin1String(choice.name));
        const ThemeMode mode = choice.mode;
        // changeTheme is read when the option is clicked and copied into the action, so
        // chooseFromMenu can close the menu before the theme changes.
        connect(option, &QAbstractButton::clicked, this, [this, mode] {
            const auto change = m_callbacks.changeTheme;
            chooseFromMenu([change, mode] {
                if (change) {
                    change(mode);
                }
            });
        });
        menu->addRow(option);
    }
    menu->openBelow(m_theme);
}

void TopBar::openAccountMenu() {
    TopBarPopup* menu = startMenu(280);
    menu->setObjectName(QStringLiteral("account-menu"));
    auto* header =
        new AccountMenuHeader(AccountMenuText::name(m_profile), AccountMenuText::email(m_profile),
                              AccountMenuText::roleLabel(m_profile), menu);
    header->setObjectName(QStringLiteral("account-menu-header"));
    menu->addRow(header);
    auto* organization = new ProfileMenuOrganization(m_organization, menu);
    organization->setObjectName(QStringLiteral("account-menu-organization"));
    menu->addRow(organization);
    menu->addDivider();

    // Builds one action row. Its action is moved into the click connection, which closes the menu
    // first and then runs it; `destructive` marks the sign-out row.
    const auto add = [&](const char* name, const char* icon, const QString& label,
                         const QString& tooltip, std::function<void()> action,
                         bool destructive = false) {
        auto* row = new ProfileMenuAction(glyph(icon), label, tooltip, destructive, menu);
        row->setObjectName(QStringLiteral("account-menu-") + QLatin1String(name));
        connect(row, &QAbstractButton::clicked, this,
                [this, action = std::move(action)] { chooseFromMenu(action); });
        menu->addRow(row);
    };
    if (m_callbacks.showProfile) {
        add("profile", "PersonCircle24Regular", QStringLiteral("Ver perfil"),
            QStringLiteral("Dados pessoais e segurança"), m_callbacks.showProfile);
    }
    // Guests get no password row, even when the callback exists.
    if (m_callbacks.changePassword && !AccountMenuText::isGuest(m_profile)) {
        add("password", "Key24Regular", QStringLiteral("Alterar palavra-passe"),
            QStringLiteral("Definir uma nova palavra-passe"), m_callbacks.changePassword);
    }
    if (m_callbacks.selectOrganization) {
        add("organization", "ArrowSwap24Regular", QStringLiteral("Mudar organização"),
            QStringLiteral("Trocar o espaço de trabalho"), m_callbacks.selectOrganization);
    }
    const auto select = m_callbacks.select;
    // The settings row is always listed; if select is empty, a click only closes the menu.
    add("settings", "Settings24Regular", QStringLiteral("Definições gerais"),
        QStringLiteral("Segurança, aparência e preferências"), [select] {
            if (select) {
                select(QStringLiteral("general-settings"));
            }
        });
    menu->addDivider();
    // Sign-out is listed even without a callback; chooseFromMenu then just closes the menu.
    add("logout", "SignOut24Regular", QStringLiteral("Terminar sessão"),
        QStringLiteral("Sair deste dispositivo"), m_callbacks.signOut, true);
    menu->openBelow(m_account);
}
