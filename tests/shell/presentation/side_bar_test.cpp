/*
 * Tests the side bar in two layers: the static entry table with its role filtering through
 * visibleSideBarRows, and the SideBar widget built on top of it. The widget tests cover group
 * expansion, route highlighting, hover during scrolling, click requests, live brand changes, the
 * user card and deletion from inside a callback. The helpers turn model rows and visible buttons
 * into the same "kind:label" strings, so one expected list checks both layers. SideBarFixture owns
 * the widget and records every route it asks for. BrandRestorer saves the process-wide brand
 * values and writes them back when it leaves scope, so brand changes do not leak into later tests.
 */
#include "shell/presentation/side_bar.h"

#include "theme/brand.h"
#include "host/route_registry.h"
#include "shell_model/domain/route_access.h"
#include "support/qt_printers.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace {

// Gives each entry kind the prefix used in the expected strings; the empty string after the switch
// is only reached by a value outside the four enumerators.
QString kindName(SideBarEntryKind kind) {
    switch (kind) {
    case SideBarEntryKind::item:
        return QStringLiteral("item");
    case SideBarEntryKind::group:
        return QStringLiteral("group");
    case SideBarEntryKind::sub:
        return QStringLiteral("sub");
    case SideBarEntryKind::heading:
        return QStringLiteral("heading");
    }
    return QString();
}

// "item:Início", "sub:Vencidos", "divider"...
QStringList describe(const QList<SideBarRow>& rows) {
    QStringList lines;
    for (const SideBarRow& row : rows) {
        // Divider rows carry no entry index, so they print bare; every other row indexes
        // sideBarEntries() through row.entry, so the rows must come from that same table.
        if (row.kind == SideBarRowKind::divider) {
            lines << QStringLiteral("divider");
        } else {
            const SideBarEntry& entry = sideBarEntries().at(row.entry);
            lines << kindName(entry.kind) + QLatin1Char(':') + entry.label;
        }
    }
    return lines;
}

RouteAccessTest accessOf(WorkspaceRole role) {
    // The RouteAccess is captured by value inside the lambda, so the returned test stays usable
    // after this call returns.
    return [access = RouteAccess(role)](const QString& key) { return access.allows(key); };
}

// Restores the process-wide brand state a test changed.
struct BrandRestorer {
    // The snapshot is taken at construction; the destructor also runs when an ASSERT returns early
    // from the test, so the brand is put back even on failure.
    BrandVisualsRef visuals = brandVisuals().value();
    BrandPaletteRef palette = brandPalette().value();
    ~BrandRestorer() {
        brandVisuals().setValue(visuals);
        brandPalette().setValue(palette);
    }
};

struct SideBarFixture {
    explicit SideBarFixture(RouteAccessTest allows) {
        // The request callback captures this, so the fixture must stay where it was built; moving
        // it would leave the callback writing into a stale object.
        bar = std::make_unique<SideBar>(std::move(allows),
                                        [this](const QString& route) { requests.push_back(route); });
    }
    // Opens every group, as a person clicking each group row would.
    void expandAll() {
        // Only groups the bar shows are clicked, so groups hidden by the access test stay shut;
        // the isExpanded check matters because a click on an open group closes it again.
        for (SideBarEntryButton* button : bar->entryButtons()) {
            if (button->entry().kind == SideBarEntryKind::group && button->isVisibleTo(bar.get()) &&
                !button->isExpanded()) {
                QTest::mouseClick(button, Qt::LeftButton);
            }
        }
    }
    // What a person sees, top to bottom, once every group is open.
    QStringList shown() const {
        QStringList lines;
        // Walks the entry container's children in creation order, taken here as top to bottom;
        // layouts and other non-widgets are skipped, as are widgets hidden from the bar. The
        // container must exist under this object name, because the result is used without a check.
        for (QObject* child :
             bar->findChild<QWidget*>(QStringLiteral("side-bar-entries"))->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (!widget || !widget->isVisibleTo(bar.get())) {
                continue;
            }
            if (auto* button = qobject_cast<SideBarEntryButton*>(widget)) {
                lines << kindName(button->entry().kind) + QLatin1Char(':') + button->text();
            } else if (widget->objectName() == QLatin1String("side-bar-divider")) {
                lines << QStringLiteral("divider");
            }
        }
        return lines;
    }
    QStringList selected() const {
        // Lists every selected button, so a test can tell a single highlight from none or several.
        QStringList labels;
        for (SideBarEntryButton* button : bar->entryButtons()) {
            if (button->isSelected()) {
                labels << kindName(button->entry().kind) + QLatin1Char(':') + button->text();
            }
        }
        return labels;
    }

