#include "core/domain/failures.h"
#include "core/domain/reply_shape.h"
#include "support/reply_shapes.h"

#include <gtest/gtest.h>

// Moving the records out of a reply takes and refuses the same replies as reading them.
TEST(ReplyShapeTest, TakingTheRecordsReadsAsReadingThem) {
    const Json records = Json::array({Json{{"id", "a"}, {"n", 1}}, Json{{"id", "b"}}});
    for (const Json& reply : repliesHoldingTheList(records)) {
        SCOPED_TRACE(reply.dump());
        EXPECT_EQ(takeRecords(reply), recordsOf(reply));
        EXPECT_EQ(takeRecords(reply), QList<Json>(records.begin(), records.end()));
    }
    for (const Json& reply : repliesThatAreNoList()) {
        SCOPED_TRACE(reply.dump());
        EXPECT_THROW(takeRecords(reply), FormatError);
        EXPECT_THROW(recordsOf(reply), FormatError);
    }
    // One item that is no object refuses the whole list.
    EXPECT_THROW(takeRecords(Json::array({Json{{"id", "a"}}, Json("b")})), FormatError);
    EXPECT_TRUE(takeRecords(Json{{"data", Json::array()}}).isEmpty());
}
