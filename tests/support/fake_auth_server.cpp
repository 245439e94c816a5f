/*
 * Runs a fake of the authentication service behind a loopback HTTP server. handle() receives every
 * recorded request, applies any scripted fault, and checks the api key header and the JSON body.
 * It then routes the request to a token grant, password recovery, a user read or update, or
 * logout. Users, sessions, issued tokens, pending PKCE flows and recovery records live in member
 * lists and maps that both the endpoints and the test-facing helpers read and change. Sessions are
 * never removed, only marked ended, and refresh, authenticate and liveSessionCount all judge a
 * session by that flag.
 */
#include "support/fake_auth_server.h"

#include "core/domain/clock.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QUuid>

namespace {

// Routes are matched after this prefix is stripped. requestsTo adds it back, so callers pass the
// short route, such as /token.
const QString kApiPrefix = QStringLiteral("/auth/v1");

// Unpadded URL-safe base64, the encoding used for JWT segments and for PKCE challenges.
QByteArray base64Url(const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

qint64 nowSeconds() {
    return Clock::now().toSecsSinceEpoch();
}

QString timestamp() {
    return Clock::nowUtc().toString(Qt::ISODate);
}

QString newId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A missing member and a non-string value both come back as an empty string, which the grants
// treat as absent.
QString text(const Json& body, std::string_view key) {
    const Json& value = member(body, key);
    return value.is_string() ? qs(value.get<std::string>()) : QString();
}

// Encodes like an HTML form. Spaces are exempted from percent-encoding and then turned into +, so
// "a b&c" becomes a+b%26c.
QString formEncode(const QList<QPair<QString, QString>>& members) {
    QStringList parts;
    for (const auto& [name, value] : members) {
        QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(value, " "));
        encoded.replace(QLatin1Char(' '), QLatin1Char('+'));
        parts.append(name + QLatin1Char('=') + encoded);
    }
    return parts.join(QLatin1Char('&'));
}

} // namespace

// Every request the HTTP server receives is answered by handle(), which reaches the server state
// through this.
FakeAuthServer::FakeAuthServer() {
    m_http.setHandler([this](const RecordedRequest& request) { return handle(request); });
}

bool FakeAuthServer::start(quint16 port) {
    return m_http.start(port);
}

QString FakeAuthServer::url() const {
    return m_http.baseUrl();
}

// The path must match exactly once the prefix is added. The result keeps the order in which the
// HTTP server recorded the requests.
QList<RecordedRequest> FakeAuthServer::requestsTo(const QString& path) const {
    QList<RecordedRequest> matching;
    for (const RecordedRequest& request : m_http.requests()) {
        if (request.path() == kApiPrefix + path) {
            matching.append(request);
        }
    }
    return matching;
}

// Emails are stored lower-cased, and user() lower-cases its argument too, so lookups ignore case.
// The created and updated times start out equal.
QString FakeAuthServer::addUser(const QString& email, const QString& password, bool confirmed) {
    User user;
    user.id = newId();
    user.email = email.toLower();
    user.password = password;
    user.confirmed = confirmed;
    user.createdAt = user.updatedAt = timestamp();
    m_users.append(user);
    return user.id;
}

void FakeAuthServer::banUser(const QString& email) {
    if (User* user = userByEmail(email)) {
        user->banned = true;
    }
}

// An invited user has no password and is unconfirmed, so the password grant refuses it until a
// password is set through updateUser.
QString FakeAuthServer::inviteUser(const QString& email) {
    return addUser(email, {}, false);
}

const FakeAuthServer::User* FakeAuthServer::user(const QString& email) const {
    for (const User& user : m_users) {
        if (user.email == email.toLower()) {
            return &user;
        }
    }
    return nullptr;
}

// Reuses the const search so that both lookups match emails the same way.
FakeAuthServer::User* FakeAuthServer::userByEmail(const QString& email) {
    return const_cast<User*>(std::as_const(*this).user(email));
}

FakeAuthServer::User* FakeAuthServer::userById(const QString& id) {
    for (User& user : m_users) {
        if (user.id == id) {
            return &user;
        }
    }
    return nullptr;
}

