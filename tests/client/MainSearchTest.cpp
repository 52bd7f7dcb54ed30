// The search command and the answer dispatcher of the main window against the scriptable server, over
// loopback TCP with the timer and the clock driven by the test: found and not found, node answers and
// their candidates on the board, following single continuations, answers that arrive late, in edit
// mode or in single bytes, connections lost with requests outstanding, and stored answers of the index.
#include "MainTestUtil.h"
#include "NodeReplyTestUtil.h"
#include "ServerAnswersTestUtil.h"

#include "board/model/MngMove.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Memo.h"
#include "support/FakeServer.h"
#include "support/TextCompare.h"
#include "support/Waiting.h"

#include <QComboBox>
#include <QPushButton>
#include <map>
#include <mutex>
#include <set>

using namespace maintest;
using namespace nodereply;
using namespace std::chrono_literals;

namespace {

// A small joseki tree in the server's coordinates (0-based): node 10 has three continuations, one of
// them a pass, and a mark; node 11 has one continuation (node 14, a leaf).
std::map<int, std::string> TreeAnswers()
{
    std::map<int, std::string> t;
    auto put = [&t](int id, const Lines& l) { t[id] = FakeServer::Frame(l); };
    put(10, NodeLines(1, Utf8ToCp932("小目*黒"), Utf8ToCp932("*黒が*左上に打つ。/m次の一手"), false,
                      {{11, 2, 3, 0}, {12, 15, 16, 0}, {13, -1, 0, 0}}, {{9, 9, 65}}, {{0, 0}}));
    put(11, NodeLines(10, Utf8ToCp932("ツケ"), Utf8ToCp932("*白１のツケ"), false, {{14, 3, 3, 1}}));
    put(12, NodeLines(10, "", "", false, {}));
    put(13, NodeLines(10, Utf8ToCp932("手抜き"), "", false, {}));
    put(14, NodeLines(11, Utf8ToCp932("ハネ"), Utf8ToCp932("一段落"), false, {}));
    return t;
}

class MainSearch : public ::testing::Test, protected ServerAnswers {
protected:
    TAppFolder App;
    FakeServer Server;
    DialogRecorder Boxes;
    DrivenClock Clock;
    TimerDriver Timers;
    std::unique_ptr<TForm1> F;

    void SetUp() override
    {
        Tree = TreeAnswers();
        Server.SetResponder([this](const FakeServer::TRequest& r) { return Reply(r); });
        App.Write("KOV.ini", "[Config]\r\nHost=127.0.0.1\r\nPort=" + std::to_string(Server.Port()) + "\r\n");
        // Two black stones and a white one on the board, white to move after them.
        F = StartWindow({"", "yamada", "pw", "", "QDocRD", "", ""});
    }

    bool Wait(const std::function<bool()>& what, int ms = testwait::HangMs) { return QTest::qWaitFor(what, ms); }
    // Ticks the timer until nothing waits to be sent and nothing is pending.
    bool Settle(int ms = testwait::HangMs)
    {
        const bool settled = Wait(
            [&] {
                if (!F->FSendQueue.empty())
                    F->Timer1->Fire();
                // The login's answer enables the search button too: a search pressed is settled only once
                // its own answer was dispatched.
                if (searchedBefore >= 0 && SearchAnswersDispatched() <= searchedBefore)
                    return false;
                return F->FSendQueue.empty() && F->FPendingNodes->Count() == 0 && F->btnSEARCHNODE->isEnabled();
            },
            ms);
        if (settled)
            searchedBefore = -1;
        return settled;
    }
    std::vector<std::string> Sent() const
    {
        std::vector<std::string> out;
        for (const FakeServer::TRequest& r : Server.Requests())
            out.push_back(r.Text);
        return out;
    }
    std::string Label(int x, int y) { return F->GoBoard1->Cells().GetCell(x, y).Label; }
    int Stone(int x, int y) { return F->GoBoard1->Cells().GetCell(x, y).Stone; }
    std::vector<std::string> Dispatched() const
    {
        std::vector<std::string> out;
        for (const std::string& l : LogStartingWith(*F, SJ("受信処理/")))
            out.push_back(l.substr(SJ("受信処理/").size()));
        return out;
    }
    // Answers to searches dispatched so far, from the server or stored.
    int SearchAnswersDispatched() const
    {
        int n = 0;
        for (const std::string& l : Dispatched())
            n += l.find("+SEARCHNODE") != std::string::npos;
        return n;
    }
    void Search()
    {
        searchedBefore = SearchAnswersDispatched();
        F->btnSEARCHNODE->click();
    }
    int searchedBefore = -1;
};

} // namespace

