/*
 * Presses an enabled button for an unmodified Return or Enter and consumes the key; any other key
 * is left to the caller.
 */
#include "kit/button_keys.h"

#include <QAbstractButton>
#include <QKeyEvent>

bool clickOnReturn(QAbstractButton* button, QKeyEvent* event) {
    if ((event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) ||
        event->modifiers() != Qt::NoModifier || !button->isEnabled()) {
        return false;
    }
    event->accept();
    button->click();
    return true;
}
