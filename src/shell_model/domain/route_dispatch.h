#pragma once

#include <QString>

// Which screen a route key opens, as its feature registered it. The shell keeps the screen while
// the user moves between keys of one screen (two finance areas, two stage modules) and hands it
// the new argument; only a change of screen builds another, so a screen's own state (filters,
// scroll) survives.

// The screen of a route and what its setter takes: the finance area label, the report kind,
// the administration kind, the stage key, or the route key itself for the settings, clients
// and records screens; empty for screens that take nothing.
struct RouteScreen {
    // The screen's id: routes of one id share one screen.
    QString kind;
    QString argument;

    bool operator==(const RouteScreen&) const = default;
};

RouteScreen routeScreen(const QString& route);

// True when moving from one route to the other keeps the screen (and calls its setter).
bool sameScreen(const QString& from, const QString& to);

// The page shows the loading text instead of its screen while the shell's load runs, for the
// routes whose screens show neither their own loading nor load with the shell.
bool routeShowsLoadingState(const QString& route, bool loading);

// The risk centre's paging row shows past the first page or when the page is full.
bool riskPagingVisible(int offset, int rowCount);

// The records page: "Página <n>" for the offset, and when its two buttons are enabled.
QString recordsPageLabel(int offset);
bool previousPageEnabled(int offset, bool loading);
bool nextPageEnabled(int rowCount, bool loading);

// Rows per page of the lists the workspace reads.
inline constexpr int kWorkspacePageSize = 50;
