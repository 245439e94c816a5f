/*
 * Keeps one process-wide URL opener. It is created as the desktop opener on first use unless
 * setUrlOpener() installed another, and setting null brings the default back on the next call.
 */
#include "platform/url_opener.h"

#include "platform/native/desktop_url_opener.h"

UrlOpener::UrlOpener(QObject* parent) : QObject(parent) {}

UrlOpener::~UrlOpener() = default;

namespace {
std::shared_ptr<UrlOpener>& current() {
    static std::shared_ptr<UrlOpener> opener;
    return opener;
}
} // namespace

std::shared_ptr<UrlOpener> urlOpener() {
    auto& opener = current();
    if (!opener) {
        opener = std::make_shared<DesktopUrlOpener>();
    }
    return opener;
}

void setUrlOpener(std::shared_ptr<UrlOpener> opener) {
    current() = std::move(opener);
}
