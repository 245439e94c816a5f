/*
 * Runs the client side of a token-based sign-in service: password sign-in, callback links and PKCE
 * codes exchanged for sessions, token refresh, password reset and sign-out, all sent through
 * m_http. The current session lives in m_session. Each change reaches listeners through
 * emitState(), which records the latest state or failure in m_latest so that a later listen()
 * replays it. Writes and removals of the stored session are queued on m_storage before listeners
 * hear of a change, so storage follows the order of the changes. initialize() loads the stored
 * session and subscribes to links, and only after it does the ticker refresh sessions near expiry.
 */
#include "services/auth/auth_client.h"

#include "core/domain/clock.h"
#include "services/auth/auth_links.h"
#include "platform/deep_links.h"

#include <QLoggingCategory>

namespace {

const QLoggingCategory& authLog() {
    return tolvenarAuth();
}

// Appended to a stored verifier when the exchange it awaits ends a password reset.
const QString kRecoveryMarker = QStringLiteral("/passwordRecovery");

// Used after each await: the client may have been destroyed while suspended, and the coroutine
// then ends with a StateError instead of touching members.
void ensureAlive(const QPointer<AuthClient>& self) {
    if (!self) {
        throw StateError(QStringLiteral("O cliente de autenticação foi encerrado."));
    }
}

// Thrown where a session is needed but none exists: kind Local, status 400.
AuthFailure sessionMissing() {
    return AuthFailure(AuthFailure::Kind::Local,
                       QStringLiteral("Não existe uma sessão de autenticação."),
                       QStringLiteral("400"));
}

// A reply that does not parse as a session counts as a malformed answer, not as a missing session.
AuthSession sessionFromReply(const Json& reply) {
    auto session = AuthSession::fromJson(reply);
    if (!session) {
        throw malformedAuthAnswer();
    }
    return std::move(*session);
}

// For the developer log: what went wrong, never with whom or with which token.
QString describe(const AuthFailure& failure) {
    // Indexed by the kind's integer value, so this order must match the order of
    // AuthFailure::Kind.
    static const char* kinds[] = {"refused", "unreachable", "malformed", "local"};
    QString text = QString::fromLatin1(kinds[int(failure.kind())]);
    // Only non-empty codes are added, giving for example "refused 400" followed by the error code.
    if (!failure.statusCode().isEmpty()) {
        text += QLatin1Char(' ') + failure.statusCode();
    }
    if (!failure.errorCode().isEmpty()) {
        text += QLatin1Char(' ') + failure.errorCode();
    }
    return text;
}

// Local falls through to the shared return, so every scope value yields a string.
QString scopeName(SignOutScope scope) {
    switch (scope) {
    case SignOutScope::Global:
        return QStringLiteral("global");
    case SignOutScope::Others:
        return QStringLiteral("others");
    case SignOutScope::Local:
        break;
    }
    return QStringLiteral("local");
}

Json securityMeta() {
    Json meta = Json::object();
    // Sent as an explicit null: these requests carry no captcha token.
    meta["captcha_token"] = nullptr;
    return meta;
}

} // namespace

QString authChangeEventName(AuthChangeEvent event) {
    switch (event) {
    case AuthChangeEvent::InitialSession:
        return QStringLiteral("INITIAL_SESSION");
    case AuthChangeEvent::SignedIn:
        return QStringLiteral("SIGNED_IN");
    case AuthChangeEvent::SignedOut:
        return QStringLiteral("SIGNED_OUT");
    case AuthChangeEvent::TokenRefreshed:
        return QStringLiteral("TOKEN_REFRESHED");
    case AuthChangeEvent::UserUpdated:
        return QStringLiteral("USER_UPDATED");
    case AuthChangeEvent::PasswordRecovery:
        return QStringLiteral("PASSWORD_RECOVERY");
    }
    // A value outside the enumeration yields an empty string.
    return {};
}

