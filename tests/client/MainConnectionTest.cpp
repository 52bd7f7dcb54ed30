// The main window's connection to the joseki server over real loopback TCP against the scriptable
// server, with the clock and the timer driven by the test: the wire bytes of the login and of queued
// commands, queue order, partial sends, every deadline and the reconnect, the status texts, the
// communication log, login refusals, and received text cut into answers whatever pieces it comes in.
#include "MainTestUtil.h"

#include "platform/gui/Dialogs.h"
#include "support/FakeServer.h"
#include "support/TextCompare.h"
#include "support/Waiting.h"

#include <QAction>
#include <QPushButton>
#include <algorithm>

using namespace maintest;
using namespace std::chrono_literals;

namespace {

class MainConnection : public ::testing::Test {
protected:
    TAppFolder App;
    FakeServer Server;
    DialogRecorder Boxes;
    DrivenClock Clock;
    TimerDriver Timers;
    std::unique_ptr<TForm1> F;

    void Start(const std::string& user = "yamada", const std::string& password = "pw", int port = 0)
    {
        App.Write("KOV.ini", "[Config]\r\nHost=127.0.0.1\r\nPort=" + std::to_string(port ? port : Server.Port()) + "\r\n");
        F = StartWindow({"", user, password, "", "", "", ""});
    }
    bool WaitRequests(std::size_t n, int ms = testwait::HangMs)
    {
        return QTest::qWaitFor([&] { return Server.Requests().size() >= n; }, ms);
    }
    bool WaitState(int state, int ms = testwait::HangMs)
    {
        return QTest::qWaitFor([&] { return F->FConnState == state; }, ms);
    }
    bool WaitLog(const std::string& line, int count = 1, int ms = testwait::HangMs)
    {
        return QTest::qWaitFor([&] { return CountLog(*F, line) >= count; }, ms);
    }
    // The answers dispatched so far, as the log shows them.
    std::vector<std::string> Dispatched() const
    {
        std::vector<std::string> out;
        for (const std::string& l : LogStartingWith(*F, SJ("受信処理/")))
            out.push_back(l.substr(SJ("受信処理/").size()));
        return out;
    }
    bool LogHolds(const std::string& part) const
    {
        for (const std::string& l : LogLines(*F))
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }
};

const std::string LoginOk = "+NOERROR\n+LOGIN\n-0\n";
const std::string NopOk = "+NOERROR\n+NOP\n-0\n";

} // namespace

TEST_F(MainConnection, TheLoginGoesFirstThenQueuedCommandsOnePerTickOldestFirst)
{
    Start();
    F->SendCommand("SEARCHNODE;DDPP,;0");
    F->SendCommand("NOP");
    EXPECT_EQ(F->FConnState, csConnectRequested);
    EXPECT_EQ(F->FSendQueue, "+SEARCHNODE\n+DDPP,\n-0\b-NOP\b");
    EXPECT_SAME_TEXT(F->StatusText(0), " " + SJ("ｵﾌﾗｲﾝ"));   // a send attempt does not change it
    EXPECT_EQ(F->FDeadline, Now() + 10 * OneSecond);

    ASSERT_TRUE(WaitRequests(1));
    EXPECT_EQ(F->FConnState, csConnected);
    EXPECT_SAME_TEXT(F->StatusText(0), " " + SJ("ID確認"));
    EXPECT_EQ(F->FDeadline, Now() + 30 * OneSecond);
    QTest::qWait(50);
    ASSERT_EQ(Server.RequestTexts(), (std::vector<std::string>{"+LOGIN\n+yamada\n+pw\n-100\n"}));

    F->Timer1->Fire();
    ASSERT_TRUE(WaitRequests(2));
    QTest::qWait(30);
    EXPECT_EQ(Server.Requests().size(), 2u);
    F->Timer1->Fire();
    ASSERT_TRUE(WaitRequests(3));
    F->Timer1->Fire();   // nothing left
    QTest::qWait(30);
    EXPECT_EQ(Server.RequestTexts(), (std::vector<std::string>{"+LOGIN\n+yamada\n+pw\n-100\n",
                                                                "+SEARCHNODE\n+DDPP,\n-0\n", "-NOP\n"}));
    EXPECT_EQ(Server.Accepted(), 1);
    EXPECT_TRUE(F->FSendQueue.empty());

    // Every send attempt is logged, also those made before the connection stood; the login without
    // its password.
    EXPECT_SAME_TEXT(LogLines(*F), (std::vector<std::string>{
                                "#>+SEARCHNODE\n+DDPP,\n-0", "#>+SEARCHNODE\n+DDPP,\n-0", "*Connecting*", "*Connected*",
                                "#>+LOGIN\n+yamada\n+\n-100", "#>+SEARCHNODE\n+DDPP,\n-0", "#>-NOP"}));
}

