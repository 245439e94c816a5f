/*
 * Asks the platform dialog for a path, then writes the bytes through QSaveFile, so that an
 * existing file is replaced only when the whole write commits.
 */
#include "services/files/export_file.h"

#include "core/domain/failures.h"
#include "platform/file_dialogs.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

void writeAll(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // A folder where no temporary file can be made may still let the file itself be written.
    file.setDirectWriteFallback(true);
    // A short write counts as a failure as well as a failed open.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    if (!written) {
        // Cancelling makes the commit below fail, so the failure is reported and not committed.
        file.cancelWriting();
    }
    if (!written || !file.commit()) {
        // The message names only the file name, not the folder.
        throw StateError(QStringLiteral("Não foi possível guardar o ficheiro \"%1\".")
                             .arg(QFileInfo(path).fileName()));
    }
}

} // namespace

QCoro::Task<std::optional<ExportedFile>> exportFile(QByteArray bytes, QString suggestedName) {
    const std::shared_ptr<FileDialogs> dialogs = fileDialogs();
    const std::optional<QString> path = co_await dialogs->saveFileName(suggestedName);
    // An empty path counts as a cancellation, just as no path does.
    if (!path || path->isEmpty()) {
        co_return std::nullopt;
    }
    writeAll(*path, bytes);
    co_return ExportedFile{false, *path};
}
