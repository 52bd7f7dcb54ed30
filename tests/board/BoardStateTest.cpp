/*
 * Checks BoardStateString, which lists black points, a comma, then white points, each point as
 * column letter then row letter, ordered by row and then by column. Only stone codes 1 and 2 are
 * listed, view rotation and mirroring are ignored, captured stones are absent, and only points
 * within FBoardSize count.
 */
#include "board/model/MngMove.h"

#include <gtest/gtest.h>

namespace {

// Reads the whole cell and writes it back so that only Stone changes and the cell's other fields
// keep their values.
void Stone(TMngMove& b, int x, int y, int color)
{
    TBoardCell c = b.GetCell(x, y);
    c.Stone = color;
    b.SetCell(x, y, c);
}

} // namespace

TEST(BoardStateString, EmptyAndOneColourBoards)
{
    TMngMove b;
    EXPECT_EQ(BoardStateString(b), ",");
    Stone(b, 3, 3, 2);
    EXPECT_EQ(BoardStateString(b), ",CC");
    // Overwriting (3, 3) with code 4 removes the white entry, so "CC" goes.
    Stone(b, 3, 3, 4);
    Stone(b, 4, 4, 3);
    EXPECT_EQ(BoardStateString(b), ",");   // pair-Go codes are not listed
    Stone(b, 5, 5, 7);
    EXPECT_EQ(BoardStateString(b), ",");
    // Column 19 and row 19 both give S.
    Stone(b, 19, 19, 1);
    EXPECT_EQ(BoardStateString(b), "SS,");
}

TEST(BoardStateString, RowByRowThenColumnWithinARow)
{
    TMngMove b;
    Stone(b, 16, 4, 1);
    Stone(b, 4, 16, 1);
    Stone(b, 3, 3, 2);
    EXPECT_EQ(BoardStateString(b), "PDDP,CC");

    TMngMove c;
    Stone(c, 2, 1, 1);   // placed out of order on purpose
    Stone(c, 19, 2, 1);
    Stone(c, 1, 2, 1);
    Stone(c, 1, 1, 1);
    Stone(c, 10, 1, 2);
    Stone(c, 9, 19, 2);
    Stone(c, 1, 19, 2);
    // Row 1 holds (1, 1) and (2, 1), giving AABA; row 2 holds (1, 2) and (19, 2), giving ABSB. The
    // white stones are (10, 1), (1, 19) and (9, 19), giving JA, AS and IS.
    EXPECT_EQ(BoardStateString(c), "AABAABSB,JAASIS");
}

TEST(BoardStateString, ViewSymmetryPlaysNoPart)
{
    TMngMove b;
    Stone(b, 16, 4, 1);
    Stone(b, 3, 3, 2);
    // All 16 pairs of angle and mirror must give the same string.
    for (int angle = 0; angle < 4; ++angle) {
        for (int mirror = 0; mirror < 4; ++mirror) {
            b.MapAngle = static_cast<TMapAngle>(angle);
            b.MapMirror = static_cast<TMapMirror>(mirror);
            EXPECT_EQ(BoardStateString(b), "PD,CC");
        }
    }
}

TEST(BoardStateString, SameStonesInAnyOrderAndCapturedStonesLeftOut)
{
    TMoveList one, two;
    // The same final stones, reached in two orders; the second list also has a white stone that
    // black captures.
    one.SetMove(1, MakeMoveInfo(4, 4, 1, 0, 0));
    one.SetMove(2, MakeMoveInfo(16, 16, 2, 0, 0));
    one.SetMove(3, MakeMoveInfo(2, 1, 1, 0, 0));
    one.SetMove(4, MakeMoveInfo(1, 2, 1, 0, 0));
    two.SetMove(1, MakeMoveInfo(2, 1, 1, 0, 0));
    two.SetMove(2, MakeMoveInfo(1, 1, 2, 0, 0));
    two.SetMove(3, MakeMoveInfo(1, 2, 1, 0, 0));   // captures (1, 1)
    two.SetMove(4, MakeMoveInfo(16, 16, 2, 0, 0));
    two.SetMove(0, MakeMoveInfo(4, 4, 1, 0, 0));
    TMngMove a, b;
    a.Replay(one, one.FLastMoveno);
    b.Replay(two, two.FLastMoveno);
    // The black stones (2, 1), (1, 2) and (4, 4) give BA, AB and DD in row order; the white stone
    // (16, 16) gives PP.
    EXPECT_EQ(BoardStateString(a), "BAABDD,PP");
    EXPECT_EQ(BoardStateString(b), BoardStateString(a));
}

TEST(BoardStateString, OnlyPointsOfTheBoardSize)
{
    TMngMove b;
    Stone(b, 10, 10, 1);   // left behind on the 19 x 19 array
    Stone(b, 3, 12, 2);
    b.FBoardSize = 9;
    Stone(b, 9, 9, 2);
    Stone(b, 1, 9, 1);
    // With size 9, the stones at (10, 10) and (3, 12) fall outside, so only AI and II remain.
    EXPECT_EQ(BoardStateString(b), "AI,II");
}

TEST(PointToLetters, ColumnFirst)
{
    EXPECT_EQ(PointToLetters(1, 1), "AA");
    EXPECT_EQ(PointToLetters(4, 16), "DP");
    EXPECT_EQ(PointToLetters(9, 19), "IS");
}
