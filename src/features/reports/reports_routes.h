#pragma once

class RouteRegistry;

// The reports page, the accounting periods and the report screen of the eight "report-" routes.
void registerReportsRoutes(RouteRegistry& registry);
