/*
 * Test doubles for the settings file operations. RecordingPrompter stands in for the screen,
 * logging each message and question and answering confirmations from its public fields.
 * SettingsFilesFixture wires a FakeRepository, a preferences store over memory, scripted file
 * dialogs installed through ScopedFileDialogs, and a temporary folder. Tests call loadSaved first
 * to get a controller, then run exports, imports or uploads against it with this prompter.
 */
#pragma once

#include "features/settings/application/settings_controller.h"
#include "features/settings/infrastructure/preferences_settings_store.h"
#include "features/settings/presentation/settings_prompter.h"
#include "settings_controller_support.h"
#include "support/fake_file_dialogs.h"
#include "support/fake_repository.h"
#include "support/memory_key_value_store.h"
#include "support/run_sync.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A settings screen as the file operations see it: shown or not, its messages recorded, its
// confirmations answered by the test.
class RecordingPrompter : public SettingsPrompter {
public:
    struct Question {
        QString title;
        QString message;
        QString confirmLabel;
    };

    bool mounted() const override { return shown; }
    // While `shown` is false, messages are dropped, so a closed screen records nothing.
    void toast(const QString& message) override {
        if (shown) {
            toasts.append(message);
        }
    }
    void toastFailure(const QString& message) override {
        if (shown) {
            // Failures also go into toasts, so toasts holds every message in order and failures
            // holds only the failure subset.
            toasts.append(message);
            failures.append(message);
        }
    }
    QCoro::Task<bool> confirm(QString title, QString message, QString confirmLabel) override {
        // The question is logged before anything else, so questions counts every confirmation
        // asked, including one answered false. hideOnConfirm closes the screen while the
        // confirmation is pending.
        questions.append({title, message, confirmLabel});
        if (hideOnConfirm) {
            shown = false;
        }
        co_return answer;
    }

    bool shown = true;
    bool answer = true;
    bool hideOnConfirm = false;
    QStringList toasts;
    QStringList failures; // the toasts shown as failures
    QList<Question> questions;
};

// A loaded settings controller, the recording screen, scripted file dialogs and a folder for
// the files they pick.
class SettingsFilesFixture {
protected:
    // Members initialise in declaration order, and dialogs comes before guard, so the shared
    // pointer already exists when guard takes it.
    SettingsFilesFixture() : guard(dialogs) {}

    // Loads `settings` as if the back end held them.
    void loadSaved(const Json& settings) {
        // loadSaved may run more than once in a test; each call replaces the controller, and the
        // counter in notifications is not reset.
        repository.reply(QStringLiteral("/organization-settings"), backendRows(settings));
        controller = std::make_unique<InstitutionSettingsController>(
            QStringLiteral("org-1"), QStringLiteral("Ana Gestora"), QString(), repository, &store);
        runSync(controller->load());
        // Loading's own requests are cleared, so tests see only later calls; an import, for
        // example, must leave this empty.
        repository.calls.clear();
        QObject::connect(controller.get(), &Notifier::changed, [this] { ++notifications; });
    }

    QString path(const QString& name) const { return folder.filePath(name); }

    QString writeFile(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path(name);
    }

    QByteArray readFile(const QString& file) const {
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        return in.readAll();
    }

    FakeRepository repository;
    MemoryKeyValueStore memory;
    // The store works over memory, which is declared first; tests set memory.failWrites to make
    // local history writes fail.
    PreferencesSettingsStore store{memory};
    std::unique_ptr<InstitutionSettingsController> controller;
    std::shared_ptr<FakeFileDialogs> dialogs = std::make_shared<FakeFileDialogs>();
    ScopedFileDialogs guard;
    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
    // The folder and every file written into it are removed when the fixture is destroyed.
    QTemporaryDir folder;
    int notifications = 0;
};
