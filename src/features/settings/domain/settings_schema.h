#pragma once

#include "features/settings/domain/settings_category.h"

#include <optional>
#include <span>
#include <vector>

// The institution settings schema: 12 categories, 18 sections, 154 fields, in schema order.
std::span<const SettingsCategory> settingsCategories();

// Every field of the schema, category by category, section by section.
std::span<const SettingField* const> settingFields();
const SettingField* settingField(std::string_view key);

// The record lists and maps that follow the fields in a settings map, in map order.
std::span<const std::string_view> structuredSettingKeys();
// The record lists among them whose records are checked on import, in check order.
std::span<const std::string_view> recordListKeys();

// The five document types that key the signers and templates lists.
std::span<const std::string_view> documentTypes();
// The nine permission modules and the eleven actions, in matrix order.
std::span<const std::string_view> permissionModules();
std::span<const std::string_view> permissionActions();

// A new complete settings map: every field's default in schema order, then the default record
// lists. Each call builds fresh values.
Json defaultSettings();

// The message of the first rule that `text` (the value's text form) breaks, or nothing.
std::optional<QString> validateSetting(const SettingField& field, const QString& text);
