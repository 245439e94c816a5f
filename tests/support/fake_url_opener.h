#pragma once

#include "platform/url_opener.h"

#include <QList>

// A URL opener that opens nothing: it records the addresses it was asked to open and answers
// with `accepts`.
class FakeUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override {
        opened.append(url);
        return accepts;
    }

    QList<QUrl> opened;
    bool accepts = true;
};

// Installs `opener` as the process's URL opener for the lifetime of this guard.
class ScopedUrlOpener {
public:
    explicit ScopedUrlOpener(std::shared_ptr<UrlOpener> opener) { setUrlOpener(std::move(opener)); }
    ~ScopedUrlOpener() { setUrlOpener(nullptr); }
    ScopedUrlOpener(const ScopedUrlOpener&) = delete;
    ScopedUrlOpener& operator=(const ScopedUrlOpener&) = delete;
};
