/*
 * Implements the authentication gateway over an AuthClient held through a QPointer. Each operation
 * rechecks the client through require after suspending, and translates the client's AuthFailure
 * into an ApiFailure with a Portuguese message and an HTTP-like status. Token reads refresh an
 * expired session first. Setting a password from a link waits for that link's session, and
 * recovery state comes from both the start-up URI and later sign-in events.
 */
#include "session/infrastructure/supabase_auth_gateway.h"

#include "services/auth/auth_links.h"

#include <QCoro/QCoroSignal>
#include <QElapsedTimer>

namespace {

const QString kSessionExpired = QStringLiteral("Sessão expirada. Entre novamente.");
const QString kAuthUnavailable = QStringLiteral("Autenticação indisponível.");
const QString kLoginFailed =
    QStringLiteral("Não foi possível entrar. Verifique o email, a palavra-passe e a ligação.");
const QString kInviteIncomplete = QStringLiteral(
    "A sessão do convite não foi concluída. Abra um convite novo e tente novamente.");
const QString kSessionUnavailable = QStringLiteral("Sessão indisponível.");
const QString kWrongCurrentPassword = QStringLiteral("A palavra-passe actual está incorrecta.");

// A client destroyed while a coroutine was suspended becomes a StateError instead of a null
// dereference.
AuthClient& require(const QPointer<AuthClient>& client) {
    if (!client) {
        throw StateError(QStringLiteral("O cliente de autenticação foi encerrado."));
    }
    return *client;
}

// The failure's status code read as a number, or `fallback` when it is none.
int statusOr(const AuthFailure& failure, int fallback) {
    bool ok = false;
    // A status of "422" gives 422; an empty or non-numeric status gives the fallback.
    const int status = failure.statusCode().toInt(&ok);
    return ok ? status : fallback;
}

ApiFailure withOwnMessage(const AuthFailure& failure, int fallback) {
    return ApiFailure(failure.message(), statusOr(failure, fallback));
}

// A status of 500 or above, or no status together with an unreachable or malformed answer, means
// the service is down (503). Anything else, such as a status of "400", means the session is gone
// (401).
ApiFailure refreshFailure(const AuthFailure& failure) {
    bool ok = false;
    const int status = failure.statusCode().toInt(&ok);
    if (ok && status >= 500) {
        return ApiFailure(kAuthUnavailable, 503);
    }
    // No answer at all says nothing about the session: it is the service that is unavailable.
    if (!ok && (failure.kind() == AuthFailure::Kind::Unreachable ||
                failure.kind() == AuthFailure::Kind::Malformed)) {
        return ApiFailure(kAuthUnavailable, 503);
    }
    return ApiFailure(kSessionExpired, 401);
}

QCoro::Task<> refreshWith(QPointer<AuthClient> client) {
    try {
        co_await require(client).refreshSession();
    } catch (const AuthFailure& failure) {
        throw refreshFailure(failure);
    }
}

// Waits at most `wait` for a state that carries a session (the link's session being made).
QCoro::Task<> waitForCallbackSession(QPointer<AuthClient> client, std::chrono::milliseconds wait) {
    // Returns at once when a session already exists, without starting the clock.
    if (require(client).currentSession()) {
        co_return;
    }
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        // The remaining time shrinks each round, so unrelated state changes cannot stretch the
        // total: with a 10 s wait and a sessionless state after 4 s, the next wait is about 6 s.
        const auto remaining = wait - std::chrono::milliseconds(elapsed.elapsed());
        if (remaining.count() <= 0) {
            throw ApiFailure(kInviteIncomplete, 401);
        }
        // With a timeout, qCoro yields an empty optional when no signal arrives in time, which is
        // the !state case below.
        const auto state = co_await qCoro(client.data(), &AuthClient::authStateChanged, remaining);
        // Checked again because the client may have been destroyed during the wait.
        require(client);
        if (!state) {
            throw ApiFailure(kInviteIncomplete, 401);
        }
        if (state->session) {
            co_return;
        }
    }
}

} // namespace

SupabaseAuthGateway::SupabaseAuthGateway(AuthClient* client,
                                         std::optional<QString> passwordRecoveryUrl,
                                         bool passwordSetup,
                                         std::shared_ptr<AuthSessionStorage> sessionStorage,
                                         QUrl baseUri,
                                         std::chrono::milliseconds callbackSessionWait)
    : m_client(client), m_passwordRecoveryUrl(std::move(passwordRecoveryUrl)),
      m_passwordSetup(passwordSetup), m_sessionStorage(std::move(sessionStorage)),
      m_baseUri(std::move(baseUri)), m_callbackSessionWait(callbackSessionWait) {}

// A URI counts as password setup when it carries an invite action, a type of recovery or invite
// (the query first, the fragment only when the query has no type), a code in the query, or an
// access token in the fragment.
bool SupabaseAuthGateway::isPasswordSetupUri(const QUrl& uri) {
    const auto query = queryParameters(uri);
    const auto fragment = fragmentParameters(uri);
    const QString type = query.contains(QStringLiteral("type"))
                             ? query.value(QStringLiteral("type"))
                             : fragment.value(QStringLiteral("type"));
    return query.value(QStringLiteral("auth_action")) == QLatin1String("invite") ||
           type == QLatin1String("recovery") || type == QLatin1String("invite") ||
           query.contains(QStringLiteral("code")) ||
           fragment.contains(QStringLiteral("access_token"));
}

bool SupabaseAuthGateway::opensPasswordSetup() const {
    return m_passwordSetup || isPasswordSetupUri(m_baseUri);
}

bool SupabaseAuthGateway::hasSession() const {
    return m_client && m_client->currentSession().has_value();
}

