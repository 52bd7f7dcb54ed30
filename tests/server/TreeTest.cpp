// The joseki tree: SGF reading, positions with captures, the search with its transform flags, the
// node answer, and the tree that ships with the server.
#include "ServerFixture.h"

#include "board/model/MngMove.h"
#include "platform/core/Cp932.h"
#include "server/Sgf.h"
#include "support/TextCompare.h"

#include <fstream>
#include <set>
#include <sstream>

namespace {

// The client's board-state string of a position given as stone codes, made by the board model.
std::string BoardString(const TStoneCodes& stones)
{
    TMngMove board;
    for (std::uint16_t c : stones) {
        TBoardCell cell;
        cell.Stone = c / 361 + 1;
        board.SetCell(c % 361 % 19 + 1, c % 361 / 19 + 1, cell);
    }
    return BoardStateString(board);
}

// The board-state string after playing moves ("pd" style, black first, alternating) on the board model.
std::string PlayedString(const std::vector<std::string>& moves)
{
    TMoveList list;
    for (std::size_t i = 0; i < moves.size(); ++i)
        list.SetMove(static_cast<int>(i) + 1, MakeMoveInfo(moves[i][0] - 'a' + 1, moves[i][1] - 'a' + 1,
                                                           i % 2 ? 2 : 1, static_cast<int>(i) + 1, 0));
    TMngMove board;
    board.Replay(list, static_cast<int>(moves.size()));
    return BoardStateString(board);
}

TSearchResult Find(const TJosekiTree& t, const std::string& board, int side, bool guest = false)
{
    TStoneCodes stones;
    EXPECT_TRUE(ParseBoardState(board, stones)) << board;
    return t.Search(stones, side, guest);
}

} // namespace

TEST(SgfReader, ReadsVariationsEscapesAndPointLists)
{
    auto nodes = ParseSgf("junk before (;FF[4]C[a\\]b\\\\c\\\nd](;B[aa]AE[ab:bc])(;W[tt];B[]))");
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[0].Value("C"), "a]b\\cd");
    EXPECT_EQ(nodes[0].Children, (std::vector<int>{1, 2}));
    EXPECT_EQ(nodes[2].Children, (std::vector<int>{3}));
    EXPECT_EQ(nodes[3].Parent, 2);
    std::vector<std::pair<int, int>> pts;
    bool pass = false;
    ASSERT_TRUE(SgfPoints(nodes[1].Value("AE"), pts, pass));
    EXPECT_EQ(pts.size(), 4u);   // a..b x b..c
    EXPECT_FALSE(pass);
    EXPECT_TRUE(SgfPoints("tt", pts, pass) && pass);
    EXPECT_TRUE(SgfPoints("", pts, pass) && pass);
    EXPECT_FALSE(SgfPoints("zz", pts, pass));
}

TEST(SgfReader, RejectsMalformedText)
{
    for (const char* bad : {"", "(;B[aa]", "(;B[aa)", "(;B aa)", "((B[aa]))", "(;B[aa];x[b])", "(;[aa])"})
        EXPECT_THROW(ParseSgf(bad), ESgfError) << bad;
    // Text after the first game tree is not read.
    EXPECT_NO_THROW(ParseSgf("(;B[aa]))"));
}

TEST(JosekiTree, RejectsIllegalMovesAndOtherBoardSizes)
{
    TJosekiTree t;
    EXPECT_THROW(t.LoadFromSgf("(;B[aa];W[aa])"), ETreeError);              // occupied point
    EXPECT_THROW(t.LoadFromSgf("(;AB[ba][ab];W[aa])"), ETreeError);         // suicide
    EXPECT_THROW(t.LoadFromSgf("(;SZ[9];B[aa])"), ETreeError);
    EXPECT_THROW(t.LoadFromSgf("(;B[aa]W[bb])"), ETreeError);
    EXPECT_THROW(t.LoadFromSgf("(;B[zz])"), ETreeError);
    EXPECT_THROW(t.LoadFromSgf("(;CA[Shift_JIS]B[aa])"), ETreeError);
    EXPECT_NO_THROW(t.LoadFromSgf("(;CA[utf-8]B[aa])"));
}

