#pragma once

class RouteRegistry;

// The route "risk-scores": the risk centre over the rows the workspace loaded.
void registerRiskRoutes(RouteRegistry& registry);
