/*
 * Tests RouteAccess, which turns a workspace role, plus an optional scope from the back end, into
 * the set of route keys and home:-prefixed dashboard keys a user may open.
 */
#include "shell_model/domain/route_access.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Collects the keys of every dashboard right into a set, so each membership check is direct.
QSet<QString> homeKeys() {
    QSet<QString> keys;
    for (const DashboardRight& right : dashboardRights()) {
        keys.insert(right.key);
    }
    return keys;
}

} // namespace

TEST(RouteAccess, DefaultSetsOfTheRoles) {
    // Each case gives the size of a role's default set, keys it must contain and keys it must
    // never contain.
    const struct {
        WorkspaceRole role;
        qsizetype size;
        QStringList some;
        QStringList never;
    } cases[] = {
        {WorkspaceRole::manager,
         67,
         {"users", "admin-backup", "general-settings", "credit-portfolio", "finance-assets"},
         {"portfolio", "home:ageing"}},
        {WorkspaceRole::analyst,
         19,
         {"financial-analysis", "risk-scores", "home:ageing", "home:requests-chart"},
         {"clients", "financing", "portfolio", "admin-users", "home:clients"}},
        {WorkspaceRole::guarantor,
         10,
         {"client-guarantors", "documents", "home:quick-actions"},
         {"requests", "home:ageing", "portfolio"}},
        {WorkspaceRole::operator_,
         17,
         {"clients", "businesses", "co-signers", "financing", "home:clients"},
         {"risk-scores", "home:ageing", "portfolio"}},
    };
    for (const auto& c : cases) {
        const QSet<QString>& routes = RouteAccess::defaultRoutes(c.role);
        EXPECT_EQ(routes.size(), c.size) << workspaceRoleName(c.role).toStdString();
        for (const QString& key : c.some) {
            EXPECT_TRUE(routes.contains(key)) << key.toStdString();
        }
        for (const QString& key : c.never) {
            EXPECT_FALSE(routes.contains(key)) << key.toStdString();
        }
    }
    // The none role gets the same defaults as operator_.
    EXPECT_EQ(RouteAccess::defaultRoutes(WorkspaceRole::none),
              RouteAccess::defaultRoutes(WorkspaceRole::operator_));
}

TEST(RouteAccess, EveryDefaultHomeKeyIsAKnownDashboardRight) {
    // With 19 rights and 19 distinct keys, no two rights share a key.
    ASSERT_EQ(dashboardRights().size(), 19);
    EXPECT_EQ(homeKeys().size(), 19);
    for (const WorkspaceRole role : workspaceRoles()) {
        for (const QString& key : RouteAccess::defaultRoutes(role)) {
            // Only home: keys must be dashboard rights; plain route keys are not checked against
            // them.
            if (key.startsWith(QLatin1String("home:"))) {
                EXPECT_TRUE(homeKeys().contains(key)) << key.toStdString();
            }
        }
    }
}

TEST(RouteAccess, AScopeReadForANonManagerIsTheWholeTruth) {
    // An empty scope opens nothing, the dashboard included.
    const RouteAccess empty(WorkspaceRole::analyst, QStringList());
    // An analyst's empty scope is taken as given and is not replaced by the defaults.
    EXPECT_TRUE(empty.routes().isEmpty());
    EXPECT_FALSE(empty.allows(QStringLiteral("dashboard")));
    EXPECT_FALSE(empty.allows(QStringLiteral("home:overdue")));

    // A guarantor's scope replaces the defaults entirely: portfolio and home:ageing open, while
    // home:overdue and dashboard close.
    const RouteAccess guarantor(
        WorkspaceRole::guarantor,
        QStringList{QStringLiteral("portfolio"), QStringLiteral("home:ageing")});
    EXPECT_TRUE(guarantor.allows(QStringLiteral("portfolio")));
    EXPECT_TRUE(guarantor.allows(QStringLiteral("home:ageing")));
    EXPECT_FALSE(guarantor.allows(QStringLiteral("home:overdue")));
    EXPECT_FALSE(guarantor.allows(QStringLiteral("dashboard")));

    // Before a scope arrives the defaults apply.
    const RouteAccess unread(WorkspaceRole::guarantor);
    // Without a scope the guarantor defaults apply, so home:overdue is open and home:ageing is
    // closed.
    EXPECT_TRUE(unread.allows(QStringLiteral("home:overdue")));
    EXPECT_FALSE(unread.allows(QStringLiteral("home:ageing")));
    EXPECT_TRUE(RouteAccess(WorkspaceRole::none).allows(QStringLiteral("financing")));
}

TEST(RouteAccess, AManagerPassesEveryHomeKeyAndIgnoresAnyScope) {
    // The manager's one-key scope is ignored, and routes() equals the manager defaults.
    const RouteAccess manager(WorkspaceRole::manager, QStringList{QStringLiteral("dashboard")});
    EXPECT_EQ(manager.routes(), RouteAccess::defaultRoutes(WorkspaceRole::manager));
    EXPECT_TRUE(manager.allows(QStringLiteral("admin-users")));
    EXPECT_TRUE(manager.allows(QStringLiteral("home:ageing")));
    // For a manager any home: key passes, even one that is not a dashboard right, while portfolio,
    // outside the manager defaults, is refused.
    EXPECT_TRUE(manager.allows(QStringLiteral("home:anything")));
    EXPECT_FALSE(manager.allows(QStringLiteral("portfolio")));
    // Keys are compared exactly.
    EXPECT_FALSE(manager.allows(QStringLiteral("Dashboard")));
    EXPECT_FALSE(manager.allows(QStringLiteral("HOME:ageing")));
    // The analyst defaults lack home:disbursed, so home: keys pass without a listing only for a
    // manager.
    EXPECT_FALSE(RouteAccess(WorkspaceRole::analyst).allows(QStringLiteral("home:disbursed")));
}
