#pragma once

#include "data/api/secret_store.h"

#include <memory>

class KeyValueStore;

// Operational data on the device (read cache, unconfirmed writes) in the preferences store.
// A write or removal the store did not save fails with a StateError in the user's words.
class DeviceOperationalStore : public SecretStore {
public:
    // Over the process's preferences store, looked up at each call.
    DeviceOperationalStore() = default;
    explicit DeviceOperationalStore(std::shared_ptr<KeyValueStore> store)
        : m_store(std::move(store)) {}

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    KeyValueStore& store() const;

    std::shared_ptr<KeyValueStore> m_store;
};