TEST_F(MainSearch, ASearchSendsTheBoardAndShowsTheFoundNodesCandidates)
{
    EXPECT_EQ(F->cbNextTurn->currentIndex(), 1);   // white to move after the three stones
    Search();
    EXPECT_FALSE(F->FEditMode);
    EXPECT_SAME_TEXT(UiText(F->btnSEARCHNODE->text()), SJ("盤面編集ﾓｰﾄﾞに戻る"));
    EXPECT_SAME_TEXT(UiText(F->mnSearch->text()), SJ("盤面編集ﾓｰﾄﾞに戻る"));
    EXPECT_FALSE(F->btnSEARCHNODE->isEnabled());
    EXPECT_FALSE(F->cbNextTurn->isEnabled());
    EXPECT_FALSE(F->btnIndex->isEnabled());
    EXPECT_SAME_TEXT(F->StatusText(1), " " + SJ("検索中…"));
    ASSERT_TRUE(Settle());

    const std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[1], "+SEARCHNODE\n+QDRD,OC\n-1\n");   // black stones, ",", white stones; white to move
    EXPECT_EQ(sent[2], "+GETTACTICSNODE\n-10\n");
    EXPECT_EQ(sent[3], "+GETTACTICSNODE\n-11\n");
    EXPECT_EQ(sent[4], "+GETTACTICSNODE\n-12\n");
    EXPECT_EQ(sent[5], "+GETTACTICSNODE\n-13\n");

    // Candidates at their points (server (2, 3) is the user's (3, 4)), the pass on the pass button,
    // the mark after the labels, the erased point's stone gone from the display only.
    EXPECT_EQ(F->FCurrentNode, 10);
    EXPECT_SAME_TEXT(Label(3, 4), SJ("①"));
    EXPECT_SAME_TEXT(Label(16, 17), SJ("②"));
    EXPECT_SAME_TEXT(Label(10, 10), "@2" + SJ("Ａ"));
    EXPECT_SAME_TEXT(UiText(F->btnPass->text()), SJ("③手抜き"));
    EXPECT_TRUE(F->btnPass->isEnabled());
    EXPECT_EQ(F->FCandidateGrid[3][4].NodeID, 11);
    EXPECT_EQ(F->FCandidateGrid[3][4].Color, 1);
    EXPECT_EQ(F->FCandidateGrid[16][17].NodeID, 12);
    EXPECT_EQ(F->FCandidateGrid[0][0].NodeID, 13);
    EXPECT_EQ(F->cbNextTurn->currentIndex(), 0);   // the first candidate is black
    EXPECT_EQ(F->GoBoard1->FMoves.GetMove(3).NodeID, 10);   // the node belongs to the move shown
    EXPECT_SAME_TEXT(F->edTitle->EditText(), SJ("小目黒"));
    EXPECT_SAME_TEXT(F->mmComment->Text(),
              SJ("黒が左上に打つ。\r\n次の一手\r\n\r\n次に3個の候補手があります。\r\n①：ツケ\r\n②：(タイトルなし)\r\n③：手抜き\r\n"
                 "\r\n※盤上の候補にマウスカーソルを合わせるとコメントが表示されます。\r\n\r\n"
                 "※盤上の候補をクリックすると次の手順が表示されます。"));
    EXPECT_FALSE(F->FFollow);
    EXPECT_TRUE(Boxes.Requests.empty());
}

// The same search answered with flags 5 (colours exchanged, columns mirrored): points, colours and the
// comment's words follow.
// Candidates whose node id is 0 or below are never asked for: their lines read as nodes without a
// title, not as answers under way.
TEST_F(MainSearch, CandidatesWithoutANodeIdAreListedAsUntitled)
{
    Tree[10] = FakeServer::Frame(NodeLines(1, "T", "", false, {{11, 2, 3, 0}, {0, 15, 16, 0}, {-4, 5, 5, 0}}));
    Search();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(F->FCurrentNode, 10);
    EXPECT_SAME_TEXT(F->mmComment->Text(),
              SJ("次に3個の候補手があります。\r\n①：ツケ\r\n②：(タイトルなし)\r\n③：(タイトルなし)\r\n"
                 "\r\n※盤上の候補にマウスカーソルを合わせるとコメントが表示されます。\r\n\r\n"
                 "※盤上の候補をクリックすると次の手順が表示されます。"));
    EXPECT_EQ(Sent().back(), "+GETTACTICSNODE\n-11\n");
}

