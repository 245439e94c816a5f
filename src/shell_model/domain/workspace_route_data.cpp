/*
 * Answers route questions from the route registry: the credit stage keys, how a key's data is
 * read, and the GET path of a list page.
 */
#include "shell_model/domain/workspace_route_data.h"

#include "core/domain/url_encoding.h"
#include "host/route_registry.h"

const QStringList& creditStageRouteKeys() {
    // Built once, on the first call, in registry order; stages registered later are not seen.
    static const QStringList keys = [] {
        QStringList stages;
        for (const RouteSpec& spec : routeRegistry().routes()) {
            if (spec.screen == QLatin1String("creditStages")) {
                stages.append(spec.key);
            }
        }
        return stages;
    }();
    return keys;
}

bool routeLoadsOwnData(const QString& key) {
    return routeRegistry().resolve(key).data == RouteData::own;
}

bool routeScreenReadsData(const QString& key) {
    return routeRegistry().resolve(key).data == RouteData::screen;
}

QString routeEndpoint(const QString& key, int offset, const QString& query) {
    // An empty query still ends the path with "&q=".
    return QStringLiteral("/") + encodePathSegment(key) + QStringLiteral("?limit=50&offset=") +
           QString::number(offset) + QStringLiteral("&q=") + encodeQueryComponent(query);
}
