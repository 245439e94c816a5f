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

    QCoro::Task<KeychainReply> read(QString key) override;
    QCoro::Task<KeychainReply> write(QString key, QString value) override;
    QCoro::Task<KeychainReply> remove(QString key) override;
};
