#pragma once

#include "platform/platform_export.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The system's file dialogs. Both answer asynchronously with the chosen path, or nothing when the
// user cancelled.
class TOLVENAR_PLATFORM_API FileDialogs {
public:
    virtual ~FileDialogs();
    // A save location, proposing `suggestedName` (with its extension) as the file name.
    virtual QCoro::Task<std::optional<QString>> saveFileName(QString suggestedName) = 0;
    // An existing file to open; `nameFilters` are type groups such as "JSON (*.json)".
    virtual QCoro::Task<std::optional<QString>> openFile(QString caption,
                                                         QStringList nameFilters) = 0;
};

// The widget toolkit's dialogs, opened without a nested event loop over the active window.
class TOLVENAR_PLATFORM_API QtFileDialogs : public FileDialogs {
public:
    QCoro::Task<std::optional<QString>> saveFileName(QString suggestedName) override;
    QCoro::Task<std::optional<QString>> openFile(QString caption, QStringList nameFilters) override;
};

// The process's file dialogs: the toolkit's unless another implementation was set.
TOLVENAR_PLATFORM_API std::shared_ptr<FileDialogs> fileDialogs();
TOLVENAR_PLATFORM_API void setFileDialogs(std::shared_ptr<FileDialogs> dialogs);