AuthClient::AuthClient(AuthClientOptions options,
                       std::shared_ptr<AuthSessionStorage> sessionStorage,
                       std::shared_ptr<AuthPkceStorage> pkceStorage, DeepLinks* deepLinks,
                       QObject* parent)
    : QObject(parent), m_options(std::move(options)),
      m_http(m_options.url, m_options.publicKey, m_options.deadline),
      m_sessionStorage(std::move(sessionStorage)), m_pkceStorage(std::move(pkceStorage)),
      m_deepLinks(deepLinks) {
    // Only configured here. updateTicker() starts the ticker once initialize() has enabled
    // auto-refresh and a session exists.
    m_ticker.setInterval(m_options.autoRefreshTick);
    connect(&m_ticker, &QTimer::timeout, this, &AuthClient::onTick);
}

AuthClient::~AuthClient() = default;

std::optional<AuthUser> AuthClient::currentUser() const {
    if (!m_session) {
        return std::nullopt;
    }
    return m_session->user;
}

bool AuthClient::isExpired(const AuthSession& session) const {
    return session.isExpired(m_options.expiryMargin);
}

AuthSubscription AuthClient::listen(QObject* context, StateListener onState,
                                    ErrorListener onError) {
    // Connected before the replay, so a change that the replayed listener itself causes is still
    // heard.
    AuthSubscription subscription;
    if (onState) {
        subscription.add(connect(this, &AuthClient::authStateChanged, context,
                                 [onState](const AuthState& state) { onState(state); }));
    }
    if (onError) {
        subscription.add(connect(this, &AuthClient::authError, context,
                                 [onError](const AuthFailure& failure) { onError(failure); }));
    }
    // A copy, so a listener that changes m_latest during the replay does not alter the variant
    // being read. Only the latest event is replayed, and only to the listener of its kind; before
    // any emit, nothing is replayed.
    if (const auto latest = m_latest) {
        if (const auto* state = std::get_if<AuthState>(&*latest); state && onState) {
            onState(*state);
        } else if (const auto* failure = std::get_if<AuthFailure>(&*latest); failure && onError) {
            onError(*failure);
        }
    }
    return subscription;
}

void AuthClient::emitState(AuthChangeEvent event, QUrl link) {
    // Updated before the emit, so the ticker matches the new session before listeners run and
    // possibly start another change.
    updateTicker();
    AuthState state{event, m_session, std::move(link)};
    m_latest = state;
    emit authStateChanged(state);
}

void AuthClient::emitError(const AuthFailure& failure) {
    m_latest = failure;
    emit authError(failure);
}

QCoro::Task<> AuthClient::initialize() {
    // A second call returns at once, even while the first is still suspended.
    if (m_initialized) {
        co_return;
    }
    m_initialized = true;
    QPointer<AuthClient> self(this);
    std::optional<QString> stored;
    if (m_sessionStorage) {
        // Copied into the coroutine frame so the storage outlives the awaits even if the client is
        // destroyed.
        auto storage = m_sessionStorage;
        try {
            co_await storage->initialize();
            std::optional<QString> text = co_await storage->accessToken();
            stored = std::move(text);
        } catch (const std::exception& e) {
            qCWarning(authLog) << "the stored session could not be read:" << e.what();
        }
        if (!self) {
            co_return;
        }
    }
    if (stored) {
        // Text that does not parse leaves m_session empty and is deleted, so the next start does
        // not meet it again.
        m_session = AuthSession::fromText(*stored);
        if (!m_session) {
            qCWarning(authLog) << "the stored session is unusable and is removed";
            try {
                co_await removePersistedSession();
            } catch (const std::exception& e) {
                qCWarning(authLog) << "the unusable session could not be removed:" << e.what();
            }
            if (!self) {
                co_return;
            }
        }
    }
    // Emitted on every path that reaches here, with or without a session, so listeners always get
    // a first state.
    emitState(AuthChangeEvent::InitialSession);
    if (!self) {
        co_return;
    }
    const bool links = m_options.detectSessionInLinks && m_deepLinks;
    const QUrl initial = links ? m_deepLinks->initialLink() : QUrl();
    if (links) {
        // Links arriving later start handleLink() on their own, without being awaited by anyone.
        connect(m_deepLinks, &DeepLinks::linkReceived, this,
                [this](const QUrl& link) { handleLink(link); });
    }
    // The link's session replaces the stored one, so the stored one is not refreshed first.
    if (isAuthCallbackLink(initial)) {
        co_await handleLink(initial);
    } else {
        co_await recoverSession();
    }
    if (!self) {
        co_return;
    }
    // Enabled only now, so the ticker cannot start a refresh while the initial link or the
    // recovery refresh is still pending.
    m_autoRefreshing = m_options.autoRefreshToken;
    updateTicker();
}

