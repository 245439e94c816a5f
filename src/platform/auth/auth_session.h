#pragma once

#include "core/domain/json.h"

#include <QString>

#include <chrono>
#include <optional>

// The signed-in user as the service describes it; `json` is the service's user object.
struct AuthUser {
    QString id;
    QString email;
    Json json = Json::object();

    // Nothing unless `value` is an object with a non-empty text "id".
    static std::optional<AuthUser> fromJson(const Json& value);
};

// One session of the service: its tokens, their expiry and the user.
struct AuthSession {
    QString accessToken;
    QString tokenType = QStringLiteral("bearer");
    qint64 expiresIn = 0;
    // Unix seconds; nothing when neither the token nor the reply told (the session then never
    // counts as expired, as the service's own clients do).
    std::optional<qint64> expiresAt;
    QString refreshToken;
    AuthUser user;

    // True when `margin` from now the access token will have expired.
    bool isExpired(std::chrono::seconds margin) const;

    // The stored form: the member names of the service's token reply, tokens included.
    Json toJson() const;
    QString toText() const;

    // Reads a token reply or a stored session; nothing when a token, the token type or the user
    // is missing. The expiry comes from the access token's "exp" claim, else "expires_at", else
    // now plus "expires_in".
    static std::optional<AuthSession> fromJson(const Json& value);
    static std::optional<AuthSession> fromText(const QString& text);
};

// Unix seconds `seconds` from now, held at the ends of the range instead of overflowing.
qint64 secondsFromNow(qint64 seconds);

// The "exp" claim of a JSON Web Token, read without checking its signature; nothing when the
// token cannot be decoded.
std::optional<qint64> jwtExpiry(const QString& token);
