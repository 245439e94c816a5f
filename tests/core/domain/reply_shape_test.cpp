#include "core/domain/failures.h"
#include "core/domain/reply_shape.h"
#include "support/reply_shapes.h"

#include <gtest/gtest.h>

// Records moved out of a reply handed over are those read from a copy, and the same replies are
// refused.
TEST(ReplyShapeTest, TakingTheRecordsReadsAsReadingThem) {
    const Json records = Json::array({Json{{"id", "a"}, {"n", 1}}, Json{{"id", "b"}}});
    for (const Json& reply : repliesHoldingTheList(records)) {
        SCOPED_TRACE(reply.dump());
        Json handedOver = reply;
        EXPECT_EQ(recordsOf(std::move(handedOver)), recordsOf(reply));
        EXPECT_EQ(recordsOf(reply), QList<Json>(records.begin(), records.end()));
    }
    for (const Json& reply : repliesThatAreNoList()) {
        SCOPED_TRACE(reply.dump());
        Json handedOver = reply;
        EXPECT_THROW(recordsOf(std::move(handedOver)), FormatError);
    }
    // One item that is no object refuses the whole list.
    EXPECT_THROW(recordsOf(Json::array({Json{{"id", "a"}}, Json("b")})), FormatError);
    EXPECT_TRUE(recordsOf(Json{{"data", Json::array()}}).isEmpty());
}
