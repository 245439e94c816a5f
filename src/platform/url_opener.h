#pragma once

#include "platform/platform_export.h"

#include <QObject>
#include <QUrl>

#include <memory>

// Opens an address with the system's default handler (the browser for web pages, the mail or
// messaging program for their links).
class TOLVENAR_PLATFORM_API UrlOpener : public QObject {
    Q_OBJECT
public:
    explicit UrlOpener(QObject* parent = nullptr);
    ~UrlOpener() override;

    // Whether the system took the address; false for an address that is not absolute.
    virtual bool openUrl(const QUrl& url) = 0;
};

// The process's URL opener: the system's unless another was set.
TOLVENAR_PLATFORM_API std::shared_ptr<UrlOpener> urlOpener();
TOLVENAR_PLATFORM_API void setUrlOpener(std::shared_ptr<UrlOpener> opener);
