/*
 * Builds the workspace's sections and page titles from the route registry: destinations become
 * sections ordered by a fixed list, the access test filters them per user, and the remaining
 * titled routes form the title map. The full section list and the title map are built once from
 * the registry at first use and then reused.
 */
#include "shell_model/domain/workspace_sections.h"

#include "core/domain/key_order.h"
#include "host/route_registry.h"

#include <QStringList>

const QList<WorkspaceSection>& allWorkspaceSections() {
    // Built once on first call; later registry changes do not reach it.
    static const QList<WorkspaceSection> sections = workspaceSectionsOf(routeRegistry());
    return sections;
}

namespace {

// The order of the search dialog's destinations, which staff know by heart: it mixes the
// features' routes, so it is kept here once rather than in their registrations. A destination
// missing here comes after these, in registration order.
const QStringList& destinationOrder() {
    static const QStringList order{
        "users",           "audit",              "dashboard",          "simulator",
        "clients",         "businesses",         "co-signers",         "products",
        "requests",        "financing",          "financial-analysis", "credit-approval",
        "credit-authorization", "credit-disbursement", "credit-status", "credit-restructuring",
        "loans",           "contracts",          "payments",           "receipts",
        "payment-reversals", "reports",          "aml-alerts",         "field-visits",
        "documents",       "client-guarantors",  "risk-scores",        "accounts",
        "cash-entries",    "journal",            "accounting-periods", "reconciliations",
        "account-transfers", "branches",         "roles",              "organization-settings",
        "sync-operations", "backup-archives",    "retention-policies", "settings",
        "pending",
    };
    return order;
}

} // namespace

QList<WorkspaceSection> workspaceSectionsOf(const RouteRegistry& registry) {
    QList<WorkspaceSection> list;
    for (const RouteSpec& spec : registry.routes()) {
        if (spec.destination) {
            list.append(WorkspaceSection{spec.key, spec.title, spec.icon, spec.secondIconFont});
        }
    }
    // Equal places (the unlisted ones) keep their registration order.
    return orderedByKey(std::move(list), [](const WorkspaceSection& section) {
        // Example: "users" gets place 0 and "pending" 40; a destination not in the list gets 41,
        // the list's size, and so sorts after all listed ones.
        const qsizetype place = destinationOrder().indexOf(section.path);
        return place < 0 ? destinationOrder().size() : place;
    });
}

QList<WorkspaceSection> workspaceSections(const RouteAccessTest& canAccess) {
    QList<WorkspaceSection> accessible;
    for (const WorkspaceSection& section : allWorkspaceSections()) {
        // Keeps the sorted order of the full list.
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
            // Only routes that are not destinations and have a title enter, so a section's key
            // never appears here.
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
    // A titled route that is not a destination shows its title without an access test; a
    // destination the user may not open shows "Início", as does an unknown or untitled key.
    if (!spec || spec->title.isEmpty() || (spec->destination && !canAccess(route))) {
        return QStringLiteral("Início");
    }
    return spec->title;
}

QString loadingMessageForRoute(const QString& route) {
    return routeRegistry().resolve(route).loadingText;
}
