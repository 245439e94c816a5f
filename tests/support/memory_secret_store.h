#pragma once

#include "session/infrastructure/device_secret_store.h"

#include <QMap>
#include <QPair>

#include <optional>

// The keychain of the tests: a map in memory. Any operation can be told to fail with a platform
// failure, for every key or for one; calls are counted.
class MemorySecretStore : public SecretStore {
public:
    enum class Operation { Read, Write, Remove };

    QCoro::Task<std::optional<QString>> read(QString key) override {
        ++reads;
        throwIfScripted(Operation::Read, key);
        const auto it = values.constFind(key);
        co_return it == values.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }

    QCoro::Task<> write(QString key, QString value) override {
        ++writes;
        throwIfScripted(Operation::Write, key);
        values.insert(key, value);
        co_return;
    }

    QCoro::Task<> remove(QString key) override {
        ++removals;
        throwIfScripted(Operation::Remove, key);
        values.remove(key);
        co_return;
    }

    // Every later `operation` on `key` (on any key when `key` is empty) fails with `failure`.
    void failOn(Operation operation, SecretStoreFailure failure, QString key = {}) {
        m_failures.insert({operation, key}, failure);
    }
    void failEverything(const SecretStoreFailure& failure) {
        for (auto operation : {Operation::Read, Operation::Write, Operation::Remove}) {
            failOn(operation, failure);
        }
    }
    void clearFailures() { m_failures.clear(); }

    QMap<QString, QString> values;
    int reads = 0;
    int writes = 0;
    int removals = 0;

private:
    void throwIfScripted(Operation operation, const QString& key) const {
        for (const QString& scope : {key, QString()}) {
            const auto it = m_failures.constFind({operation, scope});
            if (it != m_failures.constEnd()) {
                throw *it;
            }
        }
    }

    QMap<QPair<Operation, QString>, SecretStoreFailure> m_failures;
};