    std::unique_ptr<SideBar> bar;
    // The routes the side bar asked the shell to open.
    QStringList requests;
};

} // namespace

// Checks the table's shape: 52 entries, a route on exactly the items and subs, no route used
// twice, and a few labels bound to their routes.
TEST(SideBarEntries, TheTableHasItsRowsRoutesAndClicks) {
    const QList<SideBarEntry>& entries = sideBarEntries();
    ASSERT_EQ(entries.size(), 52);
    QSet<QString> routes;
    for (const SideBarEntry& entry : entries) {
        const bool routed =
            entry.kind == SideBarEntryKind::item || entry.kind == SideBarEntryKind::sub;
        // Groups and headings must have an empty route, while items and subs must each have a
        // non-empty one.
        EXPECT_EQ(!entry.route.isEmpty(), routed) << entry.label.toStdString();
        if (routed) {
            // Every route is opened by one entry only, so highlighting never doubles up.
            EXPECT_FALSE(routes.contains(entry.route)) << entry.route.toStdString();
            routes.insert(entry.route);
        }
    }
    // The entries open the routes they stand for: a label is no key, so "Clientes" under
    // "Relatórios" opens the clients' report.
    const auto routeOf = [&](SideBarEntryKind kind, const char* label) {
        // Matches on kind as well as label, because "Clientes" is both a group (no route) and a
        // sub (the clients' report). The first match wins, and no match gives an empty route.
        for (const SideBarEntry& entry : entries) {
            if (entry.kind == kind && entry.label == QString::fromUtf8(label)) {
                return entry.route;
            }
        }
        return QString();
    };
    EXPECT_EQ(routeOf(SideBarEntryKind::sub, "Financiamento"), QStringLiteral("financing"));
    EXPECT_EQ(routeOf(SideBarEntryKind::sub, "Desembolso"),
              QStringLiteral("credit-disbursement"));
    EXPECT_EQ(routeOf(SideBarEntryKind::sub, "Clientes"), QStringLiteral("report-clients"));
    EXPECT_EQ(routeOf(SideBarEntryKind::group, "Clientes"), QString());
    EXPECT_EQ(routeOf(SideBarEntryKind::item, "Central de risco"), QStringLiteral("risk-scores"));
    EXPECT_EQ(routeOf(SideBarEntryKind::sub, "Produtos de crédito"), QStringLiteral("products"));
    // An access test that lets everything through still never shows an empty route.
    const QList<SideBarRow> all = visibleSideBarRows([](const QString&) { return true; });
    EXPECT_EQ(all.size(), 54); // 52 rows and the simulator's two dividers
    EXPECT_TRUE(visibleSideBarRows([](const QString&) { return false; }).isEmpty());
    EXPECT_TRUE(visibleSideBarRows(RouteAccessTest()).isEmpty());
}

