#include "board/movelist.h"

#include <gtest/gtest.h>

TEST(TMoveList, StartsEmpty)
{
    TMoveList list;
    EXPECT_EQ(list.FHead, nullptr);
    EXPECT_EQ(list.FFirstMoveno, 0);
    EXPECT_EQ(list.FLastMoveno, 0);
}
