#pragma once

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

// Turns the mouse wheel by `notches` (positive: away from the user, which scrolls up) with the
// pointer resting on the centre of `target`, as the window system delivers it: a spontaneous
// event that the toolkit passes on to the parents while a widget ignores it.
inline void rollWheel(QWidget* target, int notches) {
    const QPointF local = QRectF(target->rect()).center();
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(target, &event);
}
