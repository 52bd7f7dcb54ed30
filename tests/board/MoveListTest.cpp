#include "board/model/movelist.h"
#include "index/model/IndexDB.h"
#include "support/MoveInfoPrint.h"
#include "support/TextCompare.h"

#include <climits>
#include <map>
#include <random>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace {

// Move numbers of the chain in chain order.
std::vector<int> Numbers(const TMoveList& list)
{
    std::vector<int> r;
    for (PMoveArray p = list.FHead; p; p = p->Next)
        r.push_back(p->Info.MoveNo);
    return r;
}

// Texts of the chain in chain order (set-up entries carry their label here).
std::vector<std::string> Texts(const TMoveList& list)
{
    std::vector<std::string> r;
    for (PMoveArray p = list.FHead; p; p = p->Next)
        r.push_back(p->Info.Text);
    return r;
}

TMoveInfo SetupEntry(int x, int y, int color, const std::string& text = "")
{
    TMoveInfo m = MakeMoveInfo(x, y, color, 0, 0);
    m.Text = text;
    return m;
}

void Append(TMoveList& list, int x, int y, int color)
{
    list.SetMove(list.FLastMoveno + 1, MakeMoveInfo(x, y, color, 0, 0));
}

using V = std::vector<int>;

} // namespace

TEST(MoveRecord, MakeClearAndColours)
{
    TMoveInfo m = MakeMoveInfo(4, 16, 1, 12, 305);
    EXPECT_EQ(m, (TMoveInfo{4, 16, 1, 12, "", 305}));
    m.Text = "x";
    ClearMoveInfo(m);
    EXPECT_EQ(m, TMoveInfo{});
    m.Text = "x";
    MakePassInfo(2, 7, 3, m);
    EXPECT_EQ(m, (TMoveInfo{25, 1, 2, 7, "", 3}));

    const int stone[] = {0, 0, 1, 2, 1, 2, 0};   // colours -1 to 5
    const int opp[] = {0, 0, 2, 1, 0, 0, 0};
    for (int c = -1; c <= 5; ++c) {
        EXPECT_EQ(StoneColorOf(c), stone[c + 1]) << c;
        EXPECT_EQ(OpponentOf(c), opp[c + 1]) << c;
    }
}

TEST(TMoveList, KeepsNumbersAscendingAndTracksFirstAndLast)
{
    TMoveList list;
    list.SetMove(5, MakeMoveInfo(5, 5, 1, 0, 0));
    list.SetMove(3, MakeMoveInfo(3, 3, 2, 0, 0));
    list.SetMove(9, MakeMoveInfo(9, 9, 1, 0, 0));
    EXPECT_EQ(Numbers(list), (V{3, 5, 9}));
    EXPECT_EQ(list.FFirstMoveno, 3);
    EXPECT_EQ(list.FLastMoveno, 9);

    TMoveInfo replaced = MakeMoveInfo(7, 8, 2, 99, 44);
    replaced.Text = "t";
    list.SetMove(5, replaced);
    replaced.MoveNo = 5;   // the stored record carries the number it was stored under
    EXPECT_EQ(list.GetMove(5), replaced);
    EXPECT_EQ(Numbers(list), (V{3, 5, 9}));

    list.SetMove(3, TMoveInfo{});
    EXPECT_EQ(list.FFirstMoveno, 5);
    EXPECT_EQ(list.FLastMoveno, 9);
    list.SetMove(9, TMoveInfo{});
    EXPECT_EQ(list.FFirstMoveno, 5);
    EXPECT_EQ(list.FLastMoveno, 5);
    list.SetMove(5, TMoveInfo{});
    EXPECT_EQ(list.FFirstMoveno, 0);
    EXPECT_EQ(list.FLastMoveno, 0);
    EXPECT_EQ(list.FHead, nullptr);

    // Deleting move 1 of 1, 2, 3, then appending again after the last.
    for (int i = 0; i < 3; ++i)
        Append(list, i + 1, 1, 1);
    list.SetMove(1, TMoveInfo{});
    EXPECT_EQ(list.FFirstMoveno, 2);
    list.SetMove(3, TMoveInfo{});
    Append(list, 10, 10, 1);
    list.SetMove(1, MakeMoveInfo(1, 1, 1, 0, 0));
    EXPECT_EQ(Numbers(list), (V{1, 2, 3}));
    EXPECT_EQ(list.GetMove(3).X, 10);
    // A delete of a missing number does nothing.
    list.SetMove(7, TMoveInfo{});
    EXPECT_EQ(Numbers(list), (V{1, 2, 3}));
}

