/*
 * Builds a card screen that shows a title over a fixed "not available" notice. It also registers
 * five administration routes, plus an "admin-" family, all of which open that card through
 * AdminView. AdminView looks up its title with pageTitle and an allow-all test on "admin-" plus
 * the kind. For the five listed kinds the title comes from routeTitleMap; any other kind gets
 * "Início". One shared factory builds every administration screen and hands setKind to
 * screenWithSetter.
 */
#include "features/workspace/presentation/placeholder_screens.h"

#include "core/async/detached.h"
#include "core/widgets/kit_text.h"
#include "core/widgets/route_registry.h"
#include "features/workspace/application/workspace_controller.h"
#include "features/workspace/application/workspace_host.h"
#include "features/workspace/domain/workspace_sections.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The title of a route as the top bar names it, whatever the user may open.
QString titleOf(const QString& route) {
    // Access is not checked here because the title is only displayed. For admin- keys no section
    // matches, so routeTitleMap supplies the title.
    return pageTitle(route, [](const QString&) { return true; });
}

} // namespace

UnavailableScreen::UnavailableScreen(const QString& title, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("unavailable-screen"));
    auto* outer = new QVBoxLayout(this);
    // With zero outer margins the card fills the width; the stretch added at the end keeps the
    // card at the top.
    outer->setContentsMargins(0, 0, 0, 0);
    // Created without a parent; adding it to the outer layout reparents it to this widget, which
    // then owns and deletes it.
    auto* card = new QFrame();
    card->setProperty("card", true);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    // The title label is kept in m_title because title() and setTitle() read and change it later;
    // the notice label is not kept.
    m_title = new QLabel(title);
    m_title->setObjectName(QStringLiteral("unavailable-title"));
    m_title->setWordWrap(true);
    QFont font = m_title->font();
    font.setPixelSize(20);
    font.setWeight(QFont::DemiBold);
    m_title->setFont(font);
    auto* notice = new QLabel(UnavailableScreen::notice());
    notice->setObjectName(QStringLiteral("unavailable-notice"));
    notice->setWordWrap(true);
    column->addWidget(m_title);
    column->addWidget(notice);
    outer->addWidget(card);
    outer->addStretch(1);
}

QString UnavailableScreen::title() const {
    return m_title->text();
}

void UnavailableScreen::setTitle(const QString& title) {
    m_title->setText(title);
}

QString UnavailableScreen::notice() {
    return QStringLiteral("Esta área ainda não está disponível nesta versão.");
}

// For kind "sync" the title is looked up under "admin-sync", which gives "Sincronização".
AdminView::AdminView(const QString& kind, Repository&, bool, QWidget* parent)
    : UnavailableScreen(titleOf(QStringLiteral("admin-") + kind), parent) {}

// Only the title text changes; the notice and layout stay as built.
void AdminView::setKind(const QString& kind) {
    setTitle(titleOf(QStringLiteral("admin-") + kind));
}

void registerPlaceholderRoutes(RouteRegistry& registry) {
    // Every administration route shares this factory. It builds an AdminView from the route
    // argument, the host's api() and manager(), and the parent the build supplies.
    const ScreenFactory administrationScreen = [](const ScreenBuild& build) {
        return screenWithSetter(
            new AdminView(build.argument, build.host.api(), build.host.manager(), build.parent),
            &AdminView::setKind);
    };

    // Each title here matches routeTitleMap's title for the same key, so the registry and
    // pageTitle name these routes the same way.
    registry.add({.key = "admin-accounting",
                  .title = "Contabilidade",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .screen = "administration",
                  .argument = "accounting",
                  .create = administrationScreen});
    registry.add({.key = "admin-sync",
                  .title = "Sincronização",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .screen = "administration",
                  .argument = "sync",
                  .create = administrationScreen});
    registry.add({.key = "admin-aml",
                  .title = "Alertas AML",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .screen = "administration",
                  .argument = "aml",
                  .create = administrationScreen});
    // Only this registration sets loadingText, and its text matches what loadingMessageForRoute
    // gives for admin-users.
    registry.add({.key = "admin-users",
                  .title = "Gerir utilizadores",
                  .loadingText = "A carregar utilizadores…",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .screen = "administration",
                  .argument = "users",
                  .create = administrationScreen});
    registry.add({.key = "admin-backup",
                  .title = "Cópias de segurança",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .screen = "administration",
                  .argument = "backup",
                  .create = administrationScreen});

    // Administration kinds the side bar does not list open their screen all the same.
    registry.addFamily(QStringLiteral("admin-"), [administrationScreen](const QString& key) {
        // key.mid(6) drops the six characters of "admin-", so "admin-foo" opens kind "foo". This
        // spec sets no title or roles.
        return RouteSpec{.key = key,
                         .data = RouteData::own,
                         .searchField = false,
                         .screen = "administration",
                         .argument = key.mid(6),
                         .create = administrationScreen};
    });
}
