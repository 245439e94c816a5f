#include "shell_model/domain/workspace_sections.h"

#include "host/route_registry.h"

const QList<WorkspaceSection>& allWorkspaceSections() {
    static const QList<WorkspaceSection> sections = workspaceSectionsOf(routeRegistry());
    return sections;
}

QList<WorkspaceSection> workspaceSectionsOf(const RouteRegistry& registry) {
    QList<WorkspaceSection> list;
    for (const RouteSpec& spec : registry.routes()) {
        if (spec.destination) {
            list.append(WorkspaceSection{spec.key, spec.title, spec.icon, spec.secondIconFont});
        }
    }
    return list;
}

QList<WorkspaceSection> workspaceSections(const RouteAccessTest& canAccess) {
    QList<WorkspaceSection> accessible;
    for (const WorkspaceSection& section : allWorkspaceSections()) {
        if (canAccess(section.path)) {
            accessible.append(section);
        }
    }
    return accessible;
}

const QList<QPair<QString, QString>>& routeTitleMap() {
    static const QList<QPair<QString, QString>> titles = [] {
        QList<QPair<QString, QString>> map;
        for (const RouteSpec& spec : routeRegistry().routes()) {
            if (!spec.destination && !spec.title.isEmpty()) {
                map.append({spec.key, spec.title});
            }
        }
        return map;
    }();
    return titles;
}

QString pageTitle(const QString& route, const RouteAccessTest& canAccess) {
    const RouteSpec* spec = routeRegistry().find(route);
    if (!spec || spec->title.isEmpty() || (spec->destination && !canAccess(route))) {
        return QStringLiteral("Início");
    }
    return spec->title;
}

QString loadingMessageForRoute(const QString& route) {
    return routeRegistry().resolve(route).loadingText;
}