TEST(TMoveList, SetupBlockInInsertionOrder)
{
    TMoveList list;
    Append(list, 4, 4, 1);
    list.SetMove(0, SetupEntry(1, 1, 1, "A"));
    list.SetMove(0, SetupEntry(2, 2, 2, "B"));
    list.SetMove(0, SetupEntry(3, 3, 0, "C"));
    Append(list, 5, 5, 2);
    EXPECT_EQ(Numbers(list), (V{0, 0, 0, 1, 2}));
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"A", "B", "C", "", ""}));
    EXPECT_EQ(list.FFirstMoveno, 1);
    EXPECT_SAME_TEXT(list.GetMove(0).Text, "C");

    TMoveInfo info;
    ASSERT_TRUE(list.GetSetupMove(2, info));
    EXPECT_SAME_TEXT(info.Text, "B");
    ASSERT_TRUE(list.GetSetupMove(0, info));
    EXPECT_SAME_TEXT(info.Text, "A");
    ASSERT_TRUE(list.GetSetupMove(-5, info));
    EXPECT_SAME_TEXT(info.Text, "A");
    info.NodeID = 77;
    EXPECT_FALSE(list.GetSetupMove(4, info));
    EXPECT_EQ(info.NodeID, 77);   // untouched

    // A delete at 0 removes the whole block; moves and numbers stay.
    list.SetMove(0, TMoveInfo{});
    EXPECT_EQ(Numbers(list), (V{1, 2}));
    EXPECT_EQ(list.FFirstMoveno, 1);
    EXPECT_EQ(list.FLastMoveno, 2);
    EXPECT_FALSE(list.GetSetupMove(1, info));
    EXPECT_EQ(list.GetMove(0), (TMoveInfo{0, 0, 0, 0, "", 0}));
    // A set-up entry added to a list of moves goes before them.
    list.SetMove(0, SetupEntry(6, 6, 1));
    EXPECT_EQ(Numbers(list), (V{0, 1, 2}));
}

TEST(TMoveList, NumberTakenFromRecordAndRejectedStores)
{
    TMoveList list;
    list.SetMove(-1, MakeMoveInfo(3, 4, 1, 7, 0));
    EXPECT_EQ(Numbers(list), (V{7}));
    EXPECT_EQ(list.FFirstMoveno, 7);
    list.SetMove(-1, MakeMoveInfo(3, 4, 1, -1, 0));
    list.SetMove(-3, MakeMoveInfo(3, 4, 1, -2, 0));
    EXPECT_EQ(Numbers(list), (V{7}));

    // A store with a point but no row changes nothing, the move numbers included.
    list.SetMove(9, MakeMoveInfo(3, 0, 1, 0, 0));
    list.SetMove(2, MakeMoveInfo(3, -64, 1, 0, 0));
    EXPECT_EQ(Numbers(list), (V{7}));
    EXPECT_EQ(list.FFirstMoveno, 7);
    EXPECT_EQ(list.FLastMoveno, 7);
}

TEST(TMoveList, GetMoveOfMissingNumbersGivesEmptyRecordCarryingTheNumber)
{
    TMoveList list;
    EXPECT_EQ(list.GetMove(0), TMoveInfo{});
    list.SetMove(2, MakeMoveInfo(4, 4, 1, 0, 0));
    list.SetMove(5, MakePassInfo(2, 0, 8));
    for (int n : {1, 3, 6, 1000, -4, INT_MIN, INT_MAX}) {
        TMoveInfo expected;
        expected.MoveNo = n;
        EXPECT_EQ(list.GetMove(n), expected) << n;
    }
    EXPECT_EQ(list.GetMove(5), (TMoveInfo{25, 1, 2, 5, "", 8}));
}