// Queues a scripted reply for the next `times` requests to a route, optionally only for one
// grant_type. handle() tries faults in the order they were added.
void FakeAuthServer::failNext(const QString& path, ScriptedReply reply, int times,
                              const QString& grantType) {
    m_faults.append(Fault{path, grantType, std::move(reply), times});
}

bool FakeAuthServer::isRefreshTokenActive(const QString& refreshToken) const {
    for (const Session& session : m_sessions) {
        if (session.refreshToken == refreshToken) {
            return !session.ended;
        }
    }
    return false;
}

// Wraps the header in a throwaway request so the same checks as the endpoints apply. Any refusal
// becomes nullopt.
std::optional<QString> FakeAuthServer::userBehind(const QByteArray& authorization) {
    RecordedRequest request;
    request.headers.insert("authorization", authorization);
    const auto authenticated = authenticate(request);
    if (const auto* session = std::get_if<Session*>(&authenticated)) {
        return (*session)->userId;
    }
    return std::nullopt;
}

// An unknown email gives 0, because the owner is null and so no session counts.
int FakeAuthServer::liveSessionCount(const QString& email) const {
    const User* owner = user(email);
    int count = 0;
    for (const Session& session : m_sessions) {
        count += owner && session.userId == owner->id && !session.ended ? 1 : 0;
    }
    return count;
}

// ---- links -----------------------------------------------------------------------------------

QUrl FakeAuthServer::callbackLink(const QString& email, const QString& redirect,
                                  const QString& type) {
    // An unknown address gets the same expired-link error fragment that errorLink builds for any
    // bad link.
    User* user = userByEmail(email);
    if (!user) {
        return errorLink(redirect);
    }
    // Following the link confirms the user and opens an otp session. Its tokens travel
    // form-encoded in the URL fragment, not in a query.
    user->confirmed = true;
    Session& session = newSession(*user, QStringLiteral("otp"));
    // The expiry is absolute seconds, now plus the token lifetime. The fragment carries both this
    // absolute form and the relative form.
    const qint64 expiresAt = nowSeconds() + m_tokenLifetime;
    const QString access = mintAccessToken(session, *user, expiresAt);
    const QString fragment = formEncode({
        {QStringLiteral("access_token"), access},
        {QStringLiteral("expires_at"), QString::number(expiresAt)},
        {QStringLiteral("expires_in"), QString::number(m_tokenLifetime)},
        {QStringLiteral("refresh_token"), session.refreshToken},
        {QStringLiteral("sb"), QString()},
        {QStringLiteral("token_type"), QStringLiteral("bearer")},
        {QStringLiteral("type"), type},
    });
    return QUrl(redirect + QLatin1Char('#') + fragment);
}

QUrl FakeAuthServer::errorLink(const QString& redirect) const {
    const QString fragment = formEncode({
        {QStringLiteral("error"), QStringLiteral("access_denied")},
        {QStringLiteral("error_code"), QStringLiteral("otp_expired")},
        {QStringLiteral("error_description"),
         QStringLiteral("Email link is invalid or has expired")},
        {QStringLiteral("sb"), QString()},
    });
    return QUrl(redirect + QLatin1Char('#') + fragment);
}

QUrl FakeAuthServer::codeLink(const QString& email, const QString& redirect) {
    const User* owner = user(email);
    // A code link needs a pending flow, which recover() stores only for a known user who sent a
    // code_challenge. take() moves that flow under a fresh one-time code, so a second codeLink for
    // the same user gets the error link.
    if (!owner || !m_pendingFlows.contains(owner->id)) {
        return errorLink(redirect);
    }
    const QString code = newId();
    m_flowCodes.insert(code, m_pendingFlows.take(owner->id));
    // A redirect that already ends in ?a=1 gets &code=… appended; any other redirect gets ?code=….
    const QChar joiner = redirect.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    return QUrl(redirect + joiner + QStringLiteral("code=") + code);
}

// ---- dispatch --------------------------------------------------------------------------------

