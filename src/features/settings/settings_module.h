#pragma once

#include "features/settings/application/settings_controller.h"

#include <memory>

// The settings controller of a workspace: `actor` signs its audit entries (the profile's name, or
// "Gestor"), `organizationName` fills the default institution names, `scope` names its device
// keys. The caller owns it, starts its load and disposes it when the workspace closes.
std::unique_ptr<InstitutionSettingsController>
institutionSettingsController(QString actor, QString organizationName, Repository& repository,
                              QString scope);
