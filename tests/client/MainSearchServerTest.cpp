// The search road end to end against our own joseki server program on loopback with its shipped tree:
// a position searched in each of the 16 transforms finds its node and the node's candidates land on the
// user's board at the right points in the right colours; a guest sees only the open part of the tree
// and gets the guest box once; a position not in the tree gets the not-found box; a stored answer of
// an index entry is shown without a search on the wire; a stone that a node of the walk took off the
// board shows again in edit mode, where the search sends it and a click edits it as the stone it is.
#include "MainTestUtil.h"

#include "board/model/MngMove.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Edits.h"
#include "server/JosekiTree.h"
#include "support/ServerProcess.h"
#include "support/TextCompare.h"
#include "support/Waiting.h"

#include <QComboBox>
#include <QImage>
#include <QPushButton>

using namespace maintest;

namespace {

struct TStone {
    int X, Y, Color;   // colour code 1 black, 2 white
};

// A point and colour of the server's tree as the user's board shows them under the flags: columns
// mirrored (4), then rows (8), then exchanged (2); flag 1 exchanges the colours.
TStone Mapped(TStone s, int flags)
{
    if (flags & 4)
        s.X = 20 - s.X;
    if (flags & 8)
        s.Y = 20 - s.Y;
    if (flags & 2)
        std::swap(s.X, s.Y);
    if (flags & 1)
        s.Color = 3 - s.Color;
    return s;
}

class MainSearchServer : public ::testing::Test {
protected:
    TAppFolder App{true};
    DialogRecorder Boxes;
    TJosekiTree Tree;
    std::unique_ptr<ServerProcess> Server;
    std::unique_ptr<TForm1> F;

    void SetUp() override
    {
        Tree.LoadFromFile(KOV_SOURCE_DIR "/server/data/joseki.sgf");
        Server = std::make_unique<ServerProcess>("yamada", "kami-no-itte");
        ASSERT_GT(Server->Port(), 0) << Server->Error();
        App.Write("KOV.ini", "[Config]\r\nHost=localhost\r\nPort=" + std::to_string(Server->Port()) + "\r\n");
    }
    void Start(const std::string& user, const std::string& password)
    {
        F = StartWindow({"", user, password, "", "", "", ""});
    }
    // The node of the tree whose path is these moves from the root.
    const TJosekiNode* NodeOf(const std::vector<TStone>& path)
    {
        const TJosekiNode* n = Tree.Node(1);
        for (const TStone& s : path) {
            const TJosekiNode* next = nullptr;
            for (int id : n->Children) {
                const TJosekiNode* c = Tree.Node(id);
                if (c->MoveX == s.X && c->MoveY == s.Y && c->MoveColor == s.Color)
                    next = c;
            }
            if (!next)
                return nullptr;
            n = next;
        }
        return n;
    }
    // Edit mode, the stones on an empty board as moves, then the search; true once every answer is in.
    bool SearchStones(const std::vector<TStone>& stones)
    {
        if (!F->FEditMode)
            F->mnEditModeClick(nullptr);
        F->ClearBoard();
        for (std::size_t i = 0; i < stones.size(); ++i)
            F->GoBoard1->FMoves.SetMove(static_cast<int>(i) + 1, MakeMoveInfo(stones[i].X, stones[i].Y, stones[i].Color,
                                                                              static_cast<int>(i) + 1, 0));
        F->GoBoard1->SetMoveno(F->GoBoard1->LastMoveno());
        return SearchBoard();
    }
    // The search of the board as it stands; true once every answer is in.
    bool SearchBoard()
    {
        // The login's answer enables the search button too, so the search is settled only once its
        // own answer (from the server, or the stored one) was dispatched. The log starts empty for it.
        F->FLog->Clear();
        F->btnSEARCHNODE->click();
        const bool answered = QTest::qWaitFor(
            [&] {
                if (!F->FSendQueue.empty())
                    F->Timer1->Fire();
                for (const std::string& l : LogStartingWith(*F, SJ("受信処理/")))
                    if (l.find("+SEARCHNODE") != std::string::npos)
                        return true;
                return false;
            },
            testwait::HangMs);
        return answered && Settle();
    }
    bool Settle()
    {
        return QTest::qWaitFor(
            [&] {
                if (!F->FSendQueue.empty())
                    F->Timer1->Fire();
                return F->FSendQueue.empty() && F->FPendingNodes->Count() == 0 && F->btnSEARCHNODE->isEnabled();
            },
            testwait::HangMs);
    }
    std::string Label(int x, int y) { return F->GoBoard1->Cells().GetCell(x, y).Label; }
    int Stone(int x, int y) { return F->GoBoard1->Cells().GetCell(x, y).Stone; }
    // The search requests sent since the log was last emptied, as logged.
    std::vector<std::string> SearchesSent() { return LogStartingWith(*F, "#>+SEARCHNODE\n"); }
    bool SentAny(const std::string& prefix)
    {
        return !LogStartingWith(*F, "#>" + prefix).empty();
    }
};

// The k-th circled number (from 0), as code page 932 bytes.
std::string Circled(std::size_t k) { return SJ("①②③④⑤⑥⑦⑧⑨⑩⑪⑫⑬⑭⑮⑯⑰⑱⑲⑳").substr(2 * k, 2); }

} // namespace

