/*
 * Helpers the shell uses to pick a route's screen and argument from the registry and to set its
 * loading text and paging controls.
 */
#include "shell_model/domain/route_dispatch.h"

#include "host/route_registry.h"

RouteScreen routeScreen(const QString& route) {
    const RouteSpec spec = routeRegistry().resolve(route);
    return {spec.screen, spec.argument};
}

bool sameScreen(const QString& from, const QString& to) {
    return routeScreen(from).kind == routeScreen(to).kind;
}

bool routeShowsLoadingState(const QString& route, bool loading) {
    const RouteSpec spec = routeRegistry().resolve(route);
    return loading && !spec.ownLoading && spec.data == RouteData::own;
}

bool riskPagingVisible(int offset, int rowCount) {
    return offset > 0 || rowCount == kWorkspacePageSize;
}

QString recordsPageLabel(int offset) {
    // Offset 100 gives 100 / 50 + 1, "Página 3"; an offset inside a page rounds down.
    return QStringLiteral("Página %1").arg(offset / kWorkspacePageSize + 1);
}

bool previousPageEnabled(int offset, bool loading) {
    return offset > 0 && !loading;
}

bool nextPageEnabled(int rowCount, bool loading) {
    // A full page of 50 rows enables the next page even when no row follows it.
    return rowCount == kWorkspacePageSize && !loading;
}
