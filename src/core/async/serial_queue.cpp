/*
 * Opens a queue gate and posts each waiting action's resumption to the application's event loop.
 */
#include "core/async/serial_queue.h"

#include <QCoreApplication>
#include <QMetaObject>

void SerialQueue::openLater(const std::shared_ptr<Gate>& gate) {
    gate->open = true;
    auto waiters = std::move(gate->waiters);
    // With the gate now open, later awaiters are ready at once and never add to this list.
    gate->waiters.clear();
    for (auto handle : waiters) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
}