TEST_F(MainSearchServer, EveryTransformFindsTheNodeAndPutsItsCandidatesOnTheUsersBoard)
{
    // The star point and the low approach: black to move, eleven continuations.
    const std::vector<TStone> path{{16, 4, 1}, {17, 6, 2}};
    const TJosekiNode* node = NodeOf(path);
    ASSERT_NE(node, nullptr);
    ASSERT_GE(node->Children.size(), 3u);
    ASSERT_LE(node->Children.size(), 20u);
    Start("yamada", "kami-no-itte");
    for (int flags = 0; flags < 16; ++flags) {
        SCOPED_TRACE(flags);
        std::vector<TStone> stones;
        for (const TStone& s : path)
            stones.push_back(Mapped(s, flags));
        ASSERT_TRUE(SearchStones(stones)) << "the communication log: " << ShownLines(LogLines(*F));
        EXPECT_EQ(F->FTransform, flags);
        EXPECT_EQ(F->FCurrentNode, node->Id);
        EXPECT_SAME_TEXT(F->edTitle->EditText(), node->Title);
        for (std::size_t k = 0; k < node->Children.size(); ++k) {
            const TJosekiNode* c = Tree.Node(node->Children[k]);
            if (c->MoveX == 0) {   // tenuki: on the pass button
                EXPECT_SAME_TEXT(UiText(F->btnPass->text()), Circled(k) + SJ("手抜き"));
                EXPECT_EQ(F->FCandidateGrid[0][0].NodeID, c->Id);
                EXPECT_EQ(F->FCandidateGrid[0][0].Color, (flags & 1) ? 3 - c->MoveColor : c->MoveColor);
                continue;
            }
            const TStone at = Mapped({c->MoveX, c->MoveY, c->MoveColor}, flags);
            EXPECT_SAME_TEXT(Label(at.X, at.Y), Circled(k)) << "candidate " << k + 1;
            EXPECT_EQ(F->FCandidateGrid[at.X][at.Y].NodeID, c->Id);
            EXPECT_EQ(F->FCandidateGrid[at.X][at.Y].Color, at.Color);
        }
        // The first candidate's colour is the side to move.
        EXPECT_EQ(F->cbNextTurn->currentIndex(), (flags & 1) ? 1 : 0);
    }
    EXPECT_TRUE(Boxes.Requests.empty());

    // How it looks: the position in the upper right, eleven candidates, the tenuki on the pass button.
    ASSERT_TRUE(SearchStones(path));
    F->show();
    QTest::qWait(50);
    ASSERT_TRUE(F->grab().toImage().save(QStringLiteral(KOV_BIN_DIR "/../tests/main-search.png"), "PNG"));
}

