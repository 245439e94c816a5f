/*
 * Builds the side bar's navigation table from the route registry and answers two questions about
 * it: which rows an access test shows, and which entry lights for a route. sideBarEntriesOf walks
 * the menu routes in order. It emits the management heading once, a group row when the place
 * changes to a labelled group, and then each route as an item or a sub-entry. visibleSideBarRows
 * and sideBarCurrentEntry work only with indexes into such a table, so they must be given the same
 * list the side bar's buttons were built from.
 */
#include "shell/presentation/side_bar_entries.h"

#include "host/route_registry.h"

QList<SideBarEntry> sideBarEntriesOf(const RouteRegistry& registry) {
    QList<SideBarEntry> rows;
    bool headed = false;
    std::optional<MenuGroup> place;
    for (const RouteSpec& spec : menuRoutes(registry)) {
        const MenuEntry& menu = *spec.menu;
        const MenuGroupInfo& info = menuGroupInfo(menu.group);
        // Rows for a place come only when it differs from the previous route's place, so each run
        // of routes in one place gets one group row, however many routes it holds.
        if (menu.group != place) {
            place = menu.group;
            // `headed` keeps the heading to one row, placed before the first management place even
            // when several places belong to the section.
            if (info.management && !headed) {
                headed = true;
                rows.append({SideBarEntryKind::heading,
                             QStringLiteral("Gestão e controlo"),
                             QString(),
                             std::nullopt,
                             {},
                             true});
            }
            // An unlabelled place gets no group row, and its routes become top-level items below
            // instead of sub-entries.
            if (!info.label.isEmpty()) {
                rows.append({SideBarEntryKind::group, info.label, QString(), menu.group, info.icon,
                             info.management});
            }
        }
        rows.append({info.label.isEmpty() ? SideBarEntryKind::item : SideBarEntryKind::sub,
                     menu.label, spec.key, menu.group, menu.icon, info.management, menu.setApart});
    }
    return rows;
}

const QList<SideBarEntry>& sideBarEntries() {
    // A function-local static: built on the first call and kept for the rest of the process, so
    // later registry changes are not seen here.
    static const QList<SideBarEntry> entries = sideBarEntriesOf(routeRegistry());
    return entries;
}

QList<SideBarRow> visibleSideBarRows(const QList<SideBarEntry>& entries,
                                     const RouteAccessTest& allows) {
    // Groups and the heading have no route, so they are never shown on their own account; an empty
    // access test hides every entry.
    const auto shown = [&](const SideBarEntry& entry) {
        return !entry.route.isEmpty() && allows && allows(entry.route);
    };
    QList<SideBarRow> rows;
    // Whether the section has a shown member is known only after walking it, so the heading's
    // position is noted now and inserted at the end. Rows are only appended afterwards, so that
    // position stays valid.
    int headingRow = -1; // where the management heading goes once a member shows
    int headingEntry = -1;
    bool managementShown = false;
    for (int i = 0; i < entries.size(); ++i) {
        const SideBarEntry& entry = entries.at(i);
        switch (entry.kind) {
        case SideBarEntryKind::heading:
            headingRow = int(rows.size());
            headingEntry = i;
            break;
        case SideBarEntryKind::item:
            if (shown(entry)) {
                // Two set-apart items in a row each bring their own dividers, giving two dividers
                // between them.
                if (entry.setApart) {
                    rows.append({SideBarRowKind::divider, -1});
                }
                rows.append({SideBarRowKind::entry, i});
                if (entry.setApart) {
                    rows.append({SideBarRowKind::divider, -1});
                }
                managementShown = managementShown || entry.management;
            }
            break;
        case SideBarEntryKind::group: {
            QList<SideBarRow> members;
            // The group's members are the unbroken run of sub entries right after it. A group with
            // no shown member is dropped together with its sub-entries.
            for (int j = i + 1; j < entries.size() && entries.at(j).kind == SideBarEntryKind::sub;
                 ++j) {
                if (shown(entries.at(j))) {
                    members.append({SideBarRowKind::entry, j});
                }
            }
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
        rows.insert(headingRow, {SideBarRowKind::entry, headingEntry});
    }
    return rows;
}

QList<SideBarRow> visibleSideBarRows(const RouteAccessTest& allows) {
    return visibleSideBarRows(sideBarEntries(), allows);
}

int sideBarCurrentEntry(const QList<SideBarEntry>& entries, const RouteRegistry& registry,
                        const QString& route) {
    if (route.isEmpty()) {
        return -1;
    }
    const auto find = [&entries](const auto& matches) {
        for (int i = 0; i < entries.size(); ++i) {
            if (matches(entries.at(i))) {
                return i;
            }
        }
        return -1;
    };
    const int own = find([&](const SideBarEntry& entry) { return entry.route == route; });
    if (own >= 0) {
        return own;
    }
    // When the route has no entry of its own, its registration decides. A named group lights that
    // group's row, and this takes precedence over any route it also names.
    const MenuKey lights = registry.resolve(route).lights;
    if (lights.group) {
        return find([&](const SideBarEntry& entry) {
            return entry.kind == SideBarEntryKind::group && entry.group == lights.group;
        });
    }
    // A registration that names nothing lights no entry at all, rather than falling back to the
    // first one.
    if (lights.route.isEmpty()) {
        return -1;
    }
    return find([&](const SideBarEntry& entry) { return entry.route == lights.route; });
}

int sideBarCurrentEntry(const QString& route) {
    return sideBarCurrentEntry(sideBarEntries(), routeRegistry(), route);
}
