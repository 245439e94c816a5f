/*
 * Renders the side bar and the top bar together in one frame and saves screenshots at a wide and a
 * narrow width, in light and dark themes, and once in a branded gradient, compact and bold look.
 * Along the way it checks that no visible side bar label is cut. ChromeFrame places the side bar
 * beside the page from 1000 pixels up; below that it floats as an open drawer over the page. Each
 * test then opens groups and menus and grabs images into screenshotPath. Global theme and brand
 * settings changed here are set back at the end of each test.
 */
#include "theme/app_theme.h"
#include "shell_model/domain/route_access.h"
#include "shell/presentation/side_bar.h"
#include "shell/presentation/side_bar_entries.h"
#include "shell/presentation/top_bar.h"
#include "shell/presentation/top_bar_menus.h"
#include "support/screenshots.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The shell's frame around a page, as the workspace lays it out: the side bar at the left from
// 1000 pixels, else in a drawer over the page.
class ChromeFrame : public QWidget {
public:
    explicit ChromeFrame(int width) {
        setAutoFillBackground(true);
        // The 1000-pixel threshold matches the width at which the top bar drops its drawer button,
        // as checked by sideBarBesideContent in the top bar tests.
        const bool wide = width >= 1000;
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        const RouteAccess access(WorkspaceRole::manager);
        const auto allows = [access](const QString& key) { return access.allows(key); };
        // The empty request callback makes clicks on entries do nothing here.
        sideBar = new SideBar(allows, {}, this);
        sideBar->setRoute(QStringLiteral("businesses"));
        sideBar->setUser(QStringLiteral("Ana Paula Macuácua"), QStringLiteral("manager"));
        if (wide) {
            row->addWidget(sideBar);
        }
        auto* column = new QVBoxLayout;
        column->setSpacing(0);
        // openSearch is given a no-op here so the search control is drawn; a top bar without
        // openSearch shows no search control at all.
        topBar = new TopBar({.select = {},
                             .openDrawer = {},
                             .changeTheme = {},
                             .signOut = {},
                             .changePassword = [] {},
                             .showProfile = [] {},
                             .selectOrganization = [] {},
                             .openSearch = [] {}},
                            this);
        topBar->setWindowWidth(width);
        topBar->setRoute(QStringLiteral("businesses"));
        topBar->setTitle(QStringLiteral("Clientes · Empresas"));
        topBar->setPending(3, false);
        topBar->setProfile(Json{{"name", "Ana Paula Macuácua"},
                                {"email", "ana.macuacua@credito-sofala.co.mz"},
                                {"role", "manager"}});
        topBar->setOrganizationName(QStringLiteral("Crédito Rural Sofala, Lda."));
        column->addWidget(topBar);
        auto* page = new QLabel(QStringLiteral("Página"), this);
        page->setAlignment(Qt::AlignCenter);
        column->addWidget(page, 1);
        row->addLayout(column, 1);
        // In the narrow frame the side bar was never added to the row layout, so it is raised over
        // the page as an open drawer.
        if (!wide) {
            // The drawer, open over the page.
            sideBar->setParent(this);
            sideBar->raise();
        }
        // The drawer's geometry is set after the frame's resize, so it spans the full 800-pixel
        // height at the bar's own width.
        resize(width, 800);
        if (!wide) {
            sideBar->setGeometry(0, 0, sideBar->width(), 800);
        }
    }

    SideBar* sideBar = nullptr;
    TopBar* topBar = nullptr;
};

void openGroup(SideBar* bar, const QString& label) {
    // A click toggles a group, so this opens it only if it was closed.
    SideBarEntryButton* group = bar->button(SideBarEntryKind::group, label);
    ASSERT_NE(group, nullptr);
    QTest::mouseClick(group, Qt::LeftButton);
}

// No label of the side bar's shown rows is cut: a long one takes a second line instead.
void expectEntriesFit(SideBar* bar) {
    // Spaces are removed before comparing because wrapping can drop or move them at line breaks.
    // Equal letters mean nothing was elided, and a height of at least heightForWidth means every
    // line has room.
    for (SideBarEntryButton* button : bar->entryButtons()) {
        if (button->isVisible()) {
            const auto letters = [](QString text) { return text.remove(QLatin1Char(' ')); };
            EXPECT_EQ(letters(button->shownLines().join(QString())), letters(button->text()))
                << button->text().toStdString();
            EXPECT_GE(button->height(), button->heightForWidth(button->width()))
                << button->text().toStdString();
        }
    }
}

} // namespace