TEST(SideBarEntries, EachRoleSeesItsEntries) {
    const QStringList common{QStringLiteral("item:Início"),       QStringLiteral("divider"),
                             QStringLiteral("item:Simulador"),    QStringLiteral("divider"),
                             QStringLiteral("group:Vencimentos"), QStringLiteral("sub:Vencidos"),
                             QStringLiteral("sub:A vencer")};
    const QStringList operatorRows = common + QStringList{QStringLiteral("group:Etapas do crédito"),
                                                          QStringLiteral("sub:Financiamento"),
                                                          QStringLiteral("group:Clientes"),
                                                          QStringLiteral("sub:Indivíduos"),
                                                          QStringLiteral("sub:Empresas"),
                                                          QStringLiteral("sub:Co-assinantes")};
    const QStringList analystRows =
        common + QStringList{QStringLiteral("group:Etapas do crédito"),
                             QStringLiteral("sub:Análise financeira"),
                             QStringLiteral("sub:Aprovar crédito"),
                             QStringLiteral("group:Clientes"),
                             QStringLiteral("sub:Fiadores"),
                             QStringLiteral("heading:Gestão e controlo"),
                             QStringLiteral("item:Central de risco")};
    const QStringList guarantorRows =
        common + QStringList{QStringLiteral("group:Clientes"), QStringLiteral("sub:Fiadores")};
    // The manager's expectation is the whole table in order, with a divider before and after each
    // set-apart entry, which is where the two dividers of the common rows come from.
    QStringList managerRows;
    for (const SideBarEntry& entry : sideBarEntries()) {
        if (entry.setApart) {
            managerRows << QStringLiteral("divider");
        }
        managerRows << kindName(entry.kind) + QLatin1Char(':') + entry.label;
        if (entry.setApart) {
            managerRows << QStringLiteral("divider");
        }
    }
    const std::pair<WorkspaceRole, QStringList> cases[] = {
        {WorkspaceRole::operator_, operatorRows},
        {WorkspaceRole::analyst, analystRows},
        {WorkspaceRole::guarantor, guarantorRows},
        {WorkspaceRole::manager, managerRows},
    };
    for (const auto& [role, expected] : cases) {
        SCOPED_TRACE(workspaceRoleName(role).toStdString());
        // The model rows and the widget must agree. The widget is shown at 1400 pixels high and
        // its groups are opened before its visible children are read.
        EXPECT_EQ(describe(visibleSideBarRows(accessOf(role))), expected);
        // The widget shows the same rows, once its groups are open.
        SideBarFixture fixture(accessOf(role));
        ASSERT_TRUE(showExposed(fixture.bar.get(), QSize(264, 1400)));
        fixture.expandAll();
        EXPECT_EQ(fixture.shown(), expected);
    }
}

TEST(SideBarEntries, WithoutTheSimulatorItsDividersGoToo) {
    // Only three routes are allowed here, so the simulator and its dividers disappear, a group
    // shows only because one of its subs is allowed, and groups with no allowed sub vanish.
    const QSet<QString> allowed{QStringLiteral("dashboard"), QStringLiteral("credit-portfolio"),
                                QStringLiteral("audit")};
    const QStringList rows =
        describe(visibleSideBarRows([&](const QString& key) { return allowed.contains(key); }));
    EXPECT_EQ(rows, (QStringList{
                        QStringLiteral("item:Início"), QStringLiteral("item:Carteira de crédito"),
                        QStringLiteral("heading:Gestão e controlo"),
                        QStringLiteral("group:Gestão de logs"), QStringLiteral("sub:Auditoria")}));
}

// Highlighting works without the bar being shown. Several keys can light one entry ("payments" and
// "receipts"), unknown report keys fall back to the "Relatórios" group, and keys with no entry
// light nothing.
TEST(SideBar, HighlightsTheEntryOfTheOpenScreen) {
    SideBarFixture fixture(accessOf(WorkspaceRole::manager));
    const std::pair<const char*, QStringList> cases[] = {
        {"dashboard", {QStringLiteral("item:Início")}},
        {"finance-overdue", {QStringLiteral("sub:Vencidos")}},
        {"finance-reversals", {QStringLiteral("sub:Estornos")}},
        {"finance-income", {QStringLiteral("sub:Receitas")}},
        {"loans", {QStringLiteral("item:Carteira de crédito")}},
        {"payments", {QStringLiteral("item:Cobranças")}},
        {"receipts", {QStringLiteral("item:Cobranças")}},
        {"documents", {QStringLiteral("item:Central de risco")}},
        {"aml-alerts", {QStringLiteral("item:Central de risco")}},
        {"organization-settings", {QStringLiteral("sub:Definições institucionais")}},
        // The institution settings by their other key.
        {"settings", {QStringLiteral("sub:Definições institucionais")}},
        {"report-clients", {QStringLiteral("sub:Clientes")}},
        // Report screens the side bar does not list sit under "Relatórios".
        {"reports", {QStringLiteral("group:Relatórios")}},
        {"report-nobody-knows", {QStringLiteral("group:Relatórios")}},
        {"requests", {QStringLiteral("group:Etapas do crédito")}},
        {"journal", {QStringLiteral("group:Financeiro")}},
        {"account-transfers", {QStringLiteral("group:Financeiro")}},
        {"admin-users", {QStringLiteral("sub:Gerir utilizadores")}},
        {"admin-backup", {QStringLiteral("sub:Cópias de segurança")}},
        {"credit-approval", {QStringLiteral("sub:Aprovar crédito")}},
        {"general-settings", {QStringLiteral("item:Definições gerais")}},
        // Places of no entry light none, never "Início".
        {"pending", {}},
        {"accounting-periods", {}},
        {"admin-nobody-knows", {}},
        {"", {}},
    };
    for (const auto& [route, expected] : cases) {
        // Each setRoute must also clear the previous highlight, because selected() has to return
        // only the new entry or nothing.
        fixture.bar->setRoute(QString::fromUtf8(route));
        EXPECT_EQ(fixture.selected(), expected) << route;
    }
}

