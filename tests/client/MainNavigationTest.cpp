// Board input and the walk through the joseki tree, with real clicks at the pixels of board points and
// the scriptable server: entering and cycling stones, the popup menu's stone items, playing candidates
// and the pass, following single continuations, scrolling back with its renumbering, and hovering.
#include "MainWalkTestUtil.h"

#include "board/model/MngMove.h"
#include "client/CacheTree.h"
#include "support/TextCompare.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

using namespace maintest;
using namespace nodereply;

namespace {

const std::string CandidateHints = "\r\n" + SJ("※盤上の候補にマウスカーソルを合わせるとコメントが表示されます。") + "\r\n\r\n" +
                                   SJ("※盤上の候補をクリックすると次の手順が表示されます。");
const std::string HoverHint = SJ("※クリックすると次の手順が表示されます。");
const std::string ResultModeBox =
    SJ("現在、検索結果表示モードです。\r盤面を編集する時は、\r「盤面編集ﾓｰﾄﾞに戻る」ボタン\rをクリックしてください。");

// Drags the scroll bar's thumb to a move, as the user does.
void ScrollTo(TForm1& f, int moveno)
{
    f.ScrollBar1->setSliderPosition(moveno);
}

} // namespace

// --- Edit mode ---

TEST_F(MainWalk, AClickEntersAStoneAndFurtherClicksCycleIt)
{
    F->ClearBoard();
    F->GoBoard1->SetMoveno(0);
    ClickPoint(*F, 4, 4);
    EXPECT_EQ(Move(1), MakeMoveInfo(4, 4, 1, 1, 0));
    EXPECT_EQ(Stone(4, 4), 1);
    ClickPoint(*F, 4, 4);   // black turns white, same number
    EXPECT_EQ(Move(1), MakeMoveInfo(4, 4, 2, 1, 0));
    EXPECT_EQ(Stone(4, 4), 2);
    ClickPoint(*F, 4, 4);   // white goes
    EXPECT_EQ(F->GoBoard1->LastMoveno(), 0);
    EXPECT_EQ(Stone(4, 4), 0);
    ClickPoint(*F, 4, 4);
    EXPECT_EQ(Move(1), MakeMoveInfo(4, 4, 1, 1, 0));

    // The colours alternate from the last move: white, then black.
    ClickPoint(*F, 16, 16);
    ClickPoint(*F, 16, 4);
    EXPECT_EQ(Move(2), MakeMoveInfo(16, 16, 2, 2, 0));
    EXPECT_EQ(Move(3), MakeMoveInfo(16, 4, 1, 3, 0));
    EXPECT_EQ(F->GoBoard1->FMoveno, 3);
    EXPECT_EQ(F->GoBoard1->Cells().GetCell(16, 4).Mark, 3);
    EXPECT_EQ(F->cbNextTurn->currentIndex(), 1);
    EXPECT_TRUE(Boxes.Requests.empty());
}

TEST_F(MainWalk, AClickWithTheBoardScrolledBackFirstDeletesTheLaterMoves)
{
    // The start-up position's moves 1..3, shown back to move 2: move 3 goes, the new stone is move 3.
    ScrollTo(*F, 2);
    EXPECT_EQ(F->GoBoard1->FMoveno, 2);
    ClickPoint(*F, 10, 10);
    EXPECT_EQ(F->GoBoard1->LastMoveno(), 3);
    EXPECT_EQ(Move(3), MakeMoveInfo(10, 10, 1, 3, 0));   // black after move 2 (white)
    EXPECT_EQ(Stone(18, 4), 0);
    EXPECT_EQ(F->GoBoard1->FMoveno, 3);

    // Three back: all three moves go, and the point is empty at move 0.
    ScrollTo(*F, 0);
    EXPECT_EQ(Stone(17, 4), 0);   // nothing is on the board at move 0
    ClickPoint(*F, 17, 4);
    EXPECT_EQ(F->GoBoard1->LastMoveno(), 1);
    EXPECT_EQ(Move(1), MakeMoveInfo(17, 4, 1, 1, 0));
}

TEST_F(MainWalk, ClicksOnSetUpStonesFollowTheSetUpRules)
{
    F->ClearBoard();
    F->GoBoard1->FMoves.SetMove(0, MakeMoveInfo(3, 3, 1, 0, 0));
    F->GoBoard1->FMoves.SetMove(0, MakeMoveInfo(5, 5, 2, 0, 0));
    F->GoBoard1->SetMoveno(0);
    ASSERT_EQ(Stone(3, 3), 1);
    // A black set-up stone gets a further white set-up entry at its point, which the replay cannot
    // place on the occupied point: the stone stays black.
    ClickPoint(*F, 3, 3);
    EXPECT_EQ(F->GoBoard1->FMoves.Count(), 3);
    TMoveInfo third;
    ASSERT_TRUE(F->GoBoard1->FMoves.GetSetupMove(3, third));
    EXPECT_EQ(third, MakeMoveInfo(3, 3, 2, 0, 0));
    EXPECT_EQ(Stone(3, 3), 1);
    EXPECT_EQ(F->GoBoard1->LastMoveno(), 0);
    // A white set-up stone deletes every set-up entry.
    ClickPoint(*F, 5, 5);
    EXPECT_EQ(F->GoBoard1->FMoves.Count(), 0);
    EXPECT_EQ(Stone(3, 3), 0);
}

