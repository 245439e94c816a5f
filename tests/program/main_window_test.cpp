/*
 * Tests the native host. registerGeneratedPlugins fills a PlatformRegistry with five native
 * services under the names of PlatformServiceNames::inOrder, and each one is fetched through its
 * interface type and then cast to its native class. MainWindow starts titled and centred in the
 * screen's free area. awake registers the window and the services and embeds a content view
 * without moving the window's frame. LargeContent asks for more room than the window has, to show
 * that setContent never grows the window.
 */
#include "host/generated_plugin_registrant.h"
#include "host/main_window.h"
#include "platform/deep_links.h"
#include "platform/file_dialogs.h"
#include "platform/key_value_store.h"
#include "platform/keychain_service.h"
#include "platform/native/desktop_url_opener.h"
#include "platform/native/local_deep_links.h"
#include "platform/native/native_file_dialogs.h"
#include "platform/native/native_preferences.h"
#include "platform/native/qt_keychain_service.h"
#include "platform/platform_registry.h"
#include "platform/url_opener.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>

namespace {

// A content view that would like far more room than the window has.
class LargeContent : public QWidget {
public:
    // 2400×1600 is far larger than the 800×500 frame used below, so any resize to fit the hint
    // would show in the geometry.
    QSize sizeHint() const override { return {2400, 1600}; }
};

TEST(RegisterGeneratedPlugins, RegistersTheFiveNativeServicesInTheirOrder) {
    PlatformRegistry registry;
    registerGeneratedPlugins(registry);
    const QStringList names = registry.serviceNames();
    ASSERT_EQ(names, (QStringList{
                         QStringLiteral("DeepLinksPlugin"), QStringLiteral("FileDialogsPlugin"),
                         QStringLiteral("SecureStoragePlugin"), QStringLiteral("PreferencesPlugin"),
                         QStringLiteral("UrlOpenerPlugin")}));
    // The written-out list must equal inOrder, because the library finds each service by its
    // position in that list.
    EXPECT_EQ(names, PlatformServiceNames::inOrder());

    // Each is found as the interface the library asks for, and is the native implementation.
    const auto links = registry.service<DeepLinks>(names.at(0));
    ASSERT_NE(links, nullptr);
    EXPECT_NE(qobject_cast<LocalDeepLinks*>(links.get()), nullptr);
    // The test program's own arguments hold no link.
    EXPECT_TRUE(links->initialLink().isEmpty());
    EXPECT_NE(
        std::dynamic_pointer_cast<NativeFileDialogs>(registry.service<FileDialogs>(names.at(1))),
        nullptr);
    const auto keychain = registry.service<KeychainService>(names.at(2));
    ASSERT_NE(qobject_cast<QtKeychainService*>(keychain.get()), nullptr);
    EXPECT_EQ(keychain->service(), QStringLiteral("Tolvenar"));
    const auto preferences =
        std::dynamic_pointer_cast<NativePreferences>(registry.service<KeyValueStore>(names.at(3)));
    ASSERT_NE(preferences, nullptr);
    EXPECT_EQ(preferences->directory(), DirectoryKeyValueStore::standardDirectory());
    EXPECT_NE(qobject_cast<DesktopUrlOpener*>(registry.service<UrlOpener>(names.at(4)).get()),
              nullptr);

    // A service asked for as another kind is not there.
    EXPECT_EQ(registry.service<UrlOpener>(names.at(0)), nullptr);
    // An unknown name also gives null.
    EXPECT_EQ(registry.service<DeepLinks>(QStringLiteral("OtherPlugin")), nullptr);
}

TEST(MainWindow, StartsTitledAndWithinTheScreen) {
    MainWindow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tolvenar"));
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    // availableGeometry leaves out the screen's panels; a new window has to fit inside it and
    // share its centre.
    EXPECT_TRUE(free.contains(window.geometry())) << window.geometry().width();
    EXPECT_EQ(window.geometry().center(), free.center());
}

TEST(MainWindow, AwakeEmbedsAContentViewAndRegistersTheServices) {
    MainWindow window;
    const QRect frame(40, 60, 900, 600);
    window.setGeometry(frame);
    PlatformRegistry registry;
    // awake sets the registry's window to this window, sets the central widget named
    // tolvenarContent, and registers the services in inOrder order, all while keeping the frame
    // set above.
    window.awake(registry);
    EXPECT_EQ(registry.window(), &window);
    ASSERT_NE(window.centralWidget(), nullptr);
    EXPECT_EQ(window.centralWidget()->objectName(), QStringLiteral("tolvenarContent"));
    EXPECT_EQ(registry.serviceNames(), PlatformServiceNames::inOrder());
    EXPECT_EQ(window.geometry(), frame);
}

TEST(MainWindow, KeepsItsFrameWhenItsContentIsSet) {
    MainWindow window;
    const QRect frame(30, 40, 800, 500);
    window.setGeometry(frame);
    // The window is shown so that activating the layout below runs a real layout pass, which would
    // resize the window if it grew to fit its content.
    window.show();
    auto* content = new LargeContent;
    window.setContent(content);
    // activate runs the pending layout at once, so a grow to the 2400×1600 hint would already show
    // when the geometry is checked.
    window.layout()->activate();
    EXPECT_EQ(window.centralWidget(), content);
    EXPECT_EQ(window.geometry(), frame);
}

} // namespace
