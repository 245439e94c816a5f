#include "core/async/generation.h"

#include <gtest/gtest.h>

TEST(Generation, OnlyTheNewestTicketIsCurrent) {
    Generation generation;
    const int first = generation.next();
    EXPECT_TRUE(generation.current(first));
    const int second = generation.next();
    EXPECT_FALSE(generation.current(first));
    EXPECT_TRUE(generation.current(second));
    // A route change or a disposal drops the reply still on its way.
    generation.invalidate();
    EXPECT_FALSE(generation.current(second));
    EXPECT_EQ(generation.value(), second + 1);
}
