#include "board/model/MngMove.h"

#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

void PrintTo(const TBoardCell& c, std::ostream* os)
{
    *os << "{stone " << c.Stone << " no " << c.MoveNo << " num " << c.Number << " cap " << c.CapturedNo
        << " label \"" << c.Label << "\" mark " << c.Mark << " dom " << c.Domain << " hi " << c.Highlight
        << " dirty " << c.Dirty << " snap \"" << c.Snapshot << "\" dim " << c.Dimmed << "}";
}

namespace {

// Stores a stone code on one point directly, without the placement rules.
void SetStone(TMngMove& b, int x, int y, int color)
{
    TBoardCell c = b.GetCell(x, y);
    c.Stone = color;
    b.SetCell(x, y, c);
}

using Rows = std::vector<std::string>;

// A diagram of the top-left corner of the board, row 1 first: '.' empty, 'X' black, 'O' white,
// 'x' second black player (3), 'o' second white player (4). Each stone gets the move number of its
// order in the diagram (row by row), so captures can be traced through CapturedNo.
void Put(TMngMove& b, const Rows& rows)
{
    int no = 0;
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
            const std::string codes = ".XOxo";
            const auto color = static_cast<int>(codes.find(rows[y][x]));
            ASSERT_NE(color, static_cast<int>(std::string::npos));
            if (color == 0)
                continue;
            TBoardCell c = b.GetCell(x + 1, y + 1);
            c.Stone = color;
            c.MoveNo = ++no;
            c.Number = no;
            b.SetCell(x + 1, y + 1, c);
        }
    }
}

