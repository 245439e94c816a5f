/*
 * Forwards reads and writes to a key-value store: the one given at construction, or else the
 * process preferences store, fetched again on every call.
 */
#include "features/settings/infrastructure/preferences_settings_store.h"

#include "platform/key_value_store.h"

KeyValueStore& PreferencesSettingsStore::store() const {
    return m_store ? *m_store : preferencesStore();
}

std::optional<QString> PreferencesSettingsStore::read(const QString& key) const {
    return store().read(key);
}

bool PreferencesSettingsStore::write(const QString& key, const QString& value) {
    return store().write(key, value);
}

PreferencesSettingsStore& PreferencesSettingsStore::shared() {
    // A function-local static built with no store, so it always follows the process store.
    static PreferencesSettingsStore instance;
    return instance;
}
