#include "client/TacticsInfo.h"

#include "NodeReplyTestUtil.h"
#include "platform/core/Cp932.h"
#include "support/TextCompare.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace nodereply;

namespace {

TTacticsInfo Parse(const std::string& reply, int flags = 0, int id = 7)
{
    TTacticsInfo info;
    ParseNodeReply(id, reply, flags, info);
    return info;
}

void ExpectEmpty(const TTacticsInfo& info)
{
    EXPECT_EQ(info.NodeID, -1);
    EXPECT_FALSE(info.HasNode());
    EXPECT_EQ(info.CandidateCount, 0);
    EXPECT_EQ(info.MarkCount, 0);
    EXPECT_EQ(info.EraseCount, 0);
    EXPECT_TRUE(info.Title.empty());
    EXPECT_TRUE(info.Comment.empty());
}

}  // namespace

TEST(NodeReply, ReadsEveryPartOfAnAnswer)
{
    std::string title = SJ("小目・一間高ガカリ");
    std::string comment = SJ("*黒の手堅い受け。,+-も残る");
    std::string reply = NodeAnswer(12, title, comment, true, {{31, 2, 3, 0}, {32, -1, 0, 1}},
                                   {{4, 5, 65}, {15, 16, 66}}, {{0, 18}});
    TTacticsInfo info;
    ASSERT_TRUE(ParseNodeReply(30, reply, 0, info));
    EXPECT_EQ(info.NodeID, 30);   // the id it was stored under, never one from the answer
    EXPECT_EQ(info.ParentID, 12);
    EXPECT_SAME_TEXT(info.Title, title);
    EXPECT_SAME_TEXT(info.Comment, comment);   // everything after the framing character
    EXPECT_TRUE(info.Renumber);
    ASSERT_EQ(info.CandidateCount, 2);
    EXPECT_EQ(info.Candidates[0].NodeID, 31);
    EXPECT_EQ(info.Candidates[0].X, 3);
    EXPECT_EQ(info.Candidates[0].Y, 4);
    EXPECT_EQ(info.Candidates[0].Color, 1);
    EXPECT_EQ(info.Candidates[1].NodeID, 32);
    EXPECT_EQ(info.Candidates[1].X, 0);   // the pass
    EXPECT_EQ(info.Candidates[1].Y, 0);
    EXPECT_EQ(info.Candidates[1].Color, 2);
    ASSERT_EQ(info.MarkCount, 2);   // the erased point never becomes a mark
    EXPECT_EQ(info.Marks[0].X, 5);
    EXPECT_EQ(info.Marks[0].Y, 6);
    EXPECT_SAME_TEXT(info.Marks[0].Text, "@2" + SJ("Ａ"));
    EXPECT_EQ(info.Marks[1].X, 16);
    EXPECT_EQ(info.Marks[1].Y, 17);
    EXPECT_SAME_TEXT(info.Marks[1].Text, "@2" + SJ("Ｂ"));
    ASSERT_EQ(info.EraseCount, 1);
    EXPECT_EQ(info.Erased[0].X, 1);
    EXPECT_EQ(info.Erased[0].Y, 19);
}