TEST_F(MainConnection, CommandsAreFramedOneFieldPerLine)
{
    Start();
    struct Case {
        std::string Command, Wire;
    } cases[] = {
        {"NOP", "-NOP\n"},
        {"GETTACTICSNODE;12", "+GETTACTICSNODE\n-12\n"},
        {"A;B;", "+A\n+B\n-\n"},
        {"", "-\n"},
        {SJ("表;ソ"), SJ("+表\n-ソ\n")},
    };
    for (const Case& c : cases)
        F->SendCommand(c.Command);
    ASSERT_TRUE(WaitRequests(1));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        F->Timer1->Fire();
    ASSERT_TRUE(WaitRequests(1 + std::size(cases)));
    const std::vector<std::string> got = Server.RequestTexts();
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(got[i + 1], cases[i].Wire) << i;
}

TEST_F(MainConnection, StatusTextsFollowTheConnectionAndTheLogin)
{
    Server.AnswerLogins();
    Start();
    F->SendCommand("NOP");
    ASSERT_TRUE(WaitLog(SJ("受信処理/") + "+NOERROR;+LOGIN;-0;"));
    EXPECT_SAME_TEXT(F->StatusText(0), " " + SJ("接続中"));
    EXPECT_TRUE(F->FLoggedIn);
    EXPECT_EQ(F->FGuestMode, 0);
    EXPECT_TRUE(F->btnSEARCHNODE->isEnabled());
    EXPECT_SAME_TEXT(F->StatusText(1), " ");   // the dispatcher clears the activity text
    EXPECT_GT(F->FDeadline, Now() + 998 * OneDay);

    F->Timer1->Fire();
    ASSERT_TRUE(WaitLog(SJ("受信処理/") + "+NOERROR;+NOP;-0;"));

    Server.Drop();
    ASSERT_TRUE(WaitState(csOffline));
    EXPECT_SAME_TEXT(F->StatusText(0), " " + SJ("ｵﾌﾗｲﾝ"));
    EXPECT_FALSE(F->FLoggedIn);
    EXPECT_SAME_TEXT(LogLines(*F).back(), "*Disconnected*");
    EXPECT_EQ(LogStartingWith(*F, "*Connect").size(), 2u);   // "*Connecting*", "*Connected*"
}

TEST_F(MainConnection, TheReconnectCommandClosesAndOpensAgain)
{
    Server.AnswerLogins();
    Start();
    F->SendCommand("NOP");
    ASSERT_TRUE(QTest::qWaitFor([&] { return F->FLoggedIn; }, testwait::HangMs));
    F->mnReConnect->trigger();
    // The live connection's disconnect came during the close.
    EXPECT_EQ(F->FConnState, csConnectRequested);
    EXPECT_SAME_TEXT(F->StatusText(0), " " + SJ("ｵﾌﾗｲﾝ"));
    EXPECT_FALSE(F->FLoggedIn);
    EXPECT_EQ(F->FDeadline, Now() + 10 * OneSecond);
    ASSERT_TRUE(WaitLog(SJ("受信処理/") + "+NOERROR;+LOGIN;-0;", 2));
    EXPECT_EQ(Server.Accepted(), 2);
    EXPECT_TRUE(Server.PeerClosed(0));
    EXPECT_SAME_TEXT(F->StatusText(0), " " + SJ("接続中"));
    EXPECT_EQ(CountLog(*F, "*Disconnected*"), 1);
    EXPECT_EQ(CountLog(*F, "*Connecting*"), 2);
}

TEST_F(MainConnection, ASilentServerIsLeftAfter30SecondsUntilDataArrives)
{
    Start();
    F->SendCommand("NOP");
    ASSERT_TRUE(WaitRequests(1));
    F->Timer1->Fire();   // sends the NOP; no answer comes
    ASSERT_TRUE(WaitRequests(2));
    Clock.AdvanceSeconds(30);
    F->Timer1->Fire();
    QTest::qWait(50);
    EXPECT_EQ(Server.Accepted(), 1);
    EXPECT_EQ(F->FConnState, csConnected);
    Clock.AdvanceMs(1);
    F->Timer1->Fire();
    EXPECT_SAME_TEXT(F->StatusText(0), " " + SJ("ｵﾌﾗｲﾝ"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server.Accepted() == 2; }, testwait::HangMs));
    ASSERT_TRUE(WaitState(csConnected));
    EXPECT_TRUE(Server.PeerClosed(0));

    // Once anything arrived, the deadline lies 999 days ahead.
    Server.Send(LoginOk);
    ASSERT_TRUE(QTest::qWaitFor([&] { return F->FLoggedIn; }, testwait::HangMs));
    Clock.AdvanceSeconds(31);
    F->Timer1->Fire();
    QTest::qWait(50);
    EXPECT_EQ(Server.Accepted(), 2);
    EXPECT_EQ(F->FConnState, csConnected);
}