TEST_F(MainWalk, ThePopupsStoneItemsFitThePointRightClicked)
{
    // On the black stone of move 3: put white and delete.
    RightClickPoint(*F, 18, 4);
    ASSERT_TRUE(F->PopupMenu1->isVisible());
    EXPECT_EQ(F->FPopupX, 18);
    EXPECT_EQ(F->FPopupY, 4);
    EXPECT_FALSE(F->mnPutBlack->isEnabled());
    EXPECT_TRUE(F->mnPutWhite->isEnabled());
    EXPECT_TRUE(F->mnDeleteStone->isEnabled());
    QTest::mouseClick(F->PopupMenu1, Qt::LeftButton, {}, F->PopupMenu1->actionGeometry(F->mnPutWhite).center());
    EXPECT_FALSE(F->PopupMenu1->isVisible());
    EXPECT_EQ(Move(3), MakeMoveInfo(18, 4, 2, 3, 0));   // the colour changed in place
    EXPECT_EQ(Stone(18, 4), 2);

    // On a white stone: put black and delete; delete takes its number out.
    RightClickPoint(*F, 15, 3);
    EXPECT_TRUE(F->mnPutBlack->isEnabled());
    EXPECT_FALSE(F->mnPutWhite->isEnabled());
    EXPECT_TRUE(F->mnDeleteStone->isEnabled());
    QTest::mouseClick(F->PopupMenu1, Qt::LeftButton, {}, F->PopupMenu1->actionGeometry(F->mnDeleteStone).center());
    EXPECT_EQ(Move(2).X, 0);
    EXPECT_EQ(Stone(15, 3), 0);
    EXPECT_EQ(F->GoBoard1->LastMoveno(), 3);

    // On an empty point: both colours, no delete; the stone comes as the next move.
    RightClickPoint(*F, 4, 16);
    EXPECT_TRUE(F->mnPutBlack->isEnabled());
    EXPECT_TRUE(F->mnPutWhite->isEnabled());
    EXPECT_FALSE(F->mnDeleteStone->isEnabled());
    QTest::mouseClick(F->PopupMenu1, Qt::LeftButton, {}, F->PopupMenu1->actionGeometry(F->mnPutBlack).center());
    EXPECT_EQ(Move(4), MakeMoveInfo(4, 16, 1, 4, 0));
    EXPECT_EQ(F->GoBoard1->FMoveno, 4);
}

// The popup's stone items work the same in result mode: the position changes, the walk stays.
TEST_F(MainWalk, ThePopupWorksInResultModeToo)
{
    SearchAndSettle();
    RightClickPoint(*F, 4, 16);
    EXPECT_TRUE(F->mnPutBlack->isEnabled());
    EXPECT_FALSE(F->mnDeleteStone->isEnabled());
    QTest::mouseClick(F->PopupMenu1, Qt::LeftButton, {}, F->PopupMenu1->actionGeometry(F->mnPutWhite).center());
    EXPECT_EQ(Move(4), MakeMoveInfo(4, 16, 2, 4, 0));
    EXPECT_FALSE(F->FEditMode);
    EXPECT_EQ(F->FCurrentNode, -1);   // no node belongs to the new move
}

