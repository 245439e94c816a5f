#pragma once

#include "core/async/serial_queue.h"
#include "core/async/shared_task.h"
#include "services/auth/auth_failure.h"
#include "services/auth/auth_http.h"
#include "services/auth/auth_session.h"
#include "services/auth/auth_storage.h"
#include "services/auth/auth_subscription.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class DeepLinks;

// What happened to the session. The names are the service's own event names.
enum class AuthChangeEvent {
    InitialSession,
    SignedIn,
    SignedOut,
    TokenRefreshed,
    UserUpdated,
    PasswordRecovery,
};
QString authChangeEventName(AuthChangeEvent event);

// One state of the stream: the event and the session held right after it.
struct AuthState {
    AuthChangeEvent event = AuthChangeEvent::InitialSession;
    std::optional<AuthSession> session;
    // The callback link that produced this state; empty for every other state.
    QUrl callbackLink;
};

// How links of the reset e-mail come back: tokens in the fragment, or a code to exchange.
enum class AuthFlowType { Implicit, Pkce };

enum class SignOutScope { Local, Global, Others };

struct AuthClientOptions {
    QString url;       // the project's address; the API lives under "<url>/auth/v1"
    QString publicKey; // sent as "apikey" on every call
    AuthFlowType flowType = AuthFlowType::Implicit;
    bool autoRefreshToken = true;
    bool detectSessionInLinks = true;
    std::chrono::milliseconds deadline = std::chrono::seconds(25);
    std::chrono::milliseconds autoRefreshTick = std::chrono::seconds(10);
    // The automatic refresh renews a session this long before it expires (three ticks).
    std::chrono::milliseconds autoRefreshThreshold = std::chrono::seconds(30);
    // A session counts as expired this long before its access token does.
    std::chrono::seconds expiryMargin = std::chrono::seconds(30);
};

// Our client of the hosted authentication service: password sign-in, sign-out, refresh, adopting a
// session from a refresh token, the reset e-mail, the password update and callback links. It keeps
// the session in memory, persists it through the session storage on every change, refreshes it
// before it expires, and reports every change as an AuthState. Everything runs on the GUI thread.
class AuthClient : public QObject {
    Q_OBJECT
public:
    using StateListener = std::function<void(const AuthState&)>;
    using ErrorListener = std::function<void(const AuthFailure&)>;

    // Either storage may be null: nothing is then persisted there.
    AuthClient(AuthClientOptions options, std::shared_ptr<AuthSessionStorage> sessionStorage,
               std::shared_ptr<AuthPkceStorage> pkceStorage, DeepLinks* deepLinks = nullptr,
               QObject* parent = nullptr);
    ~AuthClient() override;

    // Restores the stored session (INITIAL_SESSION), takes the session of the link the program was
    // started with or else refreshes an expired stored one, then listens for links and starts the
    // automatic refresh. Never fails; a second call does nothing.
    QCoro::Task<> initialize();

    const std::optional<AuthSession>& currentSession() const { return m_session; }
    // Whether the automatic refresh's ticker runs: only while there is a session to refresh.
    bool autoRefreshTicking() const { return m_ticker.isActive(); }
    std::optional<AuthUser> currentUser() const;
    // The session's access token expires within the expiry margin.
    bool isExpired(const AuthSession& session) const;
    const AuthClientOptions& options() const { return m_options; }

    // Delivers every state and stream error to the listeners until `context` is destroyed or the
    // subscription cancelled; the latest one is replayed at once to a new listener.
    AuthSubscription listen(QObject* context, StateListener onState, ErrorListener onError = {});

    QCoro::Task<AuthSession> signInWithPassword(QString email, QString password);
    // Ends the session locally at once, then tells the service. Refusals of the old token (401,
    // 403, 404) are ignored; other failures, and a failure to remove the stored session, are thrown
    // after the local sign-out.
    QCoro::Task<> signOut(SignOutScope scope = SignOutScope::Local);
    QCoro::Task<AuthSession> refreshSession();
    // Takes over the session that `refreshToken` belongs to (one refresh grant).
    QCoro::Task<AuthSession> setSession(QString refreshToken);
    QCoro::Task<> resetPasswordForEmail(QString email, std::optional<QString> redirectTo);
    QCoro::Task<AuthUser> updatePassword(QString password);
    // The service's current record of the signed-in user.
    QCoro::Task<AuthUser> getUser();
    // Turns a callback link into the session it carries (or exchanges its code).
    QCoro::Task<AuthSession> getSessionFromUrl(QUrl link);
    QCoro::Task<AuthSession> exchangeCodeForSession(QString code, QUrl link = {});

signals:
    void authStateChanged(const AuthState& state);
    void authError(const AuthFailure& failure);

private:
    void emitState(AuthChangeEvent event, QUrl link = {});
    void emitError(const AuthFailure& failure);
    QCoro::Task<AuthSession> validSession();
    QCoro::Task<AuthSession> callRefreshToken(QString refreshToken, bool adopting);
    QCoro::Task<AuthSession> doRefresh(QString refreshToken, bool adopting);
    QCoro::Task<AuthUser> fetchUser(QString accessToken);
    QCoro::Task<> applySession(AuthSession session, AuthChangeEvent event, QUrl link = {});
    QCoro::Task<> persistSession(QString text);
    QCoro::Task<> removePersistedSession();
    QCoro::Task<> removeCodeVerifier();
    QCoro::Task<> handleLink(QUrl link);
    QCoro::Task<> autoRefresh();
    void updateTicker();
    QCoro::Task<> recoverSession();
    void onTick();

    AuthClientOptions m_options;
    AuthHttp m_http;
    std::shared_ptr<AuthSessionStorage> m_sessionStorage;
    std::shared_ptr<AuthPkceStorage> m_pkceStorage;
    QPointer<DeepLinks> m_deepLinks;
    std::optional<AuthSession> m_session;
    std::optional<std::variant<AuthState, AuthFailure>> m_latest;
    bool m_initialized = false;
    SharedTask<AuthSession> m_refresh;
    QString m_refreshingToken;
    SerialQueue m_storage;
    bool m_persistFailureLogged = false;
    QUrl m_lastLink;
    QTimer m_ticker;
    bool m_autoRefreshing = false;
};
