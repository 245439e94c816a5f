#pragma once

#include "platform/platform_export.h"

#include "platform/url_opener.h"

// The desktop's handler for each kind of address, through the widget toolkit.
class TOLVENAR_PLATFORM_API DesktopUrlOpener : public UrlOpener {
    Q_OBJECT
public:
    explicit DesktopUrlOpener(QObject* parent = nullptr);
    bool openUrl(const QUrl& url) override;
};
