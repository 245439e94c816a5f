#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// Where a document went.
struct ExportedFile {
    bool shared = false; // always false: the bytes were written to `path`
    QString path;
};

// Asks for a save location in the system's dialog, proposing `suggestedName`, and writes all the
// bytes there, replacing an existing file. Nothing when the user cancelled (no file is written).
// A failed write throws StateError.
QCoro::Task<std::optional<ExportedFile>> exportFile(QByteArray bytes, QString suggestedName);
