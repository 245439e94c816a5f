#pragma once

#include "support/loopback_http_server.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <optional>
#include <variant>

// The hosted authentication service on 127.0.0.1, as far as our client uses it: password,
// refresh and code grants, the reset e-mail, the user record, the password update and sign-out,
// behind a gateway that demands the public key. Errors come in the versioned shape when the
// request asks for it, else in the legacy shape; an old-server mode answers sign-in and refresh
// refusals in the OAuth shape. Time is Clock::now(), so tests can age tokens by pinning it.
class FakeAuthServer {
public:
    struct User {
        QString id;
        QString email;
        QString password; // empty: invited, no password yet
        bool confirmed = true;
        bool banned = false;
        QString createdAt;
        QString updatedAt;
    };
    struct Session {
        QString id;
        QString userId;
        QString refreshToken;
        QSet<QString> usedRefreshTokens;
        QString method; // "password", "otp", "pkce"
        bool ended = false;
    };
    struct RecoveryRequest {
        QString email;
        std::optional<QString> redirectTo;
        QString codeChallenge;
        QString codeChallengeMethod;
    };

    FakeAuthServer();

    bool start(quint16 port = 0); // 0: a free port
    QString url() const; // the project address; the API is under "/auth/v1"
    QString publicKey() const { return m_publicKey; }
    LoopbackHttpServer& http() { return m_http; }
    // The requests that reached `path` below "/auth/v1" ("/token", "/user"...).
    QList<RecordedRequest> requestsTo(const QString& path) const;

    QString addUser(const QString& email, const QString& password, bool confirmed = true);
    void banUser(const QString& email);
    // An invited user: no password until the invitation link's session sets one.
    QString inviteUser(const QString& email);
    const User* user(const QString& email) const;

    void setTokenLifetime(int seconds) { m_tokenLifetime = seconds; }
    void setMinPasswordLength(int length) { m_minPasswordLength = length; }
    void setOldServer(bool old) { m_oldServer = old; }

    // The next `times` requests to `path` (with that grant type, when given) get `reply` instead.
    void failNext(const QString& path, ScriptedReply reply, int times = 1,
                  const QString& grantType = {});

    // What the service's e-mail link would redirect to after verification: a new session in the
    // fragment ("recovery" or "invite"); an error fragment; or, for a reset asked with a code
    // challenge, a code in the query.
    QUrl callbackLink(const QString& email, const QString& redirect, const QString& type);
    QUrl errorLink(const QString& redirect) const;
    QUrl codeLink(const QString& email, const QString& redirect);

    const QList<RecoveryRequest>& recoveryRequests() const { return m_recoveries; }
    // Every access and refresh token it ever issued.
    const QStringList& issuedSecrets() const { return m_issued; }
    bool isRefreshTokenActive(const QString& refreshToken) const;
    // The user whose access token `authorization` ("Bearer <token>") carries while the token is
    // valid and its session live, as a back end that trusts this service would check it.
    std::optional<QString> userBehind(const QByteArray& authorization);
    int liveSessionCount(const QString& email) const;

private:
    ScriptedReply handle(const RecordedRequest& request);
    ScriptedReply token(const RecordedRequest& request, const QString& grant);
    ScriptedReply passwordGrant(const RecordedRequest& request);
    ScriptedReply refreshGrant(const RecordedRequest& request);
    ScriptedReply pkceGrant(const RecordedRequest& request);
    ScriptedReply recover(const RecordedRequest& request, const QUrlQuery& query);
    ScriptedReply getUser(const RecordedRequest& request);
    ScriptedReply updateUser(const RecordedRequest& request);
    ScriptedReply logout(const RecordedRequest& request, const QUrlQuery& query);

    // The session behind the request's bearer token, or the error reply that refuses it.
    std::variant<Session*, ScriptedReply> authenticate(const RecordedRequest& request);
    ScriptedReply error(const RecordedRequest& request, int status, const QString& code,
                        const QString& message, const Json& extra = Json::object()) const;
    ScriptedReply grantRefusal(const RecordedRequest& request, int status, const QString& code,
                               const QString& message) const;
    Session& newSession(const User& user, const QString& method);
    Json tokenReply(Session& session);
    QString mintAccessToken(const Session& session, const User& user, qint64 expiresAt);
    QString newRefreshToken();
    Json userJson(const User& user) const;
    User* userById(const QString& id);
    User* userByEmail(const QString& email);

    struct Fault {
        QString path;
        QString grantType;
        ScriptedReply reply;
        int times;
    };
    struct FlowState {
        QString userId;
        QString challenge;
        QString method;
    };

    LoopbackHttpServer m_http;
    QString m_publicKey = QStringLiteral("sb_publishable_loopbackTestKey0000000000");
    QByteArray m_signingSecret = "loopback-signing-secret";
    int m_tokenLifetime = 3600;
    int m_minPasswordLength = 6;
    bool m_oldServer = false;
    QList<User> m_users;
    QList<Session> m_sessions;
    QHash<QString, QString> m_accessTokens;   // token -> session id
    QHash<QString, FlowState> m_flowCodes;    // code -> flow
    QHash<QString, FlowState> m_pendingFlows; // user id -> flow of the last reset asked with PKCE
    QHash<QString, qint64> m_lastRecoveryAt;  // user id -> time
    QList<RecoveryRequest> m_recoveries;
    QList<Fault> m_faults;
    QStringList m_issued;
};