TEST_F(MainSearchServer, AGuestSeesOnlyTheOpenPartAndGetsItsBoxOnce)
{
    Start("visitor", "whatever");
    // The star point lies in the part open to guests.
    ASSERT_TRUE(SearchStones({{16, 4, 1}, {17, 6, 2}}));
    ASSERT_EQ(Boxes.Requests.size(), 1u);
    EXPECT_SAME_TEXT(Boxes.Requests[0].Text,
              SJ("ゲストモードで接続しました。\r一部の定石のみ検索可能です。\r\r原因：定石サービスの利用登録がされておりません。\r") +
                  "visitor");
    EXPECT_EQ(F->FGuestMode, 1);
    EXPECT_EQ(F->FCurrentNode, NodeOf({{16, 4, 1}, {17, 6, 2}})->Id);
    EXPECT_SAME_TEXT(Label(14, 3), SJ("①"));   // the small-knight answer at nc

    // The small point does not: not found, said so for a guest; no second guest box.
    ASSERT_TRUE(NodeOf({{17, 4, 1}}) != nullptr);
    F->mnEditModeClick(nullptr);
    ASSERT_TRUE(SearchStones({{17, 4, 1}}));
    ASSERT_EQ(Boxes.Requests.size(), 2u);
    EXPECT_SAME_TEXT(Boxes.Requests[1].Text, SJ("この形は見つかりませんでした.(ゲスト検索)\r\r(盤面編集モードに戻ります.)"));
    EXPECT_TRUE(F->FEditMode);
}

TEST_F(MainSearchServer, APositionNotInTheTreeGetsTheNotFoundBox)
{
    Start("yamada", "kami-no-itte");
    ASSERT_TRUE(SearchStones({{10, 10, 1}, {3, 3, 2}, {3, 4, 1}}));
    ASSERT_EQ(Boxes.Requests.size(), 1u);
    EXPECT_SAME_TEXT(Boxes.Requests[0].Text, SJ("この形は見つかりませんでした.\r\r(盤面編集モードに戻ります.)"));
    EXPECT_EQ(Boxes.Requests[0].Type, mtConfirmation);
    EXPECT_TRUE(F->FEditMode);
    EXPECT_EQ(F->FGuestMode, 0);
}

TEST_F(MainSearchServer, AStoredAnswerIsShownWithoutASearchOnTheWire)
{
    Start("yamada", "kami-no-itte");
    const TJosekiNode* node = NodeOf({{16, 4, 1}, {17, 6, 2}});
    ASSERT_NE(node, nullptr);
    TIndexListItem entry;
    entry.FBoardText = "PD,QF";
    entry.FReply = "+NOERROR\t+SEARCHNODE\t+0\t+" + std::to_string(node->Id) + "\t-0";
    F->FPendingItem = &entry;
    ASSERT_TRUE(SearchStones({{16, 4, 1}, {17, 6, 2}}));
    EXPECT_FALSE(SentAny("+SEARCHNODE"));
    EXPECT_TRUE(SentAny("-NOP"));
    EXPECT_TRUE(SentAny("+GETTACTICSNODE\n-" + std::to_string(node->Id)));
    EXPECT_EQ(F->FCurrentNode, node->Id);
    EXPECT_SAME_TEXT(Label(14, 3), SJ("①"));
    EXPECT_TRUE(Boxes.Requests.empty());
}