TEST_F(MainConnection, AnUnreachableServerIsTriedAgainEvery10Seconds)
{
    Start("yamada", "pw", FakeServer::UnusedPort());
    F->mnReConnect->trigger();
    ASSERT_TRUE(WaitState(csOffline));
    ASSERT_TRUE(QTest::qWaitFor([&] { return LogHolds("*Error("); }, testwait::HangMs));
    EXPECT_EQ(CountLog(*F, "*Error(" + std::to_string(ECONNREFUSED) + ")*"), 1);
    EXPECT_SAME_TEXT(F->StatusText(0), " " + SJ("接続要求"));   // the error event leaves it
    EXPECT_TRUE(Boxes.Requests.empty());                  // the window cleared the error code

    Clock.AdvanceSeconds(9);
    F->Timer1->Fire();   // nothing queued, socket inactive: nothing
    QTest::qWait(30);
    EXPECT_EQ(CountLog(*F, "*Connecting*"), 1);
    Clock.AdvanceMs(1001);
    F->Timer1->Fire();
    ASSERT_TRUE(QTest::qWaitFor([&] { return CountLog(*F, "*Connecting*") == 2 && F->FConnState == csOffline; },
                                testwait::HangMs));

    // With a request waiting, the next tick tries again at once.
    F->SendCommand("NOP");   // offline: a new attempt
    ASSERT_TRUE(QTest::qWaitFor([&] { return CountLog(*F, "*Connecting*") == 3 && F->FConnState == csOffline; },
                                testwait::HangMs));
    F->Timer1->Fire();
    ASSERT_TRUE(QTest::qWaitFor([&] { return CountLog(*F, "*Connecting*") == 4; }, testwait::HangMs));
}

TEST_F(MainConnection, AnIdleConnectionClosesOnlyAfterMoreThan60SecondsWithNothingPending)
{
    Server.AnswerLogins();
    Start();
    F->SendCommand("NOP");
    ASSERT_TRUE(QTest::qWaitFor([&] { return F->FLoggedIn; }, testwait::HangMs));
    F->Timer1->Fire();
    ASSERT_TRUE(WaitLog(SJ("受信処理/") + "+NOERROR;+NOP;-0;"));
    ASSERT_TRUE(F->FSendQueue.empty());

    Clock.AdvanceSeconds(60);
    F->Timer1->Fire();
    EXPECT_TRUE(F->ClientSocket1->Active());   // exactly 60 s: stays

    F->FPendingNodes->Add("42");
    Clock.AdvanceSeconds(100);
    F->Timer1->Fire();
    EXPECT_TRUE(F->ClientSocket1->Active());   // a node answer is awaited

    F->FPendingNodes->Clear();
    F->Timer1->Fire();
    EXPECT_FALSE(F->ClientSocket1->Active());
    EXPECT_EQ(F->FConnState, csOffline);
    EXPECT_SAME_TEXT(LogLines(*F).back(), "*Disconnected*");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server.PeerClosed(0); }, testwait::HangMs));

    // The next request opens a new connection and logs in again.
    F->SendCommand("NOP");
    ASSERT_TRUE(WaitLog(SJ("受信処理/") + "+NOERROR;+LOGIN;-0;", 2));
    EXPECT_EQ(Server.Accepted(), 2);
}

TEST_F(MainConnection, JustOver60SecondsClosesAtTheFirstTick)
{
    Server.AnswerLogins();
    Start();
    F->SendCommand("NOP");
    ASSERT_TRUE(QTest::qWaitFor([&] { return F->FLoggedIn; }, testwait::HangMs));
    F->Timer1->Fire();
    ASSERT_TRUE(WaitLog(SJ("受信処理/") + "+NOERROR;+NOP;-0;"));
    Clock.AdvanceMs(60001);
    F->Timer1->Fire();
    EXPECT_FALSE(F->ClientSocket1->Active());
}

