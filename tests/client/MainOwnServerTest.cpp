// The main window against our own joseki server program on loopback: a member logs in and is
// answered, and a wrong password gets the error box.
#include "MainTestUtil.h"

#include "platform/gui/Dialogs.h"
#include "platform/gui/Timer.h"
#include "support/ServerProcess.h"
#include "support/TextCompare.h"
#include "support/Waiting.h"

using namespace maintest;

namespace {

std::unique_ptr<TForm1> Connect(const TAppFolder& app, int port, const std::string& user, const std::string& password)
{
    app.Write("KOV.ini", "[Config]\r\nHost=localhost\r\nPort=" + std::to_string(port) + "\r\n");
    return StartWindow({"", user, password, "", "", "", ""});
}

} // namespace

TEST(MainOwnServer, AMemberLogsInAndIsAnswered)
{
    TAppFolder app;
    ServerProcess server("yamada", "kami-no-itte");
    ASSERT_GT(server.Port(), 0) << server.Error();
    DialogRecorder boxes;
    auto f = Connect(app, server.Port(), "yamada", "kami-no-itte");
    f->SendCommand("NOP");
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->FLoggedIn; }, testwait::HangMs))
        << "the communication log: " << ShownLines(LogLines(*f));
    EXPECT_SAME_TEXT(f->StatusText(0), " " + SJ("接続中"));
    EXPECT_EQ(f->FGuestMode, 0);
    f->Timer1->Fire();
    ASSERT_TRUE(QTest::qWaitFor([&] { return CountLog(*f, SJ("受信処理/") + "+NOERROR;+NOP;-0;") == 1; }, testwait::HangMs));
    EXPECT_TRUE(boxes.Requests.empty());
    for (const std::string& line : LogLines(*f))
        EXPECT_EQ(line.find("kami-no-itte"), std::string::npos);
}

TEST(MainOwnServer, AWrongPasswordGetsTheErrorBoxAndTheConnectionCloses)
{
    TAppFolder app;
    ServerProcess server("yamada", "kami-no-itte");
    ASSERT_GT(server.Port(), 0) << server.Error();
    DialogRecorder boxes;
    // The timer sends what is queued once a second; the server takes its time to check a password on a
    // busy machine, and a tick before the refusal came would send the NOP.
    TimerDriver timers;
    auto f = Connect(app, server.Port(), "yamada", "wrong");
    f->SendCommand("NOP");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.Requests.empty(); }, testwait::HangMs));
    EXPECT_EQ(boxes.Requests[0].Type, mtError);
    EXPECT_TEXT_STARTS_WITH(boxes.Requests[0].Text, SJ("接続エラーが発生しました。\r\rエラーコード："));
    EXPECT_FALSE(f->FLoggedIn);
    EXPECT_EQ(f->FConnState, csOffline);
    EXPECT_EQ(f->FSendQueue, "-NOP\b");   // still waiting for a login that works
}
