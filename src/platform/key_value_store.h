#pragma once

#include "platform/platform_export.h"

#include <QString>

#include <memory>
#include <optional>

// The preferences store: texts under text keys. `write` and `remove` report whether the store
// saved the change; they never throw.
class TOLVENAR_PLATFORM_API KeyValueStore {
public:
    virtual ~KeyValueStore();
    virtual std::optional<QString> read(const QString& key) const = 0;
    virtual bool write(const QString& key, const QString& value) = 0;
    virtual bool remove(const QString& key) = 0;
    virtual bool contains(const QString& key) const { return read(key).has_value(); }
};

// One file per key in a directory; the file name is the SHA-256 of the key, and each write
// replaces the file atomically, so a crash never leaves half a value behind.
class TOLVENAR_PLATFORM_API DirectoryKeyValueStore : public KeyValueStore {
public:
    explicit DirectoryKeyValueStore(QString directory);
    std::optional<QString> read(const QString& key) const override;
    bool write(const QString& key, const QString& value) override;
    bool remove(const QString& key) override;
    bool contains(const QString& key) const override;
    const QString& directory() const { return m_directory; }

    // The "preferences" folder in the user's application-data folder.
    static QString standardDirectory();

private:
    QString fileFor(const QString& key) const;
    QString m_directory;
};

// The process's preferences store. The program sets the directory store at start; until then
// (and in tests that set nothing else) a store under the user's application-data folder serves.
TOLVENAR_PLATFORM_API KeyValueStore& preferencesStore();
TOLVENAR_PLATFORM_API void setPreferencesStore(std::shared_ptr<KeyValueStore> store);