TEST_F(MainConnection, AnAttemptClosedAsIdleLeavesTheWindowOfflineSoTheNextRequestConnectsAtOnce)
{
    Server.AnswerLogins();
    Start();
    // Long after the last send attempt, the reconnect command starts an attempt; the tick that comes
    // before it is made finds nothing pending and closes it.
    Clock.AdvanceSeconds(61);
    F->mnReConnect->trigger();
    ASSERT_TRUE(F->ClientSocket1->Active());
    F->Timer1->Fire();
    EXPECT_FALSE(F->ClientSocket1->Active());
    EXPECT_EQ(F->FConnState, csOffline);
    EXPECT_SAME_TEXT(F->StatusText(0), " " + SJ("ｵﾌﾗｲﾝ"));

    // A request now opens a connection at once, without waiting for the deadline.
    F->SendCommand("NOP");
    ASSERT_TRUE(QTest::qWaitFor([&] { return F->FLoggedIn; }, testwait::HangMs));
    EXPECT_EQ(Server.Accepted(), 1);
}

TEST_F(MainConnection, PartialSendsKeepTheTailAtTheHeadAndEveryMessageArrivesWhole)
{
    Server.SetReceiveBuffer(2048);
    Server.SetReading(false);
    Start();
    F->ClientSocket1->SetSendBufferSize(4096);
    std::vector<std::string> expected{"+LOGIN\n+yamada\n+pw\n-100\n"};
    for (int i = 0; i < 40; ++i) {
        const std::string board = std::to_string(i) + std::string(2000, static_cast<char>('A' + i % 19));
        F->SendCommand("SEARCHNODE;" + board + ";0");
        expected.push_back("+SEARCHNODE\n+" + board + "\n-0\n");
    }
    ASSERT_TRUE(WaitState(csConnected));
    for (int i = 0; i < 200 && !F->FSendQueue.empty(); ++i)
        F->Timer1->Fire();
    // The server reads nothing, so not everything could go, and some message went in part: its tail
    // was sent by a later attempt.
    ASSERT_FALSE(F->FSendQueue.empty());
    bool tailSent = false;
    for (const std::string& l : LogStartingWith(*F, "#>"))
        tailSent = tailSent || (l.rfind("#>+SEARCHNODE", 0) != 0 && l.rfind("#>+LOGIN", 0) != 0);
    Server.SetReading(true);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            F->Timer1->Fire();
            return F->FSendQueue.empty() && Server.Requests().size() >= expected.size();
        },
        testwait::HangMs));
    EXPECT_EQ(Server.RequestTexts(), expected);
    for (const std::string& l : LogStartingWith(*F, "#>"))
        tailSent = tailSent || (l.rfind("#>+SEARCHNODE", 0) != 0 && l.rfind("#>+LOGIN", 0) != 0);
    EXPECT_TRUE(tailSent);
}

TEST_F(MainConnection, APartlySentLoginStaysAheadOfTheQueueAndItsPasswordNeverReachesTheLog)
{
    const std::string password(60000, 'Z');
    Server.SetReceiveBuffer(2048);
    Server.SetReading(false);
    Start("yamada", password);
    F->ClientSocket1->SetSendBufferSize(4096);
    F->SendCommand("NOP");
    ASSERT_TRUE(WaitState(csConnected));
    // The login did not go whole; its tail leads the queue, the NOP waits behind it.
    ASSERT_EQ(F->FSendQueue.back(), '\b');
    EXPECT_EQ(F->FSendQueue.substr(F->FSendQueue.size() - 6), "\b-NOP\b");
    EXPECT_NE(F->FSendQueue.find('Z'), std::string::npos);
    for (int i = 0; i < 5; ++i)
        F->Timer1->Fire();
    Server.SetReading(true);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            F->Timer1->Fire();
            return Server.Requests().size() >= 2;
        },
        testwait::HangMs));
    EXPECT_EQ(Server.RequestTexts(),
              (std::vector<std::string>{"+LOGIN\n+yamada\n+" + password + "\n-100\n", "-NOP\n"}));
    EXPECT_GE(LogStartingWith(*F, "#>").size(), 3u);   // the login went in more than one piece
    EXPECT_FALSE(LogHolds("Z"));
    EXPECT_EQ(LogStartingWith(*F, "#>+LOGIN").size(), 1u);
}

