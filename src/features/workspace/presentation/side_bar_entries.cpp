/*
 * Builds the side bar's fixed list of entries once and resolves the route each entry opens. It
 * filters that list into visible rows for a given access test and finds the entry to highlight for
 * the current route. The list is flat, with each group directly followed by its sub-entries;
 * visibleSideBarRows depends on that order to collect a group's members. Rows and the
 * current-entry lookup both refer to entries by index into sideBarEntries, so the built order must
 * not change after the first call.
 */
#include "features/workspace/presentation/side_bar_entries.h"

#include "shell_model/domain/workspace_route_data.h"
#include "features/workspace/presentation/area_routes.h"

#include <utility>

namespace {

// The seven credit-stage areas in side-bar order. sideBarRouteForSubmenu uses this list both to
// recognise a stage label and to check that the entry's area is a stage.
const QList<Area>& creditStageAreas() {
    static const QList<Area> areas{
        Area::creditFinancing,     Area::financialAnalysis,  Area::creditApproval,
        Area::creditAuthorization, Area::creditDisbursement, Area::creditStatus,
        Area::creditRestructuring,
    };
    return areas;
}

// Sub-entries that open a route of their own label (the credit stages go by area instead).
const QList<std::pair<QString, QString>>& submenuRoutesByLabel() {
    // Built once by a lambda that runs immediately. Lookups return the first matching label, so
    // finance labels win over report labels, report labels over client categories, and those over
    // the fixed labels appended after them.
    static const QList<std::pair<QString, QString>> routes = [] {
        QList<std::pair<QString, QString>> list;
        for (const RouteLabel& entry : financeLabelMap()) {
            list.append({entry.label, entry.route});
        }
        for (const RouteLabel& entry : reportLabelMap()) {
            list.append({entry.label, entry.route});
        }
        for (const QString& label : clientCategoryLabels()) {
            list.append({label, clientCategoryRoute(label)});
        }
        list.append({QStringLiteral("Produtos de crédito"), QStringLiteral("products")});
        list.append(
            {QStringLiteral("Definições institucionais"), QStringLiteral("organization-settings")});
        list.append({QStringLiteral("Auditoria"), QStringLiteral("audit")});
        for (const Area area :
             {Area::accounting, Area::sync, Area::aml, Area::users, Area::backup}) {
            // The labels come from AreaMeta::label, the same function buildEntries uses for the
            // administration sub-entries, so those entries find their admin- routes here.
            list.append({AreaMeta::label(area), routeForArea(area)});
        }
        return list;
    }();
    return routes;
}

// sideBarRouteForArea gives a route only for six areas. An item built for any other area has an
// empty route, and visibleSideBarRows never shows it.
SideBarEntry item(Area area, bool management = false) {
    return {SideBarEntryKind::item,    AreaMeta::label(area), area,
            sideBarRouteForArea(area), SideBarClick::area,    management};
}

// A group has no area and no route and toggles when clicked. It is shown only when at least one of
// its sub-entries is visible.
SideBarEntry group(const QString& label, bool management = false) {
    return {SideBarEntryKind::group, label,     std::nullopt, QString(),
            SideBarClick::toggle,    management};
}

// A sub-entry asks for a sub-module when its label names a finance area, a report kind or a
// client category; every other sub-entry asks for its area.
SideBarEntry sub(const QString& label, Area area, bool management = false) {
    // For example, "Fiadores" is a client category, so it gets SideBarClick::submodule; a label
    // that no map knows gets SideBarClick::area.
    const bool bySubmodule = submoduleSelection(label) != SubmoduleSelection{};
    return {SideBarEntryKind::sub,
            label,
            area,
            sideBarRouteForSubmenu(label, area),
            bySubmodule ? SideBarClick::submodule : SideBarClick::area,
            management};
}

// The order of the rows appended below is the display order. The entries after the heading carry
// the management flag, and that flag decides whether the heading is shown.
QList<SideBarEntry> buildEntries() {
    QList<SideBarEntry> rows;
    rows << item(Area::dashboard) << item(Area::simulator) << item(Area::portfolio)
         << item(Area::collections);
    // These two labels get a route only if submenuRoutesByLabel knows them; otherwise the route is
    // empty and the entries stay hidden.
    rows << group(QStringLiteral("Vencimentos")) << sub(QStringLiteral("Vencidos"), Area::accounts)
         << sub(QStringLiteral("A vencer"), Area::accounts);
    rows << group(QStringLiteral("Etapas do crédito"));
    for (const Area area : creditStageAreas()) {
        rows << sub(AreaMeta::label(area), area);
    }
    rows << group(QStringLiteral("Clientes"));
    for (const QString& label : clientCategoryLabels()) {
        rows << sub(label, Area::clients);
    }
    rows << group(QStringLiteral("Relatórios"));
    for (const RouteLabel& entry : reportLabelMap()) {
        rows << sub(entry.label, Area::reports);
    }
    // Added unconditionally here, but visibleSideBarRows inserts it only once some entry with the
    // management flag is visible.
    rows << SideBarEntry{SideBarEntryKind::heading,
                         QStringLiteral("Gestão e controlo"),
                         std::nullopt,
                         QString(),
                         SideBarClick::none,
                         true};
    rows << item(Area::risk, true);
    // The side bar lists the finance areas in its own order, with "Vencidos" and "A vencer"
    // already under "Vencimentos".
    rows << group(QStringLiteral("Financeiro"), true);
    // Each label gets a route only when submenuRoutesByLabel has the same string; an unmatched
    // label leaves the route empty and the row hidden.
    for (const char* label : {"Ganhos", "Saldos", "Estornos", "Receitas", "Despesas", "Desembolsos",
                              "Reembolsos", "Ativos"}) {
        rows << sub(QString::fromUtf8(label), Area::accounts, true);
    }
    rows << group(QStringLiteral("Parametrização"), true)
         << sub(QStringLiteral("Produtos de crédito"), Area::products, true)
         << sub(QStringLiteral("Definições institucionais"), Area::settings, true);
    rows << group(QStringLiteral("Gestão de logs"), true)
         << sub(QStringLiteral("Auditoria"), Area::audit, true);
    rows << group(QStringLiteral("Administração"), true);
    for (const Area area : {Area::accounting, Area::sync, Area::aml, Area::users, Area::backup}) {
        rows << sub(AreaMeta::label(area), area, true);
    }
    rows << item(Area::generalSettings, true);
    return rows;
}

} // namespace

