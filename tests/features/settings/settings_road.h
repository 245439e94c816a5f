#pragma once

#include "features/settings/application/settings_controller.h"
#include "features/settings/infrastructure/preferences_settings_store.h"
#include "support/loopback_road.h"

#include <memory>

// The settings controller's road as the workspace builds it: the real data road to a loopback
// back end, with the device copies and the settings store in memory.
struct SettingsRoad : LoopbackRoad {
    std::unique_ptr<InstitutionSettingsController> newController() {
        return std::make_unique<InstitutionSettingsController>(
            QStringLiteral("org-1"), QStringLiteral("Ana Gestora"), QString(), *client, &store);
    }

    MemoryKeyValueStore memory;
    PreferencesSettingsStore store{memory};
};
