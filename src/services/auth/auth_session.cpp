/*
 * Reads and writes the stored authentication session and decides when its access token counts as
 * expired. AuthSession::fromJson accepts a token reply or a stored session only with non-empty
 * access and refresh tokens, a token type and a user with a text id. toJson writes back the same
 * member names, so fromText can read what toText produced. Every expiry value from outside goes
 * through plausibleSeconds, so an out-of-range or non-numeric value becomes a time long past and
 * never a far future. expiresWithin compares in milliseconds with overflow checks, and it treats
 * an overflow as expired.
 */
#include "services/auth/auth_session.h"

#include "core/domain/base64url.h"
#include "core/domain/clock.h"

#include <QStringList>
#include <QtNumeric>

#include <cmath>
#include <cstdint>

namespace {

// Gives nothing for a member that is not a string or is an empty string, so fromJson treats an
// access token of "" the same as a missing one.
std::optional<QString> nonEmptyText(const Json& record, std::string_view key) {
    const Json& value = member(record, key);
    if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
        return std::nullopt;
    }
    return qs(value.get<std::string>());
}

// 9999-12-31T23:59:59Z: later expiry times are nonsense, and times in milliseconds still fit.
constexpr qint64 kLatestExpiry = 253402300799;
// What an absurd expiry reads as: the epoch, long past.
constexpr qint64 kLongExpired = 0;

// A whole number of seconds from 0 to kLatestExpiry; nothing for anything else.
std::optional<qint64> plausibleSeconds(const Json& value) {
    // Unsigned values are bounded as uint64 before any signed conversion, so a huge value fails
    // the bound instead of being reinterpreted.
    if (value.is_number_unsigned()) {
        const auto seconds = value.get<std::uint64_t>();
        return seconds <= std::uint64_t(kLatestExpiry) ? std::optional<qint64>(qint64(seconds))
                                                       : std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto seconds = value.get<std::int64_t>();
        return seconds >= 0 && seconds <= kLatestExpiry ? std::optional<qint64>(seconds)
                                                        : std::nullopt;
    }
    if (value.is_number_float()) {
        // Checked before the conversion: a double out of the integer range is undefined there.
        const double seconds = value.get<double>();
        // The conversion truncates toward zero, so 1700000000.9 reads as 1700000000.
        return std::isfinite(seconds) && seconds >= 0.0 && seconds <= double(kLatestExpiry)
                   ? std::optional<qint64>(qint64(seconds))
                   : std::nullopt;
    }
    return std::nullopt;
}

qint64 nowSeconds() {
    return Clock::now().toSecsSinceEpoch();
}

} // namespace

// The whole user object is kept in `json`, so toJson writes back every member the service sent and
// not only the id and email.
std::optional<AuthUser> AuthUser::fromJson(const Json& value) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    const auto id = nonEmptyText(value, "id");
    if (!id) {
        return std::nullopt;
    }
    return AuthUser{*id, readText(value, "email"), value};
}

// The margin in seconds converts to milliseconds without loss, so this is exactly expiresWithin.
bool AuthSession::isExpired(std::chrono::seconds margin) const {
    return expiresWithin(margin);
}

bool AuthSession::expiresWithin(std::chrono::milliseconds span) const {
    // An unknown expiry never counts as expired.
    if (!expiresAt) {
        return false;
    }
    // A stored value outside the plausible range counts as expired; this bound also keeps
    // `*expiresAt * 1000` below from overflowing.
    if (*expiresAt < 0 || *expiresAt > kLatestExpiry) {
        return true;
    }
    // Example: now 1000 s and span 30000 ms give a limit of 1030000 ms. An expiry of 1020 s
    // (1020000 ms) is within it, so the result is true; an expiry of 1031 s gives false. An
    // overflow anywhere gives true.
    qint64 limit = 0;
    if (qMulOverflow(nowSeconds(), qint64(1000), &limit) ||
        qAddOverflow(limit, qint64(span.count()), &limit)) {
        return true;
    }
    return limit >= *expiresAt * 1000;
}

Json AuthSession::toJson() const {
    Json json = Json::object();
    json["access_token"] = ss(accessToken);
    json["expires_in"] = expiresIn;
    // A null "expires_at" lets fromJson fall back to "expires_in" when the session is read again.
    json["expires_at"] = expiresAt ? Json(*expiresAt) : Json(nullptr);
    json["refresh_token"] = ss(refreshToken);
    json["token_type"] = ss(tokenType);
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
    const Json& lifetime = member(value, "expires_in");
    // An unreadable lifetime is stored as 0, which the check below treats as not told.
    session.expiresIn = plausibleSeconds(lifetime).value_or(0);
    // The token's own claim wins over a stored "expires_at", so a reloaded session follows the
    // token it holds.
    session.expiresAt = jwtExpiry(*access);
    if (!session.expiresAt) {
        session.expiresAt = expiryInstant(member(value, "expires_at"));
    }
    // A lifetime of 0 tells nothing, as it always has.
    if (!session.expiresAt && !lifetime.is_null() && lifetime != Json(0)) {
        // The lifetime counts from the moment of reading, so a reply read later expires later.
        session.expiresAt = expiryAfter(lifetime);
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

// The payload is the middle of exactly three dot-separated parts; a token with two or four parts
// gives nothing.
std::optional<qint64> jwtExpiry(const QString& token) {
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
    return expiryInstant(member(*payload, "exp"));
}

std::optional<qint64> expiryInstant(const Json& value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    // A present but unusable value, such as -5 or "soon", becomes kLongExpired and never nothing.
    return plausibleSeconds(value).value_or(kLongExpired);
}

qint64 expiryAfter(const Json& lifetime) {
    const auto seconds = plausibleSeconds(lifetime);
    qint64 at = 0;
    // Example: now 1700000000 plus a lifetime of 3600 gives 1700003600. A lifetime near
    // kLatestExpiry pushes the sum past the bound and gives kLongExpired.
    if (!seconds || qAddOverflow(nowSeconds(), *seconds, &at) || at < 0 || at > kLatestExpiry) {
        return kLongExpired;
    }
    return at;
}

// Example: "3600" gives the integer 3600, "3600.5" a double and "abc" the text "abc". Trying the
// integer first keeps whole numbers on plausibleSeconds' integer path. An empty text gives null,
// which expiryInstant reads as not told.
Json linkNumber(const QString& text) {
    if (text.isEmpty()) {
        return Json();
    }
    bool ok = false;
    const qint64 whole = text.toLongLong(&ok);
    if (ok) {
        return Json(whole);
    }
    const double real = text.toDouble(&ok);
    if (ok) {
        return Json(real);
    }
    return Json(ss(text));
}
