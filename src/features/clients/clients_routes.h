#pragma once

class RouteRegistry;

// The four client routes (individuals, businesses, co-signers, guarantors), one screen.
void registerClientsRoutes(RouteRegistry& registry);
