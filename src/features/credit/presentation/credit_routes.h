#pragma once

class RouteRegistry;

// Registers the seven credit stage modules, in workflow order, on the credit stages screen.
void registerCreditRoutes(RouteRegistry& registry);
