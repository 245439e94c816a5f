#pragma once

#include "platform/platform_export.h"

#include "platform/keychain_service.h"

// The system keychain (Secret Service, macOS Keychain, Windows Credential Store) through
// qtkeychain. Never falls back to writing secrets in the clear: without a keychain every call
// answers with the platform's refusal, within milliseconds.
class TOLVENAR_PLATFORM_API QtKeychainService : public KeychainService {
    Q_OBJECT
public:
    explicit QtKeychainService(QString service, QObject* parent = nullptr);

    // The jobs of every service run on one thread of the process, started with the first: the
    // first look-up loads and starts the keychain's client libraries, which would otherwise hold
    // up the interface thread while the first screen is built. One thread for all, living as
    // long as the application object, because those libraries keep their connection bound to the
    // thread that opened it.
    QCoro::Task<KeychainReply> read(QString key) override;
    QCoro::Task<KeychainReply> write(QString key, QString value) override;
    QCoro::Task<KeychainReply> remove(QString key) override;
};