TEST(TMoveList, RemoveAtTakesTheLastEntryAtThePoint)
{
    TMoveList list;
    list.SetMove(0, SetupEntry(3, 3, 1));
    Append(list, 3, 4, 1);   // 1
    Append(list, 3, 3, 2);   // 2 (on the set-up point, say after a capture)
    Append(list, 5, 5, 1);   // 3
    list.SetMove(6, MakeMoveInfo(3, 3, 1, 0, 0));
    list.RemoveAt(3, 3);
    EXPECT_EQ(Numbers(list), (V{0, 1, 2, 3}));
    EXPECT_EQ(list.FLastMoveno, 3);
    list.RemoveAt(3, 3);
    EXPECT_EQ(Numbers(list), (V{0, 1, 3}));
    EXPECT_EQ(list.GetMove(3).X, 5);   // later moves keep their numbers
    list.RemoveAt(3, 3);
    EXPECT_EQ(Numbers(list), (V{1, 3}));
    list.RemoveAt(3, 3);   // none left: nothing happens
    EXPECT_EQ(Numbers(list), (V{1, 3}));
    list.RemoveAt(5, 5);
    list.RemoveAt(3, 4);
    EXPECT_EQ(list.FFirstMoveno, 0);
    EXPECT_EQ(list.FLastMoveno, 0);
    // The list is still usable at the end after removing its last link.
    Append(list, 1, 1, 1);
    Append(list, 2, 1, 2);
    EXPECT_EQ(Numbers(list), (V{1, 2}));
}

TEST(TMoveList, AssignAndAssignChainCopy)
{
    TMoveList a;
    a.SetMove(0, SetupEntry(1, 1, 0, "L"));
    a.SetMove(4, MakeMoveInfo(4, 4, 1, 0, 9));
    a.SetMove(6, MakeMoveInfo(6, 6, 2, 0, 0));

    TMoveList b;
    Append(b, 9, 9, 1);
    b.Assign(a);
    EXPECT_EQ(Numbers(b), (V{0, 4, 6}));
    EXPECT_EQ(b.FFirstMoveno, 4);
    EXPECT_EQ(b.FLastMoveno, 6);
    EXPECT_EQ(b.GetMove(4), a.GetMove(4));
    a.Clear();
    EXPECT_SAME_TEXT(b.GetMove(0).Text, "L");   // an independent copy

    TMoveList c;
    c.AssignChain(b.FHead);
    EXPECT_EQ(Numbers(c), (V{0, 4, 6}));
    Append(c, 7, 7, 1);   // the copy's end is its own
    EXPECT_EQ(Numbers(b), (V{0, 4, 6}));

    TMoveList d(c), e;
    e = std::move(d);
    EXPECT_EQ(Numbers(e), (V{0, 4, 6, 7}));
    EXPECT_EQ(e.FLastMoveno, 7);
    c.AssignChain(nullptr);
    EXPECT_EQ(c.FHead, nullptr);
    EXPECT_EQ(c.FLastMoveno, 0);
}

// Copying a list onto itself, or from its own head, must not free what is about to be read.
TEST(TMoveList, AssignOntoItselfLeavesTheListUnchanged)
{
    TMoveList a;
    a.SetMove(0, SetupEntry(1, 1, 1));
    a.SetMove(2, MakeMoveInfo(2, 2, 1, 0, 0));
    a.SetMove(3, MakeMoveInfo(3, 3, 2, 0, 0));
    a.Assign(a);
    EXPECT_EQ(Numbers(a), (V{0, 2, 3}));
    a.AssignChain(a.FHead);
    EXPECT_EQ(Numbers(a), (V{0, 2, 3}));
    EXPECT_EQ(a.FFirstMoveno, 2);
    EXPECT_EQ(a.FLastMoveno, 3);
    TMoveList& same = a;
    a = same;
    EXPECT_EQ(Numbers(a), (V{0, 2, 3}));
    // From the middle of its own chain: the list becomes that part.
    a.AssignChain(a.FHead->Next);
    EXPECT_EQ(Numbers(a), (V{2, 3}));
    EXPECT_EQ(a.FFirstMoveno, 2);
}

