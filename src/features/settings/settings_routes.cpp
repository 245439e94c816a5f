/*
 * Registers three routes that share one screen factory. The factory builds an
 * InstitutionSettingsView over the controller kept by InstitutionSettingsHolder, which it finds
 * among the direct children of the host's context by object name. The argument "general-settings"
 * builds the general mode, and every other argument builds the institution mode. A holder must
 * therefore exist under the host's context before any of these routes is opened; otherwise the
 * factory returns an empty screen instance. Only institution-mode screens get a leave check, which
 * awaits the view's own request.
 */
#include "features/settings/settings_routes.h"

#include "host/route_registry.h"
#include "host/screen_host.h"
#include "features/settings/presentation/institution_settings_view.h"

#include <QPointer>

namespace {

// The institution settings keep the user while they hold unsaved changes, unless the user
// discards or saves them.
QCoro::Task<bool> settingsMayLeave(QPointer<InstitutionSettingsView> view) {
    // A view that was already destroyed has nothing unsaved, so leaving is allowed.
    if (!view) {
        co_return true;
    }
    co_return co_await view->requestLeave();
}

} // namespace

InstitutionSettingsHolder::InstitutionSettingsHolder(
    std::shared_ptr<InstitutionSettingsController> settings, QObject* shell)
    : QObject(shell), m_settings(std::move(settings)) {
    // This name is what of() searches for; renaming one without the other makes every settings
    // screen come out empty.
    setObjectName(QStringLiteral("institution-settings-holder"));
}

InstitutionSettingsHolder* InstitutionSettingsHolder::of(ScreenHost& host) {
    // Only direct children are searched, so the holder must be created with the host's context as
    // its parent.
    return host.context()->findChild<InstitutionSettingsHolder*>(
        QStringLiteral("institution-settings-holder"), Qt::FindDirectChildrenOnly);
}

void registerSettingsRoutes(RouteRegistry& registry) {
    // The settings screen's mode is fixed when it is built: general preferences are another
    // screen for the user.
    const ScreenFactory institutionSettingsScreen = [](const ScreenBuild& build) {
        InstitutionSettingsHolder* held = InstitutionSettingsHolder::of(build.host);
        if (!held) {
            // Without a holder, no view is built.
            return ScreenInstance{};
        }
        const bool general = build.argument == QLatin1String("general-settings");
        auto* view = new InstitutionSettingsView(held->settings(), build.host.manager(), general,
                                                 build.parent);
        // The predicate matches any argument of the same mode: a screen built for "settings" also
        // matches "organization-settings", but not "general-settings".
        ScreenInstance screen{view, [general](const QString& argument) {
                                  return general == (argument == QLatin1String("general-settings"));
                              }};
        // The general preferences apply at once; only the institution's settings wait for a save.
        if (!general) {
            // Held through a QPointer, so a view destroyed before the check simply lets the user
            // leave.
            screen.mayLeave = [view = QPointer<InstitutionSettingsView>(view)] {
                return settingsMayLeave(view);
            };
        }
        return screen;
    };

    registry.add({.key = "organization-settings",
                  .title = "Organização",
                  .destination = true,
                  .icon = 59155,
                  .menu = MenuEntry{.group = MenuGroup::parameters,
                                    .label = "Definições institucionais",
                                    .icon = {0xE20E, 0xE222},
                                    .order = 1},
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .screen = "institutionSettings",
                  .argument = "organization-settings",
                  .create = institutionSettingsScreen});
    // Builds the same institution-mode screen as "organization-settings", but has no menu entry.
    registry.add({.key = "settings",
                  .title = "Configurações",
                  .destination = true,
                  .icon = 59155,
                  .lights = "organization-settings",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .screen = "institutionSettings",
                  .argument = "settings",
                  .create = institutionSettingsScreen});
    // The general mode gets no leave check, and unlike the two routes above this one is not a
    // destination.
    registry.add({.key = "general-settings",
                  .title = "Definições gerais",
                  .menu = MenuEntry{.group = MenuGroup::closing,
                                    .label = "Definições gerais",
                                    .icon = {0xF6AA, 0xF6B3}},
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .screen = "institutionSettings",
                  .argument = "general-settings",
                  .create = institutionSettingsScreen});
}