// In result mode a node may take a stone off the board it shows; the moves still hold it, and the
// popup's stone items act on the moves: on that point they change or delete that stone in place and
// never put a further move onto it.
TEST_F(MainWalk, ThePopupInResultModeActsOnAStoneTheNodeTookOff)
{
    // Node 10 erases white's move 2 (15, 3).
    Tree[10] = FakeServer::Frame(NodeLines(1, "T", "", false, {{11, 15, 2, 0}, {12, 16, 2, 0}}, {}, {{14, 2}}));
    const struct {
        const char* Name;
        QAction* TForm1::*Item;
        int X, Color;   // what move 2 becomes: black in place, or gone (no point)
    } cases[] = {
        {"put black", &TForm1::mnPutBlack, 15, 1},
        {"delete", &TForm1::mnDeleteStone, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The start-up position, searched.
        F->mnEditModeClick(nullptr);
        F->ClearBoard();
        F->GoBoard1->FMoves.SetMove(1, MakeMoveInfo(17, 4, 1, 1, 0));
        F->GoBoard1->FMoves.SetMove(2, MakeMoveInfo(15, 3, 2, 2, 0));
        F->GoBoard1->FMoves.SetMove(3, MakeMoveInfo(18, 4, 1, 3, 0));
        F->GoBoard1->SetMoveno(3);
        SearchAndSettle();
        ASSERT_EQ(Stone(15, 3), 0);   // off the board the node shows

        RightClickPoint(*F, 15, 3);
        ASSERT_TRUE(F->PopupMenu1->isVisible());
        EXPECT_TRUE(F->mnPutBlack->isEnabled());
        EXPECT_FALSE(F->mnPutWhite->isEnabled()) << "the white stone of move 2 is taken for an empty point";
        EXPECT_TRUE(F->mnDeleteStone->isEnabled()) << "the white stone of move 2 is taken for an empty point";
        QAction* item = (*F).*(c.Item);
        QTest::mouseClick(F->PopupMenu1, Qt::LeftButton, {}, F->PopupMenu1->actionGeometry(item).center());
        EXPECT_EQ(F->GoBoard1->LastMoveno(), 3) << "a move was put onto white's stone";
        EXPECT_EQ(Move(2).X, c.X);
        EXPECT_EQ(Move(2).Color, c.Color);
    }
}

// Scrolled back, the popup goes by the position shown: a later move's stone is not there yet.
TEST_F(MainWalk, ThePopupScrolledBackGoesByThePositionShown)
{
    SearchAndSettle();
    ScrollTo(*F, 2);
    ASSERT_EQ(Stone(18, 4), 0);   // black's move 3, after the shown one
    RightClickPoint(*F, 18, 4);
    ASSERT_TRUE(F->PopupMenu1->isVisible());
    EXPECT_TRUE(F->mnPutBlack->isEnabled()) << "black's move 3 is taken as a stone of the shown position";
    EXPECT_TRUE(F->mnPutWhite->isEnabled());
    EXPECT_FALSE(F->mnDeleteStone->isEnabled()) << "black's move 3 is taken as a stone of the shown position";
    F->PopupMenu1->close();
}

// Opened anywhere but on a point of the board, the menu's stone items have no point to act on.
TEST_F(MainWalk, ThePopupOpenedOffTheBoardHasNoStoneItems)
{
    RightClickPoint(*F, 18, 4);
    F->PopupMenu1->close();
    for (QWidget* where : std::initializer_list<QWidget*>{F->Panel4, F->Label2}) {
        RightClickAt(where, QPoint(3, 3));
        ASSERT_TRUE(F->PopupMenu1->isVisible()) << where->objectName().toStdString();
        EXPECT_EQ(F->FPopupX, 0);
        EXPECT_EQ(F->FPopupY, 0);
        EXPECT_FALSE(F->mnPutBlack->isEnabled());
        EXPECT_FALSE(F->mnPutWhite->isEnabled());
        EXPECT_FALSE(F->mnDeleteStone->isEnabled());
        EXPECT_TRUE(F->mnClear->isEnabled());
        EXPECT_TRUE(F->mnSearch->isEnabled());
        F->PopupMenu1->close();
    }
    // The green margin around the board is no point either.
    int cx, cy;
    ASSERT_FALSE(F->GoBoard1->PointToCell(0, 0, cx, cy));
    RightClickAt(F->GoBoard1, QPoint(0, 0));
    EXPECT_FALSE(F->mnPutBlack->isEnabled());
    EXPECT_FALSE(F->mnDeleteStone->isEnabled());
    F->PopupMenu1->close();
    // Chosen anyway (the items are disabled), nothing happens.
    F->mnPutBWClick(F->mnPutBlack);
    EXPECT_EQ(F->GoBoard1->LastMoveno(), 3);
    EXPECT_EQ(Move(3), MakeMoveInfo(18, 4, 1, 3, 0));
}

// --- Result mode ---

TEST_F(MainWalk, ACandidateIsPlayedAndItsLineFollowedToTheNextBranch)
{
    SearchAndSettle();
    EXPECT_EQ(F->GoBoard1->Cursor(), crNo);
    ClickPoint(*F, 16, 3);
    // Played at once; its continuation asked for and played while the answers come.
    EXPECT_EQ(Move(4), MakeMoveInfo(16, 3, 1, 4, 11));
    EXPECT_EQ(Move(5), MakeMoveInfo(16, 2, 2, 5, 14));
    EXPECT_SAME_TEXT(Title(), SJ("通信中…"));
    EXPECT_SAME_TEXT(Comment(), "");
    EXPECT_SAME_TEXT(Label(14, 5), "");   // no marks while waiting
    ASSERT_TRUE(Settle());

    EXPECT_EQ(F->GoBoard1->LastMoveno(), 6);
    EXPECT_EQ(F->GoBoard1->FMoveno, 6);
    EXPECT_EQ(Move(6), MakeMoveInfo(17, 2, 1, 6, 15));
    EXPECT_EQ(F->FCurrentNode, 15);
    EXPECT_FALSE(F->FFollow);
    EXPECT_SAME_TEXT(Title(), SJ("分かれ"));
    EXPECT_SAME_TEXT(Comment(), SJ("どちらか\r\n\r\n次に2個の候補手があります。\r\n①：堅実\r\n②：積極的\r\n") + CandidateHints);
    EXPECT_SAME_TEXT(Label(14, 3), SJ("①"));
    EXPECT_SAME_TEXT(Label(15, 4), SJ("②"));
    EXPECT_SAME_TEXT(Label(16, 3), "");
    EXPECT_SAME_TEXT(Label(14, 5), "");
    EXPECT_EQ(F->cbNextTurn->currentIndex(), 1);   // the first candidate is white
    // Numbers restart after the branch of node 10: its candidate's move is 1.
    EXPECT_EQ(Number(16, 3), 1);
    EXPECT_EQ(Number(16, 2), 2);
    EXPECT_EQ(Number(17, 2), 3);
    EXPECT_LE(Number(17, 4), 0);
    EXPECT_EQ(Asked(), (std::vector<std::string>{"10", "11", "12", "13", "14", "15", "16", "17"}));
    EXPECT_TRUE(Boxes.Requests.empty());
}

// A line followed again after its answers were cut ends at a branch whose candidates are held already:
// no further answer comes to rebuild the texts, so they are the branch's own when the line stops.
TEST_F(MainWalk, ALineFollowedAgainEndsWithTheTextsOfItsLastNode)
{
    SearchAndSettle();
    ClickPoint(*F, 16, 3);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(F->FCurrentNode, 15);
    ScrollTo(*F, 3);
    ClickPoint(*F, 17, 3);   // the other line: the moves of 11, 14 and 15 go, with their answers
    ASSERT_TRUE(Settle());
    ScrollTo(*F, 3);
    ClickPoint(*F, 16, 3);   // back to the first line, asked for again up to 15, whose 16 and 17 are held
    ASSERT_TRUE(Settle());
    EXPECT_EQ(F->GoBoard1->LastMoveno(), 6);
    EXPECT_EQ(F->FCurrentNode, 15);
    EXPECT_SAME_TEXT(Title(), SJ("分かれ"));
    EXPECT_SAME_TEXT(Comment(), SJ("どちらか\r\n\r\n次に2個の候補手があります。\r\n①：堅実\r\n②：積極的\r\n") + CandidateHints);
    EXPECT_SAME_TEXT(Label(14, 3), SJ("①"));
}

// Scrolled back while a followed line waits for its next answer: the branch it ends at is shown where it
// stands, at the line's last move, and its candidates are played after that move.
TEST_F(MainWalk, AFollowedLineEndsOnItsOwnLastMoveThoughTheBoardWasScrolledBack)
{
    SearchAndSettle();
    Server.SetAnswerDelay(std::chrono::milliseconds(300));
    ClickPoint(*F, 16, 3);
    ASSERT_TRUE(Wait([&] { return F->GoBoard1->LastMoveno() == 6; }));   // 15 is asked for
    ScrollTo(*F, 3);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(F->GoBoard1->FMoveno, 6);
    EXPECT_EQ(F->FCurrentNode, 15);
    EXPECT_SAME_TEXT(Title(), SJ("分かれ"));
    EXPECT_SAME_TEXT(Label(14, 3), SJ("①"));
    Server.SetAnswerDelay(std::chrono::milliseconds(0));
    ClickPoint(*F, 14, 3);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Move(4), MakeMoveInfo(16, 3, 1, 4, 11));
    EXPECT_EQ(Move(7), MakeMoveInfo(14, 3, 2, 7, 16));
}

