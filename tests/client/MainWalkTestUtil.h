#pragma once
// A shown main window in front of the scriptable server holding a small joseki tree, for the tests
// that walk the tree with real clicks on the board.
//
// The position: black (17, 4), white (15, 3), black (18, 4), white to move. The search finds node 10.
// In the user's points (the server's are one less each way; the search answers with no transform):
//
//   10 "小目*黒"  ① 11 black (16, 3)   ② 12 black (17, 3)   ③ 13 black pass;   mark "A" at (14, 5)
//   11 "ツケ"     lone 14 white (16, 2)
//   14 "ハネ"     lone 15 black (17, 2)
//   15 "分かれ"   ① 16 white (14, 3)   ② 17 white (15, 4)
//   12 "ハイ"     lone 18 white pass
//   13 "手抜き"   ① 19 white (16, 5)   ② 21 white (14, 4);   mark "B" at (16, 5), over ①
//   16, 17, 18, 19, 21: leaves
#include "MainTestUtil.h"
#include "NodeReplyTestUtil.h"
#include "ServerAnswersTestUtil.h"

#include "platform/core/Clock.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Memo.h"
#include "platform/gui/Timer.h"
#include "common/ArgEx.h"
#include "common/LineProtocol.h"
#include "support/FakeServer.h"
#include "support/Waiting.h"

#include <QComboBox>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <set>

namespace maintest {

inline std::map<int, std::string> WalkTree()
{
    using namespace nodereply;
    std::map<int, std::string> t;
    auto put = [&t](int id, const Lines& l) { t[id] = FakeServer::Frame(l); };
    auto u = [](const char* utf8) { return Utf8ToCp932(utf8); };
    put(10, NodeLines(1, u("小目*黒"), u("*黒が*右上に打つ。/m次の一手"), false,
                      {{11, 15, 2, 0}, {12, 16, 2, 0}, {13, -1, 0, 0}}, {{13, 4, 65}}));
    put(11, NodeLines(10, u("ツケ"), u("*黒１とツケる"), false, {{14, 15, 1, 1}}));
    put(14, NodeLines(11, u("ハネ"), "", false, {{15, 16, 1, 0}}));
    put(15, NodeLines(14, u("分かれ"), u("どちらか"), false, {{16, 13, 2, 1}, {17, 14, 3, 1}}));
    put(16, NodeLines(15, u("堅実"), u("一段落"), false, {}));
    put(17, NodeLines(15, u("積極的"), "", false, {}));
    put(12, NodeLines(10, u("ハイ"), "", false, {{18, -1, 0, 1}}));
    put(18, NodeLines(12, u("手抜き"), "", false, {}));
    put(13, NodeLines(10, u("手抜き"), "", false, {{19, 15, 4, 1}, {21, 13, 3, 1}}, {{15, 4, 66}}));
    put(19, NodeLines(13, u("カカリ"), u("*白１のカカリ"), false, {}));
    put(21, NodeLines(13, u("ツケ"), "", false, {}));
    return t;
}

class MainWalk : public ::testing::Test, protected ServerAnswers {
protected:
    TAppFolder App{true};
    FakeServer Server;
    DialogRecorder Boxes;
    DrivenClock Clock;
    TimerDriver Timers;
    std::unique_ptr<TForm1> F;

    MainWalk() { Tree = WalkTree(); }   // a fixture may change the tree in its constructor

    void SetUp() override
    {
        Server.SetResponder([this](const FakeServer::TRequest& r) { return Reply(r); });
        App.Write("KOV.ini", "[Config]\r\nHost=127.0.0.1\r\nPort=" + std::to_string(Server.Port()) + "\r\n" + MoreSettings);
        BeforeStart();
        F = StartWindow(Params);
        ShowWindow(*F);
    }
    // What a fixture puts into the program's folder before the window starts.
    virtual void BeforeStart() {}
    std::string MoreSettings;   // further lines of KOV.ini's section "Config"
    std::vector<std::string> Params{"", "yamada", "pw", "", "QDocRD", "", "0,0,708,486"};
    void TearDown() override
    {
        F.reset();
        ResetBoardSkin();
    }

    bool Wait(const std::function<bool()>& what, int ms = testwait::HangMs) { return QTest::qWaitFor(what, ms); }
    // Ticks the timer until nothing waits to be sent and no node answer is outstanding.
    bool Settle(int ms = testwait::HangMs)
    {
        return Wait(
            [&] {
                if (!F->FSendQueue.empty())
                    F->Timer1->Fire();
                return F->FSendQueue.empty() && F->FPendingNodes->Count() == 0 && F->btnSEARCHNODE->isEnabled();
            },
            ms);
    }
    void Search()
    {
        QTest::mouseClick(F->btnSEARCHNODE, Qt::LeftButton);
    }
    // Searches the position and waits for node 10 and its candidates.
    void SearchAndSettle()
    {
        const int before = SearchAnswers(*F);
        Search();
        // The login's answer enables the search button too: wait for the search's own answer first.
        ASSERT_TRUE(Wait([&] {
            if (!F->FSendQueue.empty())
                F->Timer1->Fire();
            return SearchAnswers(*F) > before;
        }));
        ASSERT_TRUE(Settle());
        ASSERT_EQ(F->FCurrentNode, 10);
    }
    // A node answer as the window stores it (lines joined by TAB).
    std::string Stored(int id)
    {
        std::string s = Tree[id];
        std::replace(s.begin(), s.end(), '\n', '\t');
        return s;
    }
    // Files a node answer as if it had been asked for and received.
    void Receive(int id)
    {
        F->FPendingNodes->Add(std::to_string(id));
        F->ProcessReceived(Tree[id]);
    }
    std::string Label(int x, int y) { return F->GoBoard1->Cells().GetCell(x, y).Label; }
    int Stone(int x, int y) { return F->GoBoard1->Cells().GetCell(x, y).Stone; }
    int Number(int x, int y) { return F->GoBoard1->Cells().GetCell(x, y).Number; }
    TMoveInfo Move(int n) { return F->GoBoard1->FMoves.GetMove(n); }
    std::string Title() { return F->edTitle->EditText(); }
    std::string Comment() { return F->mmComment->Text(); }
    // The search questions the server got, whole, in order.
    std::vector<std::string> Searches() const
    {
        std::vector<std::string> out;
        for (const FakeServer::TRequest& r : Server.Requests())
            if (r.Text.rfind("+SEARCHNODE\n", 0) == 0)
                out.push_back(r.Text);
        return out;
    }
    std::vector<std::string> Asked() const
    {
        std::vector<std::string> out;
        for (const FakeServer::TRequest& r : Server.Requests())
            if (r.Text.rfind("+GETTACTICSNODE\n-", 0) == 0)
                out.push_back(r.Text.substr(17, r.Text.size() - 18));
        return out;
    }
};

} // namespace maintest
