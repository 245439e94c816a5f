#include "shell_model/domain/workspace_route_data.h"

#include "core/domain/url_encoding.h"
#include "host/route_registry.h"

namespace {

QList<RouteLabel> menuOf(const QString& group) {
    QList<RouteLabel> entries;
    for (const RouteSpec& spec : routeRegistry().routes()) {
        if (spec.menuGroup == group) {
            entries.append({spec.key, spec.menuLabel});
        }
    }
    return entries;
}

} // namespace

const QStringList& creditStageRouteKeys() {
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

const QList<RouteLabel>& financeLabelMap() {
    static const QList<RouteLabel> map = menuOf(QStringLiteral("finance"));
    return map;
}

const QList<RouteLabel>& reportLabelMap() {
    static const QList<RouteLabel> map = menuOf(QStringLiteral("report"));
    return map;
}

bool routeLoadsOwnData(const QString& key) {
    return routeRegistry().resolve(key).data == RouteData::own;
}

bool routeScreenReadsData(const QString& key) {
    return routeRegistry().resolve(key).data == RouteData::screen;
}

QString routeEndpoint(const QString& key, int offset, const QString& query) {
    return QStringLiteral("/") + encodePathSegment(key) + QStringLiteral("?limit=50&offset=") +
           QString::number(offset) + QStringLiteral("&q=") + encodeQueryComponent(query);
}
