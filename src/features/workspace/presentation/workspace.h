#pragma once

#include "app/theme/brand.h"

#include <QCoro/QCoroTask>

#include <QString>
#include <QWidget>

#include <functional>

class AppSession;
class QLabel;
class QPushButton;

// The workspace shown after sign-in, keyed "<profile id>:<role>" by the root so that another
// user or role gets a new instance. For now it shows who is signed in, in which organisation and
// with which role, and offers the password change and sign-out.
class Workspace : public QWidget {
    Q_OBJECT
public:
    Workspace(AppSession& session, std::function<void(ThemeMode)> onThemeChanged,
              QString initialRoute = QStringLiteral("dashboard"), QWidget* parent = nullptr);

    QString route() const { return m_route; }

    // Asks for the current and the new password and changes it.
    QCoro::Task<> changePassword();
    // Signs out; the root then shows the sign-in page.
    QCoro::Task<> signOut();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    AppSession& m_session;
    std::function<void(ThemeMode)> m_onThemeChanged;
    QString m_route;
    QLabel* m_name = nullptr;
    QLabel* m_role = nullptr;
    QLabel* m_organization = nullptr;
    QPushButton* m_signOut = nullptr;
    QPushButton* m_changePassword = nullptr;
    bool m_busy = false;
};