TEST_F(MainWalk, ThePassButtonPlaysThePassCandidate)
{
    SearchAndSettle();
    ASSERT_TRUE(F->btnPass->isEnabled());
    ASSERT_SAME_TEXT(UiText(F->btnPass->text()), SJ("③手抜き"));
    QTest::mouseClick(F->btnPass, Qt::LeftButton);
    EXPECT_EQ(Move(4), MakePassInfo(1, 4, 13));
    EXPECT_EQ(Move(4).X, 25);
    EXPECT_EQ(Move(4).Y, 1);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(F->FCurrentNode, 13);
    EXPECT_EQ(F->GoBoard1->LastMoveno(), 4);
    EXPECT_FALSE(F->btnPass->isEnabled());
    EXPECT_SAME_TEXT(UiText(F->btnPass->text()), SJ("手抜き"));
    // The mark stands over candidate ①; candidate ② keeps its number.
    EXPECT_SAME_TEXT(Label(16, 5), "@2" + SJ("Ｂ"));
    EXPECT_SAME_TEXT(Label(14, 4), SJ("②"));
    EXPECT_EQ(F->FCandidateGrid[16][5].NodeID, 19);
    EXPECT_SAME_TEXT(Comment(), SJ("次に2個の候補手があります。\r\n①：カカリ\r\n②：ツケ\r\n") + CandidateHints);
    // No point is marked for a pass; white to move after it.
    for (int x = 1; x <= 19; ++x)
        for (int y = 1; y <= 19; ++y)
            EXPECT_NE(F->GoBoard1->Cells().GetCell(x, y).Mark, 3);
    EXPECT_EQ(F->cbNextTurn->currentIndex(), 1);
}

// Enter presses the button that holds the focus; only elsewhere does it press the search button.
TEST_F(MainWalk, EnterPressesTheFocusedButton)
{
    F->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(F.get()));
    SearchAndSettle();
    ASSERT_TRUE(F->btnPass->isEnabled());
    F->btnPass->setFocus();
    QTest::keyClick(F->btnPass, Qt::Key_Return);
    EXPECT_FALSE(F->FEditMode);
    EXPECT_EQ(Move(4), MakePassInfo(1, 4, 13));
    ASSERT_TRUE(Settle());
    // Elsewhere, here on the board, Enter is the search button's: back to edit mode.
    ASSERT_EQ(QApplication::focusWidget(), F->GoBoard1);
    QTest::keyClick(F->GoBoard1, Qt::Key_Enter);
    EXPECT_TRUE(F->FEditMode);
}

TEST_F(MainWalk, ALonePassContinuationIsPlayedAsAPass)
{
    SearchAndSettle();
    ClickPoint(*F, 17, 3);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Move(4), MakeMoveInfo(17, 3, 1, 4, 12));
    EXPECT_EQ(Move(5), MakePassInfo(2, 5, 18));
    EXPECT_EQ(F->FCurrentNode, 18);
    EXPECT_SAME_TEXT(Title(), SJ("手抜き"));
    EXPECT_SAME_TEXT(Comment(), "\r\n\r\n" + SJ("ここまでで一段落。"));
}

// Edit mode keeps the last node's numbers and pass button on show until the board is rebuilt; a new
// search leaves none of them to play while its own answer is still to come.
TEST_F(MainWalk, ASearchUnderWayPlaysNoCandidateOfTheWalkBefore)
{
    SearchAndSettle();
    F->mnEditModeClick(nullptr);
    ASSERT_SAME_TEXT(Label(16, 3), SJ("①"));
    ASSERT_TRUE(F->btnPass->isEnabled());
    {
        std::lock_guard<std::mutex> lock(Mutex);
        SearchReply.clear();   // the server keeps this search's answer to itself
    }
    Search();
    ASSERT_FALSE(F->FEditMode);
    EXPECT_FALSE(F->btnPass->isEnabled());
    EXPECT_SAME_TEXT(Label(16, 3), "");
    ClickPoint(*F, 16, 3);
    EXPECT_EQ(F->GoBoard1->LastMoveno(), 3);
    ASSERT_EQ(Boxes.Requests.size(), 1u);
    EXPECT_SAME_TEXT(Boxes.Requests[0].Text, ResultModeBox);
}

