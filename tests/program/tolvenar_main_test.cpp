#include "main.h"
#include "platform/deep_links.h"
#include "platform/file_dialogs.h"
#include "platform/key_value_store.h"
#include "platform/keychain_service.h"
#include "platform/native/desktop_url_opener.h"
#include "platform/native/qt_keychain_service.h"
#include "platform/platform_registry.h"
#include "platform/url_opener.h"
#include "support/fake_deep_links.h"
#include "support/fake_file_dialogs.h"
#include "support/fake_url_opener.h"
#include "support/memory_key_value_store.h"
#include "support/memory_keychain_service.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <functional>

namespace {

// Doubles in the shape the host hands services over: objects that are also the interface.
class RegisteredFileDialogs : public QObject, public FakeFileDialogs {};
class RegisteredPreferences : public QObject, public MemoryKeyValueStore {};

struct Doubles {
    std::shared_ptr<FakeDeepLinks> links =
        std::make_shared<FakeDeepLinks>(QUrl(QStringLiteral("tolvenar://auth/callback?code=1")));
    std::shared_ptr<RegisteredFileDialogs> dialogs = std::make_shared<RegisteredFileDialogs>();
    std::shared_ptr<MemoryKeychainService> keychain = std::make_shared<MemoryKeychainService>();
    std::shared_ptr<RegisteredPreferences> preferences = std::make_shared<RegisteredPreferences>();
    std::shared_ptr<FakeUrlOpener> opener = std::make_shared<FakeUrlOpener>();

    void registerIn(PlatformRegistry& registry) const {
        const QStringList names = PlatformServiceNames::inOrder();
        registry.registerService(names.at(0), links);
        registry.registerService(names.at(1), dialogs);
        registry.registerService(names.at(2), keychain);
        registry.registerService(names.at(3), preferences);
        registry.registerService(names.at(4), opener);
    }
};

// Runs the library's entry, doing `whileRunning` once its event loop runs and then leaving it.
int runEntry(PlatformRegistry& registry, std::function<void()> whileRunning) {
    QTimer::singleShot(0, qApp, [whileRunning] {
        whileRunning();
        QCoreApplication::exit(7);
    });
    return tolvenarMain(registry);
}

bool defaultsInPlace() {
    return deepLinks() == nullptr && dynamic_cast<QtFileDialogs*>(fileDialogs().get()) &&
           qobject_cast<QtKeychainService*>(keychainService().get()) &&
           dynamic_cast<DirectoryKeyValueStore*>(&preferencesStore()) &&
           qobject_cast<DesktopUrlOpener*>(urlOpener().get());
}

TEST(TolvenarMain, InstallsTheHostsServicesWhileTheProgramRuns) {
    ASSERT_TRUE(defaultsInPlace());
    Doubles doubles;
    PlatformRegistry registry;
    doubles.registerIn(registry);
    QMainWindow window;
    registry.setWindow(&window);

    bool checked = false;
    const int code = runEntry(registry, [&] {
        EXPECT_EQ(deepLinks(), doubles.links);
        EXPECT_EQ(deepLinks()->initialLink().toString(),
                  QStringLiteral("tolvenar://auth/callback?code=1"));
        EXPECT_EQ(fileDialogs().get(), static_cast<FileDialogs*>(doubles.dialogs.get()));
        EXPECT_EQ(keychainService(), doubles.keychain);
        EXPECT_EQ(&preferencesStore(), static_cast<KeyValueStore*>(doubles.preferences.get()));
        EXPECT_EQ(urlOpener(), doubles.opener);

        // The library reaches each service through the process's accessors.
        EXPECT_TRUE(preferencesStore().write(QStringLiteral("appearance.cache.v1"), "{}"));
        EXPECT_EQ(doubles.preferences->values.size(), 1);
        urlOpener()->openUrl(QUrl(QStringLiteral("https://tolvenar.example/ajuda")));
        EXPECT_EQ(doubles.opener->opened.size(), 1);

        // The window opens on its first screen: here the session is still being composed, so
        // it opens on the progress screen a moment later.
        EXPECT_TRUE(waitUntil([&] { return window.isVisible(); }));
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Tolvenar"));
        EXPECT_NE(window.centralWidget(), nullptr);
        checked = true;
    });
    EXPECT_TRUE(checked);
    EXPECT_EQ(code, 7); // the event loop's exit code is the program's
    window.close();

    // Handed back at the end, so the services end with the host's registry.
    EXPECT_TRUE(defaultsInPlace());
    EXPECT_EQ(doubles.links.use_count(), 2);
}

TEST(TolvenarMain, KeepsItsOwnServiceWhereTheHostGaveNone) {
    Doubles doubles;
    PlatformRegistry registry;
    registry.registerService(QString::fromLatin1(PlatformServiceNames::preferences),
                             doubles.preferences);
    // A service of the wrong kind under a name is not taken.
    registry.registerService(QString::fromLatin1(PlatformServiceNames::urlOpener),
                             doubles.keychain);
    QMainWindow window;
    registry.setWindow(&window);
    runEntry(registry, [&] {
        EXPECT_EQ(&preferencesStore(), static_cast<KeyValueStore*>(doubles.preferences.get()));
        EXPECT_EQ(deepLinks(), nullptr);
        EXPECT_NE(qobject_cast<DesktopUrlOpener*>(urlOpener().get()), nullptr);
        EXPECT_NE(qobject_cast<QtKeychainService*>(keychainService().get()), nullptr);
    });
    window.close();
    EXPECT_TRUE(defaultsInPlace());
}

TEST(TolvenarMain, EndsAtOnceWithoutAWindow) {
    Doubles doubles;
    PlatformRegistry registry;
    doubles.registerIn(registry);
    EXPECT_EQ(tolvenarMain(registry), 1);
    EXPECT_TRUE(defaultsInPlace());
}

} // namespace
