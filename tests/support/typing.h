#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <Qt>

class QWidget;

// Typing the way a person does. Each key goes to QApplication::focusWidget() at that moment, not
// to a widget object chosen beforehand (QTest::keyClicks keeps typing into its widget even after
// the focus has gone elsewhere, which hid a screen that lost the focus on every key). Characters
// outside ASCII go as key events with their text.

// Clicks into `field` as a person would and waits until it holds the keyboard focus; its window
// is activated first.
::testing::AssertionResult clickToFocus(QWidget* field);

// Types `text` key by key into the focused widget. Fails as soon as the focus is not `field`
// before or after a key (naming the widget that has it).
::testing::AssertionResult typeText(QWidget* field, const QString& text);

// Selects everything in the focused field with Ctrl+A, as a person replacing a value would.
::testing::AssertionResult selectAllText(QWidget* field);

// Clicks into `field`, selects its text and types `text` over it; then checks that the focus is
// still there and that the field shows `expected` (by default `text`).
::testing::AssertionResult replaceText(QWidget* field, const QString& text,
                                       const QString& expected = QString());

// One key to whatever holds the focus (else the active window), as a keyboard sends it; what it
// triggers runs before this returns.
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// A widget's class and object name, for failure messages ("no widget" for null).
QString describeWidget(const QWidget* widget);

// The text a line edit or plain-text edit shows.
QString fieldText(const QWidget* field);
