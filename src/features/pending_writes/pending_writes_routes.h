#pragma once

class RouteRegistry;

// The page of the user's pending writes.
void registerPendingWritesRoutes(RouteRegistry& registry);
