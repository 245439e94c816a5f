#include "platform/file_dialogs.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

namespace {

// Relays the end of a dialog: its answer, or nothing when it was destroyed unanswered (its parent
// window closed), so that the awaiting coroutine always resumes.
class DialogOutcome : public QObject {
    Q_OBJECT
public:
    explicit DialogOutcome(QFileDialog* dialog) {
        connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
            const QStringList files = dialog->selectedFiles();
            if (result == QDialog::Accepted && !files.isEmpty() && !files.first().isEmpty()) {
                path = files.first();
            }
            settle();
        });
        connect(dialog, &QObject::destroyed, this, &DialogOutcome::settle);
    }

    std::optional<QString> path;

signals:
    void settled();

private:
    void settle() {
        if (!m_settled) {
            m_settled = true;
            emit settled();
        }
    }
    bool m_settled = false;
};

QCoro::Task<std::optional<QString>> runDialog(QPointer<QFileDialog> dialog) {
    DialogOutcome outcome(dialog.data());
    dialog->open();
    co_await qCoro(&outcome, &DialogOutcome::settled);
    if (dialog) {
        dialog->deleteLater();
    }
    co_return outcome.path;
}

// The folder a save starts in: the user's documents, else the home folder (never the process's
// working folder).
QString saveFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

// Window-modal over the active window (QDialog::open); no start folder, filter or button text.
QFileDialog* newDialog() {
    auto* dialog = new QFileDialog(QApplication::activeWindow());
    return dialog;
}

std::shared_ptr<FileDialogs>& current() {
    static std::shared_ptr<FileDialogs> dialogs;
    return dialogs;
}

} // namespace

FileDialogs::~FileDialogs() = default;

QCoro::Task<std::optional<QString>> QtFileDialogs::saveFileName(QString suggestedName) {
    QFileDialog* dialog = newDialog();
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDirectory(saveFolder());
    dialog->selectFile(suggestedName);
    co_return co_await runDialog(dialog);
}

QCoro::Task<std::optional<QString>> QtFileDialogs::openFile(QString caption,
                                                            QStringList nameFilters) {
    QFileDialog* dialog = newDialog();
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setWindowTitle(caption);
    if (!nameFilters.isEmpty()) {
        dialog->setNameFilters(nameFilters);
    }
    co_return co_await runDialog(dialog);
}

std::shared_ptr<FileDialogs> fileDialogs() {
    auto& dialogs = current();
    if (!dialogs) {
        dialogs = std::make_shared<QtFileDialogs>();
    }
    return dialogs;
}

void setFileDialogs(std::shared_ptr<FileDialogs> dialogs) {
    current() = std::move(dialogs);
}

#include "file_dialogs.moc"
