#pragma once

class QAbstractButton;
class QKeyEvent;

// Return and Enter press a painted button as Space does (QPushButton does this itself; a
// QAbstractButton answers Space alone). True when the key was taken.
bool clickOnReturn(QAbstractButton* button, QKeyEvent* event);
