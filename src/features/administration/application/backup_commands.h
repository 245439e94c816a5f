#pragma once

#include "core/domain/json.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>

class Repository;

// Stores bytes at a storage address; completes once they are stored.
using BackupUpload = std::function<QCoro::Task<>(QUrl address, QByteArray bytes)>;

// The back end's operations on backup copies, over the screen's repository. Stateless: one is
// made for each action, and each call keeps what it needs, so the object may go once a call has
// started. Identifiers are encoded into the paths.
class BackupCommands {
public:
    BackupCommands(Repository& repository, BackupUpload upload);

    // Asks for an upload address, uploads the bytes there and registers the upload, each step
    // only after the one before succeeded. A failure of the upload passes through as it came; a
    // failure of either back-end step is told with the step that failed.
    QCoro::Task<> import(QByteArray bytes);
    QCoro::Task<> remove(QString id);
    // The reply of the verification ("rows", "tables").
    QCoro::Task<Json> verify(QString id);
    // The copy file's bytes.
    QCoro::Task<QByteArray> file(QString id);
    // Restores the copy; the body always carries the fixed confirmation phrase.
    QCoro::Task<> restore(QString id);

private:
    Repository* m_repository;
    BackupUpload m_upload;
};

// The commands over `repository` with the upload to the storage service's signed address.
BackupCommands backupCommands(Repository& repository);
