#pragma once

class RouteRegistry;

// The route "audit": the audit log.
void registerAuditRoutes(RouteRegistry& registry);
