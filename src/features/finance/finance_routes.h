#pragma once

class RouteRegistry;

// Registers the finance routes: "finance-earnings" and the nine "finance-" areas, which share one
// screen and hand it the area of the route.
void registerFinanceRoutes(RouteRegistry& registry);
