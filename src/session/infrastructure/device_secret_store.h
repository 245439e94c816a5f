#pragma once

#include "data/api/secret_store.h"
#include "core/domain/failures.h"
#include "core/domain/json.h"
#include "platform/keychain_service.h"

#include <memory>

// The keychain refused: `code` is the platform's failure code as text (the QKeychain::Error number
// here), `platformMessage` its own description, `details` whatever else it reported. The message
// for the user is Portuguese and carries the code.
class SecretStoreFailure : public ApiFailure {
public:
    SecretStoreFailure(QString code, QString platformMessage, Json details = nullptr);

    const QString& code() const noexcept { return m_code; }
    const QString& platformMessage() const noexcept { return m_platformMessage; }
    const Json& details() const noexcept { return m_details; }

private:
    QString m_code;
    QString m_platformMessage;
    Json m_details;
};

// The macOS keychain's errSecInvalidOwnerEdit (-25244): the item belongs to another program and
// cannot be changed by this one. Deleting tolerates it; no other platform reports it.
bool isInvalidOwnerEdit(const SecretStoreFailure& failure);

// The secret store over the system keychain service, under one fixed service name. A missing
// entry reads as no value; every refusal becomes a SecretStoreFailure with the keychain's code.
class DeviceSecretStore : public SecretStore {
public:
    // Over the system keychain (qtkeychain), under `service`.
    explicit DeviceSecretStore(QString service = QStringLiteral("Tolvenar"));
    // Over the given keychain, such as the one the host program handed over (the process's
    // keychain when null).
    explicit DeviceSecretStore(std::shared_ptr<KeychainService> keychain);

    // Nothing when the entry does not exist.
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    // A missing entry and the -25244 refusal both count as done.
    QCoro::Task<> remove(QString key) override;

    const QString& service() const { return m_keychain->service(); }

private:
    std::shared_ptr<KeychainService> m_keychain;
};