TEST(JosekiTree, NodesPositionsAndSideToMove)
{
    auto t = FixtureTree();
    ASSERT_EQ(t->Count(), 19);
    EXPECT_EQ(t->Node(Fx::Root)->Parent, -1);
    EXPECT_EQ(t->Node(Fx::Uke)->Parent, Fx::Kakari);
    EXPECT_SAME_TEXT(t->Node(Fx::Root)->Title, SJ("根"));
    EXPECT_SAME_TEXT(t->Node(Fx::Root)->Comment, SJ("一行目/m二行目"));
    // The set-up node has no move and so is no candidate of the root.
    EXPECT_EQ(t->Node(Fx::Root)->Children, (std::vector<int>{Fx::Hoshi, Fx::Komoku, Fx::Other, Fx::Corner}));
    EXPECT_EQ(t->Warnings().size(), 1u);
    EXPECT_EQ(t->Node(Fx::Hoshi)->SideToMove, 1);
    EXPECT_EQ(t->Node(Fx::WhitePass)->SideToMove, 0);
    EXPECT_EQ(t->Node(Fx::Tengen)->SideToMove, 1);   // PL[W]
    EXPECT_EQ(t->Node(Fx::TengenW)->SideToMove, 0);
    // Captured stones are not part of the position; the erased points are only a display matter.
    EXPECT_EQ(BoardString(t->Stones(Fx::Capture)), "BAAB,");
    EXPECT_EQ(BoardString(t->Stones(Fx::Ryogakari)), "PD,NCQF");
    EXPECT_EQ(BoardString(t->Stones(Fx::TengenW)), "JJ,DD");
    EXPECT_TRUE(t->Node(Fx::Tenuki)->GuestOpen);
    EXPECT_FALSE(t->Node(Fx::Komoku)->GuestOpen);
    EXPECT_FALSE(t->Node(Fx::Root)->GuestOpen);
}

TEST(BoardState, ParsesOnlyWellFormedStrings)
{
    TStoneCodes s;
    EXPECT_TRUE(ParseBoardState(",", s));
    EXPECT_TRUE(s.empty());
    EXPECT_TRUE(ParseBoardState("PDDP,CC", s));
    EXPECT_EQ(s, (TStoneCodes{StoneCode(0, 16, 4), StoneCode(0, 4, 16), StoneCode(1, 3, 3)}));
    for (const char* bad : {"", "PD", "PD,,", "P,", "PDT,", "Pd,", "PD,PD", "PDPD,", "@A,", ",SSA"})
        EXPECT_FALSE(ParseBoardState(bad, s)) << bad;
}

TEST(Search, EveryFlagValueOnAsymmetricPositions)
{
    auto t = FixtureTree();
    for (int id : {Fx::Uke, Fx::Hiraki, Fx::KomokuTsuke}) {
        const TJosekiNode* n = t->Node(id);
        TStoneCodes server = t->Stones(id);
        for (int f = 0; f < 16; ++f) {
            TStoneCodes user;
            for (std::uint16_t c : server)
                user.push_back(TransformStone(c, f));
            std::sort(user.begin(), user.end());
            TSearchResult r = Find(*t, BoardString(user), n->SideToMove ^ (f & 1));
            EXPECT_EQ(r.NodeID, id) << "flags " << f;
            EXPECT_EQ(r.Flags, f) << "node " << id;
        }
    }
}

