#pragma once

#include "platform/file_dialogs.h"

#include <QList>

// File dialogs that answer at once with a scripted path, or nothing (as if cancelled), and
// record what they were asked.
class FakeFileDialogs : public FileDialogs {
public:
    QCoro::Task<std::optional<QString>> saveFileName(QString suggestedName) override {
        suggestedNames.append(suggestedName);
        // A copy: QCoro would move the member out.
        co_return std::optional<QString>(savePath);
    }
    QCoro::Task<std::optional<QString>> openFile(QString caption,
                                                 QStringList nameFilters) override {
        openCaptions.append(caption);
        openFilters.append(nameFilters);
        co_return std::optional<QString>(openPath);
    }

    std::optional<QString> savePath;
    std::optional<QString> openPath;
    QStringList suggestedNames;
    QStringList openCaptions;
    QList<QStringList> openFilters;
};

// Installs `dialogs` as the process's file dialogs for the lifetime of this guard.
class ScopedFileDialogs {
public:
    explicit ScopedFileDialogs(std::shared_ptr<FileDialogs> dialogs) {
        setFileDialogs(std::move(dialogs));
    }
    ~ScopedFileDialogs() { setFileDialogs(nullptr); }
    ScopedFileDialogs(const ScopedFileDialogs&) = delete;
    ScopedFileDialogs& operator=(const ScopedFileDialogs&) = delete;
};