// The logged login leaves out the password's bytes, also where the password spreads over several lines
// of the message or has none.
TEST_F(MainConnection, TheLoggedLoginLeavesOutExactlyThePassword)
{
    struct Case {
        std::string User, Password, Wire, Logged;
    } cases[] = {
        {"yamada", "pw", "+LOGIN\n+yamada\n+pw\n-100\n", "#>+LOGIN\n+yamada\n+\n-100"},
        {"yamada", "a;b", "+LOGIN\n+yamada\n+a\n+b\n-100\n", "#>+LOGIN\n+yamada\n+\n-100"},
        {"yamada", ";", "+LOGIN\n+yamada\n+\n+\n-100\n", "#>+LOGIN\n+yamada\n+\n-100"},
        {"yamada", "", "+LOGIN\n+yamada\n+\n-100\n", "#>+LOGIN\n+yamada\n+\n-100"},
        {"a;b", SJ("表"), SJ("+LOGIN\n+a\n+b\n+表\n-100\n"), "#>+LOGIN\n+a\n+b\n+\n-100"},
    };
    std::size_t requests = 0;
    for (const Case& c : cases) {
        Start(c.User, c.Password);
        F->SendCommand("NOP");
        ASSERT_TRUE(WaitRequests(++requests)) << c.Password;
        EXPECT_EQ(Server.RequestTexts().back(), c.Wire);
        EXPECT_EQ(LogStartingWith(*F, "#>+LOGIN"), std::vector<std::string>{c.Logged}) << c.Password;
    }
}

TEST_F(MainConnection, AMessageCutByALostConnectionGoesAgainWholeOnTheNext)
{
    Server.SetReceiveBuffer(2048);
    Server.SetReading(false);
    Start();
    F->ClientSocket1->SetSendBufferSize(4096);
    const std::string big(200000, 'Q');
    F->SendCommand("SEARCHNODE;" + big + ";1");
    ASSERT_TRUE(WaitState(csConnected));
    F->Timer1->Fire();   // part of it goes
    ASSERT_FALSE(F->FSendQueue.empty());
    ASSERT_LT(F->FSendQueue.size(), big.size());
    Server.Drop();
    ASSERT_TRUE(WaitState(csOffline));
    Server.SetReading(true);
    F->SendCommand("NOP");   // offline: connects again
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            F->Timer1->Fire();
            int onSecond = 0;
            for (const auto& r : Server.Requests())
                onSecond += r.Connection == 1;
            return onSecond >= 3;
        },
        testwait::HangMs));
    std::vector<std::string> second;
    for (const auto& r : Server.Requests())
        if (r.Connection == 1)
            second.push_back(r.Text);
    EXPECT_EQ(second, (std::vector<std::string>{"+LOGIN\n+yamada\n+pw\n-100\n", "+SEARCHNODE\n+" + big + "\n-1\n",
                                                "-NOP\n"}));
}

TEST_F(MainConnection, EmptyingTheQueueKeepsTheRestOfAMessageAlreadyStarted)
{
    Server.SetReceiveBuffer(2048);
    Server.SetReading(false);
    Start();
    F->ClientSocket1->SetSendBufferSize(4096);
    const std::string big(200000, 'Q');
    F->SendCommand("SEARCHNODE;" + big + ";1");
    F->SendCommand("GETTACTICSNODE;5");
    ASSERT_TRUE(WaitState(csConnected));
    F->Timer1->Fire();   // part of the search goes
    ASSERT_LT(F->FSendQueue.size(), big.size());
    F->mnEditModeClick(nullptr);   // drops what has not begun; the search's tail stays
    EXPECT_EQ(F->FSendQueue.substr(F->FSendQueue.size() - 4), "\n-1\b");
    F->SendCommand("NOP");
    Server.SetReading(true);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            F->Timer1->Fire();
            return Server.Requests().size() >= 3;
        },
        testwait::HangMs));
    EXPECT_EQ(Server.RequestTexts(),
              (std::vector<std::string>{"+LOGIN\n+yamada\n+pw\n-100\n", "+SEARCHNODE\n+" + big + "\n-1\n", "-NOP\n"}));

    // Offline, nothing of a message begun on a lost connection is kept.
    F->ClientSocket1->Close();
    F->FSendQueue = "-NOP\b";
    F->ClearSendQueue();
    EXPECT_TRUE(F->FSendQueue.empty());
}