TEST_F(MainSearch, TheTransformFlagsOfTheAnswerMapPointsColoursAndWords)
{
    SearchReply = FakeServer::Frame({"NOERROR", "SEARCHNODE", "0", "10", "5"});
    Search();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(F->FTransform, 5);
    EXPECT_SAME_TEXT(Label(17, 4), SJ("①"));
    EXPECT_SAME_TEXT(Label(4, 17), SJ("②"));
    EXPECT_SAME_TEXT(Label(10, 10), "@2" + SJ("Ａ"));
    EXPECT_EQ(F->FCandidateGrid[17][4].Color, 2);
    EXPECT_EQ(F->cbNextTurn->currentIndex(), 1);
    EXPECT_SAME_TEXT(F->edTitle->EditText(), SJ("小目白"));
    EXPECT_TEXT_STARTS_WITH(F->mmComment->Text(), SJ("白が右上に打つ。"));
}

TEST_F(MainSearch, ASingleContinuationIsPlayedAndFollowedToTheLeaf)
{
    SearchReply = FakeServer::Frame({"NOERROR", "SEARCHNODE", "0", "11", "0"});
    Search();
    ASSERT_TRUE(Settle());
    // Node 11's lone continuation (server (3, 3), white) was played as move 4 and its node became current.
    EXPECT_EQ(F->GoBoard1->LastMoveno(), 4);
    const TMoveInfo played = F->GoBoard1->FMoves.GetMove(4);
    EXPECT_EQ(played.X, 4);
    EXPECT_EQ(played.Y, 4);
    EXPECT_EQ(played.Color, 2);
    EXPECT_EQ(played.NodeID, 14);
    EXPECT_EQ(Stone(4, 4), 2);
    EXPECT_EQ(F->FCurrentNode, 14);
    EXPECT_FALSE(F->FFollow);
    EXPECT_SAME_TEXT(Label(4, 4), "");   // a lone continuation gets no label
    EXPECT_SAME_TEXT(F->edTitle->EditText(), SJ("ハネ"));
    EXPECT_SAME_TEXT(F->mmComment->Text(), SJ("一段落\r\n\r\n\r\n\r\nここまでで一段落。"));
}

TEST_F(MainSearch, AnswersThatArriveOneByteAtATimeGiveTheSameDisplay)
{
    Server.SetPieces(1, 0ms);
    Search();
    // The login's answer enables the search button too: wait for the search's own answer first.
    ASSERT_TRUE(Wait(
        [&] {
            if (!F->FSendQueue.empty())
                F->Timer1->Fire();
            return SearchAnswers(*F) == 1;
        },
        testwait::HangMs));
    ASSERT_TRUE(Settle());
    EXPECT_SAME_TEXT(Label(3, 4), SJ("①"));
    EXPECT_SAME_TEXT(Label(16, 17), SJ("②"));
    EXPECT_SAME_TEXT(UiText(F->btnPass->text()), SJ("③手抜き"));
    EXPECT_TEXT_CONTAINS(F->mmComment->Text(), SJ("①：ツケ\r\n②：(タイトルなし)\r\n③：手抜き"));
}

TEST_F(MainSearch, NothingFoundShowsTheBoxAndReturnsToEditMode)
{
    SearchReply = FakeServer::Frame({"NOERROR", "SEARCHNODE", "0"});
    Search();
    ASSERT_TRUE(Wait([&] {
        F->Timer1->Fire();
        return !Boxes.Requests.empty();
    }));
    EXPECT_EQ(Boxes.Requests[0].Type, mtConfirmation);
    EXPECT_EQ(Boxes.Requests[0].Buttons, static_cast<TMsgDlgButtons>(mbOK));
    EXPECT_SAME_TEXT(Boxes.Requests[0].Text, SJ("この形は見つかりませんでした.\r\r(盤面編集モードに戻ります.)"));
    EXPECT_TRUE(F->FEditMode);
    EXPECT_SAME_TEXT(UiText(F->btnSEARCHNODE->text()), SJ("この盤面を検索する"));
    EXPECT_TRUE(F->btnSEARCHNODE->isEnabled());
    EXPECT_SAME_TEXT(F->edTitle->EditText(), SJ("盤面編集モードです。"));
    EXPECT_EQ(F->FPendingNodes->Count(), 0);
}

