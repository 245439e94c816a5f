#pragma once

#include "platform/platform_export.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// What the keychain answered. `code` is the platform's number (qtkeychain's error numbers:
// 0 done, 1 no such entry, others refusals), `message` its own description of a refusal.
struct TOLVENAR_PLATFORM_API KeychainReply {
    int code = 0;
    QString message;
    std::optional<QString> value; // a read's text, when the entry exists

    bool done() const { return code == 0; }
};

// The system keychain: texts under keys of one service name, read, written and deleted
// asynchronously. It reports what the keychain said and decides nothing; the secret store above
// it decides what a missing entry or a refusal means.
class TOLVENAR_PLATFORM_API KeychainService : public QObject {
    Q_OBJECT
public:
    static constexpr int Done = 0;
    static constexpr int EntryNotFound = 1;

    explicit KeychainService(QString service, QObject* parent = nullptr);
    ~KeychainService() override;

    const QString& service() const { return m_service; }

    virtual QCoro::Task<KeychainReply> read(QString key) = 0;
    virtual QCoro::Task<KeychainReply> write(QString key, QString value) = 0;
    virtual QCoro::Task<KeychainReply> remove(QString key) = 0;

private:
    QString m_service;
};

// The process's keychain: the system's under the service name "Tolvenar" unless another was set.
TOLVENAR_PLATFORM_API std::shared_ptr<KeychainService> keychainService();
TOLVENAR_PLATFORM_API void setKeychainService(std::shared_ptr<KeychainService> service);
