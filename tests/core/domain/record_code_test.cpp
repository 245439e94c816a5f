/*
 * Tests recordCode, which shows a record's code from the first key in a list whose value is
 * usable, and isUuid, which recognises the identifiers such codes pass over.
 */
#include "core/domain/record_code.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(RecordCode, SkipsBlanksNullTextsAndIdentifiers) {
    // The UUID code and the text "null" are skipped, so the number 42 is shown as text ahead of
    // the reference.
    const Json record = {{"code", "3f2504e0-4f89-11d3-9a0c-0305e82c3301"},
                         {"contract_number", "null"},
                         {"number", 42},
                         {"reference", "REF-1"}};
    EXPECT_EQ(recordCode(record), QStringLiteral("42"));
    EXPECT_EQ(recordCode(Json{{"code", "  CR-007  "}}), QStringLiteral("CR-007"));
    EXPECT_EQ(recordCode(Json{{"reference", "REF-9"}, {"id", "x"}}), QStringLiteral("REF-9"));
    EXPECT_EQ(recordCode(Json{{"code", "   "}}), QStringLiteral("—"));
    // Null is skipped but false is not, so a boolean is shown as its text.
    EXPECT_EQ(recordCode(Json{{"code", nullptr}, {"number", false}}), QStringLiteral("false"));
    EXPECT_EQ(recordCode(Json()), QStringLiteral("—"));
    // The third argument replaces the dash when nothing is usable; non-objects such as arrays get
    // it too.
    EXPECT_EQ(recordCode(Json(), defaultRecordCodeKeys(), QStringLiteral("sem código")),
              QStringLiteral("sem código"));
    EXPECT_EQ(recordCode(Json::array({1, 2})), QStringLiteral("—"));
}

TEST(RecordCode, OwnKeysAndFallback) {
    const QStringList keys = {QStringLiteral("loan_code"), QStringLiteral("code")};
    // Own keys replace the defaults entirely, so "number" is ignored here, and their order decides
    // which key wins.
    EXPECT_EQ(recordCode(Json{{"number", "7"}}, keys, QString()), QString());
    EXPECT_EQ(recordCode(Json{{"code", "C1"}, {"loan_code", "L1"}}, keys), QStringLiteral("L1"));
    EXPECT_EQ(recordCode(Json{{"code", "C1"}, {"loan_code", "NULL "}}, keys),
              QStringLiteral("NULL")); // only the exact text "null" counts as missing
}

TEST(RecordCode, IsUuid) {
    // isUuid trims and ignores case but wants the hyphenated 8-4-4-4-12 form of hex digits, the
    // exact length and no braces. Non-text values are false.
    EXPECT_TRUE(isUuid(Json("  3F2504E0-4F89-11D3-9A0C-0305E82C3301  ")));
    EXPECT_TRUE(isUuid(QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301")));
    EXPECT_FALSE(isUuid(Json("3f2504e04f8911d39a0c0305e82c3301")));
    EXPECT_FALSE(isUuid(Json("3f2504e0-4f89-11d3-9a0c-0305e82c33011")));
    EXPECT_FALSE(isUuid(Json("3f2504e0-4f89-11d3-9a0c-0305e82c330g")));
    EXPECT_FALSE(isUuid(Json("{3f2504e0-4f89-11d3-9a0c-0305e82c3301}")));
    EXPECT_FALSE(isUuid(Json()));
    EXPECT_FALSE(isUuid(Json(12)));
}