// A guest is served on its connection: the box once, searches answered, "(ゲスト検索)" in the box.
TEST_F(MainSearch, AGuestGetsOneBoxAndIsServedOnItsConnection)
{
    LoginReply = FakeServer::Frame({"ERROR", "LOGIN", "5"});
    SearchReply = FakeServer::Frame({"NOERROR", "SEARCHNODE", "0"});
    Search();
    ASSERT_TRUE(Wait([&] {
        F->Timer1->Fire();
        return Boxes.Requests.size() == 2;
    }));
    EXPECT_TEXT_STARTS_WITH(Boxes.Requests[0].Text, SJ("ゲストモードで接続しました。"));
    EXPECT_SAME_TEXT(Boxes.Requests[1].Text, SJ("この形は見つかりませんでした.(ゲスト検索)\r\r(盤面編集モードに戻ります.)"));
    EXPECT_EQ(F->FGuestMode, 1);
    EXPECT_EQ(Server.Accepted(), 1);   // the guest's connection stayed open for the search
    EXPECT_EQ(F->FConnState, csConnected);

    // Searching again on a new connection: refused as a guest again, no second box.
    F->ClientSocket1->Close();
    SearchReply = FakeServer::Frame({"NOERROR", "SEARCHNODE", "0", "12", "0"});
    Search();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Server.Accepted(), 2);
    EXPECT_EQ(Boxes.Requests.size(), 2u);
    EXPECT_EQ(F->FCurrentNode, 12);
}

// The search answer comes after the user went back to edit mode: it only enables the button; node
// answers that come then are stored but neither shown nor followed.
TEST_F(MainSearch, AnswersArrivingInEditModeDoNotTouchTheBoard)
{
    // The server keeps its answers until the user is back in edit mode: answers held for a while would
    // come first whenever a busy machine stopped the test for longer.
    std::string loginReply, searchReply;
    {
        std::lock_guard<std::mutex> lock(Mutex);
        std::swap(loginReply, LoginReply);
        std::swap(searchReply, SearchReply);
    }
    Search();
    ASSERT_TRUE(Wait([&] {
        F->Timer1->Fire();
        return Server.Requests().size() >= 2;
    }));
    F->btnSEARCHNODE->setEnabled(true);
    F->btnSEARCHNODE->click();   // back to edit mode
    ASSERT_TRUE(F->FEditMode);
    Server.Send(loginReply + searchReply);
    ASSERT_TRUE(Wait([&] { return Dispatched().size() == 2; }));
    EXPECT_TRUE(F->btnSEARCHNODE->isEnabled());
    EXPECT_EQ(F->FPendingNodes->Count(), 0);   // the found node was never asked for
    EXPECT_EQ(Server.Requests().size(), 2u);
    EXPECT_SAME_TEXT(Label(3, 4), "");

    // Now in result mode with node 10 shown, its candidates' answers held back, then edit mode.
    {
        std::lock_guard<std::mutex> lock(Mutex);
        LoginReply = loginReply;
        SearchReply = searchReply;
    }
    Search();
    ASSERT_TRUE(Wait([&] { return F->FCurrentNode == 10 && F->FPendingNodes->Count() == 0; }));
    {
        std::lock_guard<std::mutex> lock(Mutex);
        AnswerNodes = true;
    }
    F->mnEditModeClick(nullptr);
    EXPECT_FALSE(F->FFollow);
    F->ProcessReceived(Tree[11]);   // a node answer nobody waits for now: ignored
    EXPECT_EQ(F->FNodeReplies->Count(), 0);
    EXPECT_SAME_TEXT(F->edTitle->EditText(), SJ("盤面編集モードです。"));
}

