#pragma once

#include "host/navigation.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class RouteRegistry;

// The side bar's navigation as data, derived from the routes' registrations: which entries
// exist, which of them a user sees, which one is current. No widgets here, so the rules are
// tested as plain functions.

enum class SideBarEntryKind {
    item,    // a top-level entry that opens a route
    group,   // an expandable entry holding the sub-entries that follow it
    sub,     // an entry inside the group above it
    heading, // the title of the management section
};

struct SideBarEntry {
    SideBarEntryKind kind;
    QString label;
    // The route the entry opens, which also decides visibility and highlighting; empty for
    // groups and the heading.
    QString route;
    // The place the entry stands in (a group row's own group); none for the heading.
    std::optional<MenuGroup> group;
    MenuIcon icon;
    // From the management heading on: the section under "Gestão e controlo".
    bool management = false;
    // A divider above and below it.
    bool setApart = false;
};

// The rows of a registry's navigation in display order: for each place that lists a route, the
// group's row (for a group) and then its entries; the management heading before the first
// place of the management section.
QList<SideBarEntry> sideBarEntriesOf(const RouteRegistry& registry);
// The program's navigation, worked out once from the program's registry.
const QList<SideBarEntry>& sideBarEntries();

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
// dividers of an entry set apart only with it, groups with at least one shown sub-entry, and the
// management heading only above at least one shown member.
QList<SideBarRow> visibleSideBarRows(const QList<SideBarEntry>& entries,
                                     const RouteAccessTest& allows);
QList<SideBarRow> visibleSideBarRows(const RouteAccessTest& allows);

// The one entry that shows where the user is on `route` (an index into `entries`), -1 for none:
// the entry that opens the route itself, else the entry the route's registration names to light
// for it (an entry by its route, or a group's row). "Início" lights on the dashboard only: a
// route whose registration names no entry lights none.
int sideBarCurrentEntry(const QList<SideBarEntry>& entries, const RouteRegistry& registry,
                        const QString& route);
int sideBarCurrentEntry(const QString& route);
