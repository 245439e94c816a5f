/*
 * Keeps each value in a file of its own, named by the hex SHA-256 of its key, so any key text
 * becomes a fixed 64-character, file-safe name. It also holds the process's store, creating the
 * directory store on first use when none was set.
 */
#include "platform/key_value_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

KeyValueStore::~KeyValueStore() = default;

DirectoryKeyValueStore::DirectoryKeyValueStore(QString directory)
    : m_directory(std::move(directory)) {}

QString DirectoryKeyValueStore::fileFor(const QString& key) const {
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256);
    return QDir(m_directory).filePath(QString::fromLatin1(digest.toHex()));
}

std::optional<QString> DirectoryKeyValueStore::read(const QString& key) const {
    QFile file(fileFor(key));
    // A missing file and an unreadable one both read as nothing.
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return QString::fromUtf8(file.readAll());
}

bool DirectoryKeyValueStore::write(const QString& key, const QString& value) {
    // The directory is made at the first write, not at construction, so reads before any write
    // need no folder.
    if (!QDir().mkpath(m_directory)) {
        return false;
    }
    QSaveFile file(fileFor(key));
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const QByteArray bytes = value.toUtf8();
    // A short write is cancelled so the previous file stays whole; only commit puts the new
    // content in place.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool DirectoryKeyValueStore::remove(const QString& key) {
    const QString path = fileFor(key);
    // Removing a key that has no file counts as success.
    return !QFile::exists(path) || QFile::remove(path);
}

QString DirectoryKeyValueStore::standardDirectory() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(base).filePath(QStringLiteral("preferences"));
}

bool DirectoryKeyValueStore::contains(const QString& key) const {
    return QFile::exists(fileFor(key));
}

namespace {
std::shared_ptr<KeyValueStore>& currentStore() {
    static std::shared_ptr<KeyValueStore> store;
    return store;
}
} // namespace

KeyValueStore& preferencesStore() {
    auto& store = currentStore();
    // The default is built on the first call, or again after the store was set to null. The
    // returned reference lasts only until setPreferencesStore replaces the held store.
    if (!store) {
        store =
            std::make_shared<DirectoryKeyValueStore>(DirectoryKeyValueStore::standardDirectory());
    }
    return *store;
}

void setPreferencesStore(std::shared_ptr<KeyValueStore> store) {
    currentStore() = std::move(store);
}
