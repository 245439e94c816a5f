/*
 * Drives widgets through the mouse and keyboard as a person would, and returns gtest assertion
 * results that name whichever widget holds the focus when it is the wrong one. replaceText chains
 * the steps in order. First clickToFocus waits for the focus, then selectAllText sends Ctrl+A,
 * then typeText sends each character to whatever is focused at that moment, after checking it is
 * still the field. Finally fieldText reads back what the field shows. Each step runs the event
 * loop briefly through pumpEvents, so whatever a click or key triggers has happened before the
 * next check.
 */
#include "support/typing.h"

#include "support/run_sync.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

QString describeWidget(const QWidget* widget) {
    if (widget == nullptr) {
        return QStringLiteral("no widget");
    }
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
}

void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // Without a focused widget the key goes to the active window. With neither, the test is marked
    // failed and nothing is sent.
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget()
                                                             : QApplication::activeWindow();
    if (target == nullptr) {
        ADD_FAILURE() << "no widget to send the key to";
        return;
    }
    QTest::keyClick(target, key, modifiers);
    pumpEvents(5);
}

namespace {

::testing::AssertionResult focusIs(QWidget* field, const QString& when) {
    QWidget* focused = QApplication::focusWidget();
    if (focused == field) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "the keyboard focus is on " << describeWidget(focused).toStdString() << " instead of "
           << describeWidget(field).toStdString() << " " << when.toStdString();
}

Qt::Key keyOf(QChar c) {
    const char16_t u = c.unicode();
    // Letters map to their key whatever their case: 'c' and 'C' both give Qt::Key_A + 2, which is
    // Qt::Key_C. typeText adds Shift for the capital.
    if (u >= 'a' && u <= 'z') {
        return Qt::Key(Qt::Key_A + (u - 'a'));
    }
    if (u >= 'A' && u <= 'Z') {
        return Qt::Key(Qt::Key_A + (u - 'A'));
    }
    if (u >= '0' && u <= '9') {
        return Qt::Key(Qt::Key_0 + (u - '0'));
    }
    if (u < 0x80) {
        // Qt's key codes for printable ASCII are the characters themselves.
        return Qt::Key(u);
    }
    // Characters outside ASCII, such as 'é', get Qt::Key_unknown. typeText still sends the
    // character as the event's text.
    return Qt::Key_unknown;
}

} // namespace

QString fieldText(const QWidget* field) {
    if (const auto* line = qobject_cast<const QLineEdit*>(field)) {
        return line->text();
    }
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(field)) {
        return plain->toPlainText();
    }
    // Other widgets, and null, give an empty string, so replaceText on them fails unless the
    // wanted text is empty.
    return {};
}

::testing::AssertionResult clickToFocus(QWidget* field) {
    if (field == nullptr) {
        return ::testing::AssertionFailure() << "no field to click into";
    }
    QWidget* window = field->window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    // The click lands 8 pixels in from the left edge at half the field's height, for example at
    // (8, 15) in a field 30 pixels high.
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(8, field->height() / 2));
    QElapsedTimer clock;
    clock.start();
    // The focus may arrive only after several event-loop passes, so this polls in 5 ms pumps for
    // up to 15 seconds before focusIs reports who holds it.
    while (QApplication::focusWidget() != field && clock.elapsed() < 15000) {
        pumpEvents(5);
    }
    return focusIs(field, QStringLiteral("after a click into it"));
}

::testing::AssertionResult typeText(QWidget* field, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // When typing "Olá", the message for the second key reads: before typing 'l' (character 2
        // of "Olá").
        const QString when = QStringLiteral("before typing '%1' (character %2 of \"%3\")")
                                 .arg(text[i])
                                 .arg(i + 1)
                                 .arg(text);
        if (auto result = focusIs(field, when); !result) {
            return result;
        }
        QWidget* target = QApplication::focusWidget();
        const Qt::Key key = keyOf(text[i]);
        // isUpper also holds for accented capitals such as 'É', which are then sent with Shift,
        // Qt::Key_unknown and their text.
        const Qt::KeyboardModifiers modifiers =
            text[i].isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::sendKeyEvent(QTest::Press, target, key, QString(text[i]), modifiers);
        QTest::sendKeyEvent(QTest::Release, target, key, QString(text[i]), modifiers);
        // What a change triggers (posted updates, focus moves) happens before the next key.
        pumpEvents(1);
    }
    return focusIs(field, QStringLiteral("after typing \"%1\"").arg(text));
}

::testing::AssertionResult selectAllText(QWidget* field) {
    if (auto result = focusIs(field, QStringLiteral("before selecting its text")); !result) {
        return result;
    }
    // Ctrl+A goes to the focused widget, which focusIs has just confirmed is the field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    pumpEvents(1);
    return focusIs(field, QStringLiteral("after selecting its text"));
}

::testing::AssertionResult replaceText(QWidget* field, const QString& text,
                                       const QString& expected) {
    if (auto result = clickToFocus(field); !result) {
        return result;
    }
    if (auto result = selectAllText(field); !result) {
        return result;
    }
    if (auto result = typeText(field, text); !result) {
        return result;
    }
    const QString shown = fieldText(field);
    // A null expected means the field must show text itself. An empty but non-null expected
    // demands an empty field.
    const QString wanted = expected.isNull() ? text : expected;
    if (shown != wanted) {
        return ::testing::AssertionFailure() << "the field shows \"" << shown.toStdString()
                                             << "\" instead of \"" << wanted.toStdString() << "\"";
    }
    return ::testing::AssertionSuccess();
}
