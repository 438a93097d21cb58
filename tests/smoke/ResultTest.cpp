/*
 * Checks that a Result carries either a value or an error message, and that a default Status is a
 * success.
 */
#include <gtest/gtest.h>

#include "engine/Result.h"

namespace ts {

TEST(Result, CarriesValueOrMessage) {
    Result<int> good = 4;
    Result<int> bad = Fail("not a number");
    EXPECT_TRUE(good.ok());
    EXPECT_EQ(*good, 4);
    EXPECT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), "not a number");
    EXPECT_EQ(bad.value_or(7), 7);
    Status done;
    EXPECT_TRUE(done.ok());
}

}  // namespace ts