// Every route of the side bar lights its own entry and that one alone; no registered route but the
// dashboard lights "Início".
TEST(SideBar, EveryRouteLightsOneEntryOfItsOwn) {
    // First pass: every routed entry lights itself alone. The 43 routed entries plus the nine
    // groups and headings make up the table's 52 rows.
    SideBarFixture fixture(accessOf(WorkspaceRole::manager));
    int walked = 0;
    for (const SideBarEntry& entry : sideBarEntries()) {
        if (entry.route.isEmpty()) {
            continue;
        }
        fixture.bar->setRoute(entry.route);
        EXPECT_EQ(fixture.selected(),
                  QStringList{kindName(entry.kind) + QLatin1Char(':') + entry.label})
            << entry.route.toStdString();
        ++walked;
    }
    EXPECT_EQ(walked, 43);
    ASSERT_FALSE(routeRegistry().routes().isEmpty());
    // Second pass: every key in the route registry lights at most one entry, and only "dashboard"
    // lights "Início", so there is never a fallback to the home item.
    for (const RouteSpec& spec : routeRegistry().routes()) {
        fixture.bar->setRoute(spec.key);
        const QStringList lit = fixture.selected();
        EXPECT_LE(lit.size(), 1) << spec.key.toStdString();
        EXPECT_EQ(lit.contains(QStringLiteral("item:Início")),
                  spec.key == QLatin1String("dashboard"))
            << spec.key.toStdString();
    }
}

// A wheel turn moves the entries under a pointer that stays still: the hover goes with the pointer,
// not with the entry it was on.
TEST(SideBar, TheHoverFollowsThePointerWhenTheListScrolls) {
    // The bar is made short (420 pixels) so that it has to scroll once its groups are open.
    SideBarFixture fixture(accessOf(WorkspaceRole::manager));
    fixture.bar->resize(260, 420);
    fixture.bar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fixture.bar.get()));
    fixture.expandAll();
    auto* scroll = fixture.bar->findChild<QScrollArea*>(QStringLiteral("side-bar-scroll"));
    ASSERT_NE(scroll, nullptr);
    // The scroll range must pass 200 pixels so that the 150-pixel step below lands within it and
    // actually moves the list.
    ASSERT_TRUE(waitUntil([&] { return scroll->verticalScrollBar()->maximum() > 200; }));

    // The pointer is fixed at the viewport's centre in global coordinates and stays there for the
    // whole test.
    const QPoint pointer = scroll->viewport()->mapToGlobal(scroll->viewport()->rect().center());
    const auto under = [&]() -> SideBarEntryButton* {
        // Maps the fixed global point into each visible button and returns the first one whose
        // rect holds it, or null if none does.
        for (SideBarEntryButton* button : fixture.bar->entryButtons()) {
            if (button->isVisible() && button->rect().contains(button->mapFromGlobal(pointer))) {
                return button;
            }
        }
        return nullptr;
    };
    // The real cursor is moved as well, so the bar can read the pointer's position after the
    // scroll.
    QCursor::setPos(pointer);
    SideBarEntryButton* before = under();
    ASSERT_NE(before, nullptr);
    // The enter event is sent by hand, so the first button is hovered before the list moves.
    QEnterEvent enter(before->mapFromGlobal(QPointF(pointer)), QPointF(pointer), QPointF(pointer));
    QApplication::sendEvent(before, &enter);
    ASSERT_TRUE(before->hovered());

    // The list scrolls while the pointer stays still. The hover is expected to leave the old
    // button and land on the one now underneath, which the bar must work out on scroll, not on
    // pointer motion.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->value() + 150);
    SideBarEntryButton* after = under();
    ASSERT_NE(after, nullptr);
    ASSERT_NE(after, before);
    EXPECT_FALSE(before->hovered());
    EXPECT_TRUE(after->hovered());
}

