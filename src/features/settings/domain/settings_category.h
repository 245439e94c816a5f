#pragma once

#include "features/settings/domain/settings_section.h"

// One page of the settings screen. Changes to a critical category are confirmed before saving.
struct SettingsCategory {
    std::string_view key;
    std::string_view title;
    std::string_view description;
    std::span<const SettingsSection> sections; // empty for "users": its page is record panels
    bool critical = false;
};
