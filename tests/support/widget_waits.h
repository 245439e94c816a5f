#pragma once

#include "support/run_sync.h"

#include <QElapsedTimer>
#include <QSize>
#include <QTest>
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

// Shows `widget` as a window of `size` and waits until it is on screen.
inline bool showExposed(QWidget* widget, QSize size) {
    widget->resize(size);
    widget->show();
    return QTest::qWaitForWindowExposed(widget);
}
