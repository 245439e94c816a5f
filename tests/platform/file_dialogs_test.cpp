/*
 * Tests the toolkit file dialog service, whose calls show a QFileDialog and return a task holding
 * the chosen path, or nullopt when nothing is chosen. Each test finds the shown dialog right after
 * the call and before awaiting. It then drives the dialog as a user would by selecting, accepting,
 * rejecting or deleting its parent window. runSync then waits up to 15 seconds for the result. The
 * last test checks that fileDialogs() gives the toolkit service unless a ScopedFileDialogs
 * replaces it for its lifetime.
 */
#include "platform/file_dialogs.h"
#include "support/fake_file_dialogs.h"
#include "support/qt_printers.h"
#include "support/run_sync.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Returns the first visible file dialog among all widgets, or nullptr when none is showing.
QFileDialog* openDialog() {
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

} // namespace

TEST(QtFileDialogs, SaveDialogProposesTheNameAndGivesTheChosenPath) {
    QTemporaryDir dir;
    QtFileDialogs dialogs;
    auto task = dialogs.saveFileName(QStringLiteral("auditoria_2024.csv"));
    // The dialog is looked for before runSync, so the call must already have shown it.
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    ASSERT_FALSE(dialog->selectedFiles().isEmpty());
    // The proposed name must already be selected in the dialog.
    EXPECT_TRUE(dialog->selectedFiles().first().endsWith(QStringLiteral("auditoria_2024.csv")));
    const QString chosen = dir.filePath(QStringLiteral("escolhido.csv"));
    dialog->selectFile(chosen);
    static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides accept()
    EXPECT_EQ(runSync(std::move(task), 15s), std::optional<QString>(chosen));
    pumpEvents(); // the dialog is deleted later
    // After events are pumped, no visible file dialog may remain.
    EXPECT_EQ(openDialog(), nullptr);
}

TEST(QtFileDialogs, SavesStartInTheUsersDocumentsFolder) {
    QTemporaryDir home;
    // HOME is saved so it can be put back, since on this platform QStandardPaths takes the
    // Documents folder from it.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    const QString documents = QDir(home.path()).filePath(QStringLiteral("Documents"));
    ASSERT_TRUE(QDir().mkpath(documents));
    // This guards the premise: if Documents did not follow HOME, the check on the dialog's folder
    // would prove nothing.
    ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), documents);
    QtFileDialogs dialogs;
    auto task = dialogs.saveFileName(QStringLiteral("relatorio.pdf"));
    QFileDialog* dialog = openDialog();
    // HOME is restored before any ASSERT can return early, so a failure here leaves later tests
    // with the real HOME.
    qputenv("HOME", oldHome);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->directory().absolutePath(), documents);
    ASSERT_FALSE(dialog->selectedFiles().isEmpty());
    EXPECT_EQ(dialog->selectedFiles().first(),
              QDir(documents).filePath(QStringLiteral("relatorio.pdf")));
    dialog->reject();
    // Rejecting the dialog gives nullopt, not an empty path.
    EXPECT_EQ(runSync(std::move(task), 15s), std::nullopt);
}

TEST(QtFileDialogs, CancelGivesNothing) {
    QtFileDialogs dialogs;
    auto task = dialogs.saveFileName(QStringLiteral("a.pdf"));
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    EXPECT_EQ(runSync(std::move(task), 15s), std::nullopt);
}

TEST(QtFileDialogs, ClosingTheWindowUnderTheDialogGivesNothing) {
    auto* window = new QWidget;
    window->show();
    // The active window becomes the dialog's parent, as checked below.
    QApplication::setActiveWindow(window);
    QtFileDialogs dialogs;
    auto task = dialogs.saveFileName(QStringLiteral("a.pdf"));
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), window);
    // Deleting the parent while the dialog is open must still end the task, with nullopt.
    delete window;
    EXPECT_EQ(runSync(std::move(task), 15s), std::nullopt);
}

TEST(QtFileDialogs, OpenDialogFiltersByTypeAndGivesAnExistingFile) {
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("definicoes.json"));
    ASSERT_TRUE(writeTestFile(existing, "{}"));
    QtFileDialogs dialogs;
    auto task =
        dialogs.openFile(QStringLiteral("Importar definições"), {QStringLiteral("JSON (*.json)")});
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    // ExistingFile mode lets only a file that exists be chosen.
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Importar definições"));
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("JSON (*.json)")});
    dialog->selectFile(existing);
    static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides accept()
    EXPECT_EQ(runSync(std::move(task), 15s), std::optional<QString>(existing));
}

TEST(FileDialogsAccessor, TheToolkitsUnlessReplaced) {
    EXPECT_NE(dynamic_cast<QtFileDialogs*>(fileDialogs().get()), nullptr);
    auto fake = std::make_shared<FakeFileDialogs>();
    {
        // The fake serves fileDialogs() only while the scope lives; after the block the toolkit
        // service is back.
        ScopedFileDialogs scope(fake);
        EXPECT_EQ(fileDialogs().get(), fake.get());
        fake->openPath = QStringLiteral("/tmp/x.png");
        // The fake answers with openPath and records each caption instead of showing a dialog.
        EXPECT_EQ(runSync(fileDialogs()->openFile(QStringLiteral("Logótipo"), {})),
                  std::optional<QString>(QStringLiteral("/tmp/x.png")));
        EXPECT_EQ(fake->openCaptions, QStringList{QStringLiteral("Logótipo")});
    }
    EXPECT_NE(dynamic_cast<QtFileDialogs*>(fileDialogs().get()), nullptr);
}
