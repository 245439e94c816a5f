#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class RouteRegistry;

// The places of the side bar, in the order it shows them. The entries of `start`, `control` and
// `closing` stand at the top level; every other place is a group that expands to show its
// entries. From `control` on, the places form the management section under its heading.
enum class MenuGroup {
    start,
    dues,
    creditStages,
    clients,
    reports,
    control,
    finance,
    parameters,
    logs,
    administration,
    closing,
};

// A side-bar glyph: its code points in the regular and in the filled icon font, and whether
// right-to-left text mirrors it. A null glyph leaves the side bar's default.
struct MenuIcon {
    char32_t regular = 0;
    char32_t filled = 0;
    bool mirrored = false;
};

// What the side bar shows of a place: a group's row, or the top-level places' nothing.
struct MenuGroupInfo {
    // The group row's text; empty for the places whose entries stand at the top level.
    QString label;
    MenuIcon icon;
    // Whether the place belongs to the management section.
    bool management = false;
};

const MenuGroupInfo& menuGroupInfo(MenuGroup group);

// The side-bar entry of a route: where it stands and what it shows.
struct MenuEntry {
    MenuGroup group = MenuGroup::start;
    QString label{};
    MenuIcon icon{};
    // Its place within the group; entries of equal place keep their registration order.
    int order = 0;
    // Set apart from its neighbours by a divider above and below.
    bool setApart = false;
};

// Names one side-bar entry: the entry that opens a route (by its route key), or a group's row.
struct MenuKey {
    MenuKey() = default;
    MenuKey(const char* route) : route(QString::fromUtf8(route)) {}
    MenuKey(QString route) : route(std::move(route)) {}
    MenuKey(MenuGroup group) : group(group) {}

    QString route;
    std::optional<MenuGroup> group;

    bool empty() const { return route.isEmpty() && !group; }
};

// The groups of the role-scope card, where a manager grants routes to a scoped role.
enum class GrantGroup {
    none, // not offered
    general,
    portfolio,
    creditStages,
    clients,
    reports,
    risk,
    parameters,
};

// Whether and where the role-scope card offers a route: its group, and its place there (equal
// places keep their registration order).
struct RouteGrant {
    GrantGroup group = GrantGroup::none;
    int order = 0;
};

// Every label the side bar shows (its groups' and its entries'), once each, in side-bar order.
// The institution colours single icons by these labels.
QStringList menuLabels(const RouteRegistry& registry);
QStringList menuLabels();
