#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// A device store of texts under text keys: the preferences store for operational data, the
// system keychain for secrets. Failures are exceptions (StateError for the preferences store,
// ApiFailure carrying the platform's code for the keychain).
class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;
};
