#include "platform/native/desktop_url_opener.h"

#include <QDesktopServices>

DesktopUrlOpener::DesktopUrlOpener(QObject* parent) : UrlOpener(parent) {}

bool DesktopUrlOpener::openUrl(const QUrl& url) {
    // A relative address would be taken as a file beside the program.
    if (!url.isValid() || url.isRelative()) {
        return false;
    }
    return QDesktopServices::openUrl(url);
}
