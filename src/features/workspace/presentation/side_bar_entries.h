#pragma once

#include "features/workspace/presentation/area.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The side bar's navigation as data: which entries exist, which of them a user sees, which one is
// current and what a click asks for. No widgets here, so the rules are tested as plain functions.

enum class SideBarEntryKind {
    item,    // a top-level entry that opens a route
    group,   // an expandable entry holding the sub-entries that follow it
    sub,     // an entry inside the group above it
    heading, // the title of the management section
};

// What a click on an entry asks the shell for.
enum class SideBarClick {
    none,      // the heading
    toggle,    // a group expands or collapses
    area,      // the area callback with the entry's area
    submodule, // the sub-module callback with the entry's label
};

struct SideBarEntry {
    SideBarEntryKind kind;
    QString label;
    std::optional<Area> area;
    // The key that decides visibility and highlighting; empty for groups and the heading.
    QString route;
    SideBarClick click;
    // From the risk item to the general settings: the section under "Gestão e controlo".
    bool management = false;
};

// The 52 rows of the navigation in display order.
const QList<SideBarEntry>& sideBarEntries();

// The route key of a top-level entry's area; empty for areas that have no top-level entry.
QString sideBarRouteForArea(Area area);
// The route key of a sub-entry: by its label, except the credit stages, which go by area; empty
// when the label and area match no sub-entry.
QString sideBarRouteForSubmenu(const QString& label, Area area);

// Whether the side bar stands beside the content (from 1000 pixels of window width) or lives in
// the window's drawer.
inline bool sideBarBesideContent(int windowWidth) {
    return windowWidth >= 1000;
}

enum class SideBarRowKind { entry, divider };

// One row the side bar shows: an entry of the table (by index) or a divider line.
struct SideBarRow {
    SideBarRowKind kind = SideBarRowKind::entry;
    int entry = -1;
    bool operator==(const SideBarRow&) const = default;
};

using RouteAccessTest = std::function<bool(const QString& route)>;

// The rows a user with `allows` sees: entries whose route is allowed (never an empty one), the
// simulator's two dividers only with the simulator, groups with at least one shown sub-entry,
// and the management heading only above at least one shown member.
QList<SideBarRow> visibleSideBarRows(const RouteAccessTest& allows);

// The one entry that shows where the user is on `route` (an index into sideBarEntries()), -1
// for none: the entry that opens the route itself; else, for a route of an area other than the
// dashboard's, the area's item, else the entry that opens the area's route, else the group the
// area's screens sit under ("Relatórios" for a report the side bar does not list). "Início" is
// lit on the dashboard only, never for a route without an area of its own.
int sideBarCurrentEntry(const QString& route);
