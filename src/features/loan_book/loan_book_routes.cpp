#include "features/loan_book/loan_book_routes.h"

#include "host/route_registry.h"
#include "host/screen_host.h"
#include "features/loan_book/application/device_loan_documents.h"
#include "features/loan_book/presentation/collections_view.h"
#include "features/loan_book/presentation/portfolio_view.h"

void registerLoanBookRoutes(RouteRegistry& registry) {
    const ScreenFactory portfolioScreen = [](const ScreenBuild& build) -> ScreenInstance {
        return {new PortfolioView(build.host.api(), build.parent), {}};
    };
    const ScreenFactory collectionsScreen = [](const ScreenBuild& build) -> ScreenInstance {
        return {new CollectionsView(build.host.api(), build.parent), {}};
    };
    registry.add({.key = "loans",
                  .area = Area::portfolio,
                  .title = "Carteira",
                  .section = 17,
                  .icon = 59664,
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .screen = "portfolio",
                  .create = portfolioScreen});
    registry.add({.key = "contracts",
                  .area = Area::portfolio,
                  .title = "Contratos",
                  .section = 18,
                  .icon = 62329,
                  .secondIconFont = true,
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .screen = "portfolio",
                  .create = portfolioScreen});
    registry.add({.key = "credit-portfolio",
                  .area = Area::portfolio,
                  .title = "Carteira de crédito",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .screen = "portfolio",
                  .create = portfolioScreen});
    registry.add({.key = "portfolio",
                  .area = Area::portfolio,
                  .data = RouteData::own,
                  .screen = "portfolio",
                  .create = portfolioScreen});
    registry.add({.key = "collections",
                  .area = Area::collections,
                  .title = "Cobranças",
                  .loadingText = "A carregar pagamentos…",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .screen = "collections",
                  .create = collectionsScreen});
}

std::shared_ptr<DeviceLoanDocuments> loanBookDocuments() {
    static const auto documents = std::make_shared<LoanBookDocuments>();
    return documents;
}