void AuthClient::updateTicker() {
    // The ticker runs only while there is a session to refresh: the sign-in page of an idle
    // program wakes for nothing.
    const bool tick = m_autoRefreshing && m_session.has_value();
    // Started only when inactive, since start() on a running QTimer restarts its interval.
    if (tick && !m_ticker.isActive()) {
        m_ticker.start();
    } else if (!tick) {
        m_ticker.stop();
    }
}

QCoro::Task<> AuthClient::recoverSession() {
    // Only an expired stored session is refreshed now; a session still valid is left to the
    // ticker.
    if (!m_session || !isExpired(*m_session)) {
        co_return;
    }
    try {
        // Failures are logged, not thrown, so initialize() carries on. A refusal has already ended
        // the session inside doRefresh().
        co_await callRefreshToken(m_session->refreshToken, false);
    } catch (const AuthFailure& failure) {
        qCWarning(authLog) << "the stored session could not be refreshed:" << describe(failure);
    } catch (const std::exception& e) {
        qCWarning(authLog) << "the stored session could not be refreshed:" << e.what();
    }
}

QCoro::Task<AuthSession> AuthClient::signInWithPassword(QString email, QString password) {
    QPointer<AuthClient> self(this);
    Json body = Json::object();
    body["email"] = ss(email);
    body["password"] = ss(password);
    body["gotrue_meta_security"] = securityMeta();
    // The grant type goes in the query and the credentials in the body.
    const Json reply = co_await m_http.send(
        AuthRequest{"POST",
                    QStringLiteral("/token"),
                    {{QStringLiteral("grant_type"), QStringLiteral("password")}},
                    body,
                    {}});
    ensureAlive(self);
    AuthSession session = sessionFromReply(reply);
    co_await applySession(session, AuthChangeEvent::SignedIn);
    co_return session;
}

QCoro::Task<> AuthClient::signOut(SignOutScope scope) {
    QPointer<AuthClient> self(this);
    // Copied before the session is cleared, because the logout request below still needs the
    // token.
    std::optional<QString> token;
    if (m_session) {
        token = m_session->accessToken;
    }
    std::exception_ptr storageFailure;
    // Others keeps this device's session and stored data; only the service is asked to end the
    // other sessions.
    if (scope != SignOutScope::Others) {
        m_session.reset();
        // Queued before anyone hears of the sign-out, so that a sign-in started by a listener
        // is persisted after the removal and not wiped by it.
        auto removingSession = removePersistedSession();
        auto removingVerifier = removeCodeVerifier();
        emitState(AuthChangeEvent::SignedOut);
        try {
            co_await removingSession;
        } catch (...) {
            storageFailure = std::current_exception();
        }
        // removeCodeVerifier() logs its own failures, so only the session removal is captured.
        co_await removingVerifier;
        if (!self) {
            // If the client was destroyed meanwhile, the service is not told, but a storage
            // failure is still reported.
            if (storageFailure) {
                std::rethrow_exception(storageFailure);
            }
            co_return;
        }
    }
    // Without a token there is nothing to revoke on the service; the local part above has already
    // run.
    if (token) {
        try {
            co_await m_http.send(AuthRequest{"POST",
                                             QStringLiteral("/logout"),
                                             {{QStringLiteral("scope"), scopeName(scope)}},
                                             std::nullopt,
                                             *token});
        } catch (const AuthFailure& failure) {
            // A 401, 403 or 404 means the token is already dead, so sign-out counts as done. Any
            // other failure is logged and rethrown.
            const int status = failure.httpStatus();
            // The token is no longer valid: the session is over on the service as well.
            if (!(status == 401 || status == 403 || status == 404)) {
                qCWarning(authLog) << "sign-out was not confirmed:" << describe(failure);
                throw;
            }
        }
    }
    // Raised only after the service was told, so a local storage error does not leave the token
    // alive on the service.
    if (storageFailure) {
        std::rethrow_exception(storageFailure);
    }
}

