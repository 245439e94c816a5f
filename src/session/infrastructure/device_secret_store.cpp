/*
 * Puts a KeychainService behind the SecretStore interface. Each call awaits one keychain reply and
 * treats a missing entry as absence. Any other reply that is not done becomes a SecretStoreFailure
 * carrying the numeric code as text. Removal also tolerates the -25244 invalid-owner refusal.
 */
#include "session/infrastructure/device_secret_store.h"

#include "platform/native/qt_keychain_service.h"

namespace {

const QString kInvalidOwnerEdit = QStringLiteral("-25244");

// The code becomes decimal text, so a reply with code -25244 yields the code "-25244" that
// isInvalidOwnerEdit compares against.
SecretStoreFailure failureOf(const KeychainReply& reply) {
    return SecretStoreFailure(QString::number(reply.code), reply.message);
}

} // namespace

SecretStoreFailure::SecretStoreFailure(QString code, QString platformMessage, Json details)
    : ApiFailure(QStringLiteral("Não foi possível aceder ao porta-chaves do sistema (código %1).")
                     .arg(code)),
      m_code(std::move(code)), m_platformMessage(std::move(platformMessage)),
      m_details(std::move(details)) {}

// Checks each place the refusal may show up: the code text, the platform message as "Code:
// -25244", or details given as an integer or as a string.
bool isInvalidOwnerEdit(const SecretStoreFailure& failure) {
    if (failure.code() == kInvalidOwnerEdit ||
        failure.platformMessage().contains(QStringLiteral("Code: -25244"))) {
        return true;
    }
    const Json& details = failure.details();
    return (details.is_number_integer() && details.get<qint64>() == -25244) ||
           (details.is_string() && qs(details.get<std::string>()) == kInvalidOwnerEdit);
}

DeviceSecretStore::DeviceSecretStore(QString service)
    : m_keychain(std::make_shared<QtKeychainService>(std::move(service))) {}

// A null keychain falls back to the process-wide one from keychainService().
DeviceSecretStore::DeviceSecretStore(std::shared_ptr<KeychainService> keychain)
    : m_keychain(keychain ? std::move(keychain) : keychainService()) {}

QCoro::Task<std::optional<QString>> DeviceSecretStore::read(QString key) {
    // The local copy of the shared pointer keeps the keychain alive across the suspension, even if
    // this store is destroyed meanwhile.
    const std::shared_ptr<KeychainService> keychain = m_keychain;
    const KeychainReply reply = co_await keychain->read(key);
    if (reply.code == KeychainService::EntryNotFound) {
        co_return std::nullopt;
    }
    if (!reply.done()) {
        throw failureOf(reply);
    }
    // A done reply without a value reads as an empty string, which stays distinct from the nullopt
    // of a missing entry.
    co_return reply.value.value_or(QString());
}

QCoro::Task<> DeviceSecretStore::write(QString key, QString value) {
    const std::shared_ptr<KeychainService> keychain = m_keychain;
    const KeychainReply reply = co_await keychain->write(key, value);
    if (!reply.done()) {
        throw failureOf(reply);
    }
}

QCoro::Task<> DeviceSecretStore::remove(QString key) {
    const std::shared_ptr<KeychainService> keychain = m_keychain;
    const KeychainReply reply = co_await keychain->remove(key);
    if (reply.done() || reply.code == KeychainService::EntryNotFound) {
        co_return;
    }
    const SecretStoreFailure failure = failureOf(reply);
    if (!isInvalidOwnerEdit(failure)) {
        throw failure;
    }
}
