/*
 * Helpers shared by the client screen tests. They find the record form and its fields by the
 * object name "field-" plus a key, fill text fields by typing or pasting, and pick dropdown
 * entries by their data value. The fixture shows the fake workspace host's window at 1280×860
 * before each test, scripts a route's first list page on the fake repository, and filters the
 * repository's recorded calls down to writes. retype and paste return an AssertionResult for the
 * caller to check. choose uses fatal assertions, which only leave the helper early.
 */
#pragma once

#include "kit/app_dropdown.h"
#include "kit/record_form.h"
#include "features/auth/presentation/ui_driver.h"
#include "support/fake_workspace_host.h"
#include "support/typing.h"
#include "support/widget_waits.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>

// What the client screens' tests share: a shown fake shell and the ways a person fills the
// record form.
namespace client_test {

// Declared inline, so every test file that includes this header shares one definition of the same
// value.
inline const QString kClientId = QStringLiteral("3f2b8c1e-5d4a-4e7b-9c1d-2a6f8e9b0c11");

// Returns whatever ui::waitForDialog gives back after its limit of 15000. Callers check the result
// against null before using the form.
inline RecordForm* waitForForm() {
    return ui::waitForDialog<RecordForm>(15000);
}

// The field is found by object name, so key "name" looks for "field-name" among all of the form's
// descendants. findChild also returns null when the matching child is not a QLineEdit.
inline QLineEdit* input(QWidget* form, const QString& key) {
    return form->findChild<QLineEdit*>(QStringLiteral("field-") + key);
}

// Replaces a text field's value by typing, as a person would.
inline ::testing::AssertionResult retype(QWidget* form, const QString& key, const QString& text,
                                         const QString& expected = QString()) {
    QLineEdit* line = input(form, key);
    // A missing field becomes a failure that names the key, instead of a null pointer reaching
    // replaceText.
    if (line == nullptr) {
        return ::testing::AssertionFailure() << "no field " << key.toStdString();
    }
    return replaceText(line, text, expected);
}

// The entry is chosen by its item data, not its shown text. The fatal assertions return from this
// helper only, so the calling test carries on unless it checks for a fatal failure itself.
inline void choose(QWidget* form, const QString& key, const QString& value) {
    auto* dropdown = form->findChild<AppDropdownBox*>(QStringLiteral("field-") + key);
    ASSERT_NE(dropdown, nullptr) << key.toStdString();
    // findData gives -1 when no entry holds the value, which the next assertion reports with that
    // value.
    const int index = dropdown->findData(value);
    ASSERT_GE(index, 0) << value.toStdString();
    dropdown->setCurrentIndex(index);
}

inline QString chosen(QWidget* form, const QString& key) {
    auto* dropdown = form->findChild<AppDropdownBox*>(QStringLiteral("field-") + key);
    // The placeholder "(none)" stands in for a missing dropdown, so an expectation prints a
    // readable mismatch instead of dereferencing null.
    return dropdown ? dropdown->currentData().toString() : QStringLiteral("(none)");
}

// Pastes `text` into the focused box with Ctrl+V.
inline ::testing::AssertionResult paste(QWidget* box, const QString& text) {
    // The key press goes to whichever widget has focus, so the box has to take focus first.
    if (auto result = clickToFocus(box); !result) {
        return result;
    }
    // This is the application-wide clipboard, so the paste overwrites whatever an earlier test
    // left there.
    QApplication::clipboard()->setText(text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    // Success needs the box's whole text to equal the pasted text after the key press.
    if (fieldText(box) != text) {
        return ::testing::AssertionFailure() << "the box holds " << fieldText(box).toStdString();
    }
    return ::testing::AssertionSuccess();
}

// A fake shell whose window is on screen, with the clients list scripted.
class ClientsFixture : public ::testing::Test {
protected:
    // A fatal failure here skips the test body when the window cannot be shown and exposed at
    // 1280×860.
    void SetUp() override { ASSERT_TRUE(showExposed(host.window.get(), QSize(1280, 860))); }

    // Scripts the reply for a route's first page. With route "clients" the path is
    // "/clients?limit=50&offset=0&q=", meaning 50 rows from offset 0 with an empty search.
    void scriptRows(const QString& route, Json rows) {
        host.repository.reply(QStringLiteral("/%1?limit=50&offset=0&q=").arg(route),
                              std::move(rows));
    }
    // Keeps every recorded call whose method is not GET, in recorded order, so reads are left out
    // of a count of writes.
    QList<FakeRepository::Call> writes() const {
        QList<FakeRepository::Call> found;
        for (const auto& call : host.repository.calls) {
            if (call.method != QStringLiteral("GET")) {
                found.append(call);
            }
        }
        return found;
    }

    FakeWorkspaceHost host;
};

} // namespace client_test
