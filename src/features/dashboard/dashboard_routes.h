#pragma once

class RouteRegistry;

// Registers the route "dashboard": its figures are read by the shell from "/dashboard?<period>".
void registerDashboardRoutes(RouteRegistry& registry);