// Any sequence of changes against a plain model: set-up entries in a vector, moves in a map by number.
// The list keeps the ends of its chain and of its set-up block; each must be right after every change.
TEST(TMoveList, AgreesWithAPlainModelAfterAnyChange)
{
    struct Model {
        std::vector<TMoveInfo> setups;
        std::map<int, TMoveInfo> moves;
        std::vector<TMoveInfo> Chain() const
        {
            std::vector<TMoveInfo> r = setups;
            for (const auto& [n, m] : moves)
                r.push_back(m);
            return r;
        }
    };
    auto chainOf = [](const TMoveList& list) {
        std::vector<TMoveInfo> r;
        for (PMoveArray p = list.FHead; p; p = p->Next)
            r.push_back(p->Info);
        return r;
    };
    std::mt19937 rng(11);
    for (int round = 0; round < 200; ++round) {
        TMoveList list;
        Model model;
        for (int step = 0; step < 60; ++step) {
            const int op = static_cast<int>(rng() % 10);
            const int x = static_cast<int>(rng() % 4), y = 1 + static_cast<int>(rng() % 2);
            if (op < 6) {
                const int n = (op < 3) ? 0 : static_cast<int>(rng() % 8);
                TMoveInfo m = MakeMoveInfo(x, y, 1 + static_cast<int>(rng() % 2), n, step);
                list.SetMove(n, m);
                m.MoveNo = n;
                if (x > 0 && n == 0)
                    model.setups.push_back(m);
                else if (x > 0)
                    model.moves[n] = m;
                else if (n == 0)
                    model.setups.clear();
                else
                    model.moves.erase(n);
            } else if (op < 8) {
                list.RemoveAt(x, y);
                std::vector<TMoveInfo> chain = model.Chain();
                for (int i = static_cast<int>(chain.size()) - 1; i >= 0; --i)
                    if (chain[i].X == x && chain[i].Y == y) {
                        if (chain[i].MoveNo == 0)
                            model.setups.erase(model.setups.begin() + i);
                        else
                            model.moves.erase(chain[i].MoveNo);
                        break;
                    }
            } else if (op == 8) {
                TMoveList copy;
                copy.Assign(list);
                list = std::move(copy);
            } else {
                TMoveList copy;
                copy.AssignChain(list.FHead);
                list.AssignChain(copy.FHead);
            }
            ASSERT_EQ(chainOf(list), model.Chain()) << round << "/" << step;
            ASSERT_EQ(list.FFirstMoveno, model.moves.empty() ? 0 : model.moves.begin()->first);
            ASSERT_EQ(list.FLastMoveno, model.moves.empty() ? 0 : model.moves.rbegin()->first);
            TMoveInfo lastSetup;
            if (!model.setups.empty())
                lastSetup = model.setups.back();
            ASSERT_EQ(list.GetMove(0), lastSetup);
            for (int n = 1; n < 8; ++n) {
                TMoveInfo expected;
                expected.MoveNo = n;
                if (model.moves.count(n))
                    expected = model.moves.at(n);
                ASSERT_EQ(list.GetMove(n), expected);
            }
        }
    }
}

// A file can hold hundreds of thousands of set-up lines in one entry: each is added without walking the
// ones before it (this took minutes when every addition walked the block).
TEST(TMoveList, ManySetupEntriesAreAddedWithoutWalkingTheBlock)
{
    TMoveList list;
    list.SetMove(1, MakeMoveInfo(4, 4, 1, 1, 0));
    const int count = 400000;
    for (int i = 0; i < count; ++i)
        list.SetMove(0, SetupEntry(1 + i % 19, 1 + (i / 19) % 19, 1 + i % 2));
    EXPECT_EQ(list.Count(), count + 1);
    EXPECT_EQ(list.GetMove(0), SetupEntry(1 + (count - 1) % 19, 1 + ((count - 1) / 19) % 19, 1 + (count - 1) % 2));
    list.SetMove(2, MakeMoveInfo(5, 5, 2, 2, 0));   // a move after them goes at the end, without a walk
    EXPECT_EQ(list.FLastMoveno, 2);
}