// From black's star point with white to move: the low approach (1), the low one-space pincer (5) and the
// 3-3 invasion (1) play out to white's connection, whose node takes the approaching white stone off the
// board it shows (the tree keeps it in the position). Back in edit mode the board is the position being
// set up: it shows that stone, the search sends what the board shows, and a click on the stone is a
// click on a white stone, which takes it away, never a further move put onto it.
TEST_F(MainSearchServer, AStoneANodeTookOffTheBoardIsBackInEditMode)
{
    const std::vector<TStone> road{{16, 4, 1}, {17, 6, 2}, {17, 8, 1}, {17, 3, 2}, {17, 4, 1},
                                   {16, 3, 2}, {15, 3, 1}, {15, 2, 2}, {14, 2, 1}, {16, 2, 2}};
    const TJosekiNode* joined = NodeOf(road);
    ASSERT_NE(joined, nullptr);
    ASSERT_EQ(joined->Erased, (std::vector<std::pair<int, int>>{{17, 6}}));
    F = StartWindow({"", "yamada", "kami-no-itte", "", "PD", "W", "0,0,708,486"});
    ShowWindow(*F);
    ASSERT_EQ(F->cbNextTurn->currentIndex(), 1);   // white to move
    ASSERT_TRUE(SearchBoard()) << "the communication log: " << ShownLines(LogLines(*F));
    ASSERT_EQ(F->FCurrentNode, NodeOf({road[0]})->Id);

    // The three clicks of the road, each on the number the board shows there.
    const struct {
        int X, Y;
        const char* Number;
    } clicks[] = {{17, 6, "①"}, {17, 8, "⑤"}, {17, 3, "①"}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(std::to_string(c.X) + "," + std::to_string(c.Y));
        ASSERT_SAME_TEXT(Label(c.X, c.Y), SJ(c.Number));
        ClickPoint(*F, c.X, c.Y);
        ASSERT_TRUE(Settle());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settle() && F->FCurrentNode == joined->Id; }, testwait::HangMs))
        << "the communication log: " << ShownLines(LogLines(*F));
    ASSERT_EQ(F->GoBoard1->LastMoveno(), 10);
    EXPECT_EQ(Stone(17, 6), 0);   // the walk shows the node as it is meant: the stone is off

    QTest::mouseClick(F->btnSEARCHNODE, Qt::LeftButton);   // "盤面編集ﾓｰﾄﾞに戻る"
    ASSERT_TRUE(F->FEditMode);
    EXPECT_EQ(Stone(17, 6), 2) << "edit mode hides white's stone of move 2";
    EXPECT_EQ(F->GoBoard1->Cells().GetCell(17, 6).MoveNo, 2);
    // What is on the screen is what the points hold.
    F->GoBoard1->Update();
    const QImage shown = F->GoBoard1->ScreenImage().copy();
    F->GoBoard1->Redraw();
    F->GoBoard1->Update();
    EXPECT_TRUE(shown == F->GoBoard1->ScreenImage()) << "the screen is not what the board's points hold";
    const std::string position = "NBOCPDQDQH,OBPBPCQCQF";
    EXPECT_SAME_TEXT(BoardStateString(F->GoBoard1->Cells()), position);
    EXPECT_EQ(F->cbNextTurn->currentIndex(), 0);   // black to move after white's move 10

    // The search sends the position the board shows, and the tree knows it: the same node again.
    ASSERT_TRUE(SearchBoard()) << "the communication log: " << ShownLines(LogLines(*F));
    EXPECT_SAME_TEXT(SearchesSent(), std::vector<std::string>{"#>+SEARCHNODE\n+" + position + "\n-0"});
    EXPECT_EQ(F->FCurrentNode, joined->Id);
    QTest::mouseClick(F->btnSEARCHNODE, Qt::LeftButton);
    ASSERT_TRUE(F->FEditMode);
    EXPECT_EQ(Stone(17, 6), 2);

    // A click on the white stone takes it away: move 2 goes, nothing is added after move 10.
    ClickPoint(*F, 17, 6);
    EXPECT_EQ(F->GoBoard1->LastMoveno(), 10);
    EXPECT_EQ(F->GoBoard1->FMoves.GetMove(2).X, 0) << "move 2 is still on the list";
    EXPECT_EQ(F->GoBoard1->FMoves.GetMove(11).X, 0) << "a move 11 was put onto a stone";
    EXPECT_EQ(Stone(17, 6), 0);
    EXPECT_EQ(F->GoBoard1->Cells().GetCell(17, 6).Mark, 0);   // no last-move mark on the emptied point
    EXPECT_EQ(F->cbNextTurn->currentIndex(), 0);
    const std::string without = "NBOCPDQDQH,OBPBPCQC";
    EXPECT_SAME_TEXT(BoardStateString(F->GoBoard1->Cells()), without);
    ASSERT_TRUE(SearchBoard()) << "the communication log: " << ShownLines(LogLines(*F));
    EXPECT_SAME_TEXT(SearchesSent(), std::vector<std::string>{"#>+SEARCHNODE\n+" + without + "\n-0"});
}
