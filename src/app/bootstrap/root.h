#pragma once

#include "app/bootstrap/composition.h"
#include "theme/brand.h"

#include <QLoggingCategory>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class LoginPage;
class QVBoxLayout;

Q_DECLARE_LOGGING_CATEGORY(tolvenarStartup)

// The start-up view: runs the composition root once, shows the progress screen while it runs and
// the connection-error screen (with a retry) when it fails; afterwards it follows the session
// and shows the password page, the sign-in page or the workspace of the signed-in user.
class Root : public QWidget {
    Q_OBJECT
public:
    enum class State { connecting, failed, connected };

    // One run of the composition root.
    using Connector = std::function<QCoro::Task<std::unique_ptr<AppSession>>()>;

    // `connector` runs the composition root; by default `connectSession` over the program's own
    // configuration, keychain, preferences and deep links.
    explicit Root(std::function<void(ThemeMode)> onThemeChanged, Connector connector = {},
                  QWidget* parent = nullptr);
    ~Root() override;

    State state() const { return m_state; }
    AppSession* session() const { return m_session.get(); }
    // The failure shown on the connection-error screen.
    const std::optional<QString>& failure() const { return m_failure; }
    QWidget* page() const { return m_page; }
    // What the page shows: "progress", "error", "password", "sign-in" or
    // "workspace:<profile id>:<role>".
    QString pageKey() const { return m_pageKey; }

    // Runs the composition root again; the failure stays on show until the attempt ends.
    void retry();

    // Builds and lays out the sign-in page while the first run of the composition root goes on,
    // kept hidden until the session asks for it; best called once the view has the size it will
    // be shown at. Done anyway as soon as the event loop runs; nothing once the run has ended.
    void prepareSignIn();

signals:
    // The page on show changed (see pageKey()).
    void pageChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend class RootConnection;

    void startConnect();
    void settle(int attempt, std::unique_ptr<AppSession> session, std::optional<QString> failure);
    void scheduleRebuild();
    void rebuild();
    QString wantedKey() const;
    QWidget* buildPage(const QString& key);
    LoginPage* buildSignIn();
    void dropPreparedSignIn();

    std::function<void(ThemeMode)> m_onThemeChanged;
    Connector m_connector;
    State m_state = State::connecting;
    int m_attempt = 0;
    std::unique_ptr<AppSession> m_session;
    std::optional<QString> m_failure;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_page = nullptr;
    LoginPage* m_preparedSignIn = nullptr;
    QString m_pageKey;
    bool m_rebuildPending = false;
};

// The workspace key of a profile: "<id>:<role>".
QString workspaceKey(const Json& profile);