TEST_F(MainSearch, ANodeAnswerInEditModeIsStoredButNotShown)
{
    Search();
    ASSERT_TRUE(Settle());
    // A request sent, then edit mode before its answer.
    F->btnSEARCHNODE->click();
    ASSERT_TRUE(F->FEditMode);
    F->FPendingNodes->Add("14");
    F->ProcessReceived(Tree[14]);
    EXPECT_EQ(F->FPendingNodes->Count(), 0);
    EXPECT_SAME_TEXT(F->FNodeReplies->Values("14"), Tree[14].substr(0, 0) + [&] {
        std::string s = Tree[14];
        std::replace(s.begin(), s.end(), '\n', '\t');
        return s;
    }());
    EXPECT_SAME_TEXT(F->edTitle->EditText(), SJ("盤面編集モードです。"));
    EXPECT_SAME_TEXT(Label(4, 4), "");
}

// Requests sent on a connection that is lost never stay pending: clicks would be ignored for ever.
// They are asked again on the next connection.
TEST_F(MainSearch, RequestsLostWithTheConnectionAreAskedAgain)
{
    {
        std::lock_guard<std::mutex> lock(Mutex);
        Silent = {11, 12, 13};   // node 10's candidates are asked for but not answered
    }
    Search();
    ASSERT_TRUE(Wait([&] {
        F->Timer1->Fire();
        return F->FCurrentNode == 10 && Server.Requests().size() == 6;
    }));
    EXPECT_EQ(F->FPendingNodes->Count(), 3);
    EXPECT_TEXT_CONTAINS(F->mmComment->Text(), SJ("①：(通信中)"));
    Server.Drop();
    ASSERT_TRUE(Wait([&] { return F->FConnState == csOffline; }));
    // Asked again through the queue; the timer's next tick connects for them.
    EXPECT_EQ(F->FPendingNodes->Count(), 3);
    EXPECT_EQ(F->FSendQueue, "+GETTACTICSNODE\n-11\b+GETTACTICSNODE\n-12\b+GETTACTICSNODE\n-13\b");
    {
        std::lock_guard<std::mutex> lock(Mutex);
        Silent.clear();
    }
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Server.Accepted(), 2);
    EXPECT_NE(F->FNodeReplies->IndexOfName("11"), -1);
    EXPECT_TEXT_CONTAINS(F->mmComment->Text(), SJ("①：ツケ"));
    EXPECT_SAME_TEXT(Label(3, 4), SJ("①"));
}

// Answers still in the input of a connection that closed belong to the requests lost with it; queued
// requests keep their place.
TEST_F(MainSearch, AnswersOfAClosedConnectionAreFiledUnderItsOwnRequests)
{
    F->FPendingNodes->Add("11");   // sent
    F->FPendingNodes->Add("12");   // sent
    F->FPendingNodes->Add("13");   // still queued
    F->FSendQueue = "+GETTACTICSNODE\n-13\b";
    F->ClientSocket1Disconnect(nullptr);
    EXPECT_EQ(F->FPendingNodes->Count(), 1);
    EXPECT_SAME_TEXT(F->FPendingNodes->Strings(0), "13");
    F->ProcessReceived(Tree[11] + FakeServer::Frame({"ERROR", "GETTACTICSNODE", "-3"}) + Tree[14]);
    EXPECT_NE(F->FNodeReplies->IndexOfName("11"), -1);
    EXPECT_EQ(F->FNodeReplies->IndexOfName("12"), -1);
    EXPECT_EQ(F->FNodeReplies->IndexOfName("13"), -1);
    EXPECT_EQ(F->FPendingNodes->Count(), 1);
    EXPECT_EQ(CountLog(*F, "*node answer without a request ignored*"), 1);

    // The edit-mode switch empties the queue and forgets the requests in it.
    F->mnEditModeClick(nullptr);
    EXPECT_EQ(F->FPendingNodes->Count(), 0);
}

TEST_F(MainSearch, NodeAnswersWithoutARequestAndFailedOnesChangeNothingElse)
{
    F->ProcessReceived(Tree[11]);
    F->ProcessReceived(FakeServer::Frame({"ERROR", "GETTACTICSNODE", "-3"}));
    EXPECT_EQ(F->FNodeReplies->Count(), 0);
    EXPECT_EQ(CountLog(*F, "*node answer without a request ignored*"), 2);
    F->FPendingNodes->Add("11");
    F->FPendingNodes->Add("12");
    F->ProcessReceived(FakeServer::Frame({"ERROR", "GETTACTICSNODE", "-3"}));
    EXPECT_EQ(F->FPendingNodes->Count(), 1);
    EXPECT_SAME_TEXT(F->FPendingNodes->Strings(0), "12");
    EXPECT_EQ(F->FNodeReplies->Count(), 0);

    // Ids of 0 or below are never asked for.
    TTacticsInfo info;
    F->RequestNode(0, info);
    F->RequestNode(-1, info);
    EXPECT_EQ(F->FPendingNodes->Count(), 1);
    EXPECT_TRUE(F->FSendQueue.empty());
    EXPECT_EQ(info.NodeID, -1);
}

