/*
 * Builds the workspace's settings controller, passing scope, actor, organization name and
 * repository in the constructor's order; the caller owns it.
 */
#include "features/settings/settings_module.h"

std::unique_ptr<InstitutionSettingsController>
institutionSettingsController(QString actor, QString organizationName, Repository& repository,
                              QString scope) {
    return std::make_unique<InstitutionSettingsController>(std::move(scope), std::move(actor),
                                                           std::move(organizationName), repository);
}
