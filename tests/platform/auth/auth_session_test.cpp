#include "platform/auth/auth_session.h"

#include "core/application/clock.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr qint64 kNow = 1'700'000'000;
constexpr qint64 kLast = std::numeric_limits<qint64>::max();

class AuthSessionTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::pin(QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC)); }
    void TearDown() override { Clock::reset(); }
};

// Stored sessions and token replies come from outside: an expiry of any size must read without
// overflowing, and one beyond the range of whole seconds counts as untold.
TEST_F(AuthSessionTest, ExpiriesOfAnySizeReadWithoutOverflow) {
    struct Case {
        const char* name;
        const char* expiry; // JSON members after the tokens and the user
        std::optional<qint64> expiresAt;
    };
    const Case cases[] = {
        {"decimal expires_at", R"("expires_at": 1735689600.9)", 1735689600},
        {"expires_at beyond range", R"("expires_at": 1e300, "expires_in": 60)", kNow + 60},
        {"negative beyond range", R"("expires_at": -1e300)", std::nullopt},
        {"largest expires_at", R"("expires_at": 9223372036854775807)", kLast},
        {"expires_in beyond the last second", R"("expires_in": 9223372036854775807)", kLast},
        {"decimal expires_in beyond range", R"("expires_in": 1e19)", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QStringLiteral(R"({"access_token": "opaque", "token_type": "bearer",
            "refresh_token": "r", "user": {"id": "u-1"}, %1})")
                                 .arg(QString::fromUtf8(c.expiry));
        const std::optional<AuthSession> session = AuthSession::fromText(text);
        ASSERT_TRUE(session);
        EXPECT_EQ(session->expiresAt, c.expiresAt);
        // The stored form keeps the expiry as it was read.
        const std::optional<AuthSession> again = AuthSession::fromText(session->toText());
        ASSERT_TRUE(again);
        EXPECT_EQ(again->expiresAt, c.expiresAt);
    }
}

TEST_F(AuthSessionTest, ATokenExpiryBeyondRangeIsNoExpiry) {
    // {"exp":1e300} and {"exp":1735689600}, base64url without fill.
    EXPECT_EQ(jwtExpiry(QStringLiteral("e30.eyJleHAiOjFlMzAwfQ.c2ln")), std::nullopt);
    EXPECT_EQ(jwtExpiry(QStringLiteral("e30.eyJleHAiOjE3MzU2ODk2MDB9.c2ln")), 1735689600);
}

TEST_F(AuthSessionTest, SecondsFromNowStopAtTheEndsOfTheRange) {
    EXPECT_EQ(secondsFromNow(3600), kNow + 3600);
    EXPECT_EQ(secondsFromNow(-60), kNow - 60);
    EXPECT_EQ(secondsFromNow(kLast), kLast);
    EXPECT_EQ(secondsFromNow(std::numeric_limits<qint64>::min()),
              kNow + std::numeric_limits<qint64>::min());
}

} // namespace
