/*
 * Turns the route registry into the side bar's contents. Each menu group maps to fixed display
 * data: its label, icon code points and management mark. The side-bar routes are ordered by group,
 * then order, then registration. The labels are gathered once each in that same order.
 */
#include "host/navigation.h"

#include "host/route_registry.h"

#include <algorithm>
#include <tuple>

// Returns references to function-local statics, which stay valid for the whole program. `control`
// and `closing` share one entry with an empty label that is marked as management.
const MenuGroupInfo& menuGroupInfo(MenuGroup group) {
    static const MenuGroupInfo top{};
    static const MenuGroupInfo management{QString(), {}, true};
    static const MenuGroupInfo dues{QStringLiteral("Vencimentos"), {0xF21E, 0xF21E}};
    static const MenuGroupInfo stages{QStringLiteral("Etapas do crédito"), {0xE639, 0xE646}};
    static const MenuGroupInfo clients{QStringLiteral("Clientes"), {0xF5A9, 0xF5B3}};
    static const MenuGroupInfo reports{QStringLiteral("Relatórios"), {0xF017C, 0xF017C}};
    static const MenuGroupInfo finance{QStringLiteral("Financeiro"), {0xF5A5, 0xF5AF}, true};
    static const MenuGroupInfo parameters{QStringLiteral("Parametrização"), {0xF6AA, 0xF6B3},
                                          true};
    static const MenuGroupInfo logs{QStringLiteral("Gestão de logs"), {0xF47F, 0xF486}, true};
    static const MenuGroupInfo administration{QStringLiteral("Administração"), {0xE790, 0xE79E},
                                              true};
    switch (group) {
    case MenuGroup::start:
        return top;
    case MenuGroup::dues:
        return dues;
    case MenuGroup::creditStages:
        return stages;
    case MenuGroup::clients:
        return clients;
    case MenuGroup::reports:
        return reports;
    case MenuGroup::control:
    case MenuGroup::closing:
        return management;
    case MenuGroup::finance:
        return finance;
    case MenuGroup::parameters:
        return parameters;
    case MenuGroup::logs:
        return logs;
    case MenuGroup::administration:
        return administration;
    }
    // Reached only for a value outside the listed enumerators.
    return top;
}

QList<RouteSpec> menuRoutes(const RouteRegistry& registry) {
    const QList<RouteSpec>& routes = registry.routes();
    QList<qsizetype> listed;
    for (qsizetype i = 0; i < routes.size(); ++i) {
        if (routes.at(i).menu) {
            listed.append(i);
        }
    }
    // std::sort is not stable, so the registration index is the last tiebreak. Example: entries at
    // indices 2 and 5, both in `dues` with order 0, list as 2 then 5.
    std::sort(listed.begin(), listed.end(), [&routes](qsizetype a, qsizetype b) {
        const MenuEntry& first = *routes.at(a).menu;
        const MenuEntry& second = *routes.at(b).menu;
        return std::tuple(first.group, first.order, a) < std::tuple(second.group, second.order, b);
    });
    QList<RouteSpec> sorted;
    for (const qsizetype i : listed) {
        sorted.append(routes.at(i));
    }
    return sorted;
}

QStringList menuLabels(const RouteRegistry& registry) {
    const QList<RouteSpec> listed = menuRoutes(registry);
    QStringList labels;
    const auto add = [&labels](const QString& label) {
        if (!label.isEmpty() && !labels.contains(label)) {
            labels.append(label);
        }
    };
    // Starts empty, so the first route always adds its group's label.
    std::optional<MenuGroup> group;
    for (const RouteSpec& spec : listed) {
        if (spec.menu->group != group) {
            group = spec.menu->group;
            // Empty group labels (`start`, `control`, `closing`) add nothing. A label already
            // present is not added again, so it keeps its first position.
            add(menuGroupInfo(*group).label);
        }
        add(spec.menu->label);
    }
    return labels;
}

QStringList menuLabels() {
    return menuLabels(routeRegistry());
}
