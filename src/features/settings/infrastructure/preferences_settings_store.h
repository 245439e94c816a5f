#pragma once

#include "features/settings/domain/settings_local_store.h"

class KeyValueStore;

// The settings store over a preferences store: by default the process's `preferencesStore()`,
// looked up on every call so that a store set later at start-up is the one used.
class PreferencesSettingsStore : public SettingsLocalStore {
public:
    PreferencesSettingsStore() = default;
    explicit PreferencesSettingsStore(KeyValueStore& store) : m_store(&store) {}

    std::optional<QString> read(const QString& key) const override;
    bool write(const QString& key, const QString& value) override;

    // The one instance over the process's preferences store.
    static PreferencesSettingsStore& shared();

private:
    KeyValueStore& store() const;
    KeyValueStore* m_store = nullptr;
};
