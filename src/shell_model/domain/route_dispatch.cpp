#include "shell_model/domain/route_dispatch.h"

#include "host/route_registry.h"

RouteScreen routeScreen(const QString& route) {
    const RouteSpec spec = routeRegistry().resolve(route);
    return {spec.screen, spec.argument};
}

bool sameScreen(const QString& from, const QString& to) {
    return routeScreen(from).kind == routeScreen(to).kind;
}

bool routeHasData(const QString& route, bool rowsEmpty, bool metricsEmpty, bool pendingEmpty) {
    switch (routeRegistry().resolve(route).data) {
    case RouteData::metrics:
        return !metricsEmpty;
    case RouteData::pending:
        return !pendingEmpty;
    case RouteData::rows:
    case RouteData::own:
        break;
    }
    return !rowsEmpty;
}

bool routeShowsLoadingState(const QString& route, bool loading, bool hasData) {
    return loading && !hasData && !routeRegistry().resolve(route).ownLoading;
}

bool riskPagingVisible(int offset, int rowCount) {
    return offset > 0 || rowCount == kWorkspacePageSize;
}

QString recordsPageLabel(int offset) {
    return QStringLiteral("Página %1").arg(offset / kWorkspacePageSize + 1);
}

bool previousPageEnabled(int offset, bool loading) {
    return offset > 0 && !loading;
}

bool nextPageEnabled(int rowCount, bool loading) {
    return rowCount == kWorkspacePageSize && !loading;
}