TEST(SideBar, ClicksAskForTheEntrysRoute) {
    // Each click must produce exactly one request carrying the entry's own route; a label shared
    // between kinds is told apart by the kind passed to button().
    SideBarFixture fixture(accessOf(WorkspaceRole::manager));
    ASSERT_TRUE(showExposed(fixture.bar.get(), QSize(264, 1600)));
    fixture.expandAll();
    struct Case {
        SideBarEntryKind kind;
        const char* label;
        const char* route;
    };
    const Case cases[] = {
        {SideBarEntryKind::item, "Início", "dashboard"},
        {SideBarEntryKind::item, "Simulador", "simulator"},
        {SideBarEntryKind::item, "Definições gerais", "general-settings"},
        {SideBarEntryKind::sub, "Vencidos", "finance-overdue"},
        {SideBarEntryKind::sub, "Aprovar crédito", "credit-approval"},
        {SideBarEntryKind::sub, "Empresas", "businesses"},
        {SideBarEntryKind::sub, "Clientes", "report-clients"},
        {SideBarEntryKind::sub, "Estornos", "finance-reversals"},
        {SideBarEntryKind::sub, "Desembolsos", "finance-disbursements"},
        {SideBarEntryKind::sub, "Produtos de crédito", "products"},
        {SideBarEntryKind::sub, "Definições institucionais", "organization-settings"},
        {SideBarEntryKind::sub, "Alertas AML", "admin-aml"},
    };
    for (const Case& c : cases) {
        const QString label = QString::fromUtf8(c.label);
        SCOPED_TRACE(c.label);
        SideBarEntryButton* button = fixture.bar->button(c.kind, label);
        ASSERT_NE(button, nullptr);
        // Scrolls the button into the viewport first, so the synthetic click lands on it.
        fixture.bar->findChild<QScrollArea*>()->ensureWidgetVisible(button);
        // Requests are cleared on each pass, so every case sees only its own click.
        fixture.requests.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(fixture.requests, QStringList{QString::fromUtf8(c.route)});
    }
}

