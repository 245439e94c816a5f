#pragma once

#include "support/run_sync.h"

#include <QElapsedTimer>
#include <QWidget>

// The first visible widget of type W under `scope`, waiting for it while the event loop runs.
// The limit is generous: under the sanitizers on a busy machine a dialog can take seconds.
template <typename W> W* waitForVisible(const QWidget* scope, int ms = 15000) {
    QElapsedTimer clock;
    clock.start();
    do {
        for (W* widget : scope->findChildren<W*>()) {
            if (widget->isVisible()) {
                return widget;
            }
        }
        pumpEvents(5);
    } while (clock.elapsed() < ms);
    return nullptr;
}
