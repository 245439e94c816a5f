/*
 * Tests the two URL encoders. Query components keep only letters, digits and - _ . ~ and write a
 * blank as a plus. Every other UTF-8 byte is percent-encoded in upper-case hex, including the
 * plus, the slash and the percent sign itself.
 */
#include "core/domain/url_encoding.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(UrlEncoding, QueryComponentsKeepOnlyUnreservedCharacters) {
    const std::pair<QString, QString> cases[] = {
        {QString(), QString()},
        {QStringLiteral("Ana-Maria_2.0~x"), QStringLiteral("Ana-Maria_2.0~x")},
        {QStringLiteral("café novo"), QStringLiteral("caf%C3%A9+novo")},
        {QStringLiteral("a+b"), QStringLiteral("a%2Bb")},
        {QStringLiteral("a&q=x#y"), QStringLiteral("a%26q%3Dx%23y")},
        {QStringLiteral("../x/y?z"), QStringLiteral("..%2Fx%2Fy%3Fz")},
        {QStringLiteral("100%"), QStringLiteral("100%25")},
        {QStringLiteral("!*'()"), QStringLiteral("%21%2A%27%28%29")},
        {QStringLiteral("a\nb"), QStringLiteral("a%0Ab")},
        {QStringLiteral("€"), QStringLiteral("%E2%82%AC")},
    };
    for (const auto& [text, encoded] : cases) {
        EXPECT_EQ(encodeQueryComponent(text), encoded) << text.toStdString();
    }
}

TEST(UrlEncoding, PathSegmentsWriteABlankInPercentFormAndNeverASlash) {
    // Path segments write a blank as %20, since a plus stays literal in a path. A slash is always
    // encoded, so a value cannot add a segment.
    EXPECT_EQ(encodePathSegment(QStringLiteral("café novo")), QStringLiteral("caf%C3%A9%20novo"));
    EXPECT_EQ(encodePathSegment(QStringLiteral("a/b?c#d")), QStringLiteral("a%2Fb%3Fc%23d"));
    EXPECT_EQ(encodePathSegment(QStringLiteral("3f2a-9c")), QStringLiteral("3f2a-9c"));
    EXPECT_EQ(encodePathSegment(QStringLiteral("a+b")), QStringLiteral("a%2Bb"));
}
