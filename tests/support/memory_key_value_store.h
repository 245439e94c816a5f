#pragma once

#include "platform/key_value_store.h"

#include <QMap>
#include <QSet>

#include <functional>

// The preferences store of the tests: a map in memory that can be told to refuse writes or
// removals (all, some keys, or as a plan decides), and counts and reports what it was asked.
class MemoryKeyValueStore : public KeyValueStore {
public:
    std::optional<QString> read(const QString& key) const override {
        ++reads;
        const auto it = values.constFind(key);
        return it == values.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }
    bool write(const QString& key, const QString& value) override {
        ++writes;
        if (failWrites || failingKeys.contains(key) || (refuseWrite && refuseWrite(key))) {
            return false;
        }
        values.insert(key, value);
        if (onWrite) {
            onWrite(key, value);
        }
        return true;
    }
    bool remove(const QString& key) override {
        ++removals;
        if (failRemovals || failingKeys.contains(key)) {
            return false;
        }
        values.remove(key);
        return true;
    }
    bool contains(const QString& key) const override { return values.contains(key); }

    QMap<QString, QString> values;
    bool failWrites = false;
    bool failRemovals = false;
    QSet<QString> failingKeys;
    // Asked before each write; a write it answers true for is refused.
    std::function<bool(const QString& key)> refuseWrite;
    // Told of each write the store saved.
    std::function<void(const QString& key, const QString& value)> onWrite;
    mutable int reads = 0;
    int writes = 0;
    int removals = 0;
};