std::optional<QString> SupabaseAuthGateway::userId() const {
    if (!m_client) {
        return std::nullopt;
    }
    const auto user = m_client->currentUser();
    if (!user) {
        return std::nullopt;
    }
    return user->id;
}

AuthSubscription SupabaseAuthGateway::sessionChanges(QObject* context,
                                                     std::function<void(bool)> onValue,
                                                     std::function<void(const Failure&)> onError) {
    QPointer<AuthClient> client = m_client;
    AuthClient::ErrorListener errors;
    if (onError) {
        errors = [onError](const AuthFailure& failure) { onError(failure); };
    }
    return require(client).listen(
        context,
        [client, onValue](const AuthState& state) {
            // Reports false on a sign-out event even if a session lingers, and false once the
            // client is gone.
            onValue(state.event != AuthChangeEvent::SignedOut && client &&
                    client->currentSession().has_value());
        },
        errors);
}

AuthSubscription SupabaseAuthGateway::passwordRecoveryChanges(QObject* context,
                                                              std::function<void()> onRecovery) {
    // A start-up link or flag is reported synchronously, before the listener exists, so the caller
    // must be ready for the callback during this call.
    if (opensPasswordSetup()) {
        onRecovery();
    }
    // A sign-in that came from a password-setup link (an invitation) asks for a password as well,
    // also when the link reached a program that was already running. Only the link's own sign-in
    // does: the password sign-in that follows the new password must lead into the workspace.
    return require(m_client).listen(context, [onRecovery](const AuthState& state) {
        if (state.event == AuthChangeEvent::PasswordRecovery ||
            (state.event == AuthChangeEvent::SignedIn && isPasswordSetupUri(state.callbackLink))) {
            onRecovery();
        }
    });
}

QCoro::Task<std::optional<QString>> SupabaseAuthGateway::accessToken() {
    QPointer<AuthClient> client = m_client;
    if (!client || !client->currentSession()) {
        co_return std::nullopt;
    }
    // Only an expired session is refreshed; a refresh failure propagates as the 503 or 401
    // ApiFailure.
    if (client->isExpired(*client->currentSession())) {
        co_await refreshWith(client);
    }
    // Checked again because the client may be gone, or the refresh may have ended the session.
    if (!client || !client->currentSession()) {
        co_return std::nullopt;
    }
    co_return client->currentSession()->accessToken;
}

QCoro::Task<> SupabaseAuthGateway::refreshToken() {
    co_await refreshWith(m_client);
}

QCoro::Task<> SupabaseAuthGateway::login(QString email, QString password) {
    QPointer<AuthClient> client = m_client;
    try {
        // Every sign-in failure gets the same message, so the user is not told which field was
        // wrong.
        co_await require(client).signInWithPassword(email.trimmed(), password);
    } catch (const AuthFailure&) {
        throw ApiFailure(kLoginFailed, 401);
    }
}

QCoro::Task<> SupabaseAuthGateway::logout() {
    QPointer<AuthClient> client = m_client;
    auto storage = m_sessionStorage;
    // The exception is kept and handled after the catch block because co_await is not allowed
    // inside a handler.
    std::exception_ptr failure;
    try {
        co_await require(client).signOut();
    } catch (...) {
        failure = std::current_exception();
    }
    // Storage is cleared here only when the sign-out failed, and then the original exception is
    // rethrown; a failure of the removal itself propagates instead.
    if (failure) {
        // Whatever went wrong, the stored session must not outlive the sign-out.
        if (storage) {
            co_await storage->removePersistedSession();
        }
        std::rethrow_exception(failure);
    }
}

QCoro::Task<> SupabaseAuthGateway::recoverPassword(QString email) {
    QPointer<AuthClient> client = m_client;
    const auto redirect = m_passwordRecoveryUrl;
    try {
        co_await require(client).resetPasswordForEmail(email.trimmed(), redirect);
    } catch (const AuthFailure& failure) {
        throw withOwnMessage(failure, 400);
    }
}

QCoro::Task<> SupabaseAuthGateway::updatePassword(QString password) {
    QPointer<AuthClient> client = m_client;
    // Waits first for the link's session, so a password sent before the callback finished signing
    // in does not fail for lack of a session; after m_callbackSessionWait it fails with the
    // invitation message.
    co_await waitForCallbackSession(client, m_callbackSessionWait);
    try {
        co_await require(client).updatePassword(password);
    } catch (const AuthFailure& failure) {
        throw withOwnMessage(failure, 400);
    }
}

QCoro::Task<> SupabaseAuthGateway::adoptSession(QString refreshToken) {
    QPointer<AuthClient> client = m_client;
    try {
        co_await require(client).setSession(refreshToken);
    } catch (const AuthFailure& failure) {
        // The client's own message is kept, but the status is always 401.
        throw ApiFailure(failure.message(), 401);
    }
}

QCoro::Task<> SupabaseAuthGateway::changePassword(QString currentPassword, QString newPassword) {
    QPointer<AuthClient> client = m_client;
    // The current password is checked by signing in again with the account's email; without a user
    // or an email there is nothing to check against.
    const auto user = require(client).currentUser();
    if (!user || user->email.isEmpty()) {
        throw ApiFailure(kSessionUnavailable, 401);
    }
    try {
        // A wrong current password gets its own message, and no change is attempted.
        co_await require(client).signInWithPassword(user->email, currentPassword);
    } catch (const AuthFailure&) {
        throw ApiFailure(kWrongCurrentPassword, 401);
    }
    try {
        co_await require(client).updatePassword(newPassword);
    } catch (const AuthFailure& failure) {
        throw withOwnMessage(failure, 400);
    }
}
