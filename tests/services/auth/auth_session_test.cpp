/*
 * Tests how AuthSession derives and compares expiry times under a clock pinned to kNow. Inputs
 * come from token replies, from the stored text form, from the payload claims of a signed token
 * and from callback-link strings. Replies are built by replyWith and tokenWith and read through
 * AuthSession::fromJson, with a toText/fromText round trip in the first test. Link strings go
 * through linkNumber, expiryInstant and expiryAfter. Verdicts are reduced by expiryOf to Never,
 * Later or Expired with a 30-second margin, and expiresWithin is driven directly at the extremes
 * of qint64 and milliseconds.
 */
#include "services/auth/auth_session.h"

#include "core/domain/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

using namespace std::chrono_literals;

namespace {

// Seconds since the epoch, and every expected instant is measured from it: for example, 1800003600
// is kNow + 3600, one hour ahead.
constexpr qint64 kNow = 1'800'000'000;

class AuthSessionExpiryTest : public ::testing::Test {
protected:
    // Pinning makes isExpired and expiresWithin give the same answer on every run, and TearDown
    // undoes it so that later tests see the ordinary clock.
    void SetUp() override { Clock::pin(QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC)); }
    void TearDown() override { Clock::reset(); }
};

// A token whose payload is `claims`; the signature is never checked when reading the expiry.
QString tokenWith(const QByteArray& claims) {
    // Token segments use base64url without padding, so a payload built here reads like a real one;
    // only the header and the payload are encoded, and the third segment is fixed text.
    const auto part = [](const QByteArray& bytes) {
        return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    return QString::fromLatin1(part("{\"alg\":\"HS256\"}") + '.' + part(claims) + ".c2lnbmF0dXJl");
}

// A token reply as the service sends it, with `extra` members (or claims) merged in.
Json replyWith(const QByteArray& members, const QString& accessToken = QStringLiteral("opaco")) {
    // `members` is spliced between braces, so an empty string gives an empty object; the fixed
    // members assigned after it overwrite any of the same name.
    Json reply = Json::parse("{" + members.toStdString() + "}");
    reply["access_token"] = ss(accessToken);
    reply["refresh_token"] = "r1";
    reply["token_type"] = "bearer";
    reply["user"] = Json{{"id", "u1"}, {"email", "ana@tolvenar.test"}};
    return reply;
}

enum class Expiry { Never, Later, Expired };

Expiry expiryOf(const AuthSession& session) {
    if (!session.expiresAt) {
        return Expiry::Never;
    }
    // With the clock pinned, an instant up to 30 seconds ahead counts as expired. An exp of
    // 1800000010 is 10 seconds ahead, so it reads Expired.
    return session.isExpired(30s) ? Expiry::Expired : Expiry::Later;
}

// Absurd expiry values from a reply, a stored session or a forged token must read as expired and
// never reach an out-of-range conversion or an overflowing sum (the sanitize build checks both).
TEST_F(AuthSessionExpiryTest, AbsurdExpiriesInRepliesCountAsExpired) {
    // Only an absent, null or zero expiry reads as Never. Fractional, in-range instants still read
    // as Later. Out-of-range, negative, string, array and boolean values are accepted and read as
    // Expired.
    const struct {
        const char* members;
        Expiry expected;
    } cases[] = {
        {R"("expires_in": 3600)", Expiry::Later},
        {R"("expires_in": 3600, "expires_at": 1800003600)", Expiry::Later},
        {R"("expires_at": 1800003600.9)", Expiry::Later},
        {R"("expires_at": 1799999999)", Expiry::Expired},
        {R"("expires_in": 0)", Expiry::Never},
        {R"("expires_at": null, "expires_in": null)", Expiry::Never},
        {"", Expiry::Never},
        {R"("expires_at": 1e300)", Expiry::Expired},
        {R"("expires_at": -1e300)", Expiry::Expired},
        {R"("expires_at": 18446744073709551615)", Expiry::Expired},
        {R"("expires_at": 9223372036854775807)", Expiry::Expired},
        {R"("expires_at": -9223372036854775808)", Expiry::Expired},
        {R"("expires_at": 253402300800)", Expiry::Expired},
        {R"("expires_at": "1800003600")", Expiry::Expired},
        {R"("expires_at": [1800003600])", Expiry::Expired},
        {R"("expires_at": true)", Expiry::Expired},
        {R"("expires_in": 9223372036854775807)", Expiry::Expired},
        {R"("expires_in": 18446744073709551615)", Expiry::Expired},
        {R"("expires_in": 1e30)", Expiry::Expired},
        {R"("expires_in": -3600)", Expiry::Expired},
        {R"("expires_in": "3600")", Expiry::Expired},
        {R"("expires_in": 253402300000)", Expiry::Expired},
    };
    for (const auto& c : cases) {
        const auto session = AuthSession::fromJson(replyWith(c.members));
        ASSERT_TRUE(session) << c.members;
        EXPECT_EQ(expiryOf(*session), c.expected) << c.members;
        // The stored form reads back to the same verdict.
        const auto restored = AuthSession::fromText(session->toText());
        ASSERT_TRUE(restored) << c.members;
        EXPECT_EQ(expiryOf(*restored), c.expected) << c.members << " (restored)";
    }
}

// The reply also carries expires_in 3600, which alone gives Later. So each Expired row shows that
// the token's exp claim overrode it, and the last row shows the fallback when exp is absent.
TEST_F(AuthSessionExpiryTest, TheTokensClaimWinsAndAbsurdClaimsCountAsExpired) {
    const struct {
        const char* claims;
        Expiry expected;
    } cases[] = {
        {R"({"exp": 1800003600})", Expiry::Later},
        {R"({"exp": 1800000010})", Expiry::Expired}, // inside the 30-second margin
        {R"({"exp": 1e300})", Expiry::Expired},
        {R"({"exp": -1e300})", Expiry::Expired},
        {R"({"exp": 18446744073709551615})", Expiry::Expired},
        {R"({"exp": 9223372036854775807})", Expiry::Expired},
        {R"({"exp": "tomorrow"})", Expiry::Expired},
        {R"({"sub": "u1"})", Expiry::Later}, // no claim: the reply's expires_in
    };
    for (const auto& c : cases) {
        const auto session = AuthSession::fromJson(
            replyWith(R"("expires_in": 3600)", tokenWith(QByteArray(c.claims))));
        ASSERT_TRUE(session) << c.claims;
        EXPECT_EQ(expiryOf(*session), c.expected) << c.claims;
    }
}

// The members of a callback link are texts that any program can write.
TEST_F(AuthSessionExpiryTest, LinkMembersAreReadWithTheSameChecks) {
    // `instant` reads the text as an absolute time, and `after` reads it as seconds from now:
    // "3600" gives 3600 and kNow + 3600. Empty text gives no instant and 0, and unusable text
    // gives 0 for both.
    const struct {
        const char* text;
        std::optional<qint64> instant;
        qint64 after;
    } cases[] = {
        {"1800003600", 1'800'003'600, kNow + 1'800'003'600},
        {"3600", 3600, kNow + 3600},
        {"", std::nullopt, 0},
        {"9223372036854775807", 0, 0},
        {"99999999999999999999999", 0, 0},
        {"-9223372036854775808", 0, 0},
        {"-5", 0, 0},
        {"1e300", 0, 0},
        {"nan", 0, 0},
        {"inf", 0, 0},
        {"soon", 0, 0},
    };
    for (const auto& c : cases) {
        const Json value = linkNumber(QString::fromLatin1(c.text));
        EXPECT_EQ(expiryInstant(value), c.instant) << c.text;
        EXPECT_EQ(expiryAfter(value), c.after) << c.text;
    }
}

// expiresWithin(span) is true when expiresAt is at most now plus span. kNow + 30 is within 30s but
// not within 29999ms, and kNow + 31 is not within 30s. The qint64 and milliseconds extremes must
// compare without overflowing, and no expiry is never within.
TEST_F(AuthSessionExpiryTest, AnyHeldExpiryIsComparedWithoutOverflow) {
    AuthSession session;
    const struct {
        std::optional<qint64> at;
        std::chrono::milliseconds span;
        bool within;
    } cases[] = {
        {std::nullopt, 30s, false},
        {kNow + 31, 30s, false},
        {kNow + 30, 30s, true},
        {kNow + 30, 29'999ms, false},
        {std::numeric_limits<qint64>::max(), 30s, true},
        {std::numeric_limits<qint64>::min(), 30s, true},
        {-1, 0ms, true},
        {kNow + 3600, std::chrono::milliseconds::max(), true},
    };
    for (const auto& c : cases) {
        // One session is reused, and each case overwrites expiresAt.
        session.expiresAt = c.at;
        EXPECT_EQ(session.expiresWithin(c.span), c.within)
            << (c.at ? *c.at : -1) << " within " << c.span.count();
    }
}

} // namespace
