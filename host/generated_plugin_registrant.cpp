/*
 * Builds the native service implementations and registers each in the PlatformRegistry under its
 * name from PlatformServiceNames. Only deep links differ by platform: macOS receives links through
 * file-open events, while other systems use a local server named after the configured back end and
 * authentication addresses.
 */
#include "host/generated_plugin_registrant.h"

#include "app_config_values.h"
#include "platform/native/desktop_url_opener.h"
#include "platform/native/native_file_dialogs.h"
#include "platform/native/native_preferences.h"
#include "platform/native/qt_keychain_service.h"
#include "platform/platform_registry.h"

#include <QCoreApplication>

#ifdef Q_OS_MACOS
#include "platform/native/apple/file_open_deep_links.h"
#else
#include "platform/native/local_deep_links.h"
#endif

namespace {

std::shared_ptr<DeepLinks> createDeepLinks() {
#ifdef Q_OS_MACOS
    return std::make_shared<FileOpenDeepLinks>();
#else
    // One running program per user and configuration receives the links of all starts.
    const QString configuration =
        QStringLiteral(TOLVENAR_CONFIG_API_BASE_URL "|" TOLVENAR_CONFIG_AUTH_URL);
    // The name comes from both configured addresses joined by "|", so programs built against
    // different back ends run separate servers. The start's own link is read from its arguments
    // now, so it can be passed to a program already running.
    return std::make_shared<LocalDeepLinks>(
        LocalDeepLinks::programServerName(configuration),
        LocalDeepLinks::linkFromArguments(QCoreApplication::arguments()));
#endif
}

} // namespace

void registerGeneratedPlugins(PlatformRegistry& registry) {
    registry.registerService(QString::fromLatin1(PlatformServiceNames::deepLinks),
                             createDeepLinks());
    registry.registerService(QString::fromLatin1(PlatformServiceNames::fileDialogs),
                             std::make_shared<NativeFileDialogs>());
    // The keychain service gets "Tolvenar" as its name.
    registry.registerService(QString::fromLatin1(PlatformServiceNames::secureStorage),
                             std::make_shared<QtKeychainService>(QStringLiteral("Tolvenar")));
    registry.registerService(QString::fromLatin1(PlatformServiceNames::preferences),
                             std::make_shared<NativePreferences>());
    registry.registerService(QString::fromLatin1(PlatformServiceNames::urlOpener),
                             std::make_shared<DesktopUrlOpener>());
}
