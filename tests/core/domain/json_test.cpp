#include "core/domain/json.h"

#include <gtest/gtest.h>

namespace {

QByteArray nested(int depth, const QByteArray& inner = {}) {
    return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
}

int depthOf(const Json& value) {
    int depth = 0;
    const Json* at = &value;
    while (at->is_array() || at->is_object()) {
        ++depth;
        if (at->empty()) {
            break;
        }
        at = &*at->begin();
    }
    return depth;
}

TEST(ParseJson, NestingBeyondTheLimitIsRefused) {
    const auto parsed64 = parseJson(nested(kMaxJsonDepth, "1"));
    ASSERT_TRUE(parsed64);
    EXPECT_EQ(depthOf(*parsed64), 64);
    EXPECT_FALSE(parseJson(nested(kMaxJsonDepth + 1, "1")));
    EXPECT_FALSE(parseJson(nested(50'000)));
    EXPECT_FALSE(parseJson(nested(100'000)));

    // Maps count like lists, and so do mixed levels.
    QByteArray maps;
    for (int i = 0; i < kMaxJsonDepth; ++i) {
        maps += i % 2 ? "[" : "{\"k\":";
    }
    for (int i = kMaxJsonDepth - 1; i >= 0; --i) {
        maps += i % 2 ? "]" : "}";
    }
    EXPECT_TRUE(parseJson(maps));
    EXPECT_FALSE(parseJson("{\"k\":" + maps + "}"));
}

TEST(ParseJson, OnlyOpenLevelsCountNotBracketsInTextsOrSiblings) {
    // Siblings at depth 64 side by side are still depth 64.
    EXPECT_TRUE(parseJson("[" + nested(63) + "," + nested(63) + "]"));
    // Brackets inside strings, escaped quotes and backslashes included, are text.
    const QByteArray brackets(200, '[');
    const auto text = parseJson("{\"a\\\"" + brackets + "\":\"\\\\" + brackets + "\"}");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->begin().key(), "a\"" + brackets.toStdString());
    EXPECT_EQ(text->begin().value(), "\\" + brackets.toStdString());
    // A quote escaped inside a string does not end it, so the brackets after it are still text;
    // the real nesting after the string counts.
    EXPECT_FALSE(parseJson("[\"\\\"\"," + nested(kMaxJsonDepth) + "]"));
}

TEST(ParseJson, MalformedTextGivesNothing) {
    for (const QByteArray& text :
         {QByteArray(), QByteArray("{"), QByteArray("[1,]"), QByteArray("\"\xC3\""),
          QByteArray("{\"a\":1}x"), QByteArray("[\"\\"), QByteArray("]]]][[[[")}) {
        EXPECT_FALSE(parseJson(text)) << text.toStdString();
    }
    EXPECT_EQ(parseJson(" {\"n\": 12, \"d\": 12.0} ")->dump(), R"({"n":12,"d":12.0})");
}

} // namespace
