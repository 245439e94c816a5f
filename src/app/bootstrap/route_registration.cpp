/*
 * Fills the program's route registry with each feature's routes in a fixed order, once per run; a
 * registry that already holds any route is left as it is.
 */
#include "app/bootstrap/route_registration.h"

#include "host/route_registry.h"
#include "features/administration/administration_routes.h"
#include "features/audit/audit_routes.h"
#include "features/clients/clients_routes.h"
#include "features/clients/record_list_routes.h"
#include "features/credit/presentation/credit_routes.h"
#include "features/dashboard/dashboard_routes.h"
#include "features/finance/finance_routes.h"
#include "features/loan_book/loan_book_routes.h"
#include "features/pending_writes/pending_writes_routes.h"
#include "features/products/products_routes.h"
#include "features/reports/reports_routes.h"
#include "features/risk/risk_routes.h"
#include "features/settings/settings_routes.h"

void registerRoutes() {
    RouteRegistry& registry = routeRegistry();
    // This emptiness test is the only guard against registering twice: a registry that holds any
    // route at all, from whatever source, makes the call return without registering anything.
    if (!registry.empty()) {
        return;
    }
    // The order of registration is the order of the search dialog's destinations (and of the
    // side-bar entries that share a place and an order).
    registerDashboardRoutes(registry);
    registerProductsRoutes(registry);
    registerClientsRoutes(registry);
    registerRecordListRoutes(registry);
    // Only the credit routes take an extra argument, the loan book documents returned by
    // loanBookDocuments().
    registerCreditRoutes(registry, loanBookDocuments());
    registerLoanBookRoutes(registry);
    registerReportsRoutes(registry);
    registerRiskRoutes(registry);
    registerAuditRoutes(registry);
    registerSettingsRoutes(registry);
    registerPendingWritesRoutes(registry);
    registerFinanceRoutes(registry);
    registerAdministrationRoutes(registry);
}