ScriptedReply FakeAuthServer::handle(const RecordedRequest& request) {
    // request.target holds only the path and query; the fixed origin lets QUrl split them and
    // parse the query.
    const QUrl target(QStringLiteral("http://127.0.0.1") + request.target);
    const QUrlQuery query(target);
    const QString path = target.path();
    // A path outside the prefix gets a 404 before faults are consulted, so a fault can match only
    // routes under the prefix.
    if (!path.startsWith(kApiPrefix + QLatin1Char('/'))) {
        return error(request, 404, QStringLiteral("not_found"), QStringLiteral("Not found"));
    }
    const QString route = path.mid(kApiPrefix.size());
    const QString grant = query.queryItemValue(QStringLiteral("grant_type"));
    // Faults are checked before the api key and body checks, so a scripted reply is returned even
    // for a request those checks would refuse. A fault with times 2 answers two matching requests
    // and is then removed; a times of 0 or less still answers once.
    for (qsizetype i = 0; i < m_faults.size(); ++i) {
        Fault& fault = m_faults[i];
        if (fault.path == route && (fault.grantType.isEmpty() || fault.grantType == grant)) {
            const ScriptedReply reply = fault.reply;
            if (--fault.times <= 0) {
                m_faults.removeAt(i);
            }
            return reply;
        }
    }
    // The gateway in front of the service wants the public key on every call.
    const QByteArray key = request.header("apikey");
    // A missing key and a wrong key get different 401 bodies in the gateway's own message-and-hint
    // shape, not the shape error() builds.
    if (key.isEmpty()) {
        return ScriptedReply::json(
            Json{{"message", "No API key found in request"},
                 {"hint", "No `apikey` request header or url param was found."}},
            401);
    }
    if (key != m_publicKey.toUtf8()) {
        return ScriptedReply::json(
            Json{{"message", "Invalid API key"},
                 {"hint", "Double check your Supabase `anon` or `service_role` API key."}},
            401);
    }
    // An empty body passes. A non-empty body that does not parse is refused before any route runs.
    if (!request.body.isEmpty() && !parseJson(request.body)) {
        return error(request, 400, QStringLiteral("bad_json"),
                     QStringLiteral("Could not parse request body as JSON"));
    }
    const QByteArray method = request.method;
    // Dispatch needs both the route and the method to match. Anything else, such as GET /token,
    // falls through to the final 404.
    if (route == QLatin1String("/token") && method == "POST") {
        return token(request, grant);
    }
    if (route == QLatin1String("/recover") && method == "POST") {
        return recover(request, query);
    }
    if (route == QLatin1String("/user") && method == "GET") {
        return getUser(request);
    }
    if (route == QLatin1String("/user") && method == "PUT") {
        return updateUser(request);
    }
    if (route == QLatin1String("/logout") && method == "POST") {
        return logout(request, query);
    }
    return error(request, 404, QStringLiteral("not_found"), QStringLiteral("Not found"));
}

// Builds one of two error shapes. With the api-version request header, the body carries a string
// code and message, and the reply echoes a version header. Without it, code holds the numeric
// status and the string code moves to error_code. Both shapes carry x-sb-error-code. Extra members
// are merged last, so they can override the standard ones.
ScriptedReply FakeAuthServer::error(const RecordedRequest& request, int status, const QString& code,
                                    const QString& message, const Json& extra) const {
    Json body = Json::object();
    ScriptedReply reply;
    if (!request.header("x-supabase-api-version").isEmpty()) {
        body["code"] = ss(code);
        body["message"] = ss(message);
        reply.withHeader("X-Supabase-Api-Version", "2024-01-01");
    } else {
        body["code"] = status;
        body["error_code"] = ss(code);
        body["msg"] = ss(message);
    }
    for (const auto& [name, value] : extra.items()) {
        body[name] = value;
    }
    reply.status = status;
    reply.body = dumpJson(body);
    reply.withHeader("x-sb-error-code", code.toUtf8());
    return reply;
}

