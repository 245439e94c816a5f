/*
 * Turns the application's FileOpen events that carry a URL into deep links, filtering events on
 * the application object from construction until destruction.
 */
#include "platform/native/apple/file_open_deep_links.h"

#include <QCoreApplication>
#include <QFileOpenEvent>

FileOpenDeepLinks::FileOpenDeepLinks(QObject* parent) : NativeDeepLinks(parent) {
    QCoreApplication::instance()->installEventFilter(this);
}

FileOpenDeepLinks::~FileOpenDeepLinks() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

bool FileOpenDeepLinks::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::FileOpen || watched != QCoreApplication::instance()) {
        return NativeDeepLinks::eventFilter(watched, event);
    }
    const QUrl link = static_cast<QFileOpenEvent*>(event)->url();
    // Opened documents are no links; the program registers only its URL scheme.
    if (!link.isValid() || link.isLocalFile()) {
        return false;
    }
    // Until something listens, the first link is kept as the initial link; any later link goes to
    // deliver. Returning true consumes the event.
    if (!hasReceiver() && m_initialLink.isEmpty()) {
        m_initialLink = link;
    } else {
        deliver(link);
    }
    return true;
}
