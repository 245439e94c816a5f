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
    // The same test to the millisecond of `span`, for the automatic refresh.
    bool expiresWithin(std::chrono::milliseconds span) const;

    // The stored form: the member names of the service's token reply, tokens included.
    Json toJson() const;
    QString toText() const;

    // Reads a token reply or a stored session; nothing when a token, the token type or the user
    // is missing. The expiry comes from the access token's "exp" claim, else "expires_at", else
    // now plus "expires_in".
    static std::optional<AuthSession> fromJson(const Json& value);
    static std::optional<AuthSession> fromText(const QString& text);
};

// The "exp" claim of a JSON Web Token, read without checking its signature; nothing when the
// token cannot be decoded or has no claim (an absurd claim reads as expired, see expiryInstant).
std::optional<qint64> jwtExpiry(const QString& token);

// Expiry values come from outside (replies, stored sessions, callback links that any program may
// send), so they are read with range checks: a time is a whole number of Unix seconds up to the
// end of year 9999. Nothing when `value` is null (not told); anything else that is not such a
// time (negative, fractional beyond range, text, list) gives a time long past, so that the
// session counts as expired rather than living forever.
std::optional<qint64> expiryInstant(const Json& value);
// Now plus a lifetime in seconds, saturating; an absurd lifetime gives a time long past.
qint64 expiryAfter(const Json& lifetime);
// A link's member as the JSON value it stands for: null when empty, a number when it reads as
// one, else the text itself.
Json linkNumber(const QString& text);
