/*
 * Runs the event loop at least once, even for 0 ms, in slices of up to 5 ms until the time is up.
 */
#include "support/run_sync.h"

#include <QCoreApplication>
#include <QElapsedTimer>

void pumpEvents(int ms) {
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    } while (timer.elapsed() < ms);
}