// An index entry whose "Board=" text is the board: its stored answer stands in for the search.
TEST_F(MainSearch, AStoredAnswerIsUsedWithoutASearchOnTheWire)
{
    TIndexListItem entry;
    entry.FBoardText = "QDRD,OC";
    entry.FReply = "+NOERROR\t+SEARCHNODE\t+0\t+10\t-0";

    // Offline: "NOP" connects and logs in; the login answer processes the stored answer.
    F->FPendingItem = &entry;
    Search();
    ASSERT_TRUE(Settle());
    std::vector<std::string> sent = Sent();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[1], "-NOP\n");
    EXPECT_EQ(sent[2], "+GETTACTICSNODE\n-10\n");
    for (const std::string& s : sent)
        EXPECT_EQ(s.find("SEARCHNODE\n+"), std::string::npos);
    EXPECT_EQ(F->FPendingItem, nullptr);
    EXPECT_SAME_TEXT(Label(3, 4), SJ("①"));
    EXPECT_EQ(CountLog(*F, SJ("受信処理/") + entry.FReply), 1);

    // Logged in: processed at once. A reconnect and its login later never replay it.
    F->mnEditModeClick(nullptr);
    F->FPendingItem = &entry;
    Search();
    EXPECT_EQ(F->FPendingItem, nullptr);
    EXPECT_EQ(CountLog(*F, SJ("受信処理/") + entry.FReply), 2);
    ASSERT_TRUE(Settle());
    F->mnEditModeClick(nullptr);
    F->FPendingItem = &entry;
    F->mnReConnectClick(nullptr);
    ASSERT_TRUE(Wait([&] { return F->FLoggedIn; }));
    EXPECT_EQ(CountLog(*F, SJ("受信処理/") + entry.FReply), 2);
    EXPECT_EQ(F->FPendingItem, &entry);

    // One stone changed: the search goes to the server and the entry is forgotten.
    F->GoBoard1->FMoves.SetMove(4, MakeMoveInfo(10, 10, 1, 4, 0));
    F->GoBoard1->SetMoveno(4);
    const std::size_t before = Server.Requests().size();
    Search();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(F->FPendingItem, nullptr);
    EXPECT_SAME_TEXT(Server.Requests()[before].Text, "+SEARCHNODE\n+QDRDJJ,OC\n-1\n");
}

// The stored answer is dispatched from its own copy: a node answer half received at that moment
// completes and is filed under its request.
TEST_F(MainSearch, AStoredAnswerNeverLosesAPartlyReceivedAnswer)
{
    TIndexListItem entry;
    entry.FBoardText = "QDRD,OC";
    entry.FReply = "+NOERROR\t+SEARCHNODE\t+0\t+10\t-0";
    F->FLoggedIn = true;
    F->FPendingNodes->Add("99");
    const std::string part = Tree[14];
    F->ProcessReceived(part.substr(0, 20));
    F->FPendingItem = &entry;
    Search();
    F->ProcessReceived(part.substr(20));
    EXPECT_EQ(F->FNodeReplies->IndexOfName("99"), 0);
    EXPECT_EQ(F->FPendingNodes->Count(), 1);   // node 10, asked for by the stored answer
    EXPECT_SAME_TEXT(F->FPendingNodes->Strings(0), "10");
}

TEST_F(MainSearch, AnEmptyBoardSearchesAsBlackToMove)
{
    F->ClearBoard();
    F->cbNextTurn->setCurrentIndex(1);
    SearchReply = FakeServer::Frame({"NOERROR", "SEARCHNODE", "0"});
    Search();
    ASSERT_TRUE(Wait([&] {
        F->Timer1->Fire();
        return Server.Requests().size() >= 2;
    }));
    EXPECT_SAME_TEXT(Server.Requests()[1].Text, "+SEARCHNODE\n+,\n-0\n");
}