TEST(Search, TranspositionsCapturesAndSideToMove)
{
    auto t = FixtureTree();
    // The same stones by two move orders: one string, found at the smaller id of the two nodes.
    std::string a = PlayedString({"qd", "oc", "pc"}), b = PlayedString({"pc", "oc", "qd"});
    EXPECT_EQ(a, b);
    TSearchResult r = Find(*t, a, 1);
    EXPECT_EQ(r.NodeID, Fx::KomokuTsuke);
    EXPECT_EQ(r.Flags, 0);
    // A captured stone is absent from the node's position: the board with it is another position.
    EXPECT_EQ(Find(*t, PlayedString({"ba", "aa", "ab"}), 1).NodeID, Fx::Capture);
    EXPECT_EQ(Find(*t, "BAAB,AA", 1).NodeID, 0);
    // Equal stones, other side to move: the node whose side matches.
    EXPECT_EQ(Find(*t, "PD,QF", 0).NodeID, Fx::Kakari);
    EXPECT_EQ(Find(*t, "PD,QF", 1).NodeID, Fx::Tenuki);
    EXPECT_EQ(Find(*t, "PD,", 1).NodeID, Fx::Hoshi);
    EXPECT_EQ(Find(*t, "PD,", 0).NodeID, Fx::WhitePass);
    // Colours exchanged: a white stone on the star point with black to move is the hoshi node, flag 1.
    r = Find(*t, ",PD", 0);
    EXPECT_EQ(r.NodeID, Fx::Hoshi);
    EXPECT_EQ(r.Flags, 1);
    // The empty board is the root; with white to move the colours are exchanged.
    EXPECT_EQ(Find(*t, ",", 0).NodeID, Fx::Root);
    EXPECT_EQ(Find(*t, ",", 0).Flags, 0);
    EXPECT_EQ(Find(*t, ",", 1).Flags, 1);
    EXPECT_EQ(Find(*t, "AA,", 0).NodeID, 0);
}

TEST(Search, SymmetricPositionTakesTheSmallestFlagsWithoutSwap)
{
    auto t = FixtureTree();
    // (4, 16) is reached from (16, 4) by flags 2 and by flags 12: 12 is taken, as it has no flag 2.
    TSearchResult r = Find(*t, "DP,", 1);
    EXPECT_EQ(r.NodeID, Fx::Hoshi);
    EXPECT_EQ(r.Flags, 12);
    // (16, 4) itself fits flags 0 and 14.
    EXPECT_EQ(Find(*t, "PD,", 1).Flags, 0);
    // (4, 4) fits 4 and 6.
    EXPECT_EQ(Find(*t, "DD,", 1).Flags, 4);
    // A stone on the centre fits all eight geometric flags.
    r = Find(*t, "JJ,", 1);
    EXPECT_EQ(r.NodeID, Fx::Tengen);
    EXPECT_EQ(r.Flags, 0);
    // Two stones on the main diagonal: only flags with 2 swap nothing here, so 0 still comes first, and
    // the mirrored pair needs 12 (or 14 with the swap).
    EXPECT_EQ(Find(*t, "BAAB,", 1).Flags, 0);
    EXPECT_EQ(Find(*t, "RSSR,", 1).Flags, 12);
}

TEST(Search, GuestsSeeOnlyTheOpenSubtree)
{
    auto t = FixtureTree();
    EXPECT_EQ(Find(*t, "PD,QF", 0, true).NodeID, Fx::Kakari);
    EXPECT_EQ(Find(*t, "QD,", 1, true).NodeID, 0);
    EXPECT_EQ(Find(*t, "QD,", 1, false).NodeID, Fx::Komoku);
    EXPECT_EQ(Find(*t, ",", 0, true).NodeID, 0);
}

