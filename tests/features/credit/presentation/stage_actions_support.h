#pragma once

#include "kit/app_dropdown.h"
#include "kit/apple_alert.h"
#include "kit/picker.h"
#include "kit/record_form.h"
#include "kit/result_dialog.h"
#include "support/run_sync.h"
#include "support/typing.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <utility>

// Driving the kit's dialogs of the credit actions as a person would: the record form, its
// pickers, the confirmation and the result dialog.
namespace credit_dialogs {

inline void click(QWidget* dialog, const QString& name) {
    auto* button = dialog->findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

inline QString labelText(QWidget* dialog, const QString& name) {
    auto* label = dialog->findChild<QLabel*>(name);
    return label ? label->text() : QStringLiteral("<none: %1>").arg(name);
}

inline RecordForm* recordForm(QWidget* host, const QString& title) {
    RecordForm* form = waitForVisible<RecordForm>(host);
    if (form) {
        EXPECT_EQ(labelText(form, QStringLiteral("record-form-title")), title);
    }
    return form;
}

inline QLineEdit* input(QWidget* form, const QString& key) {
    return form->findChild<QLineEdit*>(QStringLiteral("field-") + key);
}

inline AppDropdownBox* dropdown(QWidget* form, const QString& key) {
    return form->findChild<AppDropdownBox*>(QStringLiteral("field-") + key);
}

// The (value, caption) pairs a choice offers.
inline QList<std::pair<QString, QString>> choices(QWidget* form, const QString& key) {
    QList<std::pair<QString, QString>> out;
    AppDropdownBox* box = dropdown(form, key);
    for (int i = 0; box && i < box->count(); ++i) {
        out.append({box->itemData(i).toString(), box->itemText(i)});
    }
    return out;
}

inline void choose(QWidget* form, const QString& key, const QString& value) {
    AppDropdownBox* box = dropdown(form, key);
    ASSERT_NE(box, nullptr) << key.toStdString();
    const int index = box->findData(value);
    ASSERT_GE(index, 0) << value.toStdString();
    box->setCurrentIndex(index);
}

// Clicks into the field and types, key by key, into whatever holds the focus.
inline void type(QWidget* form, const QString& key, const QString& text) {
    QLineEdit* field = input(form, key);
    ASSERT_NE(field, nullptr) << key.toStdString();
    ASSERT_TRUE(clickToFocus(field));
    ASSERT_TRUE(typeText(field, text));
}

// Opens a picker field and clicks the row titled `title` once the rows are in.
inline void pick(QWidget* host, QWidget* form, const QString& key, const QString& title) {
    QLineEdit* field = input(form, key);
    ASSERT_NE(field, nullptr) << key.toStdString();
    QTest::mouseClick(field, Qt::LeftButton);
    Picker* picker = waitForVisible<Picker>(host);
    ASSERT_NE(picker, nullptr);
    auto* list = picker->findChild<QListWidget*>(QStringLiteral("picker-list"));
    ASSERT_TRUE(waitUntil([&] { return !picker->loading(); }));
    const auto found = list->findItems(title, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << title.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(found.first()).center());
    ASSERT_TRUE(waitUntil([&] { return host->findChildren<Picker*>().isEmpty(); }));
}

inline void submit(QWidget* form) {
    click(form, QStringLiteral("record-form-submit"));
}

struct Outcome {
    QString title;
    QString message;
    bool operator==(const Outcome&) const = default;
};

inline void PrintTo(const Outcome& o, std::ostream* out) {
    *out << '{' << o.title.toStdString() << " | " << o.message.toStdString() << '}';
}

// Waits for the result dialog, reads it and closes it; empty when none came.
inline Outcome outcome(QWidget* host) {
    ResultDialog* dialog = waitForVisible<ResultDialog>(host);
    if (dialog == nullptr) {
        return {};
    }
    const Outcome shown{dialog->title(), dialog->message()};
    click(dialog, QStringLiteral("feedback-dialog-close"));
    waitUntil([&] { return host->findChildren<ResultDialog*>().isEmpty(); });
    return shown;
}

// Waits for the confirmation, checks its texts and buttons (captions may be elided to fit) and
// presses the button at `press`.
inline void answerAlert(QWidget* host, const QString& title, const QString& message,
                        const QStringList& buttons, int press) {
    AppleAlertDialog* alert = waitForVisible<AppleAlertDialog>(host);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(labelText(alert, QStringLiteral("alert-title")), title);
    EXPECT_EQ(labelText(alert, QStringLiteral("alert-message")), message);
    QList<QAbstractButton*> found;
    for (int i = 0;; ++i) {
        auto* button = alert->findChild<QAbstractButton*>(QStringLiteral("alert-action-%1").arg(i));
        if (!button) {
            break;
        }
        found.append(button);
    }
    ASSERT_EQ(found.size(), buttons.size());
    for (int i = 0; i < found.size(); ++i) {
        QString shown = found[i]->text();
        shown.remove(QChar(0x2026));
        EXPECT_TRUE(!shown.isEmpty() && buttons[i].startsWith(shown))
            << found[i]->text().toStdString() << " / " << buttons[i].toStdString();
    }
    QTest::mouseClick(found.at(press), Qt::LeftButton);
}

} // namespace credit_dialogs
