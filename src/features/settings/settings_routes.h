#pragma once

class InstitutionSettingsController;
class RouteRegistry;

// What the settings screens need of the shell that shows them, besides the screen host: the
// institution settings controller it keeps for the whole session.
class SettingsScreenHost {
public:
    virtual ~SettingsScreenHost() = default;
    virtual InstitutionSettingsController& settings() const = 0;
};

// The routes "organization-settings" and "settings" (the institution settings) and
// "general-settings" (the general preferences). The shell showing them is a `SettingsScreenHost`.
void registerSettingsRoutes(RouteRegistry& registry);
