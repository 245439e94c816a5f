// The stored session text and the service's token replies, with the token expiry inside them.
// Dictionary: json.dict

#include "core/domain/base64url.h"
#include "fuzz_input.h"
#include "services/auth/auth_session.h"

#include <chrono>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzzBytes(data, size);
    const QString text = QString::fromUtf8(bytes);
    (void)jwtExpiry(text);
    (void)decodeBase64Url(bytes);
    const std::optional<AuthSession> session = AuthSession::fromText(text);
    if (!session) {
        return 0;
    }
    (void)session->isExpired(std::chrono::seconds(60));
    // The stored form of a session reads back as the same session.
    const std::optional<AuthSession> again = AuthSession::fromText(session->toText());
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->accessToken == session->accessToken);
    FUZZ_CHECK(again->refreshToken == session->refreshToken);
    FUZZ_CHECK(again->tokenType == session->tokenType);
    FUZZ_CHECK(again->user.id == session->user.id);
    FUZZ_CHECK(again->expiresAt == session->expiresAt);
    return 0;
}