TEST(TMoveList, MoveNumbersUpToThe32BitLimit)
{
    TMoveList list;
    list.SetMove(INT_MAX, MakeMoveInfo(1, 1, 1, 0, 0));
    list.SetMove(1, MakeMoveInfo(2, 2, 2, 0, 0));
    list.SetMove(INT_MAX - 1, MakeMoveInfo(3, 3, 1, 0, 0));
    EXPECT_EQ(Numbers(list), (V{1, INT_MAX - 1, INT_MAX}));
    EXPECT_EQ(list.FLastMoveno, INT_MAX);
    EXPECT_EQ(list.GetMove(INT_MAX).X, 1);
    EXPECT_EQ(list.GetMove(INT_MAX - 2).X, 0);
    list.SetMove(INT_MAX, TMoveInfo{});
    EXPECT_EQ(list.FLastMoveno, INT_MAX - 1);
    list.RemoveAt(3, 3);
    EXPECT_EQ(list.FLastMoveno, 1);
}

// ---------------------------------------------------------------------------------------------------
// Move line

TEST(MoveLine, WritesTheThreeForms)
{
    struct Case {
        TMoveInfo info;
        const char* line;
    };
    const Case cases[] = {
        {{4, 16, 1, 12, "", 305}, "DP,B1,12,305"},
        {{25, 1, 2, 7, "", 0}, "YA,W1,7,0"},
        {{3, 3, 2, 0, "", 0}, "CC,W1,0,0"},
        {{10, 10, 0, 0, "A", 0}, "JJ,MK,A,0"},
        {{0, 0, 0, 9, "", 0}, "YA,MK1,9,0"},
        {{0, 0, 3, 5, "lost", 2}, "YA,B21,5,2"},
        {{4, 0, 4, -3, "", -8}, "YA,W21,-3,-8"},
        {{19, 19, 4, 3, "lbl", 1}, "SS,W2,lbl,1"},   // text wins over the move number
        {{4, 4, 7, 1, "", 0}, "DD,,1,0"},            // no colour text outside the five codes
        {{0, 4, -1, 1, "", 0}, "YA,1,1,0"},
    };
    for (const Case& c : cases)
        EXPECT_SAME_TEXT(MoveInfoToLine(c.info), c.line) << c.line;
}

TEST(MoveLine, ReadsLeniently)
{
    struct Case {
        const char* line;
        TMoveInfo info;
    };
    const Case cases[] = {
        {"DP,B1,12,305", {4, 16, 1, 12, "", 305}},
        {"YA,MK1,9,0", {25, 1, 0, 9, "", 0}},
        {"YA,B21,5,2", {25, 1, 3, 5, "", 2}},
        {"CC,B11,0,0", {3, 3, 1, 0, "", 0}},
        {"CC,W2,0,0", {3, 3, 4, 0, "", 0}},
        {"CC,X2,0,0", {3, 3, 2, 0, "", 0}},
        {"JJ,MK,A,0", {10, 10, 0, 0, "A", 0}},
        {"AA,B1,-5,0", {1, 1, 1, 0, "-5", 0}},
        {"AA,B1,,0", {1, 1, 1, 0, "", 0}},
        {"AA,B1,\"A\",0", {1, 1, 1, 0, "A", 0}},
        {"AA,B1,\",0", {1, 1, 1, 0, "", 0}},
        {"AA,B1,\"AB,0", {1, 1, 1, 0, "A", 0}},            // the last character goes, whatever it is
        {"AA,B1,\"\x95\x5C,0", {1, 1, 1, 0, "", 0}},       // ...as a whole double-byte character
        {"AA,B1,\"\x95\x5C\",0", {1, 1, 1, 0, "\x95\x5C", 0}},
        {"AA,B1,3, 42abc", {1, 1, 1, 3, "", 42}},
        {"AA,B1,3,x", {1, 1, 1, 3, "", 0}},
        {"D,B1,3,0", {4, -64, 1, 3, "", 0}},
        {",B1,3,0", {-64, -64, 1, 3, "", 0}},
        {"DPQ,B1,3,0", {4, 16, 1, 3, "", 0}},
        {"dp,B1,3,0", {36, 48, 1, 3, "", 0}},
        {"DP,B1,3", {}},
        {"DP,B1,3,0,1", {}},
        {"", {}},
        {"DP,B1,a,b,0", {}},   // a label holding a comma does not come back
    };
    for (const Case& c : cases)
        EXPECT_EQ(LineToMoveInfo(c.line), c.info) << c.line;
}