TEST(NodeAnswer, ItemsOfANodeWithCandidatesMarksAndAPass)
{
    auto t = FixtureTree();
    std::vector<std::string> want = {"NOERROR", "GETTACTICSNODE", "1,4", "2", SJ("カカリ"), SJ("*黒１の受け"), "0",
                                     "2,4", "4", "13", "2", "0", "6", "-1", "0", "0",
                                     "2,3", "13", "2", "65", "16", "8", "66", "0,2"};
    EXPECT_SAME_TEXT(t->NodeAnswer(Fx::Kakari), want);
    want = {"NOERROR", "GETTACTICSNODE", "1,4", "6", SJ("両ガカリ"), "", "0", "0,4", "0,3", "2,2", "15", "3", "16", "5"};
    EXPECT_SAME_TEXT(t->NodeAnswer(Fx::Ryogakari), want);
    EXPECT_EQ(t->NodeAnswer(Fx::Hiraki)[6], "1");   // MN[] restarts the numbering
    EXPECT_EQ(t->NodeAnswer(Fx::Root)[3], "-1");
    EXPECT_TRUE(t->NodeAnswer(0).empty());
    EXPECT_TRUE(t->NodeAnswer(20).empty());
}

TEST(NodeAnswer, LongListsAreCutToTheAnswerLimits)
{
    // A root with 120 children and 120 labels: at most 100 entries per list and 255 lines in all.
    std::string sgf = "(;LB";
    for (int i = 0; i < 120; ++i)
        sgf += std::string("[") + char('a' + i % 19) + char('a' + i / 19) + ":x]";
    for (int i = 0; i < 120; ++i)
        sgf += std::string("(;B[") + char('a' + i % 19) + char('a' + i / 19) + "])";
    sgf += ")";
    TJosekiTree t;
    t.LoadFromSgf(sgf);
    std::vector<std::string> a = t.NodeAnswer(1);
    EXPECT_LE(a.size(), 255u);
    EXPECT_EQ(a[7], "61,4");
    EXPECT_EQ(a[8 + 61 * 4], "0,3");
    EXPECT_FALSE(t.Warnings().empty());
}

TEST(NodeAnswer, FramedAnswersAreThoseOfTheTreeLoadedLast)
{
    // The server sends answers framed when the tree was loaded: after loading another tree into the
    // same object, they are that tree's, and none is left over for an id it does not have.
    auto t = FixtureTree();
    t->LoadFromSgf("(;N[a](;B[pd]N[b])(;B[dd]N[c]))");
    ASSERT_EQ(t->Count(), 3);
    for (int id = 1; id <= 3; ++id)
        EXPECT_SAME_TEXT(t->FramedNodeAnswer(id), FrameFields(t->NodeAnswer(id))) << "node " << id;
    EXPECT_SAME_TEXT(t->FramedNodeAnswer(Fx::Ryogakari), "") << "an answer of the tree loaded before";
    EXPECT_SAME_TEXT(t->FramedNodeAnswer(0), "");
}

TEST(ShippedTree, IsARealJosekiTree)
{
    TJosekiTree t;
    ASSERT_NO_THROW(t.LoadFromFile(std::string(KOV_SOURCE_DIR) + "/server/data/joseki.sgf"));
    EXPECT_GE(t.Count(), 150);
    EXPECT_TRUE(t.Warnings().empty());
    std::size_t maxChildren = 0;
    int passes = 0, marks = 0, erased = 0, renumber = 0, guest = 0, markup = 0;
    for (int id = 1; id <= t.Count(); ++id) {
        const TJosekiNode* n = t.Node(id);
        maxChildren = std::max(maxChildren, n->Children.size());
        passes += n->MoveColor && !n->MoveX;
        marks += !n->Marks.empty();
        erased += !n->Erased.empty();
        renumber += n->Renumber;
        guest += n->GuestOpen;
        markup += n->Comment.find(SJ("*右")) != std::string::npos || n->Comment.find(SJ("*黒１")) != std::string::npos;
        EXPECT_FALSE(n->Title.empty()) << id;
        EXPECT_LE(t.NodeAnswer(id).size(), 255u);
    }
    EXPECT_GE(maxChildren, 10u);
    EXPECT_GE(passes, 1);
    EXPECT_GE(marks, 1);
    EXPECT_GE(erased, 1);
    EXPECT_GE(renumber, 1);
    EXPECT_GE(guest, 1);
    EXPECT_GE(markup, 10);
    // The five openings are found in every corner.
    for (const char* first : {"PD,", "QD,", "OD,", "OC,", "QC,", "DP,", "CD,"})
        EXPECT_NE(Find(t, first, 1).NodeID, 0) << first;
    EXPECT_NE(Find(t, PlayedString({"pd", "qc", "pc", "qd", "qe", "re", "rf", "rd"}), 0).NodeID, 0);
    // The file is UTF-8 and says so.
    EXPECT_NE(ReadWholeFile(std::string(KOV_SOURCE_DIR) + "/server/data/joseki.sgf").find("CA[UTF-8]"), std::string::npos);
}

