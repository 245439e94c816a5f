/*
 * Shared fixture for the settings screen tests: open serves the given settings through a fake
 * repository, loads a new InstitutionSettingsController over it, then builds and shows an
 * InstitutionSettingsView on that controller. The helpers find widgets by object name inside the
 * view, choose combo options and wait for dialogs on the view's window, so they need open to have
 * run first. Requests made while loading are cleared, so writes later lists only the non-GET calls
 * the screen itself caused.
 */
#pragma once

#include "theme/brand.h"
#include "kit/apple_alert.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/domain/settings_schema.h"
#include "features/settings/infrastructure/preferences_settings_store.h"
#include "features/settings/presentation/institution_settings_view.h"
#include "features/settings/presentation/settings_panels.h"
#include "settings_controller_support.h"
#include "support/fake_repository.h"
#include "support/memory_key_value_store.h"
#include "support/run_sync.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTest>

#include <memory>

// A loaded settings controller and the settings screen over it, in a shown window.
class SettingsScreenTest : public ::testing::Test {
protected:
    // The view goes first; the branding is then put back to the defaults so a preset or trade name
    // set by one test does not reach the next.
    void TearDown() override {
        view.reset();
        applyInstitutionSettings(defaultSettings());
    }

    InstitutionSettingsView* open(bool canEdit = true, bool generalMode = false,
                                  const Json& settings = defaultSettings(),
                                  QSize size = {1280, 900}) {
        repository.reply(QStringLiteral("/organization-settings"), backendRows(settings));
        // Each call builds a fresh controller over the same repository and store, so preferences
        // written to the in-memory store stay visible across opens within one test.
        controller = std::make_unique<InstitutionSettingsController>(
            QStringLiteral("org-1"), QStringLiteral("Ana Gestora"), QString(), repository, &store);
        runSync(controller->load());
        // Clearing after the load leaves repository.calls holding only the requests the test's own
        // actions cause.
        repository.calls.clear();
        view = std::make_unique<InstitutionSettingsView>(*controller, canEdit, generalMode);
        view->resize(size);
        view->show();
        pumpEvents(5);
        return view.get();
    }

    template <typename T = QWidget> T* find(const QString& name) const {
        return view->findChild<T*>(name);
    }

    // Looks under the view's top-level window rather than the view itself, with a 15 second
    // default limit.
    template <typename D> D* waitForDialog(int ms = 15000) {
        return waitForVisible<D>(view->window(), ms);
    }

    static void press(QWidget* within, const QString& name) {
        auto* button = within->findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // setCurrentIndex alone emits currentIndexChanged but not activated, which Qt sends only for
    // user choices; emitting activated makes editors that react to a user's pick run as if the
    // option were clicked.
    void choose(const QString& key, const QString& option) {
        auto* box = find<QComboBox>(key);
        ASSERT_NE(box, nullptr) << key.toStdString();
        const int index = box->findText(option);
        ASSERT_GE(index, 0) << option.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    // Keeps every call whose method is not GET, in the order made, so tests can count and inspect
    // saves.
    QList<FakeRepository::Call> writes() const {
        QList<FakeRepository::Call> found;
        for (const auto& call : repository.calls) {
            if (call.method != QLatin1String("GET")) {
                found.append(call);
            }
        }
        return found;
    }

    FakeRepository repository;
    MemoryKeyValueStore memory;
    // store wraps memory, so saved preferences live only for one fixture instance, that is one
    // test.
    PreferencesSettingsStore store{memory};
    std::unique_ptr<InstitutionSettingsController> controller;
    std::unique_ptr<InstitutionSettingsView> view;
};