TEST(SideBar, GroupsStartCollapsedAndKeepTheirStateAcrossUpdates) {
    // Groups start closed and a click only toggles them. Route, brand and access changes keep the
    // open state and reuse the same button objects; collapseGroups shuts everything.
    SideBarFixture fixture(accessOf(WorkspaceRole::manager));
    ASSERT_TRUE(showExposed(fixture.bar.get(), QSize(264, 1200)));
    SideBarEntryButton* group =
        fixture.bar->button(SideBarEntryKind::group, QStringLiteral("Clientes"));
    SideBarEntryButton* firms =
        fixture.bar->button(SideBarEntryKind::sub, QStringLiteral("Empresas"));
    ASSERT_TRUE(group && firms);
    EXPECT_FALSE(group->isExpanded());
    EXPECT_FALSE(firms->isVisible());
    // A group holding the current route does not open by itself.
    fixture.bar->setRoute(QStringLiteral("businesses"));
    EXPECT_FALSE(firms->isVisible());
    EXPECT_TRUE(firms->isSelected());
    QTest::mouseClick(group, Qt::LeftButton);
    EXPECT_TRUE(group->isExpanded());
    EXPECT_TRUE(firms->isVisible());
    EXPECT_TRUE(fixture.requests.empty()); // a group only toggles

    // A route change, a brand change and a new access test leave the open group open and the
    // widgets in place.
    const QList<SideBarEntryButton*> before = fixture.bar->entryButtons();
    fixture.bar->setRoute(QStringLiteral("dashboard"));
    {
        // The restorer sits in an inner block, so the bar sees two brand changes: one to the bold
        // copy and, at the closing brace, one back to the saved value.
        BrandRestorer restore;
        // The shared visuals are copied before they are changed, because setValue is what tells
        // listeners; changing the shared object in place would bypass that.
        auto visuals = std::make_shared<BrandVisuals>(*brandVisuals().value());
        visuals->sidebarBold = true;
        brandVisuals().setValue(visuals);
    }
    // Narrowing access to the operator role hides entries the operator may not open, even inside
    // an open group, while the open state survives.
    fixture.bar->setAccess(accessOf(WorkspaceRole::operator_));
    EXPECT_EQ(fixture.bar->entryButtons(), before);
    EXPECT_TRUE(group->isExpanded());
    EXPECT_TRUE(firms->isVisible());
    // The operator may not open the guarantors, so that entry hides even in the open group.
    EXPECT_FALSE(fixture.bar->button(SideBarEntryKind::sub, QStringLiteral("Fiadores"))
                     ->isVisibleTo(fixture.bar.get()));
    QTest::mouseClick(group, Qt::LeftButton);
    EXPECT_FALSE(firms->isVisible());

    // Opened anew in the drawer, the side bar shows its groups closed.
    QTest::mouseClick(group, Qt::LeftButton);
    fixture.bar->collapseGroups();
    EXPECT_FALSE(group->isExpanded());
    EXPECT_FALSE(firms->isVisible());
}

TEST(SideBar, FollowsTheBrandLive) {
    // Declared before the fixture, so the brand is restored only after the bar has been destroyed.
    BrandRestorer restore;
    SideBarFixture fixture(accessOf(WorkspaceRole::manager));
    SideBarEntryButton* home =
        fixture.bar->button(SideBarEntryKind::item, QStringLiteral("Início"));
    SideBarEntryButton* bm =
        fixture.bar->button(SideBarEntryKind::sub, QStringLiteral("Carta para BM"));
    // The default width is 264 pixels; setting compactSidebar below brings it down to 240.
    EXPECT_EQ(fixture.bar->width(), 264);
    EXPECT_FALSE(home->icon().isNull());
    EXPECT_FALSE(bm->icon().isNull());
    EXPECT_EQ(fixture.bar->institutionName(), QStringLiteral("Tolvenar"));
    EXPECT_EQ(fixture.bar->institutionBio(), QStringLiteral("Microcrédito, grandes histórias"));
    const IconGlyph filledHome = home->icon();
    const QColor skinIcon = fixture.bar->look().skin.iconColor;
    EXPECT_EQ(home->iconColor(), skinIcon);

    // In the system look the icons take the brand colour.
    brandPalette().setValue(std::make_shared<const BrandPalette>(
        BrandPalette{.primary = QColor(0x0B, 0x6E, 0x4F), .secondary = QColor(0x1D, 0x1D, 0x1F)}));
    EXPECT_NE(fixture.bar->look().skin.iconColor, skinIcon);
    EXPECT_EQ(home->iconColor(), fixture.bar->look().skin.iconColor);
    const QColor brandIcon = fixture.bar->look().skin.iconColor;

    auto visuals = std::make_shared<BrandVisuals>(*brandVisuals().value());
    visuals->compactSidebar = true;
    visuals->filledIcons = false;
    // The trade name is padded with spaces; institutionName() is expected to return it trimmed.
    visuals->tradeName = QStringLiteral("  Crédito Rural Sofala  ");
    visuals->institutionBio = QStringLiteral("Perto de quem produz");
    // Icon colours are keyed by the lowercased label, so only "Início" changes colour, and the
    // other entry keeps the brand icon colour.
    visuals->sidebarIconColors.insert(QStringLiteral("início"), QColor(0xE5, 0x39, 0x35));
    brandVisuals().setValue(visuals);
    EXPECT_EQ(fixture.bar->width(), 240);
    EXPECT_EQ(fixture.bar->institutionName(), QStringLiteral("Crédito Rural Sofala"));
    EXPECT_EQ(fixture.bar->institutionBio(), QStringLiteral("Perto de quem produz"));
    EXPECT_NE(home->icon(), filledHome);
    EXPECT_EQ(home->icon().font, IconFont::Regular);
    // One entry coloured by its label; the others keep the skin's colour.
    EXPECT_EQ(home->iconColor(), QColor(0xE5, 0x39, 0x35));
    EXPECT_EQ(bm->iconColor(), brandIcon);

    auto textOnly = std::make_shared<BrandVisuals>(*visuals);
    // With iconNavigation off, every entry button has a null icon.
    textOnly->iconNavigation = false;
    brandVisuals().setValue(textOnly);
    for (SideBarEntryButton* button : fixture.bar->entryButtons()) {
        EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
    }

    auto solid = std::make_shared<BrandVisuals>(*textOnly);
    // The solid style gives the skin a background. The foreground must equal SidebarSkin::of
    // computed from the same visuals and the palette's primary colour.
    solid->sidebarStyle = QStringLiteral("Cor sólida");
    solid->sidebarColor = QColor(0x0B, 0x3D, 0x2E);
    brandVisuals().setValue(solid);
    ASSERT_TRUE(fixture.bar->look().skin.background.has_value());
    EXPECT_EQ(fixture.bar->look().skin.foreground,
              SidebarSkin::of(*solid, brandPalette().value()->primary, false).foreground);
}

