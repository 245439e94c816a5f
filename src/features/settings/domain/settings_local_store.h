#pragma once

#include <QString>

#include <optional>

// The settings feature's own texts on the device: the appearance cache, the local history of
// settings operations and the remembered category.
class SettingsLocalStore {
public:
    virtual ~SettingsLocalStore() = default;
    // The stored text, or nothing when the key holds nothing.
    virtual std::optional<QString> read(const QString& key) const = 0;
    // True when the store reports the value stored.
    virtual bool write(const QString& key, const QString& value) = 0;
};

// The device keys of one settings scope (the organisation's identifier, else the user's, else
// "demo"): the local history of settings operations, and the category last shown.
inline QString settingsHistoryKey(const QString& scope) {
    return QStringLiteral("institution.demo.v1.") + scope;
}
inline QString settingsCategoryKey(const QString& scope) {
    return settingsHistoryKey(scope) + QStringLiteral(".category");
}