// The user scrolls back while the search is under way: its node belongs to the position searched, the
// last move, which the board shows again when the answer comes.
TEST_F(MainWalk, ASearchAnswerLandsOnThePositionSearchedWhereverTheBoardWasScrolled)
{
    Server.SetAnswerDelay(std::chrono::milliseconds(200));
    Search();
    ScrollTo(*F, 1);
    ASSERT_EQ(F->GoBoard1->FMoveno, 1);
    ASSERT_TRUE(Wait([&] {
        if (!F->FSendQueue.empty())
            F->Timer1->Fire();
        return SearchAnswers(*F) == 1;
    }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(F->GoBoard1->FMoveno, 3);
    EXPECT_EQ(Move(3).NodeID, 10);
    EXPECT_EQ(Move(1).NodeID, 0);
    EXPECT_EQ(F->FCurrentNode, 10);
    EXPECT_SAME_TEXT(Label(16, 3), SJ("①"));
    ClickPoint(*F, 16, 3);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Move(3), MakeMoveInfo(18, 4, 1, 3, 10));
    EXPECT_EQ(Move(4), MakeMoveInfo(16, 3, 1, 4, 11));
}

// A node's erased point clears a stone on the display only, in result mode; a search asks for the
// position the moves make, which the joseki tree knows.
TEST_F(MainWalk, ASearchAsksForTheMovesPositionNotAnErasedDisplay)
{
    Tree[10] = FakeServer::Frame(NodeLines(1, "T", "", false, {{11, 15, 2, 0}, {12, 16, 2, 0}}, {}, {{14, 2}}));
    SearchAndSettle();
    ASSERT_EQ(Stone(15, 3), 0);   // erased on the display
    F->mnEditModeClick(nullptr);
    SearchAndSettle();
    EXPECT_EQ(Searches(), (std::vector<std::string>{"+SEARCHNODE\n+QDRD,OC\n-1\n", "+SEARCHNODE\n+QDRD,OC\n-1\n"}));
}

// The answer of a move's node comes after the switch to edit mode, and the board is scrolled onto that
// move: the node's mark shows again, but edit mode shows every stone of the moves, also the one the
// node erases, and a click there edits that stone.
TEST_F(MainWalk, ANodeShownInEditModeHidesNoStone)
{
    {
        std::lock_guard<std::mutex> lock(Mutex);
        // Node 14 (white's reply to candidate 1) erases white's move 2 and marks "C".
        Tree[14] = FakeServer::Frame(NodeLines(11, Utf8ToCp932("ハネ"), "", false, {{15, 16, 1, 0}}, {{13, 4, 67}}, {{14, 2}}));
        Silent = {14};
    }
    SearchAndSettle();
    ClickPoint(*F, 16, 3);   // candidate 1, node 11; its lone reply becomes move 5, whose node 14 is asked for
    ASSERT_EQ(Move(5), MakeMoveInfo(16, 2, 2, 5, 14));
    ASSERT_TRUE(Wait([&] {
        F->Timer1->Fire();
        const std::vector<std::string> asked = Asked();
        return std::find(asked.begin(), asked.end(), "14") != asked.end();
    }));
    QTest::mouseClick(F->btnSEARCHNODE, Qt::LeftButton);   // back to edit mode before the answer
    ASSERT_TRUE(F->FEditMode);
    F->ProcessReceived(Tree[14]);
    ASSERT_SAME_TEXT(F->FNodeReplies->Values("14"), Stored(14));

    ScrollTo(*F, 4);
    ScrollTo(*F, 5);
    EXPECT_EQ(F->FCurrentNode, 14);
    EXPECT_SAME_TEXT(Label(14, 5), "@2" + SJ("Ｃ"));
    EXPECT_EQ(Stone(15, 3), 2) << "edit mode hides white's stone of move 2";
    EXPECT_SAME_TEXT(BoardStateString(F->GoBoard1->Cells()), "PCQDRD,PBOC");

    // White's stone goes at a click, as white stones do; no move is put onto it.
    ClickPoint(*F, 15, 3);
    EXPECT_EQ(F->GoBoard1->LastMoveno(), 5) << "a move was put onto white's stone";
    EXPECT_EQ(Move(2).X, 0);
    EXPECT_EQ(Stone(15, 3), 0);
    EXPECT_SAME_TEXT(BoardStateString(F->GoBoard1->Cells()), "PCQDRD,PB");
}

// A node may offer a candidate on a point it erased: the moves still hold a stone there, so the
// candidate is not played, and the status line says why. The node stays shown as it was.
TEST_F(MainWalk, ACandidateOnAStoneItsNodeErasedIsNotPlayed)
{
    // Node 10 erases white's move 2 (15, 3) and offers ② there.
    Tree[10] = FakeServer::Frame(NodeLines(1, "T", "", false, {{11, 15, 2, 0}, {12, 14, 2, 0}}, {}, {{14, 2}}));
    SearchAndSettle();
    ASSERT_EQ(Stone(15, 3), 0);
    ASSERT_SAME_TEXT(Label(15, 3), SJ("②"));
    const std::size_t asked = Asked().size();

    // The mouse rests on it first, as on the way to any click: the node is shown again, its candidate
    // still numbered on the point it erased.
    HoverPoint(*F, 15, 3);
    ASSERT_EQ(F->FHoverNode, 12);
    EXPECT_SAME_TEXT(Label(15, 3), SJ("②")) << "the candidate's number went as the mouse came onto it";
    HoverPoint(*F, 10, 10);
    const std::string comment = Comment();
    HoverPoint(*F, 15, 3);

    ClickPoint(*F, 15, 3);
    EXPECT_EQ(F->GoBoard1->LastMoveno(), 3) << "the candidate was played onto white's stone";
    EXPECT_EQ(Move(2), MakeMoveInfo(15, 3, 2, 2, 0));
    EXPECT_EQ(F->GoBoard1->FMoveno, 3);
    EXPECT_EQ(F->FCurrentNode, 10);
    EXPECT_SAME_TEXT(F->StatusText(1), " " + SJ("候補手の位置には石があるため、この候補手は打てません。"));
    EXPECT_TRUE(Boxes.Requests.empty());
    EXPECT_EQ(Asked().size(), asked) << "the candidate's node was asked for";
    // The node's candidates, texts and erased point stay as they were.
    EXPECT_SAME_TEXT(Label(15, 3), SJ("②"));
    EXPECT_SAME_TEXT(Label(16, 3), SJ("①"));
    EXPECT_EQ(Stone(15, 3), 0);
    HoverPoint(*F, 10, 10);
    EXPECT_SAME_TEXT(Comment(), comment);
    F->mnEditModeClick(nullptr);
    SearchAndSettle();
    EXPECT_EQ(Searches().back(), "+SEARCHNODE\n+QDRD,OC\n-1\n") << "the search sends another position";

    // Another candidate is played as ever, and the status line no longer speaks of the stone, from the
    // click on (not only once an answer arrives).
    ClickPoint(*F, 15, 3);
    ASSERT_SAME_TEXT(F->StatusText(1), " " + SJ("候補手の位置には石があるため、この候補手は打てません。"));
    ClickPoint(*F, 16, 3);
    EXPECT_SAME_TEXT(F->StatusText(1), " ");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Move(4), MakeMoveInfo(16, 3, 1, 4, 11));
}

TEST_F(MainWalk, AClickWithoutACandidateExplainsResultModeAndIsIgnoredWhileWaiting)
{
    SearchAndSettle();
    ClickPoint(*F, 10, 10);
    ASSERT_EQ(Boxes.Requests.size(), 1u);
    EXPECT_SAME_TEXT(Boxes.Requests[0].Text, ResultModeBox);
    EXPECT_EQ(Boxes.Requests[0].Type, mtConfirmation);
    EXPECT_EQ(Boxes.Requests[0].Buttons, static_cast<TMsgDlgButtons>(mbOK));
    EXPECT_EQ(F->GoBoard1->LastMoveno(), 3);

    // A stone of the position holds no candidate either.
    ClickPoint(*F, 17, 4);
    EXPECT_EQ(Boxes.Requests.size(), 2u);

    // While a node answer is outstanding clicks do nothing, with or without a candidate.
    {
        std::lock_guard<std::mutex> lock(Mutex);
        Silent = {14};
    }
    ClickPoint(*F, 16, 3);
    ASSERT_TRUE(Wait([&] { return F->FPendingNodes->Count() == 1 && F->FSendQueue.empty(); }));
    ClickPoint(*F, 10, 10);
    ClickPoint(*F, 16, 2);
    EXPECT_EQ(Boxes.Requests.size(), 2u);
    EXPECT_EQ(F->GoBoard1->LastMoveno(), 5);
}

