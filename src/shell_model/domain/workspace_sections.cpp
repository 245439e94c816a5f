#include "shell_model/domain/workspace_sections.h"

#include "host/route_registry.h"

#include <algorithm>

const QList<WorkspaceSection>& allWorkspaceSections() {
    static const QList<WorkspaceSection> sections = [] {
        QList<std::pair<int, WorkspaceSection>> ordered;
        for (const RouteSpec& spec : routeRegistry().routes()) {
            if (spec.section > 0) {
                ordered.append({spec.section,
                                WorkspaceSection{spec.key, spec.title, spec.icon,
                                                 spec.secondIconFont}});
            }
        }
        std::sort(ordered.begin(), ordered.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        QList<WorkspaceSection> list;
        for (auto& [order, section] : ordered) {
            list.append(std::move(section));
        }
        return list;
    }();
    return sections;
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
            if (spec.section == 0 && !spec.title.isEmpty()) {
                map.append({spec.key, spec.title});
            }
        }
        return map;
    }();
    return titles;
}

QString pageTitle(const QString& route, const RouteAccessTest& canAccess) {
    const RouteSpec* spec = routeRegistry().find(route);
    if (!spec || spec->title.isEmpty() || (spec->section > 0 && !canAccess(route))) {
        return QStringLiteral("Início");
    }
    return spec->title;
}

QString loadingMessageForRoute(const QString& route) {
    return routeRegistry().resolve(route).loadingText;
}