TEST_F(MainConnection, AnswersAreFramedOnCompleteLinesWhereverTheStreamIsCut)
{
    Start();
    // A line with "-" inside, a line beginning with "+" after a "-" inside, CR bytes, an empty line.
    const std::string a = "+NOERROR\n+NOP\n+ab-cd\n-0\n";
    const std::string b = "+ERROR\n+GETTACTICSNODE\n+\n+x\r\n--10\n";
    const std::string c = NopOk;
    const std::string all = a + b + c;
    const std::vector<std::string> want{"+NOERROR;+NOP;+ab-cd;-0;", "+ERROR;+GETTACTICSNODE;+;+x\r;--10;",
                                        "+NOERROR;+NOP;-0;"};
    for (std::size_t i = 0; i <= all.size(); ++i) {
        for (std::size_t j = i; j <= all.size(); j += 3) {
            F->FLog->Clear();
            F->Tag = 0;
            F->ProcessReceived(all.substr(0, i));
            F->ProcessReceived(all.substr(i, j - i));
            F->ProcessReceived(all.substr(j));
            ASSERT_EQ(Dispatched(), want) << "cut at " << i << " and " << j;
            // The received lines stand in the log as they were, pieces of one line joined (the error
            // answer, which no request waits for, adds a note that it was ignored).
            std::string lines;
            for (const std::string& l : LogLines(*F))
                if (l.rfind(SJ("受信処理/"), 0) != 0 && l != "*node answer without a request ignored*")
                    lines += l + "\n";
            ASSERT_EQ(lines, all) << "cut at " << i << " and " << j;
        }
    }
    EXPECT_TRUE(F->FRecvBuf.empty());

    // In one piece, each dispatch follows the last line of its answer.
    F->FLog->Clear();
    F->Tag = 0;
    F->ProcessReceived(a + c + "+NO");
    EXPECT_SAME_TEXT(LogLines(*F), (std::vector<std::string>{"+NOERROR", "+NOP", "+ab-cd", "-0",
                                                       SJ("受信処理/") + "+NOERROR;+NOP;+ab-cd;-0;", "+NOERROR", "+NOP",
                                                       "-0", SJ("受信処理/") + "+NOERROR;+NOP;-0;", "+NO"}));
}

TEST_F(MainConnection, AnswersComeThroughWhenTheServerSendsByteByByteOrWithCrLf)
{
    Server.AnswerLogins();
    Server.SetPieces(1, 1ms);
    Start();
    F->SendCommand("NOP");
    ASSERT_TRUE(QTest::qWaitFor([&] { return F->FLoggedIn; }, testwait::HangMs));
    F->Timer1->Fire();
    ASSERT_TRUE(WaitLog(SJ("受信処理/") + "+NOERROR;+NOP;-0;"));
    EXPECT_EQ(Dispatched().size(), 2u);

    // CR LF: the CR belongs to its line, so nothing is taken for a login answer, but every answer is
    // still framed on its own.
    Server.SetPieces(0);
    Server.SetCrLf(true);
    Server.Send(LoginOk + NopOk);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Dispatched().size() == 4; }, testwait::HangMs));
    EXPECT_EQ(Dispatched()[2], "+NOERROR\r;+LOGIN\r;-0\r;");
    EXPECT_EQ(Dispatched()[3], "+NOERROR\r;+NOP\r;-0\r;");
}

TEST_F(MainConnection, GarbageAndAnAnswerCutOffByTheServerLeaveLaterAnswersIntact)
{
    Server.AnswerLogins();
    Start();
    F->SendCommand("NOP");
    ASSERT_TRUE(QTest::qWaitFor([&] { return F->FLoggedIn; }, testwait::HangMs));
    std::string garbage;
    for (int i = 0; i < 3000; ++i)
        garbage += static_cast<char>((i * 7919) % 256 == '\n' ? 0 : (i * 7919) % 256);
    Server.Send(garbage + "\n-\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Dispatched().size() == 2; }, testwait::HangMs));
    EXPECT_TRUE(F->FLoggedIn);

    // Half an answer, then the server goes: nothing of it is dispatched, and the next connection's
    // first answer stands alone.
    Server.Send("+NOERROR\n+NO");
    Server.Drop();
    ASSERT_TRUE(WaitState(csOffline));
    EXPECT_EQ(Dispatched().size(), 2u);
    F->Timer1->Fire();   // the NOP still waits: connect again
    ASSERT_TRUE(QTest::qWaitFor([&] { return Dispatched().size() == 3; }, testwait::HangMs));
    EXPECT_EQ(Dispatched()[2], "+NOERROR;+LOGIN;-0;");
}

TEST_F(MainConnection, AnAnswerOverOneMebibyteIsCutAndTheNextOneStillBelongsToItsRequest)
{
    Start();
    F->SendCommand("NOP");
    ASSERT_TRUE(WaitState(csConnected));
    const std::string huge = "+NOERROR\n+GETTACTICSNODE\n+" + std::string(3u << 20, 'a') + "\n-1\n";
    Server.Send(huge + NopOk);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Dispatched().size() == 2; }, testwait::HangMs));
    EXPECT_EQ(Dispatched()[0], "+ERROR;+GETTACTICSNODE;-;");
    EXPECT_EQ(Dispatched()[1], "+NOERROR;+NOP;-0;");
    EXPECT_EQ(CountLog(*F, "*Error(answer of " + std::to_string(huge.size()) + " bytes cut off)*"), 1);
    for (const std::string& l : LogLines(*F))
        EXPECT_LE(l.size(), TForm1::MaxLogLineBytes + 4);
}