TEST(ChromeScreenshots, SideBarAndTopBarLightAndDark) {
    // Four shots in all: 1280 and 800 pixels wide, each in light and dark.
    for (const int width : {1280, 800}) {
        for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
            applyAppTheme(appTheme(brightness));
            ChromeFrame frame(width);
            ASSERT_TRUE(showExposed(&frame, QSize(width, 800)));
            openGroup(frame.sideBar, QStringLiteral("Clientes"));
            openGroup(frame.sideBar, QStringLiteral("Etapas do crédito"));
            pumpEvents(260); // the selection's fill settles
            expectEntriesFit(frame.sideBar);
            const QString suffix = QStringLiteral("%1_%2").arg(width).arg(
                brightness == Brightness::Dark ? QStringLiteral("dark") : QStringLiteral("light"));
            EXPECT_TRUE(
                frame.grab().save(screenshotPath(QStringLiteral("chrome_%1.png").arg(suffix))));
            // Only the narrow frame has a drawer, so only it also gets a shot with the drawer
            // hidden, before the drawer is shown again for the menu shots.
            if (!sideBarBesideContent(width)) {
                // The drawer closed: the drawer button, the title and the actions.
                frame.sideBar->hide();
                EXPECT_TRUE(frame.grab().save(
                    screenshotPath(QStringLiteral("chrome_%1_closed.png").arg(suffix))));
                frame.sideBar->show();
            }

            frame.topBar->openAccountMenu();
            TopBarPopup* account = nullptr;
            // The popup is searched for until it is visible, because openAccountMenu may show it
            // after a delay.
            ASSERT_TRUE(waitUntil([&] {
                account = frame.topBar->findChild<TopBarPopup*>(QStringLiteral("account-menu"));
                return account && account->isVisible();
            }));
            EXPECT_TRUE(account->grab().save(
                screenshotPath(QStringLiteral("chrome_account_menu_%1.png").arg(suffix))));
            account->close();
            // The theme menu is captured only in the wide frame.
            if (width == 1280) {
                frame.topBar->openThemeMenu();
                TopBarPopup* theme = nullptr;
                ASSERT_TRUE(waitUntil([&] {
                    // Closed theme menus can linger until deleted, so the visible one is picked.
                    for (TopBarPopup* menu :
                         frame.topBar->findChildren<TopBarPopup*>(QStringLiteral("theme-menu"))) {
                        if (menu->isVisible()) {
                            theme = menu;
                        }
                    }
                    return theme != nullptr;
                }));
                EXPECT_TRUE(theme->grab().save(
                    screenshotPath(QStringLiteral("chrome_theme_menu_%1.png").arg(suffix))));
                theme->close();
            }
        }
    }
    // The light theme is applied last, so later tests start from it.
    applyAppTheme(appTheme(Brightness::Light));
}

TEST(ChromeScreenshots, SideBarInTheInstitutionsGradientCompactAndBold) {
    // The brand is saved and restored by hand; the frame lives in an inner block, so it is
    // destroyed before the saved brand is put back.
    const BrandVisualsRef saved = brandVisuals().value();
    auto visuals = std::make_shared<BrandVisuals>(*saved);
    visuals->sidebarStyle = QStringLiteral("Gradiente");
    visuals->compactSidebar = true;
    visuals->sidebarBold = true;
    visuals->sidebarTextScale = 1.15;
    visuals->tradeName = QStringLiteral("Microfinanças do Niassa e Cabo Delgado");
    visuals->institutionBio = QStringLiteral("Crédito para quem trabalha a terra e o mar");
    brandVisuals().setValue(visuals);
    {
        ChromeFrame frame(1280);
        ASSERT_TRUE(showExposed(&frame, QSize(1280, 800)));
        openGroup(frame.sideBar, QStringLiteral("Etapas do crédito"));
        pumpEvents(260);
        // compactSidebar brings the bar to 240 pixels; the larger text scale and the long trade
        // name must still wrap without cutting any label.
        EXPECT_EQ(frame.sideBar->width(), 240);
        expectEntriesFit(frame.sideBar);
        EXPECT_TRUE(frame.grab().save(screenshotPath(QStringLiteral("chrome_gradient.png"))));
    }
    brandVisuals().setValue(saved);
}
