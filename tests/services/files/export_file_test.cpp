/*
 * Tests exportFile, which asks the save dialog for a path with a suggested name and then writes
 * the given bytes there. The fixture installs a fake dialog through ScopedFileDialogs for each
 * test's lifetime, and the fake's savePath decides what the user "chose". Writes go to a temporary
 * directory that is removed afterwards. The cases cover a normal write, replacing an existing
 * file, empty bytes, a cancelled dialog and a failed write that throws StateError.
 */
#include "core/domain/failures.h"
#include "services/files/export_file.h"
#include "support/fake_file_dialogs.h"
#include "support/qt_printers.h"
#include "support/run_sync.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty, so only the empty-file test could pass by
    // accident; that test checks existence separately.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ExportFile : public ::testing::Test {
protected:
    std::shared_ptr<FakeFileDialogs> dialogs = std::make_shared<FakeFileDialogs>();
    // This member is declared after `dialogs`, so it is built from an already-created fake and is
    // destroyed before it.
    ScopedFileDialogs scope{dialogs};
    QTemporaryDir dir;
};

} // namespace

TEST_F(ExportFile, WritesTheBytesWhereTheUserChose) {
    const QString path = dir.filePath(QStringLiteral("relatório.csv"));
    dialogs->savePath = path;
    const auto result =
        runSync(exportFile(QByteArray("a,b\n1,2\n"), QStringLiteral("auditoria_2024-03-05.csv")));
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->shared);
    EXPECT_EQ(result->path, path);
    EXPECT_EQ(readAll(path), QByteArray("a,b\n1,2\n"));
    // The suggested name reaches the dialog unchanged, and the dialog is asked exactly once.
    EXPECT_EQ(dialogs->suggestedNames, QStringList{QStringLiteral("auditoria_2024-03-05.csv")});
}

TEST_F(ExportFile, ReplacesAnExistingFile) {
    const QString path = dir.filePath(QStringLiteral("x.json"));
    ASSERT_TRUE(writeTestFile(path, QByteArray(1000, 'x')));
    dialogs->savePath = path;
    runSync(exportFile(QByteArray("{}"), QStringLiteral("x.json")));
    EXPECT_EQ(readAll(path), QByteArray("{}"));
}

TEST_F(ExportFile, EmptyBytesGiveAnEmptyFile) {
    const QString path = dir.filePath(QStringLiteral("vazio.pdf"));
    dialogs->savePath = path;
    const auto result = runSync(exportFile(QByteArray(), QStringLiteral("vazio.pdf")));
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

TEST_F(ExportFile, CancelledDialogWritesNothing) {
    dialogs->savePath = std::nullopt;
    EXPECT_FALSE(runSync(exportFile(QByteArray("x"), QStringLiteral("a.csv"))).has_value());
    // An empty path is treated like a cancelled dialog: nothing is written and no value is
    // returned.
    dialogs->savePath = QString();
    EXPECT_FALSE(runSync(exportFile(QByteArray("x"), QStringLiteral("a.csv"))).has_value());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    // The dialog was still opened for both attempts.
    EXPECT_EQ(dialogs->suggestedNames.size(), 2);
}

TEST_F(ExportFile, AFailedWriteReachesTheCaller) {
    // A folder where the file should be cannot be replaced by a file.
    const QString path = dir.filePath(QStringLiteral("ocupado"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("ocupado")));
    dialogs->savePath = path;
    try {
        runSync(exportFile(QByteArray("x"), QStringLiteral("ocupado")));
        FAIL() << "the write reported success";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("Não foi possível guardar o ficheiro \"ocupado\"."));
    }
    // Parent folders that do not exist are not created, so the write fails with StateError.
    dialogs->savePath = dir.filePath(QStringLiteral("sem/pasta/a.csv"));
    EXPECT_THROW(runSync(exportFile(QByteArray("x"), QStringLiteral("a.csv"))), StateError);
}