ScriptedReply FakeAuthServer::grantRefusal(const RecordedRequest& request, int status,
                                           const QString& code, const QString& message) const {
    // With m_oldServer set, every grant refusal becomes an invalid_grant reply with status 400
    // that carries the message; the given status and code are ignored.
    if (m_oldServer) {
        return ScriptedReply::json(
            Json{{"error", "invalid_grant"}, {"error_description", ss(message)}}, 400);
    }
    return error(request, status, code, message);
}

// ---- grants ----------------------------------------------------------------------------------

ScriptedReply FakeAuthServer::token(const RecordedRequest& request, const QString& grant) {
    if (grant == QLatin1String("password")) {
        return passwordGrant(request);
    }
    if (grant == QLatin1String("refresh_token")) {
        return refreshGrant(request);
    }
    if (grant == QLatin1String("pkce")) {
        return pkceGrant(request);
    }
    return error(request, 400, QStringLiteral("invalid_credentials"),
                 QStringLiteral("unsupported_grant_type"));
}

ScriptedReply FakeAuthServer::passwordGrant(const RecordedRequest& request) {
    const Json body = request.json();
    User* user = userByEmail(text(body, "email"));
    // The checks run in this order, so a wrong password for an unconfirmed or banned account still
    // reads as invalid credentials. A user with an empty stored password can never sign in this
    // way.
    if (!user || user->password.isEmpty() || user->password != text(body, "password")) {
        return grantRefusal(request, 400, QStringLiteral("invalid_credentials"),
                            QStringLiteral("Invalid login credentials"));
    }
    if (!user->confirmed) {
        return grantRefusal(request, 400, QStringLiteral("email_not_confirmed"),
                            QStringLiteral("Email not confirmed"));
    }
    if (user->banned) {
        return grantRefusal(request, 400, QStringLiteral("user_banned"),
                            QStringLiteral("User is banned"));
    }
    Session& session = newSession(*user, QStringLiteral("password"));
    return ScriptedReply::json(tokenReply(session));
}

ScriptedReply FakeAuthServer::refreshGrant(const RecordedRequest& request) {
    const QString presented = text(request.json(), "refresh_token");
    // A token shorter than 12 characters fails validation before any session is searched. Issued
    // refresh tokens are 22 characters long: 16 bytes in unpadded base64.
    if (presented.size() < 12) {
        return error(request, 400, QStringLiteral("validation_failed"),
                     QStringLiteral("Refresh token is not valid"));
    }
    // Every refresh rotates the token: the presented one is recorded as used and a new one is
    // issued. Presenting a used token ends its session, so that session's current refresh token
    // and access tokens stop working too.
    for (Session& session : m_sessions) {
        if (session.refreshToken == presented) {
            if (session.ended) {
                return grantRefusal(
                    request, 400, QStringLiteral("session_not_found"),
                    QStringLiteral("Invalid Refresh Token: No Valid Session Found"));
            }
            session.usedRefreshTokens.insert(presented);
            session.refreshToken = newRefreshToken();
            return ScriptedReply::json(tokenReply(session));
        }
        if (session.usedRefreshTokens.contains(presented)) {
            // Reuse of a spent token: the whole session is ended, as the real service does.
            session.ended = true;
            return grantRefusal(request, 400, QStringLiteral("refresh_token_already_used"),
                                QStringLiteral("Invalid Refresh Token: Already Used"));
        }
    }
    return grantRefusal(request, 400, QStringLiteral("refresh_token_not_found"),
                        QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"));
}

ScriptedReply FakeAuthServer::pkceGrant(const RecordedRequest& request) {
    const Json body = request.json();
    const QString code = text(body, "auth_code");
    const QString verifier = text(body, "code_verifier");
    // Both auth_code and code_verifier must be present. After that, the code must be one that
    // codeLink handed out.
    if (code.isEmpty() || verifier.isEmpty()) {
        return error(request, 400, QStringLiteral("validation_failed"),
                     QStringLiteral("invalid request: both auth code and code verifier should be "
                                    "non-empty"));
    }
    if (!m_flowCodes.contains(code)) {
        return error(request, 404, QStringLiteral("flow_state_not_found"),
                     QStringLiteral("invalid flow state, no valid flow state found"));
    }
    const FlowState flow = m_flowCodes.value(code);
    // The verifier is checked by taking the SHA-256 of its Latin-1 bytes, encoding it as unpadded
    // base64url and comparing it to the stored challenge. The stored challenge method is not
    // consulted.
    const QString challenge = QString::fromLatin1(
        base64Url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)));
    if (challenge != flow.challenge) {
        return error(
            request, 400, QStringLiteral("bad_code_verifier"),
            QStringLiteral("code challenge does not match previously saved code verifier"));
    }
    // The code is removed only after the verifier matches, so a wrong verifier leaves it usable
    // for another try.
    m_flowCodes.remove(code);
    User* user = userById(flow.userId);
    if (!user) {
        return error(request, 404, QStringLiteral("user_not_found"),
                     QStringLiteral("User not found"));
    }
    Session& session = newSession(*user, QStringLiteral("pkce"));
    return ScriptedReply::json(tokenReply(session));
}

