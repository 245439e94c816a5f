// Answers of the back end and of the authentication service: the first line is the Content-Type,
// the rest the body.
// Dictionary: json.dict

#include "data/api/http_repository.h"
#include "fuzz_input.h"
#include "services/auth/auth_http.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [contentType, body] = splitFirstLine(fuzzBytes(data, size));
    (void)decodeBody(body, contentType);
    if (const std::optional<QByteArray> utf8 = utf8Body(body, contentType)) {
        (void)parseJson(*utf8);
    }
    return 0;
}
