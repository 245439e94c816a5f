/*
 * Checks the route-key helpers of the workspace shell. It covers which keys fetch their own data
 * and which leave reading to the screen, how a key, a page offset and search text become a request
 * path, and the order of the credit stage keys. Each case list is walked in a loop, and each key
 * is streamed into the failure message so a failing entry is named.
 */
#include "shell_model/domain/workspace_route_data.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(WorkspaceRouteData, WhoReadsTheDataOfAKey) {
    const QStringList ownData{"financing",
                              "credit-restructuring",
                              "finance-earnings",
                              "finance-assets",
                              "report-exports",
                              "report-unknown",
                              "admin-users",
                              "admin-anything",
                              "audit",
                              "products",
                              "simulator",
                              "credit-portfolio",
                              "loans",
                              "contracts",
                              "portfolio",
                              "collections",
                              "settings",
                              "general-settings",
                              "organization-settings"};
    // Each key here must be refused by routeLoadsOwnData and accepted by routeScreenReadsData. The
    // empty key and the capitalised Audit (lower-case audit is in ownData) show the match is exact
    // and case-sensitive. Finance-unknown here, set against report-unknown and admin-anything in
    // ownData, shows that report- and admin- claim any key that starts with them while finance-
    // does not.
    const QStringList screenReads{
        "reports",     "dashboard",          "pending",
        "clients",     "businesses",         "co-signers", "client-guarantors",
        "risk-scores", "accounting-periods", "users",      "requests",
        "journal",     "finance-unknown",    "",           "Audit"};
    for (const QString& key : ownData) {
        EXPECT_TRUE(routeLoadsOwnData(key)) << key.toStdString();
    }
    // Only these keys are checked against routeScreenReadsData; the ownData keys are never asked
    // that question.
    for (const QString& key : screenReads) {
        EXPECT_FALSE(routeLoadsOwnData(key)) << key.toStdString();
        EXPECT_TRUE(routeScreenReadsData(key)) << key.toStdString();
    }
}

TEST(WorkspaceRouteData, Endpoints) {
    // Every case expects a page size of 50 whatever the offset, and the search text form-encoded.
    // The space in café novo becomes +, é becomes its UTF-8 bytes, and & and = in the query are
    // escaped, so they cannot add or override parameters.
    const struct {
        const char* key;
        int offset;
        QString query;
        QString path;
    } cases[] = {
        {"clients", 100, QStringLiteral("café novo"),
         QStringLiteral("/clients?limit=50&offset=100&q=caf%C3%A9+novo")},
        {"risk-scores", 0, {}, QStringLiteral("/risk-scores?limit=50&offset=0&q=")},
        {"users", 50, QStringLiteral("a&offset=0"),
         QStringLiteral("/users?limit=50&offset=50&q=a%26offset%3D0")},
        // A key from a back-end scope cannot reshape the path.
        {"x/../admin?y=1", 0, {}, QStringLiteral("/x%2F..%2Fadmin%3Fy%3D1?limit=50&offset=0&q=")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(routeEndpoint(QString::fromLatin1(c.key), c.offset, c.query), c.path)
            << c.key;
    }
}

// The expected list fixes the workflow order. Financing and credit-restructuring also appear in
// the own-data list above, while the stages between them do not.
TEST(WorkspaceRouteData, CreditStagesInWorkflowOrder) {
    EXPECT_EQ(creditStageRouteKeys(),
              (QStringList{"financing", "financial-analysis", "credit-approval",
                           "credit-authorization", "credit-disbursement", "credit-status",
                           "credit-restructuring"}));
}
