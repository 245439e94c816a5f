#pragma once

#include "kit/result_dialog.h"
#include "support/screenshots.h"
#include "support/auth_fixture.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

// Finding and driving the controls of the sign-in screens by their names.
namespace ui {

template <typename T = QWidget> T* find(QWidget* scope, const QString& name) {
    return scope->findChild<T*>(name);
}

// A visible dialog of type D anywhere in the application, waiting up to `limitMs`.
template <typename D> D* waitForDialog(int limitMs = 3000) {
    D* found = nullptr;
    waitUntil(
        [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<D*>(widget); dialog && dialog->isVisible()) {
                    found = dialog;
                    return true;
                }
            }
            return false;
        },
        limitMs);
    return found;
}

inline bool anyVisibleDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QDialog*>(widget) && widget->isVisible()) {
            return true;
        }
    }
    return false;
}

inline void click(QWidget* scope, const QString& name) {
    auto* button = scope->findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    ASSERT_TRUE(button->isEnabled()) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

// Replaces a field's text as typing would (text that QTest cannot type is set directly).
inline void type(QWidget* scope, const QString& name, const QString& text) {
    auto* input = scope->findChild<QLineEdit*>(name);
    ASSERT_NE(input, nullptr) << name.toStdString();
    input->clear();
    input->setText(text);
}

inline QString labelText(QWidget* scope, const QString& name) {
    auto* label = scope->findChild<QLabel*>(name);
    return label != nullptr && !label->isHidden() ? label->text() : QString();
}

// The outcome dialog on show: kind, title and message; closes it.
struct Feedback {
    FeedbackKind kind = FeedbackKind::info;
    QString title;
    QString message;
};

inline std::optional<Feedback> takeFeedback(int limitMs = 3000) {
    ResultDialog* dialog = waitForDialog<ResultDialog>(limitMs);
    if (dialog == nullptr) {
        return std::nullopt;
    }
    Feedback shown{dialog->kind(), dialog->title(), dialog->message()};
    QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("feedback-dialog-close")),
                      Qt::LeftButton);
    waitUntil([] { return !anyVisibleDialog(); });
    pumpEvents(5);
    return shown;
}


// Grabs `widget` after pending paints and keeps the picture under the build's screenshots.
inline QImage grabTo(QWidget* widget, const QString& name) {
    pumpEvents(30);
    const QImage image = widget->grab().toImage();
    EXPECT_TRUE(image.save(screenshotPath(name))) << name.toStdString();
    return image;
}

} // namespace ui
