#pragma once

class RouteRegistry;

// The administration routes "admin-accounting", "admin-sync", "admin-aml", "admin-users" and
// "admin-backup", and every other "admin-" key, on one screen that moves between the kinds.
void registerAdministrationRoutes(RouteRegistry& registry);