TEST_F(MainConnection, TheLogKeepsAnOpenLineAndEmptiesItselfPast1000Lines)
{
    Start();
    F->AddLog("ab", false);
    F->AddLog("cd", true);
    F->AddLog("ef", true);
    EXPECT_SAME_TEXT(LogLines(*F), (std::vector<std::string>{"abcd", "ef"}));
    F->ProcessReceived("+NO");
    F->ProcessReceived("ERROR\n+x");
    EXPECT_SAME_TEXT(LogLines(*F), (std::vector<std::string>{"abcd", "ef", "+NOERROR", "+x"}));
    EXPECT_EQ(F->Tag, 1);

    F->FLog->Clear();
    F->Tag = 0;
    for (int i = 0; i < 1000; ++i)
        F->AddLog(std::to_string(i), true);
    F->AddLog("1000", true);
    EXPECT_EQ(F->FLog->Count(), 1001);
    F->AddLog("open", false);
    EXPECT_SAME_TEXT(LogLines(*F), (std::vector<std::string>{"open"}));
    EXPECT_EQ(F->Tag, 1);
}

TEST_F(MainConnection, LoginRefusalsShowTheirBoxOnceAndKeepTheQueue)
{
    Start("yamada", "pw");
    // A request waits in the queue: no refusal drops it, and it goes after the next login.
    F->QueueCommand("GETTACTICSNODE;12");
    const std::string queued = "+GETTACTICSNODE\n-12\b";
    struct Case {
        std::string Answer;
        TMsgDlgType Type;
        std::string Text;
    } cases[] = {
        {"+ERROR\n+LOGIN\n-12\n", mtInformation,
         SJ("ただ今、保守作業中のため接続できません。\rしばらく時間をおいてアクセスしてください。")},
        {"+ERROR\n+LOGIN\n-7\n", mtInformation,
         SJ("ただ今、アクセスが集中しているため接続できません。\rしばらく時間をおいてアクセスしてください。")},
        {"+ERROR\n+LOGIN\n-1\n", mtError, SJ("接続エラーが発生しました。\r\rエラーコード：-1")},
        {"+ERROR\n+LOGIN\n-5\n", mtInformation,
         SJ("ゲストモードで接続しました。\r一部の定石のみ検索可能です。\r\r原因：定石サービスの利用登録がされておりません。\r") +
             "yamada"},
    };
    for (const Case& c : cases) {
        Boxes.Requests.clear();
        F->btnSEARCHNODE->setEnabled(false);
        F->ProcessReceived(c.Answer);
        ASSERT_EQ(Boxes.Requests.size(), 1u) << c.Answer;
        EXPECT_EQ(Boxes.Requests[0].Type, c.Type);
        EXPECT_SAME_TEXT(Boxes.Requests[0].Text, c.Text);
        EXPECT_EQ(Boxes.Requests[0].Buttons, static_cast<TMsgDlgButtons>(mbOK));
        EXPECT_TRUE(F->btnSEARCHNODE->isEnabled());
        EXPECT_EQ(F->FSendQueue, queued) << c.Answer;
    }
    EXPECT_EQ(F->FGuestMode, 1);
    // Guest again (also by item 5): no box; a member login, then a guest refusal shows it again.
    Boxes.Requests.clear();
    F->ProcessReceived("+ERROR\n+LOGIN\n+0\n+\n-6\n");
    F->ProcessReceived("+ERROR\n+LOGIN\n-5\n");
    EXPECT_TRUE(Boxes.Requests.empty());
    F->ProcessReceived(LoginOk);
    EXPECT_EQ(F->FGuestMode, 0);
    F->ProcessReceived("+ERROR\n+LOGIN\n+0\n+\n-6\n");
    EXPECT_EQ(Boxes.Requests.size(), 1u);
    EXPECT_EQ(F->FSendQueue, queued);
    F->Timer1->Fire();
    ASSERT_TRUE(WaitRequests(1));
    F->Timer1->Fire();
    ASSERT_TRUE(WaitRequests(2));
    EXPECT_EQ(Server.RequestTexts(), (std::vector<std::string>{"+LOGIN\n+yamada\n+pw\n-100\n", "+GETTACTICSNODE\n-12\n"}));
}

