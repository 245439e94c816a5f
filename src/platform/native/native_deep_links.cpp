/*
 * Holds links that arrive before any slot is connected to linkReceived. They are replayed in
 * arrival order, from the event loop, once a receiver connects.
 */
#include "platform/native/native_deep_links.h"

#include <QMetaMethod>

bool NativeDeepLinks::hasReceiver() const {
    return isSignalConnected(QMetaMethod::fromSignal(&DeepLinks::linkReceived));
}

void NativeDeepLinks::deliver(const QUrl& link) {
    if (hasReceiver()) {
        emit linkReceived(link);
    } else {
        m_held.append(link);
    }
}

void NativeDeepLinks::connectNotify(const QMetaMethod& signal) {
    // Later, so that the receiver's connect has returned before its first link arrives.
    if (signal == QMetaMethod::fromSignal(&DeepLinks::linkReceived) && !m_held.isEmpty()) {
        QMetaObject::invokeMethod(this, &NativeDeepLinks::deliverHeld, Qt::QueuedConnection);
    }
}

void NativeDeepLinks::deliverHeld() {
    // Checks for a receiver before each emit, so if the receivers disconnect midway the remaining
    // links stay held.
    while (!m_held.isEmpty() && hasReceiver()) {
        emit linkReceived(m_held.takeFirst());
    }
}