// ---- other endpoints -------------------------------------------------------------------------

ScriptedReply FakeAuthServer::recover(const RecordedRequest& request, const QUrlQuery& query) {
    const Json body = request.json();
    const QString email = text(body, "email").toLower();
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    if (at <= 0 || !email.mid(at).contains(QLatin1Char('.'))) {
        return error(request, 400, QStringLiteral("validation_failed"),
                     QStringLiteral("Unable to validate email address: invalid format"));
    }
    RecoveryRequest recovery;
    recovery.email = email;
    if (query.hasQueryItem(QStringLiteral("redirect_to"))) {
        recovery.redirectTo =
            query.queryItemValue(QStringLiteral("redirect_to"), QUrl::FullyDecoded);
    }
    recovery.codeChallenge = text(body, "code_challenge");
    recovery.codeChallengeMethod = text(body, "code_challenge_method");
    // Rate limiting and flow storage apply only to known users, yet every valid recovery is
    // recorded and answered the same way. The -1000 default means a first request never waits. A
    // repeat 20 seconds later gets a 429 naming 40 seconds.
    if (const User* user = this->user(email)) {
        const qint64 last = m_lastRecoveryAt.value(user->id, -1000);
        const qint64 wait = 60 - (nowSeconds() - last);
        if (wait > 0) {
            return error(request, 429, QStringLiteral("over_email_send_rate_limit"),
                         QStringLiteral("For security purposes, you can only request this after "
                                        "%1 seconds.")
                             .arg(wait));
        }
        m_lastRecoveryAt.insert(user->id, nowSeconds());
        // A newly stored flow replaces any earlier one for the user, so only the latest challenge
        // can be redeemed.
        if (!recovery.codeChallenge.isEmpty()) {
            m_pendingFlows.insert(user->id, FlowState{user->id, recovery.codeChallenge,
                                                      recovery.codeChallengeMethod});
        }
    }
    m_recoveries.append(recovery);
    // The same answer whether or not the address has an account.
    return ScriptedReply::json(Json::object());
}

