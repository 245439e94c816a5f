/*
 * Adapts a SecretStore to the authentication client's two storage interfaces: the session text
 * under one fixed key, and the code verifier under one entry per scope. Removals go through
 * deleteSecret, which forgives the invalid-owner refusal.
 */
#include "session/infrastructure/secure_auth_storage.h"

#include "session/infrastructure/device_secret_store.h"

namespace {

// Deleting tolerates the keychain's "owned by another program" refusal here as well, whatever
// store sits below.
QCoro::Task<> deleteSecret(std::shared_ptr<SecretStore> store, QString key) {
    try {
        co_await store->remove(key);
    } catch (const SecretStoreFailure& failure) {
        if (!isInvalidOwnerEdit(failure)) {
            // Any other failure is rethrown unchanged, keeping its own type.
            throw;
        }
    }
}

} // namespace

SecureAuthStorage::SecureAuthStorage(std::shared_ptr<SecretStore> store, QString key)
    : m_store(std::move(store)), m_key(std::move(key)) {}

QString SecureAuthStorage::sessionKey(const QString& scope) {
    // For scope "main" the key is "tolvenar.main.session".
    return QStringLiteral("tolvenar.%1.session").arg(scope);
}

QCoro::Task<> SecureAuthStorage::initialize() {
    // Nothing to prepare: the store is read on demand.
    co_return;
}

QCoro::Task<bool> SecureAuthStorage::hasAccessToken() {
    auto store = m_store;
    const std::optional<QString> text = co_await store->read(m_key);
    // An empty stored text still counts as a token, since only presence is tested.
    co_return text.has_value();
}

QCoro::Task<std::optional<QString>> SecureAuthStorage::accessToken() {
    auto store = m_store;
    co_return co_await store->read(m_key);
}

QCoro::Task<> SecureAuthStorage::persistSession(QString text) {
    auto store = m_store;
    co_await store->write(m_key, text);
}

QCoro::Task<> SecureAuthStorage::removePersistedSession() {
    co_await deleteSecret(m_store, m_key);
}

SecurePkceStorage::SecurePkceStorage(std::shared_ptr<SecretStore> store, QString scope)
    : m_store(std::move(store)),
      m_entryKey(scope + QStringLiteral(".pkce.") + kCodeVerifierStorageKey) {}

// The client's key is ignored, so every call uses the same entry and only one verifier is held per
// scope at a time.
QCoro::Task<std::optional<QString>> SecurePkceStorage::getItem(QString) {
    auto store = m_store;
    co_return co_await store->read(m_entryKey);
}

QCoro::Task<> SecurePkceStorage::setItem(QString, QString value) {
    auto store = m_store;
    co_await store->write(m_entryKey, value);
}

QCoro::Task<> SecurePkceStorage::removeItem(QString) {
    co_await deleteSecret(m_store, m_entryKey);
}
