#pragma once

#include <QCoro/QCoroTask>
#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

class AuthCard;
class AuthCardFrame;
class AuthTextField;
class BusyButton;
class LoginBrandPanel;
class QPushButton;
class QScrollArea;

// What the sign-in page may do, each an operation of the application session.
struct LoginOperations {
    std::function<QCoro::Task<>(QString email, QString password)> login;
    std::function<QCoro::Task<>(QString email)> recoverPassword;
    std::function<void()> enterGuest;
    std::function<QCoro::Task<>(QString managerName, QString managerEmail, QString password,
                                QString organizationName)>
        register_;
};

// The sign-in page: e-mail and password sign-in, the password-reset e-mail, guest entry and the
// registration of the institution's first organisation and manager. It never talks to a service
// itself; a successful sign-in changes the session and the root replaces the page. Failures are
// shown in the feedback dialog and leave the page as it was.
class LoginPage : public QWidget {
    Q_OBJECT
public:
    // From this width on, the brand panel stands beside the form.
    static constexpr int kWideLayout = 820;

    explicit LoginPage(LoginOperations operations, QWidget* parent = nullptr);
    ~LoginPage() override;

    bool busy() const { return m_busy; }
    bool passwordVisible() const { return m_passwordVisible; }
    bool wideLayout() const { return m_wide; }

    // Does ahead of the first show what showing would do (polish, lay out at the current size,
    // load the fonts of the form) and starts drawing the brand panel's backdrop on another
    // thread, so that a page built while the session starts shows at once.
    void prepare();

    // Sign-in with the form's e-mail (trimmed) and password (as typed).
    QCoro::Task<> submit();
    // The password-reset e-mail for the form's e-mail.
    QCoro::Task<> recoverPassword();
    // The first-user dialog and the registration.
    QCoro::Task<> createFirstUser();

signals:
    // The page has been painted for the first time with its form laid out in the card.
    void firstPainted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* formContent(QWidget* parent);
    QCoro::Task<> registerFirstUser();
    void setBusy(bool busy);
    void setPasswordVisible(bool visible);
    void applyLayout(bool wide);
    void restyle();

    LoginOperations m_operations;
    QImage m_background;
    QString m_backgroundKey;
    bool m_busy = false;
    bool m_passwordVisible = false;
    bool m_wide = true;
    bool m_painted = false;
    bool m_focused = false;

    LoginBrandPanel* m_brandPanel = nullptr;
    QWidget* m_formSide = nullptr;
    QScrollArea* m_scroll = nullptr;
    AuthCard* m_card = nullptr;
    AuthCardFrame* m_frame = nullptr;
    QWidget* m_logoHeader = nullptr;
    AuthTextField* m_email = nullptr;
    AuthTextField* m_password = nullptr;
    QPushButton* m_forgot = nullptr;
    BusyButton* m_submit = nullptr;
    QPushButton* m_guest = nullptr;
    QPushButton* m_firstUser = nullptr;
};