TEST_F(MainConnection, AGuestIsServedOnItsConnectionAndTheStatusSaysConnected)
{
    Server.SetResponder([](const FakeServer::TRequest& r) -> std::string {
        return r.Text.rfind("+LOGIN", 0) == 0 ? "+ERROR\n+LOGIN\n-5\n" : NopOk;
    });
    Start();
    F->SendCommand("NOP");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Boxes.Requests.empty(); }, testwait::HangMs));
    EXPECT_EQ(F->FConnState, csConnected);
    EXPECT_TRUE(F->FLoggedIn);
    // The login is over: the guest is connected, not waiting for the check of the account.
    EXPECT_SAME_TEXT(F->StatusText(0), " " + SJ("接続中"));
    F->Timer1->Fire();
    ASSERT_TRUE(WaitLog(SJ("受信処理/") + "+NOERROR;+NOP;-0;"));
    EXPECT_EQ(Server.Accepted(), 1);
}

TEST_F(MainConnection, ARefusalClosesTheConnectionAndTheWaitingRequestLogsInAgain)
{
    int logins = 0;
    Server.SetResponder([&logins](const FakeServer::TRequest& r) -> std::string {
        if (r.Text.rfind("+LOGIN", 0) != 0)
            return {};
        return ++logins == 1 ? "+ERROR\n+LOGIN\n-7\n" : LoginOk;
    });
    Start();
    F->SendCommand("NOP");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Boxes.Requests.empty(); }, testwait::HangMs));
    ASSERT_TRUE(WaitState(csOffline));
    EXPECT_EQ(F->FSendQueue, "-NOP\b");
    EXPECT_FALSE(F->FLoggedIn);
    F->Timer1->Fire();   // the waiting NOP connects again
    ASSERT_TRUE(QTest::qWaitFor([&] { return F->FLoggedIn; }, testwait::HangMs));
    F->Timer1->Fire();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server.Requests().size() == 3; }, testwait::HangMs));
    EXPECT_SAME_TEXT(Server.Requests()[2].Text, "-NOP\n");
    EXPECT_EQ(Server.Requests()[2].Connection, 1);
    EXPECT_EQ(Boxes.Requests.size(), 1u);
}

TEST_F(MainConnection, WhileABoxIsOpenLaterTextIsHandledInArrivalOrderAndNeverCrossesConnections)
{
    Start();
    // Text handled inside the box (as a read event would hand it over) continues the same buffer.
    int inBox = 0;
    Boxes.OnRequest = [&](const TDialogRequest&) {
        if (++inBox == 1)
            F->ProcessReceived("OR\n+NOP\n-3\n");
    };
    F->ProcessReceived("+ERROR\n+LOGIN\n-7\n" + std::string("+NOERROR\n+NOP\n-2\n") + "+NOERR");
    EXPECT_EQ(Dispatched(), (std::vector<std::string>{"+ERROR;+LOGIN;-7;", "+NOERROR;+NOP;-2;", "+NOERROR;+NOP;-3;"}));

    // A new connection made while the box is open: what the old one sent after the refusal is dropped.
    F->FLog->Clear();
    F->Tag = 0;
    int logins = 0;
    Server.SetResponder([&logins](const FakeServer::TRequest& r) -> std::string {
        if (r.Text.rfind("+LOGIN", 0) != 0)
            return {};
        return ++logins == 1 ? "+ERROR\n+LOGIN\n-7\n" + NopOk : LoginOk;
    });
    inBox = 0;
    Boxes.OnRequest = [&](const TDialogRequest&) {
        if (++inBox != 1)
            return;
        F->Timer1->Fire();   // the NOP waits: connect again while the box is up
        EXPECT_TRUE(QTest::qWaitFor([&] { return F->FLoggedIn; }, testwait::HangMs));
    };
    F->SendCommand("NOP");
    ASSERT_TRUE(QTest::qWaitFor([&] { return inBox == 1 && F->FLoggedIn; }, testwait::HangMs));
    QTest::qWait(50);
    EXPECT_EQ(Dispatched(), (std::vector<std::string>{"+ERROR;+LOGIN;-7;", "+NOERROR;+LOGIN;-0;"}));
}
