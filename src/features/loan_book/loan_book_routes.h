#pragma once

#include <memory>

class DeviceLoanDocuments;
class RouteRegistry;

// Registers the loan book's routes: "collections" and the four portfolio routes
// ("credit-portfolio", "loans", "contracts", "portfolio"), which share one screen.
void registerLoanBookRoutes(RouteRegistry& registry);

// The credit contract and the debt confession, drawn up on this device, for the credit workflow.
std::shared_ptr<DeviceLoanDocuments> loanBookDocuments();