const QList<SideBarEntry>& sideBarEntries() {
    // Built on the first call and shared by every caller, so entry indices stay stable for the
    // life of the program.
    static const QList<SideBarEntry> entries = buildEntries();
    return entries;
}

QString sideBarRouteForArea(Area area) {
    // These are exactly the areas that buildEntries makes top-level items for; every other area
    // gets an empty route.
    switch (area) {
    case Area::dashboard:
    case Area::portfolio:
    case Area::collections:
    case Area::simulator:
    case Area::risk:
    case Area::generalSettings:
        return routeForArea(area);
    default:
        return QString();
    }
}

QString sideBarRouteForSubmenu(const QString& label, Area area) {
    // A credit-stage label gives the route of the area argument, not the label's own stage, and
    // only if that area is a stage. For example, "Aprovar crédito" with Area::creditStatus gives
    // credit-status, while with Area::clients it gives an empty route.
    for (const Area stage : creditStageAreas()) {
        if (AreaMeta::label(stage) == label) {
            return creditStageAreas().contains(area) ? routeForArea(area) : QString();
        }
    }
    // The first pair with this label wins.
    for (const auto& [entryLabel, route] : submenuRoutesByLabel()) {
        if (entryLabel == label) {
            return route;
        }
    }
    return QString();
}