// Numbers restart after the last branch before the shown move, and a stone whose number changed is
// painted again even where nothing else of it changed.
TEST_F(MainWalk, ScrollingBackRenumbersAndRepaintsTheNumbers)
{
    SearchAndSettle();
    ClickPoint(*F, 16, 3);
    ASSERT_TRUE(Settle());
    F->GoBoard1->Update();
    ASSERT_EQ(Number(16, 3), 1);

    // Back to move 2, before the searched position: the numbers are the moves' own again.
    ScrollTo(*F, 2);
    EXPECT_EQ(F->GoBoard1->FMoveno, 2);
    EXPECT_EQ(Number(17, 4), 1);
    EXPECT_EQ(Number(15, 3), 2);
    EXPECT_EQ(F->FCurrentNode, -1);   // no node belongs to move 2
    EXPECT_EQ(F->cbNextTurn->currentIndex(), 0);
    F->GoBoard1->Update();
    const QImage shown = F->GoBoard1->ScreenImage().copy();
    F->GoBoard1->Redraw();
    F->GoBoard1->Update();
    EXPECT_TRUE(shown == F->GoBoard1->ScreenImage()) << "a stone shows an old number";

    // Forward to move 5: numbered from the branch again.
    ScrollTo(*F, 5);
    EXPECT_EQ(Number(16, 3), 1);
    EXPECT_EQ(Number(16, 2), 2);
    EXPECT_EQ(F->FCurrentNode, 14);
    F->GoBoard1->Update();
    const QImage renumbered = F->GoBoard1->ScreenImage().copy();
    F->GoBoard1->Redraw();
    F->GoBoard1->Update();
    EXPECT_TRUE(renumbered == F->GoBoard1->ScreenImage());

    // Back at the searched position, another candidate: the line after it goes, with its answers.
    ScrollTo(*F, 3);
    EXPECT_EQ(F->FCurrentNode, 10);
    EXPECT_SAME_TEXT(Label(16, 3), SJ("①"));
    EXPECT_SAME_TEXT(Label(14, 5), "@2" + SJ("Ａ"));
    ClickPoint(*F, 17, 3);
    EXPECT_EQ(F->FNodeReplies->IndexOfName("11"), -1);
    EXPECT_EQ(F->FNodeReplies->IndexOfName("14"), -1);
    EXPECT_EQ(F->FNodeReplies->IndexOfName("15"), -1);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Move(4), MakeMoveInfo(17, 3, 1, 4, 12));
    EXPECT_EQ(Move(5), MakePassInfo(2, 5, 18));
    EXPECT_EQ(F->GoBoard1->LastMoveno(), 5);
    EXPECT_EQ(Stone(16, 3), 0);
    EXPECT_EQ(Number(17, 3), 1);

    // And back to the first candidate: the subtree of its node is pruned before its line is asked for.
    ScrollTo(*F, 3);
    ClickPoint(*F, 16, 3);
    ASSERT_NE(F->FCacheRoot, nullptr);
    EXPECT_NE(TCacheTreeNode::FindNode(F->FCacheRoot, 11), nullptr);
    EXPECT_EQ(TCacheTreeNode::FindNode(F->FCacheRoot, 14), nullptr);
    EXPECT_EQ(TCacheTreeNode::FindNode(F->FCacheRoot, 15), nullptr);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(F->GoBoard1->LastMoveno(), 6);
    EXPECT_EQ(F->FCurrentNode, 15);
    EXPECT_EQ(Number(17, 2), 3);
}

// The candidate that already is the next move: the line on the board stays and goes on from its last
// move; nothing is played twice.
TEST_F(MainWalk, TheCandidateThatIsTheNextMoveKeepsTheLine)
{
    SearchAndSettle();
    ClickPoint(*F, 16, 3);
    ASSERT_TRUE(Settle());
    const std::size_t asked = Asked().size();
    ScrollTo(*F, 3);
    ClickPoint(*F, 16, 3);
    EXPECT_EQ(F->GoBoard1->LastMoveno(), 6);
    EXPECT_EQ(F->GoBoard1->FMoveno, 6);
    EXPECT_EQ(Move(4), MakeMoveInfo(16, 3, 1, 4, 11));
    EXPECT_EQ(Move(5), MakeMoveInfo(16, 2, 2, 5, 14));
    EXPECT_EQ(Move(6), MakeMoveInfo(17, 2, 1, 6, 15));
    EXPECT_EQ(Move(7).X, 0);
    EXPECT_EQ(F->FCurrentNode, 15);
    EXPECT_SAME_TEXT(Title(), SJ("分かれ"));
    EXPECT_SAME_TEXT(Label(14, 3), SJ("①"));
    EXPECT_SAME_TEXT(Label(15, 4), SJ("②"));
    EXPECT_EQ(Asked().size(), asked);
    EXPECT_EQ(F->FPendingNodes->Count(), 0);
}

// A line of single continuations whose answers are held already plays itself out at once, up to the
// next branch, as it does when the answers arrive one by one.
TEST_F(MainWalk, ALineOfContinuationsHeldAlreadyPlaysOut)
{
    SearchAndSettle();
    Receive(14);
    Receive(15);
    ClickPoint(*F, 16, 3);
    EXPECT_EQ(F->GoBoard1->LastMoveno(), 6);
    EXPECT_EQ(Move(6), MakeMoveInfo(17, 2, 1, 6, 15));
    EXPECT_EQ(F->FCurrentNode, 15);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(F->FCurrentNode, 15);
    EXPECT_SAME_TEXT(Title(), SJ("分かれ"));
    EXPECT_SAME_TEXT(Comment(), SJ("どちらか\r\n\r\n次に2個の候補手があります。\r\n①：堅実\r\n②：積極的\r\n") + CandidateHints);
    EXPECT_SAME_TEXT(Label(14, 3), SJ("①"));
    EXPECT_EQ(Asked(), (std::vector<std::string>{"10", "11", "12", "13", "16", "17"}));

    // A line that comes back to one of its own nodes ends there: 30 comes round on a free point, its
    // move is the line's last, and it is the current node, as the last move's node is.
    F->FNodeReplies->SetValue("30", NodeAnswer(10, "", "", false, {{31, 1, 1, 0}}));
    F->FNodeReplies->SetValue("31", NodeAnswer(30, "", "", false, {{30, 2, 2, 1}}));
    TTacticsInfo loop;
    F->ParseNode(30, loop);
    F->FollowNode(loop);
    EXPECT_EQ(F->GoBoard1->LastMoveno(), 8);
    EXPECT_EQ(Move(7), MakeMoveInfo(2, 2, 1, 7, 31));
    EXPECT_EQ(Move(8), MakeMoveInfo(3, 3, 2, 8, 30));
    EXPECT_FALSE(F->FFollow);
    EXPECT_EQ(F->FCurrentNode, 30);
}

