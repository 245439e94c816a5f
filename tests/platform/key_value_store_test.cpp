#include "platform/key_value_store.h"
#include "platform/native/native_preferences.h"
#include "support/qt_printers.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

QString fileNameOf(const QString& key) {
    return QString::fromLatin1(
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
}

TEST(DirectoryKeyValueStore, WritesReadsAndRemovesOneFilePerKey) {
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("a/b/preferences"));
    DirectoryKeyValueStore store(folder);
    const QString key = QStringLiteral("tolvenar.0ff1.cache/v1:GET /loans?limit=100&offset=0");
    const QString value = QStringLiteral("{\"nome\":\"Ana Tembe\",\n\"nota\":\"çã \\\"x\\\"\"}");

    EXPECT_EQ(store.read(key), std::nullopt);
    EXPECT_FALSE(store.contains(key));
    ASSERT_TRUE(store.write(key, value)); // creates the missing folders
    EXPECT_EQ(store.read(key), value);
    EXPECT_TRUE(store.contains(key));
    // The key is never part of the file name; its digest is.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{fileNameOf(key)});

    // Keys differing only by case are different entries.
    ASSERT_TRUE(store.write(key.toUpper(), QStringLiteral("outro")));
    EXPECT_EQ(store.read(key), value);

    // Rewriting replaces the whole value and leaves no temporary file behind.
    ASSERT_TRUE(store.write(key, QStringLiteral("curto")));
    EXPECT_EQ(store.read(key), QStringLiteral("curto"));
    ASSERT_TRUE(store.write(key, QString()));
    EXPECT_EQ(store.read(key), QString());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);

    EXPECT_TRUE(store.remove(key));
    EXPECT_EQ(store.read(key), std::nullopt);
    EXPECT_TRUE(store.remove(key)); // removing what is not there is done
    EXPECT_EQ(store.read(key.toUpper()), QStringLiteral("outro"));

    // Another store over the same folder (the next start) reads what was kept.
    EXPECT_EQ(DirectoryKeyValueStore(folder).read(key.toUpper()), QStringLiteral("outro"));
}

TEST(DirectoryKeyValueStore, ReportsWhatItCouldNotSave) {
    QTemporaryDir root;
    // A file where the folder should be: the folder can never be made (root ignores modes).
    const QString blocked = root.filePath(QStringLiteral("preferences"));
    ASSERT_TRUE(writeTestFile(blocked, "not a folder"));
    DirectoryKeyValueStore store(blocked);
    EXPECT_FALSE(store.write(QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(store.read(QStringLiteral("k")), std::nullopt);
    EXPECT_TRUE(store.remove(QStringLiteral("k")));

    // An entry that cannot be replaced or removed (a folder sits at its file) says so, and keeps
    // no half-written value.
    DirectoryKeyValueStore usable(root.filePath(QStringLiteral("usable")));
    ASSERT_TRUE(usable.write(QStringLiteral("outra"), QStringLiteral("1")));
    ASSERT_TRUE(QDir(usable.directory()).mkpath(fileNameOf(QStringLiteral("k")) + "/x"));
    EXPECT_FALSE(usable.write(QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_FALSE(usable.remove(QStringLiteral("k")));
    EXPECT_EQ(usable.read(QStringLiteral("outra")), QStringLiteral("1"));
    const QStringList left = QDir(usable.directory()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList{fileNameOf(QStringLiteral("outra"))});
}

TEST(NativePreferences, KeepsItsFilesInTheUsersApplicationDataFolder) {
    NativePreferences preferences;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    EXPECT_EQ(preferences.directory(), QDir(data).filePath(QStringLiteral("preferences")));
    EXPECT_EQ(DirectoryKeyValueStore::standardDirectory(), preferences.directory());
    // The service object is the preferences store itself.
    QObject* service = &preferences;
    EXPECT_EQ(dynamic_cast<KeyValueStore*>(service), &preferences);
}

} // namespace
