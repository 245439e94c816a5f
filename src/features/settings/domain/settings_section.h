#pragma once

#include "features/settings/domain/setting_field.h"

// A group of fields on a category page.
struct SettingsSection {
    std::string_view title;
    std::string_view description;
    std::span<const SettingField> fields;
};
