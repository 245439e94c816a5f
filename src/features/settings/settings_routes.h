#pragma once

#include <QObject>

#include <memory>

class InstitutionSettingsController;
class RouteRegistry;
class ScreenHost;

// The institution settings controller the shell keeps for the whole session, held by a child of
// the shell's widget, where the settings screens find it.
class InstitutionSettingsHolder : public QObject {
    Q_OBJECT
public:
    InstitutionSettingsHolder(std::shared_ptr<InstitutionSettingsController> settings,
                              QObject* shell);
    InstitutionSettingsController& settings() const { return *m_settings; }
    // The holder of the shell behind `host`; null when the shell keeps none.
    static InstitutionSettingsHolder* of(ScreenHost& host);

private:
    std::shared_ptr<InstitutionSettingsController> m_settings;
};

// The routes "organization-settings" and "settings" (the institution settings) and
// "general-settings" (the general preferences). The shell showing them keeps an
// `InstitutionSettingsHolder`.
void registerSettingsRoutes(RouteRegistry& registry);