TEST(SideBar, UserCardAndVersionLine) {
    // Before setUser the card shows fallbacks. setUser trims the name, and the initials come from
    // the first and last words, so a three-word name gives two letters.
    SideBarFixture fixture(accessOf(WorkspaceRole::manager));
    EXPECT_EQ(fixture.bar->userName(), QStringLiteral("Utilizador"));
    EXPECT_EQ(fixture.bar->userInitials(), QStringLiteral("U"));
    fixture.bar->setUser(QStringLiteral("  Ana Paula Macuácua "), QStringLiteral("manager"));
    EXPECT_EQ(fixture.bar->userName(), QStringLiteral("Ana Paula Macuácua"));
    EXPECT_EQ(fixture.bar->userInitials(), QStringLiteral("AM"));
    EXPECT_EQ(fixture.bar->userRole(), QStringLiteral("Gestor de Crédito"));

    // The version line is a button: its text and tooltip are fixed, and a click runs whatever
    // setVersionAction installed.
    auto* version = fixture.bar->findChild<QAbstractButton*>(QStringLiteral("side-bar-version"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), QStringLiteral("Tolvenar · versão 1.1.1 (build 12)"));
    EXPECT_EQ(version->toolTip(), QStringLiteral("Verificar actualizações"));
    int checks = 0;
    fixture.bar->setVersionAction([&] { ++checks; });
    ASSERT_TRUE(showExposed(fixture.bar.get(), QSize(264, 800)));
    QTest::mouseClick(version, Qt::LeftButton);
    EXPECT_EQ(checks, 1);
    // The update card's place is there, empty, between the entries and the user card.
    ASSERT_NE(fixture.bar->updateCardSlot(), nullptr);
    EXPECT_EQ(fixture.bar->updateCardSlot()->count(), 0);
}

TEST(SideBar, ACallbackMayDisposeOfTheSideBar) {
    // In a narrow window the side bar lives in a drawer that the shell closes (and may discard)
    // before it opens the route.
    QPointer<SideBar> bar;
    QString asked;
    // The callback deletes the bar, so the bar must not touch its own members once the callback
    // returns; the QPointer turns null to show the deletion happened.
    bar = new SideBar(accessOf(WorkspaceRole::manager), [&](const QString& route) {
        delete bar.data();
        // This still works after the delete because the lambda writes to a test local, not to the
        // deleted bar.
        asked = route;
    });
    ASSERT_TRUE(showExposed(bar.data(), QSize(264, 800)));
    QTest::mouseClick(bar->button(SideBarEntryKind::item, QStringLiteral("Simulador")),
                      Qt::LeftButton);
    EXPECT_EQ(asked, QStringLiteral("simulator"));
    EXPECT_TRUE(bar.isNull());
}
