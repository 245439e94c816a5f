#pragma once

#include "app/theme/brand.h"

#include <QCoro/QCoroTask>

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class AppSession;
class InstitutionSettingsController;
class InstitutionSettingsView;
class QLabel;
class QPushButton;
class QStackedWidget;

// The workspace shown after sign-in, keyed "<profile id>:<role>" by the root so that another
// user or role gets a new instance. For now it shows who is signed in, in which organisation and
// with which role, and offers the password change, the institution settings and sign-out; it also
// tells of a stored unconfirmed write that could no longer be read. It owns the settings
// controller, whose load on creation applies the institution's branding.
class Workspace : public QWidget {
    Q_OBJECT
public:
    Workspace(AppSession& session, std::function<void(ThemeMode)> onThemeChanged,
              QString initialRoute = QStringLiteral("dashboard"), QWidget* parent = nullptr);
    ~Workspace() override;

    QString route() const { return m_route; }
    InstitutionSettingsController& settings() const { return *m_settings; }
    // The settings screen while it is shown; null otherwise.
    InstitutionSettingsView* settingsView() const;

    // Asks for the current and the new password and changes it.
    QCoro::Task<> changePassword();
    // Signs out; the root then shows the sign-in page.
    QCoro::Task<> signOut();
    void openSettings();
    // Leaves the settings screen once it lets go (unsaved changes are asked about first).
    QCoro::Task<> closeSettings();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    // Shared with a load still under way, which may outlive the workspace.
    std::shared_ptr<InstitutionSettingsController> m_settings;
    AppSession& m_session;
    std::function<void(ThemeMode)> m_onThemeChanged;
    QString m_route;
    QLabel* m_name = nullptr;
    QLabel* m_role = nullptr;
    QLabel* m_organization = nullptr;
    QPushButton* m_signOut = nullptr;
    QPushButton* m_changePassword = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_profilePage = nullptr;
    QWidget* m_settingsPage = nullptr;
    InstitutionSettingsView* m_settingsView = nullptr;
    bool m_busy = false;
    bool m_leaving = false;
};