namespace {

// A loop of single continuations: node 10's candidate 104 at (16, 3) goes on alone to 209 at (16, 2),
// 209 to 210 at (17, 2), and 210 back to 209, either on the free point (14, 3) or on 209's own stone.
// The line ends at the first node that comes round again: the click plays 104, the line 209 and 210,
// and then 209 once more where its point is free; there it stops, with 209 the current node, since
// following 209 again would play 210 onto its own stone. Where 209 comes round onto its own stone,
// 210 is the last: no move of a followed line goes onto a point that holds a stone. Where 209 goes on to
// 210 by a pass, which no stone stands in the way of, the line still ends at 209 coming round. The moves
// are the same whether the answers of 209 and 210 are held when the candidate is clicked or arrive one
// by one.
struct TLoopCase {
    const char* Name;
    bool Held;                      // 209 and 210 are answered before the click
    bool OntoItsOwnStone;           // 210 leads back to 209 on 209's stone
    std::vector<TMoveInfo> Moves;   // from move 4 on
    int Current;
    bool ThroughAPass = false;      // 209 goes on to 210 by a pass
};

const TLoopCase LoopCases[] = {
    {"HeldComingRoundOnAFreePoint", true, false,
     {MakeMoveInfo(16, 3, 1, 4, 104), MakeMoveInfo(16, 2, 2, 5, 209), MakeMoveInfo(17, 2, 1, 6, 210),
      MakeMoveInfo(14, 3, 2, 7, 209)},
     209},
    {"ArrivingComingRoundOnAFreePoint", false, false,
     {MakeMoveInfo(16, 3, 1, 4, 104), MakeMoveInfo(16, 2, 2, 5, 209), MakeMoveInfo(17, 2, 1, 6, 210),
      MakeMoveInfo(14, 3, 2, 7, 209)},
     209},
    {"HeldComingRoundOntoItsOwnStone", true, true,
     {MakeMoveInfo(16, 3, 1, 4, 104), MakeMoveInfo(16, 2, 2, 5, 209), MakeMoveInfo(17, 2, 1, 6, 210)}, 210},
    {"ArrivingComingRoundOntoItsOwnStone", false, true,
     {MakeMoveInfo(16, 3, 1, 4, 104), MakeMoveInfo(16, 2, 2, 5, 209), MakeMoveInfo(17, 2, 1, 6, 210)}, 210},
    {"HeldThroughAPass", true, false,
     {MakeMoveInfo(16, 3, 1, 4, 104), MakeMoveInfo(16, 2, 2, 5, 209), MakePassInfo(1, 6, 210),
      MakeMoveInfo(14, 3, 2, 7, 209)},
     209, true},
    {"ArrivingThroughAPass", false, false,
     {MakeMoveInfo(16, 3, 1, 4, 104), MakeMoveInfo(16, 2, 2, 5, 209), MakePassInfo(1, 6, 210),
      MakeMoveInfo(14, 3, 2, 7, 209)},
     209, true},
};

void PrintTo(const TLoopCase& c, std::ostream* os) { *os << c.Name; }

class MainWalkLoop : public MainWalk, public ::testing::WithParamInterface<TLoopCase> {};

} // namespace

TEST_P(MainWalkLoop, ALoopOfContinuationsEndsAtTheFirstNodeThatComesRoundAgain)
{
    const TLoopCase& c = GetParam();
    Tree[10] = FakeServer::Frame(NodeLines(1, "n10", "", false, {{104, 15, 2, 0}, {12, 16, 2, 0}}));
    Tree[104] = FakeServer::Frame(NodeLines(10, "n104", "", false, {{209, 15, 1, 1}}));
    Tree[209] = FakeServer::Frame(NodeLines(104, "n209", "", false, {c.ThroughAPass ? Cand{210, -1, 0, 0} : Cand{210, 16, 1, 0}}));
    Tree[210] = FakeServer::Frame(NodeLines(209, "n210", "", false,
                                            {c.OntoItsOwnStone ? Cand{209, 15, 1, 1} : Cand{209, 13, 2, 1}}));
    SearchAndSettle();
    if (c.Held) {
        Receive(209);
        Receive(210);
    }
    ClickPoint(*F, 16, 3);
    ASSERT_TRUE(Settle());

    ASSERT_EQ(F->GoBoard1->LastMoveno(), 3 + static_cast<int>(c.Moves.size()));
    for (std::size_t i = 0; i < c.Moves.size(); ++i)
        EXPECT_EQ(Move(c.Moves[i].MoveNo), c.Moves[i]) << "move " << c.Moves[i].MoveNo;
    // Each move went onto a point that was free after the moves before it.
    for (const TMoveInfo& m : c.Moves) {
        if (m.X == PassX)
            continue;
        TMngMove before;
        before.Replay(F->GoBoard1->FMoves, m.MoveNo - 1);
        EXPECT_EQ(before.GetCell(m.X, m.Y).Stone, 0) << "move " << m.MoveNo;
    }
    EXPECT_EQ(F->GoBoard1->FMoveno, F->GoBoard1->LastMoveno());
    EXPECT_EQ(F->FCurrentNode, c.Current);
    EXPECT_FALSE(F->FFollow);
    EXPECT_SAME_TEXT(Title(), "n" + std::to_string(c.Current));
    EXPECT_EQ(Stone(16, 2), 2);
}

INSTANTIATE_TEST_SUITE_P(MainWalk, MainWalkLoop, ::testing::ValuesIn(LoopCases),
                         [](const ::testing::TestParamInfo<TLoopCase>& info) { return std::string(info.param.Name); });

