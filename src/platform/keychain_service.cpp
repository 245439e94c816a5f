/*
 * Holds the process's keychain in a static. keychainService builds the system keychain under
 * "Tolvenar" on first call when none was set, and setKeychainService replaces it; setting null
 * makes the next call build the default again.
 */
#include "platform/keychain_service.h"

#include "platform/native/qt_keychain_service.h"

KeychainService::KeychainService(QString service, QObject* parent)
    : QObject(parent), m_service(std::move(service)) {}

KeychainService::~KeychainService() = default;

namespace {
std::shared_ptr<KeychainService>& current() {
    static std::shared_ptr<KeychainService> service;
    return service;
}
} // namespace

std::shared_ptr<KeychainService> keychainService() {
    auto& service = current();
    if (!service) {
        service = std::make_shared<QtKeychainService>(QStringLiteral("Tolvenar"));
    }
    return service;
}

void setKeychainService(std::shared_ptr<KeychainService> service) {
    current() = std::move(service);
}