std::variant<FakeAuthServer::Session*, ScriptedReply>
FakeAuthServer::authenticate(const RecordedRequest& request) {
    const QByteArray authorization = request.header("authorization");
    // The header must start with "bearer " in any letter case and have something after it;
    // anything else gets a 401. A token the server never issued, or one that is not three
    // dot-separated parts, gets a 403.
    if (!authorization.toLower().startsWith("bearer ") || authorization.size() <= 7) {
        return error(request, 401, QStringLiteral("no_authorization"),
                     QStringLiteral("This endpoint requires a valid Bearer token"));
    }
    const QString token = QString::fromUtf8(authorization.mid(7).trimmed());
    const QString sessionId = m_accessTokens.value(token);
    const QStringList parts = token.split(QLatin1Char('.'));
    if (sessionId.isEmpty() || parts.size() != 3) {
        return error(request, 403, QStringLiteral("bad_jwt"),
                     QStringLiteral("invalid JWT: unable to parse or verify signature"));
    }
    // The payload is decoded from the middle segment without checking the signature, because the
    // token was already found among the issued ones. An exp at or before now is refused.
    const auto payload = parseJson(QByteArray::fromBase64(
        parts.at(1).toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    if (!payload || readInt(*payload, "exp") <= nowSeconds()) {
        return error(request, 403, QStringLiteral("bad_jwt"),
                     QStringLiteral("invalid JWT: unable to parse or verify signature, token has "
                                    "invalid claims: token is expired"));
    }
    // An ended session breaks out of the loop into the same session_not_found refusal that an
    // unknown session gets.
    for (Session& session : m_sessions) {
        if (session.id == sessionId) {
            if (session.ended) {
                break;
            }
            return &session;
        }
    }
    return error(request, 403, QStringLiteral("session_not_found"),
                 QStringLiteral("Session from session_id claim in JWT does not exist"));
}

ScriptedReply FakeAuthServer::getUser(const RecordedRequest& request) {
    // Each protected endpoint runs authenticate first and returns its refusal reply unchanged.
    auto authenticated = authenticate(request);
    if (auto* refusal = std::get_if<ScriptedReply>(&authenticated)) {
        return *refusal;
    }
    const Session* session = std::get<Session*>(authenticated);
    const User* user = userById(session->userId);
    return ScriptedReply::json(userJson(*user));
}

ScriptedReply FakeAuthServer::updateUser(const RecordedRequest& request) {
    auto authenticated = authenticate(request);
    if (auto* refusal = std::get_if<ScriptedReply>(&authenticated)) {
        return *refusal;
    }
    const Session* session = std::get<Session*>(authenticated);
    const QString sessionId = session->id;
    User* user = userById(session->userId);
    const Json body = request.json();
    // Only a string password member triggers a change. Any other body simply returns the current
    // user.
    if (member(body, "password").is_string()) {
        const QString password = text(body, "password");
        // The length is counted in UTF-16 code units. The weak_password detail is merged into the
        // error body through the extra argument.
        if (password.size() < m_minPasswordLength) {
            Json extra = Json::object();
            extra["weak_password"] = Json{{"reasons", Json::array({"length"})}};
            return error(request, 422, QStringLiteral("weak_password"),
                         QStringLiteral("Password should be at least %1 characters.")
                             .arg(m_minPasswordLength),
                         extra);
        }
        if (password == user->password) {
            return error(request, 422, QStringLiteral("same_password"),
                         QStringLiteral("New password should be different from the old password."));
        }
        user->password = password;
        user->updatedAt = timestamp();
        // A password change ends every other session of the user and keeps the calling one, so
        // refreshing any of those other sessions now fails.
        for (Session& other : m_sessions) {
            if (other.userId == user->id && other.id != sessionId) {
                other.ended = true;
            }
        }
    }
    return ScriptedReply::json(userJson(*user));
}

ScriptedReply FakeAuthServer::logout(const RecordedRequest& request, const QUrlQuery& query) {
    auto authenticated = authenticate(request);
    if (auto* refusal = std::get_if<ScriptedReply>(&authenticated)) {
        return *refusal;
    }
    const Session* session = std::get<Session*>(authenticated);
    // The scope defaults to global when absent. A scope that is present but empty or unknown is
    // refused.
    const QString scope = query.hasQueryItem(QStringLiteral("scope"))
                              ? query.queryItemValue(QStringLiteral("scope"))
                              : QStringLiteral("global");
    if (scope != QLatin1String("global") && scope != QLatin1String("local") &&
        scope != QLatin1String("others")) {
        return error(request, 400, QStringLiteral("validation_failed"),
                     QStringLiteral("Unsupported logout scope %1").arg(scope));
    }
    const QString sessionId = session->id;
    const QString userId = session->userId;
    // local ends only the calling session; others ends every session of the user except the
    // calling one; global ends all of them, the calling one included.
    for (Session& each : m_sessions) {
        const bool mine = each.id == sessionId;
        if ((scope == QLatin1String("local") && mine) ||
            (scope == QLatin1String("others") && each.userId == userId && !mine) ||
            (scope == QLatin1String("global") && each.userId == userId)) {
            each.ended = true;
        }
    }
    // Success is an empty 204 reply.
    return ScriptedReply::text({}, 204, "text/plain");
}

// ---- tokens ----------------------------------------------------------------------------------

FakeAuthServer::Session& FakeAuthServer::newSession(const User& user, const QString& method) {
    // Returns a reference to the element just appended. Callers use it right away, and it stays
    // valid only until m_sessions changes.
    Session session;
    session.id = newId();
    session.userId = user.id;
    session.method = method;
    session.refreshToken = newRefreshToken();
    m_sessions.append(session);
    return m_sessions.last();
}

QString FakeAuthServer::newRefreshToken() {
    // The 16 random bytes are filled as four 32-bit words. Every refresh token is also recorded in
    // m_issued.
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 4);
    const QString token = QString::fromLatin1(base64Url(bytes));
    m_issued.append(token);
    return token;
}

QString FakeAuthServer::mintAccessToken(const Session& session, const User& user,
                                        qint64 expiresAt) {
    // The claims follow the shape of the service's access tokens. The session id and amr method
    // tie the token to the session that authenticate looks up.
    Json payload = Json::object();
    payload["sub"] = ss(user.id);
    payload["aud"] = "authenticated";
    payload["exp"] = expiresAt;
    payload["iat"] = nowSeconds();
    payload["iss"] = ss(url() + kApiPrefix);
    payload["email"] = ss(user.email);
    payload["phone"] = "";
    payload["app_metadata"] = Json{{"provider", "email"}, {"providers", Json::array({"email"})}};
    payload["user_metadata"] = Json::object();
    payload["role"] = "authenticated";
    payload["aal"] = "aal1";
    payload["amr"] =
        Json::array({Json{{"method", ss(session.method)}, {"timestamp", nowSeconds()}}});
    payload["session_id"] = ss(session.id);
    payload["is_anonymous"] = false;
    // The header segment is a fixed literal, so only the payload differs between tokens. The HS256
    // signature uses m_signingSecret.
    const QByteArray signingInput =
        base64Url(R"({"alg":"HS256","typ":"JWT"})") + '.' + base64Url(dumpJson(payload));
    const QByteArray signature =
        QMessageAuthenticationCode::hash(signingInput, m_signingSecret, QCryptographicHash::Sha256);
    const QString token = QString::fromLatin1(signingInput + '.' + base64Url(signature));
    // Registering the token maps it to its session, which is the only way authenticate accepts a
    // bearer token.
    m_accessTokens.insert(token, session.id);
    m_issued.append(token);
    return token;
}

// Each token reply mints a new access token with a fresh expiry and carries the session's current
// refresh token.
Json FakeAuthServer::tokenReply(Session& session) {
    User* user = userById(session.userId);
    const qint64 expiresAt = nowSeconds() + m_tokenLifetime;
    Json reply = Json::object();
    reply["access_token"] = ss(mintAccessToken(session, *user, expiresAt));
    reply["token_type"] = "bearer";
    reply["expires_in"] = m_tokenLifetime;
    reply["expires_at"] = expiresAt;
    reply["refresh_token"] = ss(session.refreshToken);
    reply["user"] = userJson(*user);
    return reply;
}

Json FakeAuthServer::userJson(const User& user) const {
    Json json = Json::object();
    json["id"] = ss(user.id);
    json["aud"] = "authenticated";
    json["role"] = "authenticated";
    json["email"] = ss(user.email);
    // The confirmation times are reported as the creation time, and only for confirmed users.
    if (user.confirmed) {
        json["email_confirmed_at"] = ss(user.createdAt);
        json["confirmed_at"] = ss(user.createdAt);
    }
    json["phone"] = "";
    json["app_metadata"] = Json{{"provider", "email"}, {"providers", Json::array({"email"})}};
    json["user_metadata"] = Json::object();
    json["identities"] = Json::array();
    json["created_at"] = ss(user.createdAt);
    json["updated_at"] = ss(user.updatedAt);
    json["is_anonymous"] = false;
    return json;
}