QCoro::Task<AuthSession> AuthClient::refreshSession() {
    if (!m_session) {
        throw sessionMissing();
    }
    co_return co_await callRefreshToken(m_session->refreshToken, false);
}

QCoro::Task<AuthSession> AuthClient::setSession(QString refreshToken) {
    // adopting makes the refreshed session current even if it is not the one held now.
    co_return co_await callRefreshToken(refreshToken, true);
}

QCoro::Task<AuthSession> AuthClient::callRefreshToken(QString refreshToken, bool adopting) {
    // A refresh token works once: callers asking with the same token share one exchange.
    if (!(m_refresh.isValid() && !m_refresh.isDone() && m_refreshingToken == refreshToken)) {
        m_refreshingToken = refreshToken;
        m_refresh = SharedTask<AuthSession>::start(doRefresh(refreshToken, adopting));
    }
    // A local copy, so the await stays valid if another call replaces m_refresh while this one is
    // suspended.
    const SharedTask<AuthSession> shared = m_refresh;
    co_return co_await shared;
}

QCoro::Task<AuthSession> AuthClient::doRefresh(QString refreshToken, bool adopting) {
    QPointer<AuthClient> self(this);
    Json body = Json::object();
    body["refresh_token"] = ss(refreshToken);
    std::optional<AuthSession> session;
    std::optional<AuthFailure> failure;
    // Only AuthFailure is caught here; other exceptions, such as StateError, reach every waiter
    // directly.
    try {
        const Json reply = co_await m_http.send(
            AuthRequest{"POST",
                        QStringLiteral("/token"),
                        {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")}},
                        body,
                        {}});
        ensureAlive(self);
        session = sessionFromReply(reply);
    } catch (const AuthFailure& caught) {
        failure = caught;
    }
    // Repeated because the failure path skipped the check inside the try.
    ensureAlive(self);
    // Evaluated after the request: the session may have been replaced or signed out while it ran.
    const bool current = m_session && m_session->refreshToken == refreshToken;
    if (failure) {
        qCInfo(authLog) << "session refresh failed:" << describe(*failure);
        // The session ends only if it is still the one being refreshed, so the refusal of an old
        // token never signs out a newer session.
        if (!failure->isRetryable() && current) {
            // The service refused the session for good; a failure to reach it keeps the session.
            m_session.reset();
            // Queued before the event, as in signOut(), so a sign-in started by a listener is
            // stored after this removal.
            auto removing = removePersistedSession();
            emitState(AuthChangeEvent::SignedOut);
            try {
                co_await removing;
            } catch (const std::exception& e) {
                qCWarning(authLog) << "the refused session could not be removed:" << e.what();
            }
        }
        // Every waiter of the shared task gets the failure, whether or not the session was ended.
        throw *failure;
    }
    // A session signed out or replaced meanwhile is not brought back by a late refresh.
    if (adopting || current) {
        co_await applySession(*session, AuthChangeEvent::TokenRefreshed);
    }
    co_return std::move(*session);
}

QCoro::Task<AuthSession> AuthClient::validSession() {
    if (!m_session) {
        throw sessionMissing();
    }
    if (!isExpired(*m_session)) {
        // A copy: QCoro moves from an lvalue given to co_return.
        co_return AuthSession(*m_session);
    }
    co_return co_await refreshSession();
}

QCoro::Task<> AuthClient::resetPasswordForEmail(QString email, std::optional<QString> redirectTo) {
    QPointer<AuthClient> self(this);
    Json challenge = nullptr;
    Json method = nullptr;
    // Only the PKCE flow with a storage keeps a verifier; otherwise both challenge fields are sent
    // as null.
    if (m_options.flowType == AuthFlowType::Pkce && m_pkceStorage) {
        const QString verifier = generateCodeVerifier();
        auto storage = m_pkceStorage;
        // Stored with the recovery marker so the later code exchange reports PasswordRecovery; the
        // challenge is computed from the unmarked verifier.
        co_await storage->setItem(kCodeVerifierStorageKey, verifier + kRecoveryMarker);
        ensureAlive(self);
        challenge = ss(codeChallengeOf(verifier));
        method = "s256";
    }
    QList<QPair<QString, QString>> query;
    // An empty redirect counts as none.
    if (redirectTo && !redirectTo->isEmpty()) {
        query.append({QStringLiteral("redirect_to"), *redirectTo});
    }
    Json body = Json::object();
    body["email"] = ss(email);
    body["code_challenge"] = challenge;
    body["code_challenge_method"] = method;
    body["gotrue_meta_security"] = securityMeta();
    // The reply is not used; the call fails only if the request does.
    co_await m_http.send(AuthRequest{"POST", QStringLiteral("/recover"), query, body, {}});
}

QCoro::Task<AuthUser> AuthClient::updatePassword(QString password) {
    QPointer<AuthClient> self(this);
    // validSession() refreshes an expired session first, so the request carries a live token.
    const AuthSession session = co_await validSession();
    ensureAlive(self);
    Json body = Json::object();
    body["password"] = ss(password);
    const Json reply = co_await m_http.send(
        AuthRequest{"PUT", QStringLiteral("/user"), {}, body, session.accessToken});
    ensureAlive(self);
    const auto user = AuthUser::fromJson(reply);
    if (!user) {
        throw malformedAuthAnswer();
    }
    // Merged only into the session the request used. If it changed meanwhile, the update shows
    // only in the returned user.
    if (m_session && m_session->accessToken == session.accessToken) {
        AuthSession updated = *m_session;
        updated.user = *user;
        co_await applySession(updated, AuthChangeEvent::UserUpdated);
    }
    co_return *user;
}

QCoro::Task<AuthUser> AuthClient::getUser() {
    QPointer<AuthClient> self(this);
    const AuthSession session = co_await validSession();
    ensureAlive(self);
    co_return co_await fetchUser(session.accessToken);
}

QCoro::Task<AuthUser> AuthClient::fetchUser(QString accessToken) {
    const Json reply = co_await m_http.send(
        AuthRequest{"GET", QStringLiteral("/user"), {}, std::nullopt, accessToken});
    auto user = AuthUser::fromJson(reply);
    if (!user) {
        throw malformedAuthAnswer();
    }
    co_return std::move(*user);
}

QCoro::Task<AuthSession> AuthClient::getSessionFromUrl(QUrl link) {
    QPointer<AuthClient> self(this);
    // Error members win over any code or tokens in the same link.
    const auto members = callbackParameters(link);
    if (members.contains(QStringLiteral("error")) ||
        members.contains(QStringLiteral("error_code")) ||
        members.contains(QStringLiteral("error_description"))) {
        // The message prefers error_description, then error, then a fixed text.
        QString message = members.value(QStringLiteral("error_description"));
        if (message.isEmpty()) {
            message = members.value(QStringLiteral("error"));
        }
        if (message.isEmpty()) {
            message = QStringLiteral("A ligação de autenticação é inválida.");
        }
        throw AuthFailure(AuthFailure::Kind::Local, message,
                          members.value(QStringLiteral("error_code")),
                          members.value(QStringLiteral("error")));
    }
    // A code means a PKCE exchange; otherwise the link itself must carry the tokens.
    if (members.contains(QStringLiteral("code"))) {
        co_return co_await exchangeCodeForSession(members.value(QStringLiteral("code")), link);
    }
    // All four are required, and a missing or empty one fails before any request is made.
    for (const char* name : {"access_token", "expires_in", "refresh_token", "token_type"}) {
        if (members.value(QLatin1String(name)).isEmpty()) {
            throw AuthFailure(AuthFailure::Kind::Local,
                              QStringLiteral("A ligação de autenticação está incompleta."));
        }
    }
    AuthSession session;
    session.accessToken = members.value(QStringLiteral("access_token"));
    session.refreshToken = members.value(QStringLiteral("refresh_token"));
    session.tokenType = members.value(QStringLiteral("token_type"));
    const Json lifetime = linkNumber(members.value(QStringLiteral("expires_in")));
    // A value that is not an integer gives 0.
    session.expiresIn = lifetime.is_number_integer() ? lifetime.get<qint64>() : 0;
    // A token the service rejects fails here, before anything is stored or emitted.
    AuthUser user = co_await fetchUser(session.accessToken);
    ensureAlive(self);
    session.user = std::move(user);
    // The expiry comes from the token itself first, then from expires_at, then from now plus
    // expires_in.
    session.expiresAt = jwtExpiry(session.accessToken);
    if (!session.expiresAt) {
        session.expiresAt = expiryInstant(linkNumber(members.value(QStringLiteral("expires_at"))));
    }
    if (!session.expiresAt) {
        session.expiresAt = expiryAfter(lifetime);
    }
    const AuthChangeEvent event = members.value(QStringLiteral("type")) == QLatin1String("recovery")
                                      ? AuthChangeEvent::PasswordRecovery
                                      : AuthChangeEvent::SignedIn;
    co_await applySession(session, event, link);
    co_return session;
}

QCoro::Task<AuthSession> AuthClient::exchangeCodeForSession(QString code, QUrl link) {
    QPointer<AuthClient> self(this);
    const AuthFailure noVerifier(
        AuthFailure::Kind::Local,
        QStringLiteral("Esta ligação foi pedida noutro dispositivo ou já foi usada."));
    if (!m_pkceStorage) {
        throw noVerifier;
    }
    auto storage = m_pkceStorage;
    // The storage pointer is copied so it outlives the await.
    const std::optional<QString> stored = co_await storage->getItem(kCodeVerifierStorageKey);
    ensureAlive(self);
    if (!stored || stored->isEmpty()) {
        throw noVerifier;
    }
    QString verifier = *stored;
    // Stored "abc/passwordRecovery" gives verifier "abc" and a PasswordRecovery event; "abc" alone
    // gives SignedIn.
    const bool recovery = verifier.endsWith(kRecoveryMarker);
    if (recovery) {
        verifier.chop(kRecoveryMarker.size());
    }
    Json body = Json::object();
    body["auth_code"] = ss(code);
    body["code_verifier"] = ss(verifier);
    const Json reply =
        co_await m_http.send(AuthRequest{"POST",
                                         QStringLiteral("/token"),
                                         {{QStringLiteral("grant_type"), QStringLiteral("pkce")}},
                                         body,
                                         {}});
    ensureAlive(self);
    AuthSession session = sessionFromReply(reply);
    // Removed only after a successful exchange, so a failed one leaves the verifier in place.
    co_await removeCodeVerifier();
    ensureAlive(self);
    const AuthChangeEvent event =
        recovery ? AuthChangeEvent::PasswordRecovery : AuthChangeEvent::SignedIn;
    co_await applySession(session, event, link);
    co_return session;
}

QCoro::Task<> AuthClient::applySession(AuthSession session, AuthChangeEvent event, QUrl link) {
    QPointer<AuthClient> self(this);
    m_session = session;
    // Queued before the listeners run, so a sign-out they start removes it after it was stored.
    auto persisting = persistSession(session.toText());
    emitState(event, std::move(link));
    co_await persisting;
}

QCoro::Task<> AuthClient::persistSession(QString text) {
    if (!m_sessionStorage) {
        co_return;
    }
    QPointer<AuthClient> self(this);
    auto storage = m_sessionStorage;
    // The action captures its own storage pointer and text, so once queued it does not depend on
    // this client.
    std::function<QCoro::Task<>()> action = [storage, text]() {
        return storage->persistSession(text);
    };
    try {
        // A failure is swallowed: the session stays usable for this run.
        co_await m_storage.enqueue<void>(std::move(action));
    } catch (const std::exception& e) {
        // The session stays usable for this run; it only will not survive a restart.
        if (self && !self->m_persistFailureLogged) {
            self->m_persistFailureLogged = true;
            qCWarning(authLog) << "the session is not kept across restarts:" << e.what();
        } else {
            qCDebug(authLog) << "the session was not stored:" << e.what();
        }
    }
}

QCoro::Task<> AuthClient::removePersistedSession() {
    if (!m_sessionStorage) {
        co_return;
    }
    auto storage = m_sessionStorage;
    std::function<QCoro::Task<>()> action = [storage]() {
        return storage->removePersistedSession();
    };
    // Unlike persisting, a removal failure is thrown, and each caller decides whether to report
    // it.
    co_await m_storage.enqueue<void>(std::move(action));
}

QCoro::Task<> AuthClient::removeCodeVerifier() {
    if (!m_pkceStorage) {
        co_return;
    }
    auto storage = m_pkceStorage;
    try {
        co_await storage->removeItem(kCodeVerifierStorageKey);
    } catch (const std::exception& e) {
        qCWarning(authLog) << "the code verifier could not be removed:" << e.what();
    }
}

QCoro::Task<> AuthClient::handleLink(QUrl link) {
    // The same link twice in a row is handled once, so a link both given at start and delivered
    // later, for instance, causes one exchange.
    if (!m_options.detectSessionInLinks || !isAuthCallbackLink(link) || link == m_lastLink) {
        co_return;
    }
    // Recorded before the attempt, so a failing link is not retried when it arrives again.
    m_lastLink = link;
    QPointer<AuthClient> self(this);
    try {
        co_await getSessionFromUrl(link);
    } catch (const AuthFailure& failure) {
        qCWarning(authLog) << "a callback link gave no session:" << describe(failure);
        if (self) {
            // Failures reach listeners as authError; other exceptions are only logged.
            self->emitError(failure);
        }
    } catch (const std::exception& e) {
        qCWarning(authLog) << "a callback link gave no session:" << e.what();
    }
}

void AuthClient::onTick() {
    // Skipped without a session, with an unknown expiry, or while a refresh is already running.
    if (!m_session || !m_session->expiresAt || (m_refresh.isValid() && !m_refresh.isDone())) {
        return;
    }
    if (!m_session->expiresWithin(m_options.autoRefreshThreshold)) {
        return;
    }
    // Not awaited; autoRefresh() logs its own failures.
    autoRefresh();
}

QCoro::Task<> AuthClient::autoRefresh() {
    if (!m_session) {
        co_return;
    }
    // A failure to reach the service keeps the session; the next tick tries again. A refusal has
    // already ended the session (SIGNED_OUT).
    try {
        // Goes through callRefreshToken(), so it joins any exchange already running for the same
        // token.
        co_await callRefreshToken(m_session->refreshToken, false);
    } catch (const AuthFailure& failure) {
        qCWarning(authLog) << "automatic refresh failed:" << describe(failure);
    } catch (const std::exception& e) {
        qCWarning(authLog) << "automatic refresh failed:" << e.what();
    }
}
