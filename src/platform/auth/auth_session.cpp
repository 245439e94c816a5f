/*
 * Reads and writes one token-service session. fromText parses JSON and passes it to fromJson,
 * which needs non-empty access and refresh tokens, a token type and a user with an id, and then
 * settles the expiry. toJson writes the same member names fromJson reads, so a stored session
 * reads back. Expiry checks and secondsFromNow both go by Clock::now.
 */
#include "platform/auth/auth_session.h"

#include "core/application/clock.h"
#include "core/domain/base64url.h"

#include <QStringList>
#include <QtNumeric>

#include <cmath>
#include <limits>

namespace {

// Only a non-empty string passes; numbers, null, a missing member and "" all give nothing.
std::optional<QString> nonEmptyText(const Json& record, std::string_view key) {
    const Json& value = member(record, key);
    if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
        return std::nullopt;
    }
    return qs(value.get<std::string>());
}

// An integer is read as it is, and a decimal is cut toward zero (12.9 gives 12). The 9.2e18 bound
// keeps the conversion inside qint64.
std::optional<qint64> wholeNumber(const Json& record, std::string_view key) {
    const Json& value = member(record, key);
    if (value.is_number_integer()) {
        return value.get<qint64>();
    }
    // A decimal beyond the range of whole seconds is no time at all.
    if (value.is_number_float() && std::fabs(value.get<double>()) < 9.2e18) {
        return qint64(value.get<double>());
    }
    return std::nullopt;
}

} // namespace

std::optional<AuthUser> AuthUser::fromJson(const Json& value) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    const auto id = nonEmptyText(value, "id");
    if (!id) {
        return std::nullopt;
    }
    // The whole object is kept, so toJson writes back every member the service sent, not only id
    // and email.
    return AuthUser{*id, readText(value, "email"), value};
}

bool AuthSession::isExpired(std::chrono::seconds margin) const {
    if (!expiresAt) {
        return false;
    }
    // For example, with the expiry at 1000, now at 940 and a margin of 60, 1000 >= 1000 counts as
    // expired.
    return Clock::now().toSecsSinceEpoch() + margin.count() >= *expiresAt;
}

Json AuthSession::toJson() const {
    Json json = Json::object();
    json["access_token"] = ss(accessToken);
    json["expires_in"] = expiresIn;
    json["expires_at"] = expiresAt ? Json(*expiresAt) : Json(nullptr);
    json["refresh_token"] = ss(refreshToken);
    json["token_type"] = ss(tokenType);
    // The provider tokens are always written as null, and fromJson never reads them.
    json["provider_token"] = nullptr;
    json["provider_refresh_token"] = nullptr;
    json["user"] = user.json;
    return json;
}

QString AuthSession::toText() const {
    return QString::fromUtf8(dumpJson(toJson()));
}

std::optional<AuthSession> AuthSession::fromJson(const Json& value) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    const auto access = nonEmptyText(value, "access_token");
    const auto refresh = nonEmptyText(value, "refresh_token");
    const auto type = nonEmptyText(value, "token_type");
    const auto user = AuthUser::fromJson(member(value, "user"));
    if (!access || !refresh || !type || !user) {
        return std::nullopt;
    }
    AuthSession session;
    session.accessToken = *access;
    session.refreshToken = *refresh;
    session.tokenType = *type;
    session.user = *user;
    session.expiresIn = wholeNumber(value, "expires_in").value_or(0);
    // The token's own claim wins over a stored "expires_at", so the expiry follows the access
    // token actually held.
    session.expiresAt = jwtExpiry(*access);
    if (!session.expiresAt) {
        session.expiresAt = wholeNumber(value, "expires_at");
    }
    if (!session.expiresAt && session.expiresIn > 0) {
        // For example, "expires_in" 3600 with no other expiry gives now + 3600. Zero or less
        // leaves no expiry, so the session never counts as expired.
        session.expiresAt = secondsFromNow(session.expiresIn);
    }
    return session;
}

std::optional<AuthSession> AuthSession::fromText(const QString& text) {
    const auto json = parseJson(text.toUtf8());
    if (!json) {
        return std::nullopt;
    }
    return fromJson(*json);
}

qint64 secondsFromNow(qint64 seconds) {
    qint64 at = 0;
    // On overflow the result is held at the end of the range on the side `seconds` points to.
    if (qAddOverflow(Clock::now().toSecsSinceEpoch(), seconds, &at)) {
        return seconds > 0 ? std::numeric_limits<qint64>::max()
                           : std::numeric_limits<qint64>::min();
    }
    return at;
}

std::optional<qint64> jwtExpiry(const QString& token) {
    // Only a token with exactly three dot-separated parts has a payload to read; an opaque token
    // gives nothing, and fromJson then falls back to the reply's members.
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3) {
        return std::nullopt;
    }
    const auto decoded = decodeBase64Url(parts.at(1).toLatin1());
    if (!decoded) {
        return std::nullopt;
    }
    const auto payload = parseJson(*decoded);
    if (!payload) {
        return std::nullopt;
    }
    return wholeNumber(*payload, "exp");
}