TEST(NodeReply, NoUsableAnswerGivesTheEmptyRecord)
{
    std::string good = NodeAnswer(1, "t", "c", false, {{2, 3, 3, 0}, {3, 4, 4, 0}});
    struct Case {
        const char* what;
        int id;
        std::string reply;
    };
    std::vector<Case> cases{
        {"nothing stored", 5, ""},
        {"id -1", -1, good},
        {"id 0", 0, good},
        {"most negative id", INT_MIN, good},
        {"another command", 5, Framed({"NOERROR", "SEARCHNODE", "+5", "-0"})},
        {"lower case", 5, Framed({"NOERROR", "gettacticsnode", "1,4", "1"})},
        {"trailing blank", 5, Raw({"+NOERROR", "+GETTACTICSNODE ", "+1,4", "-1"})},
        {"as the last line", 5, Raw({"+NOERROR", "-GETTACTICSNODE"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TTacticsInfo info = Parse(good, 0, 9);   // a filled record must be emptied, strings and all
        ASSERT_TRUE(info.HasNode());
        EXPECT_FALSE(ParseNodeReply(c.id, c.reply, 0, info));
        ExpectEmpty(info);
    }
}

TEST(NodeReply, RenumberOnlyForExactlyPlusOne)
{
    struct Case {
        std::string line;
        bool renumber;
    };
    for (const Case& c : std::vector<Case>{{"+1", true}, {"+0", false}, {"+-1", false}, {"-1", false},
                                           {"1", false}, {"+01", false}, {"+1 ", false}, {"", false}}) {
        SCOPED_TRACE(c.line);
        TTacticsInfo info = Parse(
            Raw({"+NOERROR", "+GETTACTICSNODE", "+1,4", "+3", "+t", "+c", c.line, "+0,4", "+0,3", "-0,2"}));
        EXPECT_EQ(info.Renumber, c.renumber);
    }
}

// The node block's size a × b places the candidate header; items 4 to 7 stay where they are.
TEST(NodeReply, NodeBlockSizePlacesTheCandidateHeader)
{
    struct Case {
        std::string block;
        int filler;   // lines between item 7 and the candidate header
    };
    for (const Case& c : std::vector<Case>{{"1,4", 0}, {"2,5", 6}, {" 3 , 3 ", 5}}) {
        SCOPED_TRACE(c.block);
        Lines l{"NOERROR", "GETTACTICSNODE", c.block, "8", "title", "comment", "1"};
        for (int i = 0; i < c.filler; ++i)
            l.push_back("2,4");   // looks like a header: must not be read as one
        l.insert(l.end(), {"1,4", "44", "9", "9", "1", "0,3", "0,2"});
        TTacticsInfo info = Parse(Framed(l));
        EXPECT_EQ(info.ParentID, 8);
        EXPECT_SAME_TEXT(info.Title, "title");
        EXPECT_TRUE(info.Renumber);
        ASSERT_EQ(info.CandidateCount, 1);
        EXPECT_EQ(info.Candidates[0].NodeID, 44);
        EXPECT_EQ(info.Candidates[0].X, 10);
        EXPECT_EQ(info.Candidates[0].Color, 2);
    }
    // A block of 0 × 4 puts the candidate header on item 4, which is also read as the parent id.
    TTacticsInfo info = Parse(Framed({"NOERROR", "GETTACTICSNODE", "0,4", "1,4", "55", "3", "3", "0", "0,3", "0,2"}));
    EXPECT_EQ(info.ParentID, -1);   // "1,4" is no number
    EXPECT_SAME_TEXT(info.Title, "55");
    ASSERT_EQ(info.CandidateCount, 1);
    EXPECT_EQ(info.Candidates[0].NodeID, 55);
}

// Counts of 0 or below give an empty list and the next header follows at once, whatever the row length.
TEST(NodeReply, EmptyAndNegativeCountsPutTheNextHeaderRightAfter)
{
    for (const char* count : {"0,4", "0,99", "-3,4", "-2147483648,7", ",4", "x,4"}) {
        SCOPED_TRACE(count);
        TTacticsInfo info = Parse(
            Framed({"NOERROR", "GETTACTICSNODE", "1,4", "1", "t", "c", "0", count, "1,3", "2", "3", "67", "0,2"}));
        EXPECT_EQ(info.CandidateCount, 0);
        ASSERT_EQ(info.MarkCount, 1);
        EXPECT_EQ(info.Marks[0].X, 3);
        EXPECT_EQ(info.Marks[0].Y, 4);
        EXPECT_SAME_TEXT(info.Marks[0].Text, "@2" + SJ("Ｃ"));
        EXPECT_EQ(info.EraseCount, 0);
    }
}

// Rows longer than the fields they hold: the extra lines are skipped, not read as the next row.
TEST(NodeReply, RowLengthDecidesWhereEachRowStarts)
{
    TTacticsInfo info = Parse(Framed({"NOERROR", "GETTACTICSNODE", "1,4", "1", "t", "c", "0",   //
                                      "2,6", "10", "0", "0", "1", "x", "x", "11", "18", "18", "0", "x", "x",
                                      "1,4", "5", "6", "88", "x", "1,3", "7", "8", "x"}));
    ASSERT_EQ(info.CandidateCount, 2);
    EXPECT_EQ(info.Candidates[0].NodeID, 10);
    EXPECT_EQ(info.Candidates[0].X, 1);
    EXPECT_EQ(info.Candidates[0].Color, 2);
    EXPECT_EQ(info.Candidates[1].NodeID, 11);
    EXPECT_EQ(info.Candidates[1].X, 19);
    EXPECT_EQ(info.Candidates[1].Y, 19);
    ASSERT_EQ(info.MarkCount, 1);
    EXPECT_SAME_TEXT(info.Marks[0].Text, "@2" + SJ("Ｘ"));
    ASSERT_EQ(info.EraseCount, 1);
    EXPECT_EQ(info.Erased[0].X, 8);
    EXPECT_EQ(info.Erased[0].Y, 9);
}

// The lists hold 100 entries; a larger count fills them and the next header is still found where the
// answer's own count puts it.
TEST(NodeReply, CountsAboveOneHundredFillTheListsAndKeepLaterHeadersInPlace)
{
    Lines l{"NOERROR", "GETTACTICSNODE", "1,4", "1", "t", "c", "0", "150,1"};   // header at 8
    for (int k = 1; k <= 150; ++k)
        l.push_back(std::to_string(1000 + k));   // rows of one line: just the node id
    l.insert(l.end(), {"120,1"});                 // mark header at 8 + 1 + 150 = 159
    for (int k = 1; k <= 120; ++k)                // rows of one line run past item 256
        l.push_back(std::to_string(k % 19));
    l.push_back("0,2");
    TTacticsInfo info = Parse(Framed(l));
    ASSERT_EQ(info.CandidateCount, 100);
    EXPECT_EQ(info.Candidates[0].NodeID, 1001);
    EXPECT_EQ(info.Candidates[99].NodeID, 1100);
    EXPECT_EQ(info.MarkCount, 100);
    EXPECT_EQ(info.Marks[0].X, 2);            // item 160 "1", + 1
    EXPECT_EQ(info.Marks[0].Y, 3);            // item 161 "2", + 1
    EXPECT_SAME_TEXT(info.Marks[0].Text, "@2\x03");        // item 162 "3": a control byte stays as it is
    EXPECT_EQ(info.EraseCount, 0);            // its header lies past item 256
}

// An answer of more than 256 lines: the 256th keeps the rest, later places read empty.
TEST(NodeReply, LinesPastTheTwoHundredFiftySixthReadEmpty)
{
    Lines l{"NOERROR", "GETTACTICSNODE", "1,4", "1", "t", "c", "0", "62,4"};   // rows at 9..256
    for (int k = 1; k <= 62; ++k)
        l.insert(l.end(), {std::to_string(k), "2", "3", "1"});
    l.insert(l.end(), {"5,4", "0,3", "0,2"});   // past 256
    TTacticsInfo info = Parse(Framed(l));
    ASSERT_EQ(info.CandidateCount, 62);
    EXPECT_EQ(info.Candidates[61].NodeID, 62);
    EXPECT_EQ(info.Candidates[61].Color, 1);   // item 256 holds "+1\t+5,4\t…": no number, black
    EXPECT_EQ(info.MarkCount, 0);
    EXPECT_EQ(info.EraseCount, 0);

    // A row that starts at 255: its row and colour lie at 256 and 257.
    Lines m{"NOERROR", "GETTACTICSNODE", "1,246", "1", "t", "c", "0"};   // candidate header at 250
    while (m.size() < 249)
        m.push_back("x");
    m.insert(m.end(), {"2,5", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
    TTacticsInfo far = Parse(Framed(m));
    ASSERT_EQ(far.CandidateCount, 2);
    EXPECT_EQ(far.Candidates[0].NodeID, 1);
    EXPECT_EQ(far.Candidates[1].NodeID, -1);   // item 256 is "+6\t+7\t…", the rest of the text
    EXPECT_EQ(far.Candidates[1].X, 0);         // column at 257: read empty, so a pass
    EXPECT_EQ(far.Candidates[1].Y, 0);
    EXPECT_EQ(far.Candidates[1].Color, 1);
}

// A candidate's colour is 0 (black) or 1 (white); any other value reads as black, so a candidate is
// always a stone that can be played, under every transform.
TEST(NodeReply, CandidateColoursOtherThanBlackOrWhiteReadAsBlack)
{
    for (const char* colour : {"2", "3", "-1", "7", "2147483647", "x", ""}) {
        SCOPED_TRACE(colour);
        Lines l{"NOERROR", "GETTACTICSNODE", "1,4", "1", "t", "c", "0", "2,4", "10", "0", "0", colour,
                "11", "1", "1", "1", "0,3", "0,2"};
        for (int flags : {0, 1}) {
            const TTacticsInfo info = Parse(Framed(l), flags);
            ASSERT_EQ(info.CandidateCount, 2);
            EXPECT_EQ(info.Candidates[0].Color, flags ? 2 : 1);
            EXPECT_EQ(info.Candidates[1].Color, flags ? 1 : 2);
        }
    }
}

// Every transform: a black candidate at the server's (3, 4), a mark at (1, 5) and an erased point at
// (19, 1), seen on the user's board. Points take 4, then 8, then 2; flag 1 exchanges the colours.
TEST(NodeReply, EveryTransformMapsPointsAndColours)
{
    struct Case {
        int flags;
        int cx, cy, color;   // candidate
        int mx, my;          // mark
        int ex, ey;          // erased point
    };
    const std::vector<Case> cases{
        {0, 3, 4, 1, 1, 5, 19, 1},      {1, 3, 4, 2, 1, 5, 19, 1},      {2, 4, 3, 1, 5, 1, 1, 19},
        {3, 4, 3, 2, 5, 1, 1, 19},      {4, 17, 4, 1, 19, 5, 1, 1},     {5, 17, 4, 2, 19, 5, 1, 1},
        {6, 4, 17, 1, 5, 19, 1, 1},     {7, 4, 17, 2, 5, 19, 1, 1},     {8, 3, 16, 1, 1, 15, 19, 19},
        {9, 3, 16, 2, 1, 15, 19, 19},   {10, 16, 3, 1, 15, 1, 19, 19},  {11, 16, 3, 2, 15, 1, 19, 19},
        {12, 17, 16, 1, 19, 15, 1, 19}, {13, 17, 16, 2, 19, 15, 1, 19}, {14, 16, 17, 1, 15, 19, 19, 1},
        {15, 16, 17, 2, 15, 19, 19, 1},
    };
    std::string reply = NodeAnswer(1, "t", "c", false, {{2, 2, 3, 0}, {3, -1, 7, 0}, {4, 0, 0, 1}},
                                   {{0, 4, 77}}, {{18, 0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        TTacticsInfo info = Parse(reply, c.flags);
        ASSERT_EQ(info.CandidateCount, 3);
        EXPECT_EQ(info.Candidates[0].X, c.cx);
        EXPECT_EQ(info.Candidates[0].Y, c.cy);
        EXPECT_EQ(info.Candidates[0].Color, c.color);
        // A pass stays (0, 0) whatever its row and the flags; its colour is still mapped.
        EXPECT_EQ(info.Candidates[1].X, 0);
        EXPECT_EQ(info.Candidates[1].Y, 0);
        EXPECT_EQ(info.Candidates[1].Color, c.color);
        EXPECT_EQ(info.Candidates[2].Color, 3 - c.color);   // the white candidate
        ASSERT_EQ(info.MarkCount, 1);
        EXPECT_EQ(info.Marks[0].X, c.mx);
        EXPECT_EQ(info.Marks[0].Y, c.my);
        ASSERT_EQ(info.EraseCount, 1);
        EXPECT_EQ(info.Erased[0].X, c.ex);
        EXPECT_EQ(info.Erased[0].Y, c.ey);

        int x = 0, y = 9;   // the pass record on its own
        TransformPoint(c.flags, x, y);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
    }
}

TEST(NodeReply, MarkTextIsTheFullWidthFormOfTheCodesLowByte)
{
    struct Case {
        std::string code;
        std::string text;
    };
    const std::vector<Case> cases{
        {"65", "@2" + SJ("Ａ")},  {"49", "@2" + SJ("１")},    {"321", "@2" + SJ("Ａ")},   // 0x141
        {"177", "@2" + SJ("ア")},                                // half-width katakana 0xB1
        {"x", std::string("@2\0", 3)},                          // no number reads 0
        {"-65", std::string("@2\0", 3)},   // framed "+-65": the framing character is the sign
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        TTacticsInfo info = Parse(Framed({"NOERROR", "GETTACTICSNODE", "1,4", "1", "t", "c", "0", "0,4", "1,3",
                                          "0", "0", c.code, "0,2"}));
        ASSERT_EQ(info.MarkCount, 1);
        EXPECT_SAME_TEXT(info.Marks[0].Text, c.text);
    }
}

// Lines that hold no number read as the layout's defaults: a bad column is a pass, a bad colour black,
// a bad parent -1, a bad node id -1.
TEST(NodeReply, BadNumbersReadAsDefaults)
{
    TTacticsInfo info = Parse(Framed({"NOERROR", "GETTACTICSNODE", "1,4", "abc", "t", "c", "0", "4,4",  //
                                      "x", "2", "3", "0",                                              //
                                      "5", "", "3", "1",                                               //
                                      "6", "4", "y", "white",                                          //
                                      "7", " 4 ", "5", "1",                                            //
                                      "0,3", "0,2"}));
    EXPECT_EQ(info.ParentID, -1);
    ASSERT_EQ(info.CandidateCount, 4);
    EXPECT_EQ(info.Candidates[0].NodeID, -1);
    EXPECT_EQ(info.Candidates[0].X, 3);
    EXPECT_EQ(info.Candidates[1].X, 0);   // no column: a pass
    EXPECT_EQ(info.Candidates[1].Y, 0);
    EXPECT_EQ(info.Candidates[1].Color, 2);
    EXPECT_EQ(info.Candidates[2].X, 5);
    EXPECT_EQ(info.Candidates[2].Y, 0);   // no row: 0 after the + 1
    EXPECT_EQ(info.Candidates[2].Color, 1);
    EXPECT_EQ(info.Candidates[3].X, 5);   // blanks around a number are trimmed
    EXPECT_EQ(info.Candidates[3].Color, 2);
}

// Numbers at the ends of 32 bits: header places are computed in 64 bits and land outside the answer,
// points wrap instead of overflowing. Under the sanitizers this must run clean.
TEST(NodeReply, HostileNumbersNeverOverflow)
{
    for (const char* block : {"2147483647,2147483647", "-2147483648,-2147483648", "-2147483648,2147483647"}) {
        SCOPED_TRACE(block);
        TTacticsInfo info = Parse(Framed({"NOERROR", "GETTACTICSNODE", block, "1", "t", "c", "0", "1,4", "9", "9",
                                          "9", "0", "1,3", "1", "1", "65", "1,2", "1", "1"}));
        EXPECT_TRUE(info.HasNode());
        EXPECT_SAME_TEXT(info.Title, "t");
        EXPECT_EQ(info.CandidateCount, 0);
        EXPECT_EQ(info.MarkCount, 0);
        EXPECT_EQ(info.EraseCount, 0);
    }
    TTacticsInfo info = Parse(Framed({"NOERROR", "GETTACTICSNODE", "1,4", "1", "t", "c", "0",
                                      "2147483647,2147483647", "9", "2147483647", "-2147483648", "2147483647",
                                      "1,3", "1", "1", "65"}),
                              15);
    ASSERT_EQ(info.CandidateCount, 100);
    EXPECT_EQ(info.Candidates[0].NodeID, 9);
    EXPECT_EQ(info.Candidates[1].NodeID, -1);   // the next row lies far past the answer
    EXPECT_EQ(info.MarkCount, 0);               // so does the mark header
    int x = INT_MIN, y = INT_MIN, color = INT_MIN;
    TransformPoint(15, x, y);
    TransformColor(1, color);
    EXPECT_EQ(x, static_cast<int>(20u - static_cast<unsigned>(INT_MIN)));
    EXPECT_EQ(color, static_cast<int>(3u - static_cast<unsigned>(INT_MIN)));
}

TEST(NodeReply, ParsingAgainReplacesEveryList)
{
    TTacticsInfo info = Parse(NodeAnswer(1, "a", "b", true, {{2, 0, 0, 0}, {3, 1, 1, 0}}, {{1, 1, 65}}, {{2, 2}}));
    ASSERT_EQ(info.MarkCount, 1);
    ASSERT_TRUE(ParseNodeReply(8, NodeAnswer(4, "", "", false, {}), 0, info));
    EXPECT_EQ(info.NodeID, 8);
    EXPECT_EQ(info.ParentID, 4);
    EXPECT_FALSE(info.Renumber);
    EXPECT_TRUE(info.Title.empty());
    EXPECT_EQ(info.CandidateCount, 0);
    EXPECT_EQ(info.MarkCount, 0);
    EXPECT_EQ(info.EraseCount, 0);
}
