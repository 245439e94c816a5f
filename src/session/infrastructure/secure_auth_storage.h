#pragma once

#include "data/api/secret_store.h"
#include "services/auth/auth_storage.h"

#include <memory>

// The authentication client's session, kept in the keychain under one key
// ("tolvenar.<scope>.session"). The text is stored and returned unread.
class SecureAuthStorage : public AuthSessionStorage {
public:
    SecureAuthStorage(std::shared_ptr<SecretStore> store, QString key);

    static QString sessionKey(const QString& scope);

    QCoro::Task<> initialize() override;
    QCoro::Task<bool> hasAccessToken() override;
    QCoro::Task<std::optional<QString>> accessToken() override;
    QCoro::Task<> persistSession(QString text) override;
    QCoro::Task<> removePersistedSession() override;

    const QString& key() const { return m_key; }

private:
    std::shared_ptr<SecretStore> m_store;
    QString m_key;
};

// The client's code verifier, kept in one keychain entry per configuration whatever key the
// client names: "<scope>.pkce.supabase.auth.token-code-verifier".
class SecurePkceStorage : public AuthPkceStorage {
public:
    SecurePkceStorage(std::shared_ptr<SecretStore> store, QString scope);

    QCoro::Task<std::optional<QString>> getItem(QString key) override;
    QCoro::Task<> setItem(QString key, QString value) override;
    QCoro::Task<> removeItem(QString key) override;

    const QString& entryKey() const { return m_entryKey; }

private:
    std::shared_ptr<SecretStore> m_store;
    QString m_entryKey;
};