// Points off the board in a node answer: only (0, 0) is the pass; the others reach neither the grid nor
// a label, and a lone continuation off the board is not played.
TEST_F(MainWalk, PointsOffTheBoardAreNeverWritten)
{
    Tree[10] = FakeServer::Frame(NodeLines(1, "T", "", false, {{11, 30, 2, 0}, {12, 16, 2, 0}, {13, 2, -7, 0}},
                                           {{19, 3, 65}, {16, 3, 66}}, {{-5, 2}}));
    Tree[12] = FakeServer::Frame(NodeLines(10, "", "", false, {{18, 19, 19, 1}}));
    SearchAndSettle();
    EXPECT_SAME_TEXT(Label(17, 3), SJ("②"));
    EXPECT_SAME_TEXT(Label(17, 4), "@2" + SJ("Ｂ"));
    for (int x = 0; x <= 19; ++x)
        for (int y = 0; y <= 19; ++y) {
            if (!(x == 17 && y == 3)) {
                EXPECT_EQ(F->FCandidateGrid[x][y].NodeID, 0) << x << "," << y;
            }
        }
    EXPECT_FALSE(F->btnPass->isEnabled());
    EXPECT_TEXT_CONTAINS(Comment(), SJ("①："));   // still listed in the text
    ClickPoint(*F, 17, 3);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(F->GoBoard1->LastMoveno(), 4);
    EXPECT_FALSE(F->FFollow);
}

TEST_F(MainWalk, HoveringACandidateShowsItsTextsAndTheHandCursor)
{
    SearchAndSettle();
    const std::string nodeComment = Comment();
    HoverPoint(*F, 16, 3);
    EXPECT_EQ(F->FHoverNode, 11);
    EXPECT_EQ(F->GoBoard1->Cursor(), crHandPoint);
    EXPECT_EQ(F->GoBoard1->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_SAME_TEXT(Title(), SJ("ツケ"));
    EXPECT_SAME_TEXT(Comment(), SJ("①とツケる") + "\r\n\r\n\r\n" + HoverHint + "\r\n");
    // The board keeps the current node's numbers and mark.
    EXPECT_SAME_TEXT(Label(16, 3), SJ("①"));
    EXPECT_SAME_TEXT(Label(14, 5), "@2" + SJ("Ａ"));

    // A candidate with an empty comment: only the added lines.
    HoverPoint(*F, 17, 3);
    EXPECT_EQ(F->FHoverNode, 12);
    EXPECT_SAME_TEXT(Title(), SJ("ハイ"));
    EXPECT_SAME_TEXT(Comment(), "\r\n\r\n" + HoverHint + "\r\n");

    // Off the candidates: the current node again, and the "no" cursor.
    HoverPoint(*F, 10, 10);
    EXPECT_EQ(F->FHoverNode, 0);
    EXPECT_EQ(F->GoBoard1->Cursor(), crNo);
    EXPECT_EQ(F->GoBoard1->cursor().shape(), Qt::ForbiddenCursor);
    EXPECT_SAME_TEXT(Title(), SJ("小目黒"));
    EXPECT_SAME_TEXT(Comment(), nodeComment);

    // Moving within the same grid entry redraws nothing.
    F->edTitle->SetEditText("x");
    HoverPoint(*F, 11, 10);
    EXPECT_SAME_TEXT(Title(), "x");

    // A candidate under a mark: its comment reads the mark's letter for the move.
    QTest::mouseClick(F->btnPass, Qt::LeftButton);
    ASSERT_TRUE(Settle());
    HoverPoint(*F, 16, 5);
    EXPECT_SAME_TEXT(Comment(), SJ("Ｂのカカリ") + "\r\n\r\n\r\n" + HoverHint + "\r\n");

    // Edit mode: the mouse changes nothing.
    F->mnEditModeClick(nullptr);
    HoverPoint(*F, 10, 10);
    HoverPoint(*F, 16, 3);
    EXPECT_EQ(F->GoBoard1->Cursor(), crDefault);
    EXPECT_SAME_TEXT(Title(), SJ("盤面編集モードです。"));
}

// Scrolled back to a move without a node, the texts keep the node shown before: the mouse over the
// board never turns them into the edit-mode help while the window is in result mode.
TEST_F(MainWalk, HoveringWhereNoNodeIsShownLeavesTheTexts)
{
    SearchAndSettle();
    const std::string nodeComment = Comment();
    ScrollTo(*F, 2);
    ASSERT_EQ(F->FCurrentNode, -1);
    ASSERT_SAME_TEXT(Title(), SJ("小目黒"));
    HoverPoint(*F, 16, 3);   // still a candidate in the grid: a click there plays it
    EXPECT_EQ(F->GoBoard1->Cursor(), crHandPoint);
    HoverPoint(*F, 10, 10);
    EXPECT_EQ(F->GoBoard1->Cursor(), crNo);
    EXPECT_FALSE(F->FEditMode);
    EXPECT_SAME_TEXT(Title(), SJ("小目黒"));
    EXPECT_SAME_TEXT(Comment(), nodeComment);
}

// A node with 21 candidates: "①".."⑳", the 21st without a label but listed and playable.
TEST_F(MainWalk, TwentyOneCandidates)
{
    std::vector<Cand> many;
    for (int k = 0; k < 21; ++k)
        many.push_back({100 + k, k % 7, 6 + k / 7, 0});
    Tree[10] = FakeServer::Frame(NodeLines(1, "T", "", false, many));
    for (int k = 0; k < 21; ++k)
        Tree[100 + k] = FakeServer::Frame(NodeLines(10, "n" + std::to_string(k + 1), "c", false, {}));
    SearchAndSettle();
    EXPECT_SAME_TEXT(Label(1, 7), SJ("①"));
    EXPECT_SAME_TEXT(Label(6, 9), SJ("⑳"));
    EXPECT_SAME_TEXT(Label(7, 9), "");
    EXPECT_EQ(F->FCandidateGrid[7][9].NodeID, 120);
    EXPECT_TEXT_CONTAINS(Comment(), SJ("⑳：n20\r\n：n21\r\n"));
    HoverPoint(*F, 7, 9);
    EXPECT_SAME_TEXT(Title(), "n21");
    ClickPoint(*F, 7, 9);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Move(4), MakeMoveInfo(7, 9, 1, 4, 120));
    EXPECT_EQ(F->FCurrentNode, 120);
}
