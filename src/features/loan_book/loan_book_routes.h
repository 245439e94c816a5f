#pragma once

class RouteRegistry;

// Registers the loan book's routes: "collections" and the four portfolio routes
// ("credit-portfolio", "loans", "contracts", "portfolio"), which share one screen.
void registerLoanBookRoutes(RouteRegistry& registry);
