// Paths handed to the transport: what the check lets through must stay below the base address.

#include "data/api/transport.h"
#include "core/domain/failures.h"
#include "fuzz_input.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = fuzzText(data, size);
    try {
        validateApiPath(path);
    } catch (const ArgumentError&) {
        return 0;
    }
    // The transport's own way to the address: the base and the path, one after the other.
    const QUrl url(QStringLiteral("https://api.tolvenar.example/v1") + path);
    if (!url.isValid()) {
        return 0;
    }
    FUZZ_CHECK(url.scheme() == QLatin1String("https"));
    FUZZ_CHECK(url.host() == QLatin1String("api.tolvenar.example"));
    FUZZ_CHECK(url.port() == -1 && url.userInfo().isEmpty());
    FUZZ_CHECK(url.adjusted(QUrl::NormalizePathSegments).path().startsWith(QLatin1String("/v1/")));
    // The path as it goes out (QUrl decodes "%2E" to "."): every segment names something, so no
    // identifier can be dropped or climbed over on the way to the endpoint the caller built.
    const QString wirePath = url.path(QUrl::FullyEncoded);
    for (const QStringView segment : QStringView(wirePath).sliced(1).split(QLatin1Char('/'))) {
        FUZZ_CHECK(!segment.isEmpty() && segment != QLatin1String(".") &&
                   segment != QLatin1String(".."));
    }
    return 0;
}
