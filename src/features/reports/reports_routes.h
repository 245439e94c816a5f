#pragma once

class RouteRegistry;

// The reports page and the accounting periods.
void registerReportsRoutes(RouteRegistry& registry);
