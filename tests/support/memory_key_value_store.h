#pragma once

#include "platform/key_value_store.h"

#include <QMap>
#include <QSet>

// The preferences store of the tests: a map in memory that can be told to refuse writes or
// removals, and counts what it was asked.
class MemoryKeyValueStore : public KeyValueStore {
public:
    std::optional<QString> read(const QString& key) const override {
        ++reads;
        const auto it = values.constFind(key);
        return it == values.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }
    bool write(const QString& key, const QString& value) override {
        ++writes;
        if (failWrites || failingKeys.contains(key)) {
            return false;
        }
        values.insert(key, value);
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
    mutable int reads = 0;
    int writes = 0;
    int removals = 0;
};