QList<SideBarRow> visibleSideBarRows(const RouteAccessTest& allows) {
    const QList<SideBarEntry>& entries = sideBarEntries();
    const auto shown = [&](const SideBarEntry& entry) {
        // An entry is hidden when its route is empty or when the access test is empty.
        return !entry.route.isEmpty() && allows && allows(entry.route);
    };
    QList<SideBarRow> rows;
    int headingRow = -1; // where the management heading goes once a member shows
    int headingEntry = -1;
    bool managementShown = false;
    for (int i = 0; i < entries.size(); ++i) {
        const SideBarEntry& entry = entries.at(i);
        switch (entry.kind) {
        case SideBarEntryKind::heading:
            // Only the row position is recorded here, because whether the heading shows depends on
            // entries that come after it.
            headingRow = int(rows.size());
            headingEntry = i;
            break;
        case SideBarEntryKind::item:
            if (shown(entry)) {
                // The simulator item gets a divider row above and below it; each divider row
                // carries entry index -1.
                const bool simulator = entry.area == Area::simulator;
                if (simulator) {
                    rows.append({SideBarRowKind::divider, -1});
                }
                rows.append({SideBarRowKind::entry, i});
                if (simulator) {
                    rows.append({SideBarRowKind::divider, -1});
                }
                managementShown = managementShown || entry.management;
            }
            break;
        case SideBarEntryKind::group: {
            QList<SideBarRow> members;
            // Scans forward only over the run of sub-entries that directly follows this group; the
            // outer loop later skips them through the sub case.
            for (int j = i + 1; j < entries.size() && entries.at(j).kind == SideBarEntryKind::sub;
                 ++j) {
                if (shown(entries.at(j))) {
                    members.append({SideBarRowKind::entry, j});
                }
            }
            // A group with no visible member is dropped together with its header row.
            if (!members.isEmpty()) {
                rows.append({SideBarRowKind::entry, i});
                rows.append(members);
                managementShown = managementShown || entry.management;
            }
            break;
        }
        case SideBarEntryKind::sub:
            break; // taken with their group
        }
    }
    if (managementShown && headingRow >= 0) {
        // Inserting at the recorded position shifts every later row down by one. Rows before that
        // position keep their places.
        rows.insert(headingRow, {SideBarRowKind::entry, headingEntry});
    }
    return rows;
}

namespace {

// The group whose screens an area's routes without an entry of their own sit under.
QString groupOfArea(Area area) {
    // Areas not listed here have no group and return an empty label.
    switch (area) {
    case Area::applications:
        return QStringLiteral("Etapas do crédito");
    case Area::clients:
        return QStringLiteral("Clientes");
    case Area::reports:
        return QStringLiteral("Relatórios");
    case Area::accounts:
    case Area::treasury:
        return QStringLiteral("Financeiro");
    default:
        return QString();
    }
}

// Searches linearly in entry order and returns the index of the first match, or -1.
int findEntry(const std::function<bool(const SideBarEntry&)>& matches) {
    const QList<SideBarEntry>& entries = sideBarEntries();
    for (int i = 0; i < entries.size(); ++i) {
        if (matches(entries.at(i))) {
            return i;
        }
    }
    return -1;
}

} // namespace

// Tries, in order: an entry with exactly this route, then a top-level item of the route's area,
// then an entry that opens that area's route, then the area's group. It returns -1 for an empty
// route, for a dashboard-area route with no entry of its own, and when nothing matches.
int sideBarCurrentEntry(const QString& route) {
    if (route.isEmpty()) {
        return -1;
    }
    const int own = findEntry([&](const SideBarEntry& entry) { return entry.route == route; });
    if (own >= 0) {
        return own;
    }
    // Every key nobody gave an area falls back on the dashboard's: such a route is no place of
    // the navigation, and lighting "Início" would tell the user they are on the dashboard.
    const Area area = areaForRoute(route);
    // The "dashboard" key itself has already matched its own item above, so only other keys reach
    // this check.
    if (area == Area::dashboard) {
        return -1;
    }
    const int item = findEntry([&](const SideBarEntry& entry) {
        return entry.kind == SideBarEntryKind::item && entry.area == area;
    });
    if (item >= 0) {
        return item;
    }
    const QString areaRoute = routeForArea(area);
    const int opener =
        findEntry([&](const SideBarEntry& entry) { return entry.route == areaRoute; });
    if (opener >= 0) {
        return opener;
    }
    const QString group = groupOfArea(area);
    // groupOfArea gives an empty label for areas it does not list, and every group label is
    // non-empty, so the result is then -1.
    return findEntry([&](const SideBarEntry& entry) {
        return entry.kind == SideBarEntryKind::group && entry.label == group;
    });
}
