#pragma once

#include "core/api/secret_store.h"
#include "core/domain/failures.h"
#include "core/domain/json.h"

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

// The system keychain (Secret Service, macOS Keychain, Windows Credential Store) through
// qtkeychain, under one fixed service name. Never falls back to writing secrets in the clear:
// without a keychain every call fails with the platform's code, quickly.
class DeviceSecretStore : public SecretStore {
public:
    explicit DeviceSecretStore(QString service = QStringLiteral("Tolvenar"));

    // Nothing when the entry does not exist.
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    // A missing entry and the -25244 refusal both count as done.
    QCoro::Task<> remove(QString key) override;

    const QString& service() const { return m_service; }

private:
    QString m_service;
};
