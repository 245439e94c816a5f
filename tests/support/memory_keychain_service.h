#pragma once

#include "platform/keychain_service.h"

#include <QMap>

// The system keychain of the tests: a map in memory. An operation can be told to answer with a
// platform refusal (code and message) instead; calls are counted.
class MemoryKeychainService : public KeychainService {
public:
    enum class Operation { Read, Write, Remove };

    // The service name goes straight to the base class; tests that pass none share one default.
    explicit MemoryKeychainService(QString service = QStringLiteral("Tolvenar"))
        : KeychainService(std::move(service)) {}

    QCoro::Task<KeychainReply> read(QString key) override {
        ++reads;
        if (auto refusal = refusalFor(Operation::Read)) {
            co_return *refusal;
        }
        const auto it = values.constFind(key);
        if (it == values.constEnd()) {
            // A missing key is a normal EntryNotFound reply with an empty value, not a refusal.
            co_return KeychainReply{EntryNotFound, QStringLiteral("Entry not found"), {}};
        }
        co_return KeychainReply{Done, {}, *it};
    }

    QCoro::Task<KeychainReply> write(QString key, QString value) override {
        ++writes;
        if (auto refusal = refusalFor(Operation::Write)) {
            co_return *refusal;
        }
        values.insert(key, value);
        // Writing always succeeds when not refused: an existing key is overwritten.
        co_return KeychainReply{};
    }

    QCoro::Task<KeychainReply> remove(QString key) override {
        ++removals;
        if (auto refusal = refusalFor(Operation::Remove)) {
            co_return *refusal;
        }
        // QMap::remove returns how many entries went; 0 means the key was absent, so removing it
        // answers EntryNotFound.
        if (values.remove(key) == 0) {
            co_return KeychainReply{EntryNotFound, QStringLiteral("Entry not found"), {}};
        }
        co_return KeychainReply{};
    }

    // Every later `operation` answers with this refusal.
    void refuse(Operation operation, int code, QString message) {
        // A second refusal for the same operation replaces the first; this class never withdraws
        // one.
        m_refusals.insert(operation, KeychainReply{code, std::move(message), {}});
    }

    QMap<QString, QString> values;
    int reads = 0;
    int writes = 0;
    int removals = 0;

private:
    std::optional<KeychainReply> refusalFor(Operation operation) const {
        const auto it = m_refusals.constFind(operation);
        return it == m_refusals.constEnd() ? std::nullopt : std::optional<KeychainReply>(*it);
    }

    QMap<Operation, KeychainReply> m_refusals;
};
