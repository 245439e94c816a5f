#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>

class AuthTextField;
class BusyButton;

// The page on which a user sets a new password after a password-reset or invitation link. It
// hands the new password to the session, which completes the link and signs out; the root then
// shows the sign-in page.
class PasswordRecoveryPage : public QWidget {
    Q_OBJECT
public:
    using UpdatePassword = std::function<QCoro::Task<>(QString password)>;

    explicit PasswordRecoveryPage(UpdatePassword updatePassword, QWidget* parent = nullptr);

    bool busy() const { return m_busy; }
    bool passwordVisible() const { return m_passwordVisible; }

    // Sends the new password exactly as typed, once both fields are valid.
    QCoro::Task<> submit();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setBusy(bool busy);
    void setPasswordVisible(bool visible);

    UpdatePassword m_updatePassword;
    AuthTextField* m_password = nullptr;
    AuthTextField* m_confirmation = nullptr;
    BusyButton* m_save = nullptr;
    bool m_busy = false;
    bool m_passwordVisible = false;
    bool m_focused = false;
};
