/*
 * Registers the loan book's screens with the route registry and hands out the loan documents drawn
 * up on this device. Four routes ("loans", "contracts", "credit-portfolio", "portfolio") share one
 * factory that builds a PortfolioView, and "collections" has its own factory that builds a
 * CollectionsView. Each factory takes its API from the build's host and parents the new widget to
 * the build's parent. Of the five routes, only "credit-portfolio" and "collections" carry a menu
 * entry and a grant, and "portfolio" alone has no title and no roles.
 */
#include "features/loan_book/loan_book_routes.h"

#include "host/route_registry.h"
#include "host/screen_host.h"
#include "features/loan_book/application/device_loan_documents.h"
#include "features/loan_book/presentation/collections_view.h"
#include "features/loan_book/presentation/portfolio_view.h"

void registerLoanBookRoutes(RouteRegistry& registry) {
    // The factory is kept in a local so all four portfolio routes reuse the same lambda; the
    // second member of each ScreenInstance is left empty.
    const ScreenFactory portfolioScreen = [](const ScreenBuild& build) -> ScreenInstance {
        return {new PortfolioView(build.host.api(), build.parent), {}};
    };
    const ScreenFactory collectionsScreen = [](const ScreenBuild& build) -> ScreenInstance {
        return {new CollectionsView(build.host.api(), build.parent), {}};
    };
    registry.add({.key = "loans",
                  .title = "Carteira",
                  .destination = true,
                  .icon = 59664,
                  .lights = "credit-portfolio",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .screen = "portfolio",
                  .create = portfolioScreen});
    registry.add({.key = "contracts",
                  .title = "Contratos",
                  .destination = true,
                  .icon = 62329,
                  .secondIconFont = true,
                  .lights = "credit-portfolio",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .screen = "portfolio",
                  .create = portfolioScreen});
    registry.add({.key = "credit-portfolio",
                  .title = "Carteira de crédito",
                  .menu = MenuEntry{.group = MenuGroup::start,
                                    .label = "Carteira de crédito",
                                    .icon = {0xEE2D, 0xEE2D},
                                    .order = 2},
                  .grant = {GrantGroup::portfolio, 0},
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .screen = "portfolio",
                  .create = portfolioScreen});
    // Unlike the other three routes that share its screen, this one sets no title, roles, menu
    // entry or destination.
    registry.add({.key = "portfolio",
                  .lights = "credit-portfolio",
                  .data = RouteData::own,
                  .screen = "portfolio",
                  .create = portfolioScreen});
    registry.add({.key = "collections",
                  .title = "Cobranças",
                  .menu = MenuEntry{.group = MenuGroup::start,
                                    .label = "Cobranças",
                                    .icon = {0xE81D, 0xE82B},
                                    .order = 3},
                  .grant = {GrantGroup::portfolio, 1},
                  .loadingText = "A carregar pagamentos…",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .screen = "collections",
                  .create = collectionsScreen});
}

// A function-local static: the LoanBookDocuments object is made on the first call, its
// initialisation is thread-safe by the language, and every later call returns a shared_ptr to that
// same object.
std::shared_ptr<DeviceLoanDocuments> loanBookDocuments() {
    static const auto documents = std::make_shared<LoanBookDocuments>();
    return documents;
}