// The same corner written back as a diagram of the given width and height.
Rows Show(const TMngMove& b, int width, int height)
{
    Rows rows;
    for (int y = 1; y <= height; ++y) {
        std::string row;
        for (int x = 1; x <= width; ++x) {
            const int s = b.GetCell(x, y).Stone;
            row += (s >= 0 && s <= 4) ? ".XOxo"[s] : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

TMngMove Board(const Rows& rows, int size = 19)
{
    TMngMove b;
    b.FBoardSize = size;
    Put(b, rows);
    return b;
}

// Every field of every point, for "nothing changed" checks.
std::vector<TBoardCell> AllCells(const TMngMove& b)
{
    std::vector<TBoardCell> r;
    for (int x = 1; x <= 19; ++x)
        for (int y = 1; y <= 19; ++y)
            r.push_back(b.GetCell(x, y));
    return r;
}

} // namespace

TEST(TMngMove, CreateGivesEmptyBoardWithDefaults)
{
    TMngMove b;
    EXPECT_EQ(b.FBoardSize, 19);
    EXPECT_TRUE(b.PrintNumber);
    EXPECT_EQ(b.MapMirror, 0);
    EXPECT_EQ(b.MapAngle, mapaNone);
    EXPECT_EQ(b.GetCaptures(1), 0);
    EXPECT_EQ(b.GetCaptures(2), 0);
    // The signature of an empty point: five zeros, each followed by a colon.
    EXPECT_EQ(b.GetCell(1, 1).Snapshot, "0:0:0:0:0:");
    EXPECT_EQ(b.GetCell(19, 19).Snapshot, "0:0:0:0:0:");
    EXPECT_FALSE(b.GetCell(19, 19).Dirty);
}

TEST(TMngMove, CapturesInTheMiddleAtEdgesAndInCorners)
{
    struct Case {
        const char* name;
        Rows before;
        int x, y, color;
        Rows after;
        int prisoners;
    };
    const std::vector<Case> cases = {
        {"middle", {".....", "..X..", ".XO..", "..X..", "....."}, 4, 3, 1,
         {".....", "..X..", ".X.X.", "..X..", "....."}, 1},
        {"corner pair", {"OO.", "XX.", "..."}, 3, 1, 1, {"..X", "XX.", "..."}, 2},
        // Only the groups next to the new stone are examined.
        {"not a neighbour", {"XOX..", ".X..."}, 3, 2, 1, {"XOX..", ".XX.."}, 0},
        {"edge capture", {"XOX..", "....."}, 2, 2, 1, {"X.X..", ".X..."}, 1},
        {"black captured by white", {".O...", "OX...", ".O...", "....."}, 3, 2, 2,
         {".O...", "O.O..", ".O...", "....."}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMngMove b = Board(c.before);
        EXPECT_TRUE(b.PutStone(c.x, c.y, c.color, 50, false));
        EXPECT_EQ(Show(b, static_cast<int>(c.after[0].size()), static_cast<int>(c.after.size())), c.after);
        EXPECT_EQ(b.GetCaptures(c.color), c.prisoners);
    }
}

TEST(TMngMove, OneStoneCapturesTwoSeparateGroups)
{
    // White stones at (3, 1) and (3, 3) each have (3, 2) as their last liberty.
    TMngMove b = Board({"XXOX.", "XX.X.", "XXOX.", "XX.X."});
    // (3, 3)'s group also has (3, 4): fill it first.
    ASSERT_TRUE(b.PutStone(3, 4, 1, 20, false));
    EXPECT_EQ(b.GetCaptures(1), 0);
    const int no1 = b.GetCell(3, 1).MoveNo, no3 = b.GetCell(3, 3).MoveNo;
    ASSERT_TRUE(b.PutStone(3, 2, 1, 21, false));
    EXPECT_EQ(Show(b, 5, 4), (Rows{"XX.X.", "XXXX.", "XX.X.", "XXXX."}));
    EXPECT_EQ(b.GetCaptures(1), 2);
    EXPECT_EQ(b.GetCaptures(3), 2);
    EXPECT_EQ(b.GetCaptures(2), 0);
    EXPECT_EQ(b.GetCell(3, 1).CapturedNo, no1);
    EXPECT_EQ(b.GetCell(3, 3).CapturedNo, no3);
    EXPECT_EQ(b.GetCell(3, 1).MoveNo, 0);
    EXPECT_EQ(b.GetCell(3, 1).Number, 0);
    EXPECT_EQ(b.GetCell(3, 2).MoveNo, 21);
    EXPECT_EQ(b.GetCell(3, 2).Number, 21);
    // The next placement forgets which stones the last one removed.
    ASSERT_TRUE(b.PutStone(10, 10, 2, 22, false));
    EXPECT_EQ(b.GetCell(3, 1).CapturedNo, 0);
}

TEST(TMngMove, CapturedStoneLosesItsLabelButKeepsItsMark)
{
    TMngMove b = Board({".X.", "XO.", ".X."});
    TBoardCell c = b.GetCell(2, 2);
    c.Label = "@2A";
    c.Mark = 2;
    c.Domain = 1;
    b.SetCell(2, 2, c);
    ASSERT_TRUE(b.PutStone(3, 2, 1, 9, false));
    c = b.GetCell(2, 2);
    EXPECT_EQ(c.Stone, 0);
    EXPECT_EQ(c.Label, "");
    EXPECT_EQ(c.Mark, 2);
    EXPECT_EQ(c.Domain, 1);
}

TEST(TMngMove, SuicideIsRefusedUnlessItCaptures)
{
    // An eye of white: black may not play into it...
    TMngMove b = Board({".O.", "O.O", ".O."});
    const auto before = AllCells(b);
    EXPECT_FALSE(b.PutStone(2, 2, 1, 9, false));
    EXPECT_EQ(AllCells(b), before);
    // ...nor into a corner that has no liberty left, joining its own group.
    TMngMove corner = Board({".XO", "XO.", "O.."});
    EXPECT_FALSE(corner.PutStone(1, 1, 1, 9, false));
    EXPECT_EQ(corner.GetCell(1, 1).Stone, 0);
    // A lone stone between two opponents that keep their own liberties.
    TMngMove corner2 = Board({".X.", "X..", "..."});
    EXPECT_FALSE(corner2.PutStone(1, 1, 2, 9, false));

}

TEST(TMngMove, FillingTheLastLibertyThatCapturesIsAllowed)
{
    // Black plays at (2, 1): no liberty of its own, but the white stone at (1, 1) loses its last one.
    TMngMove b = Board({"O.O", "XO.", "..."});
    ASSERT_TRUE(b.PutStone(2, 1, 1, 9, false));
    EXPECT_EQ(Show(b, 3, 3), (Rows{".XO", "XO.", "..."}));
    EXPECT_EQ(b.GetCaptures(1), 1);
}

TEST(TMngMove, KoMayBeRetakenAtOnce)
{
    TMngMove b = Board({".XO.", "XO.O", ".XO.", "...."});
    ASSERT_TRUE(b.PutStone(3, 2, 1, 10, false));   // black takes the ko
    EXPECT_EQ(Show(b, 4, 3), (Rows{".XO.", "X.XO", ".XO."}));
    ASSERT_TRUE(b.PutStone(2, 2, 2, 11, false));   // white retakes at once
    EXPECT_EQ(Show(b, 4, 3), (Rows{".XO.", "XO.O", ".XO."}));
    EXPECT_EQ(b.GetCaptures(1), 1);
    EXPECT_EQ(b.GetCaptures(2), 1);
    EXPECT_EQ(b.GetCell(3, 2).CapturedNo, 10);
}

TEST(TMngMove, PairGoColoursPlayAsBlackAndWhite)
{
    TMngMove b = Board({".x.", "xo.", ".X."});
    ASSERT_TRUE(b.PutStone(3, 2, 3, 5, false));
    EXPECT_EQ(Show(b, 3, 3), (Rows{".x.", "x.x", ".X."}));
    EXPECT_EQ(b.GetCell(3, 2).Stone, 3);
    EXPECT_EQ(b.GetCaptures(3), 1);
    EXPECT_EQ(b.GetCaptures(1), 1);
    EXPECT_EQ(b.GetCaptures(4), 0);
    EXPECT_EQ(b.GetCaptures(0), 0);
    EXPECT_EQ(b.GetCaptures(5), 0);
    // A colour-4 stone captures a colour-3 one.
    TMngMove w = Board({".O.", "Ox.", ".O."});
    ASSERT_TRUE(w.PutStone(3, 2, 4, 5, false));
    EXPECT_EQ(Show(w, 3, 3), (Rows{".O.", "O.o", ".O."}));
    EXPECT_EQ(w.GetCaptures(2), 1);
}

TEST(TMngMove, RefusedPlacementsChangeNothing)
{
    TMngMove b = Board({"X..", "...", "..."});
    b.PutStone(5, 5, 1, 1, false);   // leaves a CapturedNo reset behind, nothing else
    const auto before = AllCells(b);
    EXPECT_FALSE(b.PutStone(1, 1, 2, 3, false));    // occupied
    EXPECT_FALSE(b.PutStone(2, 2, 0, 3, false));    // colour 0
    EXPECT_FALSE(b.PutStone(2, 2, 5, 3, false));    // no such colour
    EXPECT_FALSE(b.PutStone(25, 1, 1, 3, false));   // a pass
    EXPECT_FALSE(b.PutStone(0, 1, 1, 3, false));
    EXPECT_FALSE(b.PutStone(1, 20, 1, 3, false));
    EXPECT_FALSE(b.PutStone(INT_MIN, INT_MAX, 1, 3, false));
    EXPECT_EQ(AllCells(b), before);
    b.FBoardSize = 9;
    const auto small = AllCells(b);
    EXPECT_FALSE(b.PutStone(10, 1, 1, 3, false));
    EXPECT_EQ(AllCells(b), small);
}

TEST(TMngMove, TestOnlyAnswersLikeThePlacementAndChangesNothing)
{
    const Rows position = {".O.O", "O.OX", ".OX.", "...."};
    const std::pair<int, int> points[] = {{1, 1}, {2, 2}, {3, 1}, {4, 4}, {2, 1}, {1, 4}};
    for (int color : {1, 2}) {
        for (auto [x, y] : points) {
            TMngMove real = Board(position);
            TMngMove test = Board(position);
            real.PutStone(9, 9, 1, 1, false);   // so CapturedNo of the capture below is not zero
            test.PutStone(9, 9, 1, 1, false);
            const auto before = AllCells(test);
            EXPECT_EQ(test.PutStone(x, y, color, 30, true), real.PutStone(x, y, color, 30, false))
                << x << "," << y << " colour " << color;
            EXPECT_EQ(AllCells(test), before);
            EXPECT_EQ(test.GetCaptures(1), 0);
            EXPECT_EQ(test.GetCaptures(2), 0);
        }
    }
}

// A board smaller than 19 has a wall right after its last row and column: stale points beyond it
// are neither stones nor liberties.
TEST(TMngMove, EdgeOfASmallBoardIsAWall)
{
    TMngMove b;
    b.FBoardSize = 9;
    Put(b, {});
    // White on the right edge of a 9 x 9 board, surrounded on the board by black.
    auto stone = [&](int x, int y, int color) { SetStone(b, x, y, color); };
    stone(9, 5, 2);
    stone(8, 5, 1);
    stone(9, 4, 1);
    ASSERT_TRUE(b.PutStone(9, 6, 1, 7, false));
    EXPECT_EQ(b.GetCell(9, 5).Stone, 0);
    EXPECT_EQ(b.GetCaptures(1), 1);
    // The corner (9, 9) with two neighbours.
    stone(9, 9, 2);
    stone(8, 9, 1);
    ASSERT_TRUE(b.PutStone(9, 8, 1, 8, false));
    EXPECT_EQ(b.GetCell(9, 9).Stone, 0);
    // A suicide into the corner of the small board is refused.
    stone(8, 8, 2);
    stone(9, 7, 2);
    stone(7, 9, 2);
    EXPECT_FALSE(b.PutStone(9, 9, 1, 9, true));

    // Stones left on the 19 x 19 array beyond the board do not count either: set them while big.
    TMngMove s;
    auto put = [&](int x, int y, int color) { SetStone(s, x, y, color); };
    put(10, 5, 2);   // a white stone next to (9, 5) that has liberties, then out of the board
    s.FBoardSize = 9;
    put(9, 5, 2);
    put(8, 5, 1);
    put(9, 4, 1);
    ASSERT_TRUE(s.PutStone(9, 6, 1, 1, false));
    EXPECT_EQ(s.GetCell(9, 5).Stone, 0);
    EXPECT_EQ(s.GetCaptures(1), 1);
}

TEST(TMngMove, BoardSizesTwoToNineteen)
{
    for (int n = 2; n <= 19; ++n) {
        TMngMove b;
        b.FBoardSize = n;
        // A white stone in the far corner, taken by two black stones.
        ASSERT_TRUE(b.PutStone(n, n, 2, 1, false)) << n;
        ASSERT_TRUE(b.PutStone(n - 1, n, 1, 2, false)) << n;
        ASSERT_TRUE(b.PutStone(n, n - 1, 1, 3, false)) << n;   // corner captured
        EXPECT_EQ(b.GetCell(n, n).Stone, 0) << n;
        EXPECT_EQ(b.GetCaptures(1), 1) << n;
        EXPECT_FALSE(b.PutStone(n + 1, 1, 1, 4, false)) << n;
        EXPECT_FALSE(b.PutStone(1, n + 1, 1, 4, false)) << n;
    }
}

TEST(TMngMove, GetAndSetCellOffTheBoard)
{
    TMngMove b;
    b.FBoardSize = 9;
    TBoardCell c;
    c.Stone = 1;
    c.Label = "x";
    b.SetCell(10, 10, c);
    b.SetCell(0, 5, c);
    b.SetCell(5, -1, c);
    EXPECT_EQ(b.GetCell(10, 10), TBoardCell{});
    b.FBoardSize = 19;
    EXPECT_EQ(b.GetCell(10, 10).Stone, 0);
    b.FBoardSize = 9;
    b.SetCell(9, 9, c);
    EXPECT_EQ(b.GetCell(9, 9), c);
    EXPECT_EQ(b.GetCell(0, 0), TMngMove::EmptyCell());
    EXPECT_EQ(b.GetCell(INT_MAX, 1), TBoardCell{});
}

TEST(TMngMove, ClearFlagsSnapshotAndCompare)
{
    TMngMove b;
    b.ClearFlags(cfSnapshot);
    TBoardCell c = b.GetCell(4, 5);
    c.Stone = 2;
    b.SetCell(4, 5, c);
    c = b.GetCell(6, 6);
    c.Number = 7;   // not part of the signature
    c.Dimmed = true;
    b.SetCell(6, 6, c);
    b.ClearFlags(cfCompare);
    for (int x = 1; x <= 19; ++x)
        for (int y = 1; y <= 19; ++y)
            EXPECT_EQ(b.GetCell(x, y).Dirty, x == 4 && y == 5) << x << "," << y;

    // Compare sees the clearings of the same call: a mark set and cleared again is no change.
    b.ClearFlags(cfSnapshot | cfDirty);
    c = b.GetCell(2, 2);
    c.Mark = 1;
    b.SetCell(2, 2, c);
    b.ClearFlags(cfMark | cfCompare);
    EXPECT_FALSE(b.GetCell(2, 2).Dirty);
    // ...and runs before the snapshot of the same call.
    c = b.GetCell(2, 2);
    c.Highlight = true;
    c.Label = "A";
    b.SetCell(2, 2, c);
    b.ClearFlags(cfCompare | cfSnapshot);
    EXPECT_TRUE(b.GetCell(2, 2).Dirty);
    EXPECT_EQ(b.GetCell(2, 2).Snapshot, "0:0:0:0:1:A");
    EXPECT_EQ(b.GetCell(4, 5).Snapshot, "2:0:0:0:0:");
}

TEST(TMngMove, ClearFlagsBitsAndClear)
{
    TBoardCell full;
    full.Stone = 1;
    full.MoveNo = 2;
    full.Number = 3;
    full.CapturedNo = 4;
    full.Label = "L";
    full.Mark = 5;
    full.Domain = 6;
    full.Highlight = true;
    full.Dirty = true;
    full.Snapshot = "s";
    full.Dimmed = true;
    struct Case {
        TClearFlags flags;
        TBoardCell expected;
    };
    auto with = [&](auto change) {
        TBoardCell c = full;
        change(c);
        return c;
    };
    const Case cases[] = {
        {cfStone, with([](TBoardCell& c) { c.Stone = 0; })},
        {cfNumbers, with([](TBoardCell& c) { c.MoveNo = 0, c.Number = 0; })},
        {cfNumber, with([](TBoardCell& c) { c.Number = 0; })},
        {cfMark, with([](TBoardCell& c) { c.Mark = 0; })},
        {cfDomain, with([](TBoardCell& c) { c.Domain = 0; })},
        {cfHighlight, with([](TBoardCell& c) { c.Highlight = false; })},
        {cfLabel, with([](TBoardCell& c) { c.Label.clear(); })},
        {cfDirty, with([](TBoardCell& c) { c.Dirty = false; })},
        {cfSnapshot, with([](TBoardCell& c) { c.Snapshot = "1:2:5:6:1:L"; })},
        {cfDimmed, with([](TBoardCell& c) { c.Dimmed = false; })},
        // Every bit: CapturedNo is cleared by none, and the comparison finds the cleared point changed.
        {0xFFFF, [] {
             TBoardCell c;
             c.CapturedNo = 4;
             c.Snapshot = "0:0:0:0:0:";
             c.Dirty = true;
             return c;
         }()},
    };
    for (const Case& k : cases) {
        TMngMove b;
        b.SetCell(19, 19, full);
        b.ClearFlags(k.flags);
        EXPECT_EQ(b.GetCell(19, 19), k.expected) << std::hex << k.flags;
    }

    // Clear empties the points (CapturedNo aside) but keeps the prisoners.
    TMngMove b = Board({".X.", "XO.", ".X."});
    b.PutStone(3, 2, 1, 9, false);
    b.SetCell(19, 1, full);
    b.Clear();
    TBoardCell cleared;
    cleared.Snapshot = "0:0:0:0:0:";
    cleared.CapturedNo = 4;
    EXPECT_EQ(b.GetCell(19, 1), cleared);
    EXPECT_EQ(b.GetCell(3, 2).Stone, 0);
    EXPECT_EQ(b.GetCaptures(1), 1);
}

TEST(TMngMove, ReplayBuildsThePositionAfterAMove)
{
    TMoveList moves;
    TMoveInfo setup = MakeMoveInfo(1, 2, 1, 0, 0);
    moves.SetMove(0, setup);                                 // black set-up stone
    moves.SetMove(1, MakeMoveInfo(1, 1, 2, 0, 0));           // white in the corner
    moves.SetMove(2, MakeMoveInfo(2, 1, 1, 0, 0));           // black captures it
    moves.SetMove(3, MakePassInfo(2, 0, 0));                 // a pass places nothing
    moves.SetMove(4, MakeMoveInfo(2, 1, 2, 0, 0));           // occupied: refused, replay goes on
    moves.SetMove(6, MakeMoveInfo(5, 5, 2, 0, 0));

    TMngMove b;
    b.Replay(moves, 1);
    EXPECT_EQ(Show(b, 3, 2), (Rows{"O..", "X.."}));
    EXPECT_EQ(b.GetCell(1, 1).Number, 1);
    b.Replay(moves, 6);
    EXPECT_EQ(Show(b, 3, 2), (Rows{".X.", "X.."}));
    EXPECT_EQ(b.GetCell(1, 1).CapturedNo, 0);   // a later placement reset it
    EXPECT_EQ(b.GetCell(5, 5).MoveNo, 6);
    EXPECT_EQ(b.GetCaptures(1), 1);
    b.Replay(moves, 2);
    EXPECT_EQ(b.GetCell(1, 1).CapturedNo, 1);
    EXPECT_EQ(b.GetCaptures(1), 1);   // prisoners start again at each replay
    b.Replay(moves, 0);
    EXPECT_EQ(Show(b, 3, 2), (Rows{"...", "X.."}));
    EXPECT_EQ(b.GetCaptures(1), 0);
    EXPECT_EQ(b.GetCell(5, 5).Stone, 0);
    b.Replay(moves, INT_MAX);
    EXPECT_EQ(b.GetCell(5, 5).Stone, 2);
    b.Replay(moves, INT_MIN);
    EXPECT_EQ(Show(b, 3, 2), (Rows{"...", "X.."}));
    // The largest move number there is replays like any other.
    moves.SetMove(INT_MAX, MakeMoveInfo(9, 9, 1, 0, 0));
    b.Replay(moves, INT_MAX - 1);
    EXPECT_EQ(b.GetCell(9, 9).Stone, 0);
    b.Replay(moves, INT_MAX);
    EXPECT_EQ(b.GetCell(9, 9).Number, INT_MAX);
    EXPECT_EQ(b.GetCell(5, 5).Stone, 2);
    moves.SetMove(INT_MAX, TMoveInfo{});

    b.PrintNumber = false;
    b.Replay(moves, 6);
    for (int x = 1; x <= 19; ++x)
        for (int y = 1; y <= 19; ++y)
            EXPECT_EQ(b.GetCell(x, y).Number, 0);
    EXPECT_EQ(b.GetCell(5, 5).MoveNo, 6);
}

TEST(TMngMove, ReplayKeepsMarksAndSnapshotsButNotLabelsOrDimming)
{
    TMngMove b;
    TBoardCell c;
    c.Mark = 3;
    c.Domain = 1;
    c.Highlight = true;
    c.Dirty = true;
    c.Snapshot = "s";
    c.Label = "L";
    c.Dimmed = true;
    c.Stone = 1;
    c.Number = 4;
    b.SetCell(7, 7, c);
    b.Replay(TMoveList(), 10);
    TBoardCell expected = c;
    expected.Label.clear();
    expected.Dimmed = false;
    expected.Stone = 0;
    expected.Number = 0;
    EXPECT_EQ(b.GetCell(7, 7), expected);
}

TEST(TMngMove, ReplayOfLabelledSetupEntries)
{
    TMoveList moves;
    auto label = [&](int x, int y, int color, const std::string& text) {
        TMoveInfo m = MakeMoveInfo(x, y, color, 0, 0);
        m.Text = text;
        moves.SetMove(0, m);
    };
    moves.SetMove(0, MakeMoveInfo(4, 4, 1, 0, 0));   // a set-up stone...
    label(4, 4, 0, "A");                             // ...replaced by a label without a stone
    moves.SetMove(0, MakeMoveInfo(5, 5, 2, 0, 0));
    label(5, 5, 2, "B");                             // the same colour: the stone stays, labelled
    label(2, 2, 0, "C");                             // a label on an empty point
    label(1, 2, 2, "D");                             // a labelled white stone, captured later
    label(20, 1, 1, "E");                            // off the board: skipped
    moves.SetMove(1, MakeMoveInfo(2, 2, 1, 0, 0));   // a move on the label keeps it
    moves.SetMove(2, MakeMoveInfo(1, 1, 1, 0, 0));
    moves.SetMove(3, MakeMoveInfo(2, 3, 2, 0, 0));
    moves.SetMove(4, MakeMoveInfo(1, 3, 1, 0, 0));   // takes the last liberty of D

    TMngMove b;
    b.Replay(moves, 4);
    EXPECT_EQ(b.GetCell(4, 4).Stone, 0);
    EXPECT_EQ(b.GetCell(4, 4).Label, "A");
    EXPECT_EQ(b.GetCell(5, 5).Stone, 2);
    EXPECT_EQ(b.GetCell(5, 5).Label, "B");
    EXPECT_EQ(b.GetCell(2, 2).Stone, 1);
    EXPECT_EQ(b.GetCell(2, 2).Label, "C");
    EXPECT_EQ(b.GetCell(2, 2).Number, 1);
    EXPECT_EQ(b.GetCell(1, 2).Stone, 0);
    EXPECT_EQ(b.GetCell(1, 2).Label, "");
    EXPECT_EQ(b.GetCaptures(1), 1);

    // A labelled entry of a 9 x 9 board beyond its edge is skipped too.
    TMoveList small;
    TMoveInfo m = MakeMoveInfo(12, 3, 1, 0, 0);
    m.Text = "Z";
    small.SetMove(0, m);
    TMngMove s;
    s.FBoardSize = 9;
    s.Replay(small, 0);
    s.FBoardSize = 19;
    EXPECT_EQ(s.GetCell(12, 3).Label, "");
}

TEST(TMngMove, MapPointExamplesAndExactInverse)
{
    TMngMove b;
    b.MapAngle = mapaLeft;
    b.MapMirror = mapmVertical;
    for (int x = 1; x <= 19; ++x) {
        for (int y = 1; y <= 19; ++y) {
            int mx = x, my = y;
            b.MapPoint(mx, my);
            EXPECT_EQ(std::make_pair(mx, my), std::make_pair(y, x));
        }
    }
    struct Case {
        TMapAngle angle;
        TMapMirror mirror;
        int x, y;
    };
    const Case cases[] = {
        {mapaNone, 0, 4, 16},
        {mapaLeft, 0, 16, 16},
        {mapaRight, 0, 4, 4},
        {mapa180, 0, 16, 4},
        {mapaNone, mapmVertical, 4, 4},
        {mapaNone, mapmHorizontal, 16, 16},
        {mapaNone, mapmVertical | mapmHorizontal, 16, 4},
        {mapaRight, mapmHorizontal, 16, 4},
    };
    for (const Case& c : cases) {
        b.MapAngle = c.angle;
        b.MapMirror = c.mirror;
        int x = 4, y = 16;
        b.MapPoint(x, y);
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.x, c.y)) << int(c.angle) << "/" << int(c.mirror);
    }

    for (int n : {9, 19, 2}) {
        b.FBoardSize = n;
        for (int angle = 0; angle < 4; ++angle) {
            for (int mirror = 0; mirror < 4; ++mirror) {
                b.MapAngle = static_cast<TMapAngle>(angle);
                b.MapMirror = static_cast<TMapMirror>(mirror);
                std::set<std::pair<int, int>> images;
                for (int x = 1; x <= n; ++x) {
                    for (int y = 1; y <= n; ++y) {
                        int mx = x, my = y;
                        b.MapPoint(mx, my);
                        ASSERT_TRUE(mx >= 1 && mx <= n && my >= 1 && my <= n);
                        images.insert({mx, my});
                        b.UnmapPoint(mx, my);
                        ASSERT_EQ(std::make_pair(mx, my), std::make_pair(x, y))
                            << "size " << n << " angle " << angle << " mirror " << mirror;
                    }
                }
                EXPECT_EQ(images.size(), static_cast<size_t>(n * n));   // one image per point
                // No range test, no overflow: far points come back too.
                int fx = INT_MIN, fy = INT_MAX;
                b.MapPoint(fx, fy);
                b.UnmapPoint(fx, fy);
                EXPECT_EQ(std::make_pair(fx, fy), std::make_pair(INT_MIN, INT_MAX));
            }
        }
    }
}

TEST(TMngMove, CopyFromTakesSizePointsPrisonersAndSettings)
{
    TMngMove src = Board({".X.", "XO.", ".X."});
    src.PutStone(3, 2, 1, 9, false);
    TBoardCell far;
    far.Stone = 2;
    src.SetCell(15, 15, far);
    src.FBoardSize = 9;
    src.PrintNumber = false;
    src.MapAngle = mapa180;
    src.MapMirror = mapmHorizontal;

    TMngMove dst;
    TBoardCell mine;
    mine.Label = "keep";
    dst.SetCell(12, 12, mine);
    dst.CopyFrom(src);
    EXPECT_EQ(dst.FBoardSize, 9);
    EXPECT_EQ(Show(dst, 3, 3), (Rows{".X.", "X.X", ".X."}));
    EXPECT_EQ(dst.GetCell(2, 2).CapturedNo, 3);
    EXPECT_EQ(dst.GetCaptures(1), 1);
    EXPECT_FALSE(dst.PrintNumber);
    EXPECT_EQ(dst.MapAngle, mapa180);
    EXPECT_EQ(dst.MapMirror, mapmHorizontal);
    dst.FBoardSize = 19;
    EXPECT_EQ(dst.GetCell(12, 12).Label, "keep");   // beyond the new size: untouched
    EXPECT_EQ(dst.GetCell(15, 15).Stone, 0);
    dst.CopyFrom(dst);
    EXPECT_EQ(dst.GetCell(12, 12).Label, "keep");
}

namespace {
// True when the group holding (x, y) has an empty neighbour on the board.
bool GroupHasLiberty(const TMngMove& b, int x, int y)
{
    const int own = StoneColorOf(b.CellAt(x, y).Stone);
    std::set<std::pair<int, int>> seen{{x, y}};
    std::vector<std::pair<int, int>> todo{{x, y}};
    while (!todo.empty()) {
        auto [px, py] = todo.back();
        todo.pop_back();
        for (auto [dx, dy] : {std::pair{0, -1}, {0, 1}, {-1, 0}, {1, 0}}) {
            const int nx = px + dx, ny = py + dy;
            if (nx < 1 || ny < 1 || nx > b.FBoardSize || ny > b.FBoardSize)
                continue;
            const int s = b.CellAt(nx, ny).Stone;
            if (s == 0)
                return true;
            if (StoneColorOf(s) == own && seen.insert({nx, ny}).second)
                todo.push_back({nx, ny});
        }
    }
    return false;
}
} // namespace

TEST(TMngMove, ReplayOfALongGameWithManyCaptures)
{
    // Both sides fill a 5 x 5 board point by point, row by row, six times over: stones keep being
    // captured, suicides are refused, and the replay goes on to the end.
    TMoveList moves;
    int color = 1;
    for (int round = 0; round < 6; ++round)
        for (int y = 1; y <= 5; ++y)
            for (int x = 1; x <= 5; ++x) {
                moves.SetMove(moves.FLastMoveno + 1, MakeMoveInfo(x, y, color, 0, 0));
                color = 3 - color;
            }
    TMngMove b;
    b.FBoardSize = 5;
    for (int upTo = 1; upTo <= moves.FLastMoveno; ++upTo) {
        b.Replay(moves, upTo);
        for (int x = 1; x <= 5; ++x) {
            for (int y = 1; y <= 5; ++y) {
                if (b.CellAt(x, y).Stone != 0) {
                    ASSERT_TRUE(GroupHasLiberty(b, x, y)) << "after move " << upTo << " at " << x << "," << y;
                }
            }
        }
    }
    EXPECT_GT(b.GetCaptures(1) + b.GetCaptures(2), 0);
}

namespace {

// The placement rules written out plainly on a second board through GetCell and SetCell only: a work
// grid built afresh from the points for every placement, a walk with a visited array per placement,
// and CapturedNo cleared on every point. The board's own placement keeps a grid of its own in step with
// the points; both must always agree.
bool PlainPutStone(TMngMove& b, int X, int Y, int Color, int MoveNo, bool TestOnly)
{
    const int n = std::clamp(b.FBoardSize, 2, 19);
    auto onBoard = [n](int x, int y) { return x >= 1 && x <= n && y >= 1 && y <= n; };
    if (!onBoard(X, Y) || StoneColorOf(Color) == 0 || b.CellAt(X, Y).Stone != 0)
        return false;
    const int own = StoneColorOf(Color), opp = OpponentOf(own);
    int grid[21][21];
    for (int x = 0; x <= 20; ++x)
        for (int y = 0; y <= 20; ++y)
            grid[x][y] = onBoard(x, y) ? StoneColorOf(b.CellAt(x, y).Stone) : 3;
    grid[X][Y] = own;
    if (!TestOnly) {
        for (int x = 1; x <= n; ++x)
            for (int y = 1; y <= n; ++y) {
                TBoardCell c = b.GetCell(x, y);
                c.CapturedNo = 0;
                b.SetCell(x, y, c);
            }
    }
    bool visited[21][21] = {};
    const int dx[4] = {0, 0, -1, 1}, dy[4] = {-1, 1, 0, 0};
    auto group = [&](int sx, int sy, bool& free) {
        std::vector<std::pair<int, int>> found{{sx, sy}};
        visited[sx][sy] = true;
        free = false;
        for (std::size_t i = 0; i < found.size(); ++i)
            for (int d = 0; d < 4; ++d) {
                const int x = found[i].first + dx[d], y = found[i].second + dy[d];
                if (grid[x][y] == 0)
                    free = true;
                else if (grid[x][y] == grid[sx][sy] && !visited[x][y]) {
                    visited[x][y] = true;
                    found.push_back({x, y});
                }
            }
        return found;
    };
    int captured = 0;
    for (int d = 0; d < 4; ++d) {
        const int x = X + dx[d], y = Y + dy[d];
        if (grid[x][y] != opp || visited[x][y])
            continue;
        bool free = false;
        const auto stones = group(x, y, free);
        if (free)
            continue;
        captured += static_cast<int>(stones.size());
        if (TestOnly)
            continue;
        for (auto [gx, gy] : stones) {
            TBoardCell c = b.GetCell(gx, gy);
            c.Stone = 0;
            c.CapturedNo = c.MoveNo;
            c.MoveNo = 0;
            c.Number = 0;
            c.Label.clear();
            b.SetCell(gx, gy, c);
        }
    }
    if (captured == 0) {
        bool free = false;
        group(X, Y, free);
        if (!free)
            return false;
    }
    if (!TestOnly) {
        TBoardCell c = b.GetCell(X, Y);
        c.Stone = Color;
        c.MoveNo = MoveNo;
        c.Number = MoveNo;
        b.SetCell(X, Y, c);
        b.FCaptures[own] += captured;
    }
    return true;
}

void PlainReplay(TMngMove& b, const TMoveList& moves, int upTo)
{
    b.ClearFlags(cfStone | cfNumbers | cfLabel | cfDimmed);
    b.FCaptures = {0, 0, 0};
    for (PMoveArray p = moves.FHead; p && p->Info.MoveNo <= upTo; p = p->Next) {
        const TMoveInfo& m = p->Info;
        if (m.MoveNo == 0 && !m.Text.empty()) {
            TBoardCell c = b.GetCell(m.X, m.Y);
            c.Stone = m.Color;
            c.Label = m.Text;
            b.SetCell(m.X, m.Y, c);
        } else {
            PlainPutStone(b, m.X, m.Y, m.Color, m.MoveNo, false);
        }
    }
    if (!b.PrintNumber)
        b.ClearFlags(cfNumber);
}

// Every point of the full array, seen through a 19 x 19 size, and the prisoners.
void ExpectSameBoards(TMngMove& fast, TMngMove& plain, const std::string& step)
{
    const int size = fast.FBoardSize;
    fast.FBoardSize = plain.FBoardSize = 19;
    for (int x = 1; x <= 19; ++x)
        for (int y = 1; y <= 19; ++y)
            if (!(fast.CellAt(x, y) == plain.CellAt(x, y)))
                ASSERT_EQ(fast.CellAt(x, y), plain.CellAt(x, y)) << step << " at " << x << "," << y;
    fast.FBoardSize = plain.FBoardSize = size;
    ASSERT_EQ(fast.FCaptures, plain.FCaptures) << step;
}

} // namespace

// Every way a point can change (placements with and without TestOnly, stores of whole points with any
// colour code, board-size changes that leave stones beyond the edge, clearings, replays, copies) mixed
// at random on crowded small boards: the placement rules give exactly what the plain rules give.
TEST(TMngMove, PlacementAgreesWithThePlainRulesAfterAnyChange)
{
    std::mt19937 rng(2026);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const int sizes[] = {19, 5, 7, 9, 2, 3, 25, 0};
    int placed = 0, captures = 0;
    for (int game = 0; game < 80; ++game) {
        TMngMove fast, plain;
        fast.FBoardSize = plain.FBoardSize = sizes[pick(4)];
        for (int step = 0; step < 400; ++step) {
            const int n = std::clamp(fast.FBoardSize, 2, 19);
            // Mostly a 6 x 6 corner of the board so that groups meet; now and then just off the board.
            const int x = std::min(pick(7), n + 1), y = std::min(pick(7), n + 1);
            const int op = pick(100);
            const std::string where = "game " + std::to_string(game) + " step " + std::to_string(step);
            if (op < 75) {
                const int color = pick(12) == 0 ? pick(6) : 1 + pick(4);
                const bool testOnly = pick(6) == 0;
                const int before = fast.GetCaptures(1) + fast.GetCaptures(2);
                const bool a = fast.PutStone(x, y, color, step + 1, testOnly);
                ASSERT_EQ(a, PlainPutStone(plain, x, y, color, step + 1, testOnly)) << where;
                placed += a;
                captures += fast.GetCaptures(1) + fast.GetCaptures(2) - before;
            } else if (op < 85) {
                TBoardCell c = fast.GetCell(x, y);
                c.Stone = pick(8) - 1;   // any code, -1 to 6
                c.MoveNo = pick(3) * step;
                c.CapturedNo = pick(3) == 0 ? step : 0;
                c.Label = pick(2) == 1 ? "L" : "";
                c.Dimmed = pick(2) == 1;
                fast.SetCell(x, y, c);
                plain.SetCell(x, y, c);
            } else if (op < 89) {
                fast.FBoardSize = plain.FBoardSize = sizes[pick(8)];
            } else if (op < 93) {
                const auto flags = static_cast<TClearFlags>(rng() & 0x7FF);
                fast.ClearFlags(flags);
                plain.ClearFlags(flags);
            } else if (op < 98) {
                TMoveList moves;
                for (int k = pick(4); k > 0; --k) {
                    TMoveInfo m = MakeMoveInfo(1 + pick(6), 1 + pick(6), pick(5), 0, 0);
                    if (pick(3) == 0)
                        m.Text = "A";
                    moves.SetMove(0, m);
                }
                for (int k = 1 + pick(60); k > 0; --k)
                    moves.SetMove(moves.FLastMoveno + 1,
                                  MakeMoveInfo(1 + pick(6), 1 + pick(6), 2 - moves.FLastMoveno % 2, 0, 0));
                fast.PrintNumber = plain.PrintNumber = pick(4) != 0;
                const int upTo = pick(70);
                fast.Replay(moves, upTo);
                PlainReplay(plain, moves, upTo);
                captures += fast.GetCaptures(1) + fast.GetCaptures(2);
            } else {
                // The copy comes from a board whose grid was built for another size.
                TMngMove source;
                source.FBoardSize = 9;
                source.PutStone(2, 1, 2, 1, false);
                source.PutStone(1, 1, 1, 2, false);
                source.FBoardSize = sizes[pick(4)];
                fast.CopyFrom(source);
                plain.CopyFrom(source);
            }
            ExpectSameBoards(fast, plain, where);
        }
    }
    EXPECT_GT(placed, 6000);
    EXPECT_GT(captures, 400);
}