TEST(MoveLine, EveryColourAtEveryPointComesBack)
{
    for (int color = 0; color <= 4; ++color) {
        for (int x = 1; x <= 19; ++x) {
            for (int y = 1; y <= 19; ++y) {
                const TMoveInfo moved = MakeMoveInfo(x, y, color, x * 19 + y, y);
                ASSERT_EQ(LineToMoveInfo(MoveInfoToLine(moved)), moved) << MoveInfoToLine(moved);
                TMoveInfo labelled = MakeMoveInfo(x, y, color, 0, 0);
                labelled.Text = "@2\x82\x60";   // a marked full-width letter
                ASSERT_EQ(LineToMoveInfo(MoveInfoToLine(labelled)), labelled);
            }
        }
        const TMoveInfo pass = MakePassInfo(color, 30, 7);
        EXPECT_EQ(LineToMoveInfo(MoveInfoToLine(pass)), pass);
    }
    // A labelled move comes back as a set-up entry.
    TMoveInfo m = MakeMoveInfo(2, 3, 1, 8, 0);
    m.Text = "x";
    EXPECT_EQ(LineToMoveInfo(MoveInfoToLine(m)), (TMoveInfo{2, 3, 1, 0, "x", 0}));
}

TEST(MoveLine, LabelsTheReaderWouldTakeForSomethingElseAreQuoted)
{
    // Unquoted, "12" would come back as move 12 and "\"x\"" as x: the writer quotes them, the reader
    // takes the quotes off, and every label without a comma comes back as it was.
    struct Case {
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {"12", "BC,B1,\"12\",0"},
        {"0", "BC,B1,\"0\",0"},
        {" 7 ", "BC,B1,\" 7 \",0"},
        {"\"x\"", "BC,B1,\"\"x\"\",0"},
        {"\"", "BC,B1,\"\"\",0"},
        {"\"\x95\x5C", "BC,B1,\"\"\x95\x5C\",0"},
        {"-5", "BC,B1,-5,0"},   // a negative number is read as a label anyway
        {"A", "BC,B1,A,0"},
    };
    for (const Case& c : cases) {
        TMoveInfo m = MakeMoveInfo(2, 3, 1, 0, 0);
        m.Text = c.text;
        EXPECT_SAME_TEXT(MoveInfoToLine(m), c.line) << Shown(c.text);
        EXPECT_EQ(LineToMoveInfo(MoveInfoToLine(m)), m) << Shown(c.text);
        TMoveInfo kept;
        ASSERT_EQ(ReadIndexMoveLine(MoveInfoToLine(m), kept), TIndexMoveLine::Move) << Shown(c.text);
        EXPECT_EQ(kept, m) << Shown(c.text);
    }
}

TEST(MoveLine, ReadRecordsLoadIntoAList)
{
    TMoveList list;
    for (const char* line : {"CC,W1,0,0", "JJ,MK,A,0", "DP,B1,1,305", "YA,MK1,2,0", "D,B1,3,0"})
        list.SetMove(-1, LineToMoveInfo(line));
    EXPECT_EQ(Numbers(list), (V{0, 0, 1, 2}));   // the one-letter point is rejected
    EXPECT_EQ(list.GetMove(2), (TMoveInfo{25, 1, 0, 2, "", 0}));
}

// What the index reader makes of a line shows by name in a failure, not as the enumeration's bytes.
TEST(MoveLine, KindsOfIndexMoveLinesShowByName)
{
    EXPECT_EQ(::testing::PrintToString(TIndexMoveLine::Rewritten), "TIndexMoveLine::Rewritten");
    EXPECT_EQ(::testing::PrintToString(TIndexMoveLine::OffTheBoard), "TIndexMoveLine::OffTheBoard");
}
