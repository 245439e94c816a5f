/*
 * Presents a synchronous key-value store as an asynchronous SecretStore, and turns a false result
 * from write or remove into a StateError.
 */
#include "session/infrastructure/secure_store.h"

#include "core/domain/failures.h"
#include "platform/key_value_store.h"

KeyValueStore& DeviceOperationalStore::store() const {
    return m_store ? *m_store : preferencesStore();
}

QCoro::Task<std::optional<QString>> DeviceOperationalStore::read(QString key) {
    co_return store().read(key);
}

QCoro::Task<> DeviceOperationalStore::write(QString key, QString value) {
    if (!store().write(key, value)) {
        throw StateError(QStringLiteral("Não foi possível guardar os dados locais."));
    }
    co_return;
}

QCoro::Task<> DeviceOperationalStore::remove(QString key) {
    KeyValueStore& target = store();
    // Removing an absent key succeeds without asking the store; only a failed removal of an
    // existing key throws.
    if (target.contains(key) && !target.remove(key)) {
        throw StateError(QStringLiteral("Não foi possível limpar os dados locais."));
    }
    co_return;
}