TEST(ShippedTree, ColourWordsFollowTheExchangedColours)
{
    // A position found with the colours exchanged (flag 1) shows "*黒" as white and "*白" as black; a colour
    // word written without the "*" would name the wrong player there.
    TJosekiTree t;
    t.LoadFromFile(std::string(KOV_SOURCE_DIR) + "/server/data/joseki.sgf");
    for (int id = 1; id <= t.Count(); ++id)
        for (const std::string* text : {&t.Node(id)->Title, &t.Node(id)->Comment}) {
            const std::string u = Cp932ToUtf8(*text);
            for (const char* word : {"黒", "白"})
                for (std::size_t p = u.find(word); p != std::string::npos; p = u.find(word, p + 1))
                    EXPECT_TRUE(p > 0 && u[p - 1] == '*') << "node " << id << ": " << u;
        }
}

TEST(ShippedTree, SpacedMovesStandThatFarFromTheirOwnStone)
{
    // "一間" moves leave one empty point to a stone of the same colour on the same line, "二間" moves two.
    TJosekiTree t;
    t.LoadFromFile(std::string(KOV_SOURCE_DIR) + "/server/data/joseki.sgf");
    const std::vector<std::pair<std::string, int>> names = {
        {"一間トビ", 2}, {"一間受け", 2}, {"一間シマリ", 2}, {"一間ビラキ", 2}, {"二間ビラキ", 3}};
    int checked = 0;
    for (int id = 1; id <= t.Count(); ++id) {
        const TJosekiNode* n = t.Node(id);
        for (const auto& [name, d] : names) {
            if (n->Title != SJ(name.c_str()) || !n->MoveX)
                continue;
            ++checked;
            const TStoneCodes s = t.Stones(id);
            auto at = [&](int x, int y, int color01) {
                return x >= 1 && x <= 19 && y >= 1 && y <= 19 &&
                       std::binary_search(s.begin(), s.end(), StoneCode(color01, x, y));
            };
            const int own = n->MoveColor - 1;
            bool fits = false;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                bool between = true;
                for (int k = 1; k < d; ++k)
                    between = between && !at(n->MoveX + k * dx, n->MoveY + k * dy, 0) &&
                              !at(n->MoveX + k * dx, n->MoveY + k * dy, 1);
                fits = fits || (between && at(n->MoveX + d * dx, n->MoveY + d * dy, own));
            }
            EXPECT_TRUE(fits) << "node " << id << " " << name;
        }
    }
    EXPECT_GE(checked, 20);
}

TEST(ShippedTree, MoveOneMarkupOnlyOnCandidatesBesideOthers)
{
    // "*黒１" reads as the candidate's circled number when hovered and as "黒１" otherwise; the move is
    // numbered 1 only when it has siblings, so a single continuation must not call itself move 1.
    TJosekiTree t;
    t.LoadFromFile(std::string(KOV_SOURCE_DIR) + "/server/data/joseki.sgf");
    int used = 0;
    for (int id = 1; id <= t.Count(); ++id) {
        const TJosekiNode* n = t.Node(id);
        const std::string u = Cp932ToUtf8(n->Comment);
        if (u.find("*黒１") == std::string::npos && u.find("*白１") == std::string::npos)
            continue;
        ++used;
        EXPECT_GT(n->Parent > 0 ? t.Node(n->Parent)->Children.size() : 0u, 1u) << "node " << id << ": " << u;
    }
    EXPECT_GE(used, 1);
}
