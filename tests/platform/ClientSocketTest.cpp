// The client socket over real loopback TCP against the scriptable server: events and their order,
// sending and receiving, refused and failed connections, name lookup, closing from either side, partial
// sends against a peer that does not read, and read events that come again while a handler runs a
// modal box.
#include "platform/core/Cp932.h"
#include "platform/gui/ClientSocket.h"
#include "platform/gui/Dialogs.h"
#include "support/FakeServer.h"
#include "support/TextCompare.h"
#include "support/Waiting.h"

#include <QTest>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <memory>
#include <cerrno>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A socket whose events are written down as words.
struct Recorded {
    // The handlers set up in the constructor capture this, so a Recorded has to stay where it was
    // built.
    TClientSocket Socket;
    std::vector<std::string> Events;
    std::string Text;   // everything read in read events
    int LastError = 0;
    TErrorEvent LastKind = eeGeneral;
    // When true, the error handler sets the code to 0. The test below shows that a cleared code
    // means no default error box.
    bool ClearErrors = true;

    explicit Recorded(int port, const std::string& host = "127.0.0.1")
    {
        Socket.Host = host;
        Socket.Port = port;
        Socket.OnConnecting = [this](QObject*) { Events.push_back("connecting"); };
        Socket.OnConnect = [this](QObject*) { Events.push_back("connect"); };
        Socket.OnRead = [this](QObject*) {
            Events.push_back("read");
            Text += Socket.ReceiveText();
        };
        Socket.OnDisconnect = [this](QObject*) { Events.push_back("disconnect"); };
        // The code arrives by reference. Kind and code are recorded before the handler may clear
        // the code.
        Socket.OnError = [this](QObject*, TErrorEvent kind, int& code) {
            Events.push_back("error");
            LastKind = kind;
            LastError = code;
            if (ClearErrors)
                code = 0;
        };
    }
    // Runs the event loop until at least one event of this name has been recorded, or ms pass.
    // Events are only raised from the loop.
    bool WaitFor(const std::string& event, int ms = testwait::HangMs)
    {
        return QTest::qWaitFor([&] { return Count(event) > 0; }, ms);
    }
    int Count(const std::string& event) const
    {
        return static_cast<int>(std::count(Events.begin(), Events.end(), event));
    }
};

} // namespace

TEST(ClientSocket, ConnectsSendsAndReceivesWithEventsOnlyFromTheEventLoop)
{
    FakeServer server;
    Recorded r(server.Port());
    EXPECT_FALSE(r.Socket.Active());
    // SendText returns 0 while there is no connection.
    EXPECT_EQ(r.Socket.SendText("x"), 0);   // not connected
    r.Socket.Open();
    EXPECT_TRUE(r.Socket.Active());
    // Open already makes the socket active, but events wait for the event loop, so none may be
    // recorded during the call.
    EXPECT_TRUE(r.Events.empty()) << "no event from inside Open";
    ASSERT_TRUE(r.WaitFor("connect"));
    EXPECT_EQ(r.Events, (std::vector<std::string>{"connecting", "connect"}));
    EXPECT_TRUE(r.Socket.Connected());

    // SendText returns the number of bytes accepted, here all 5 of "-NOP\n".
    EXPECT_EQ(r.Socket.SendText("-NOP\n"), 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Received() == "-NOP\n"; }, testwait::HangMs));

    server.Send("+NOERROR\n+NOP\n-0\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.Text == "+NOERROR\n+NOP\n-0\n"; }, testwait::HangMs));
    // The read events already took everything, so a further ReceiveText returns nothing.
    EXPECT_SAME_TEXT(r.Socket.ReceiveText(), "");   // nothing more waiting
    EXPECT_EQ(r.Count("error"), 0);
}

TEST(ClientSocket, AHostNameIsLookedUp)
{
    FakeServer server;
    // The name localhost has to go through a lookup before the connection is made.
    Recorded r(server.Port(), "localhost");
    r.Socket.Open();
    ASSERT_TRUE(r.WaitFor("connect")) << ::testing::PrintToString(r.Events);
    EXPECT_EQ(r.Count("error"), 0);
    // The server's thread takes the connection a moment after the client sees it made.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Accepted() > 0; }, testwait::HangMs));
    // The short extra wait gives a second, duplicate connection time to show up before the count
    // is checked.
    QTest::qWait(30);
    EXPECT_EQ(server.Accepted(), 1);
}

TEST(ClientSocket, ALookupLeftBehindByACloseOrTheSocketsEndRaisesNothing)
{
    FakeServer server;
    {
        Recorded r(server.Port(), "localhost");
        r.Socket.Open();
        r.Socket.Close();   // the lookup still runs; its answer must find no one
        r.Socket.Open();
        ASSERT_TRUE(r.WaitFor("connect"));
        QTest::qWait(50);
        // Only one connecting and connect pair is recorded, so the first lookup's late answer was
        // ignored.
        EXPECT_EQ(r.Events, (std::vector<std::string>{"connecting", "connect"}));
    }
    for (int i = 0; i < 20; ++i) {
        // Twenty sockets are destroyed while their lookups are still pending.
        auto gone = std::make_unique<Recorded>(server.Port(), "localhost");
        gone->Socket.Open();
        gone.reset();   // destroyed while its name is looked up
    }
    QTest::qWait(200);   // the answers arrive for no one (the sanitizers would see a freed socket used)
    // Only the connection from the first block may reach the server. The destroyed sockets'
    // lookups must not connect.
    EXPECT_LE(server.Accepted(), 1);
}

TEST(ClientSocket, RefusedAndUnknownHostsGiveOneErrorEventAndLeaveTheSocketInactive)
{
    {
        Recorded r(FakeServer::UnusedPort());
        r.Socket.Open();
        ASSERT_TRUE(r.WaitFor("error"));
        QTest::qWait(30);
        // A refused connection raises connecting and then one error, and no disconnect follows.
        EXPECT_EQ(r.Events, (std::vector<std::string>{"connecting", "error"}));
        EXPECT_EQ(r.LastKind, eeConnect);
        EXPECT_EQ(r.LastError, ECONNREFUSED);
        EXPECT_FALSE(r.Socket.Active());
    }
    {
        Recorded r(6969, "no-such-host.invalid");
        r.Socket.Open();
        ASSERT_TRUE(r.WaitFor("error"));
        // A failed lookup gives no connecting event. Its code is negative, unlike the positive
        // errno of a refused connection.
        EXPECT_EQ(r.Events, (std::vector<std::string>{"error"}));
        EXPECT_EQ(r.LastKind, eeLookup);
        EXPECT_LT(r.LastError, 0);
        EXPECT_FALSE(r.Socket.Active());
    }
    {
        // An empty host name also fails as a lookup error.
        Recorded r(6969, "");
        r.Socket.Open();
        ASSERT_TRUE(r.WaitFor("error"));
        EXPECT_EQ(r.LastKind, eeLookup);
    }
}

TEST(ClientSocket, AnErrorCodeLeftSetIsShownInTheDefaultErrorBox)
{
    DialogRecorder boxes;
    Recorded r(FakeServer::UnusedPort());
    // The handler leaves the code non-zero, which makes the socket raise its own error box.
    r.ClearErrors = false;
    r.Socket.Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.Requests.empty(); }, testwait::HangMs));
    EXPECT_EQ(boxes.Requests[0].Kind, TDialogKind::Error);
    // Said in Japanese, with the code for looking it up.
    EXPECT_SAME_TEXT(boxes.Requests[0].Text, SJ("ソケット エラー: 接続が拒否されました (") + std::to_string(ECONNREFUSED) + ")");

    // Cleared, nothing is shown.
    DialogRecorder quiet;
    // r2 keeps ClearErrors true, so its code is cleared and the second recorder must see no
    // request.
    Recorded r2(FakeServer::UnusedPort());
    r2.Socket.Open();
    ASSERT_TRUE(r2.WaitFor("error"));
    QTest::qWait(30);
    EXPECT_TRUE(quiet.Requests.empty());
}

TEST(ClientSocket, CloseRaisesDisconnectDuringTheCallOnlyForALiveConnection)
{
    FakeServer server;
    Recorded r(server.Port());
    r.Socket.Close();   // idle: nothing
    r.Socket.Open();
    r.Socket.Close();   // before any event: nothing, and nothing comes later
    EXPECT_FALSE(r.Socket.Active());
    QTest::qWait(50);
    EXPECT_TRUE(r.Events.empty()) << ::testing::PrintToString(r.Events);

    r.Socket.Open();
    ASSERT_TRUE(r.WaitFor("connect"));
    r.Events.clear();
    r.Socket.Close();
    // Closing a live connection raises disconnect synchronously, inside Close itself.
    EXPECT_EQ(r.Events, (std::vector<std::string>{"disconnect"}));
    EXPECT_FALSE(r.Socket.Active());
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.PeerClosed(); }, testwait::HangMs));
    QTest::qWait(30);
    // When the server notices the close, no second disconnect arrives.
    EXPECT_EQ(r.Events.size(), 1u);
}

TEST(ClientSocket, ReopeningDropsEverythingOfTheOldConnection)
{
    FakeServer server;
    Recorded r(server.Port());
    r.Socket.Open();
    ASSERT_TRUE(r.WaitFor("connect"));
    server.Send("old\n");
    r.Socket.Close();
    r.Socket.Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.Count("connect") == 2; }, testwait::HangMs));
    QTest::qWait(50);
    // "old\n" may arrive before the close, but it never reaches the read handler. Bytes of the
    // closed connection are dropped when the socket reopens.
    EXPECT_SAME_TEXT(r.Text, "");
    server.Send("new\n", 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.Text == "new\n"; }, testwait::HangMs));
}

TEST(ClientSocket, TheServersCloseComesAfterTheBytesSentBeforeIt)
{
    FakeServer server;
    Recorded r(server.Port());
    r.Socket.Open();
    ASSERT_TRUE(r.WaitFor("connect"));
    server.Send("+NOERROR\n-LAST\n");
    server.Drop();
    ASSERT_TRUE(r.WaitFor("disconnect"));
    // Every byte sent before the drop is read before the disconnect, and the disconnect is the
    // last event.
    EXPECT_SAME_TEXT(r.Text, "+NOERROR\n-LAST\n");
    EXPECT_EQ(r.Events.back(), "disconnect");
    EXPECT_EQ(r.Count("error"), 0);
    EXPECT_FALSE(r.Socket.Active());
    // After the server closes, the socket is inactive and SendText returns 0 again.
    EXPECT_EQ(r.Socket.SendText("x"), 0);
}

TEST(ClientSocket, AResetConnectionGivesTheErrorThenTheDisconnect)
{
    FakeServer server;
    Recorded r(server.Port());
    r.Socket.Open();
    ASSERT_TRUE(r.WaitFor("connect"));
    server.Drop(-1, true);
    ASSERT_TRUE(r.WaitFor("disconnect"));
    // A reset shows as an error of kind eeReceive with ECONNRESET, followed by the disconnect.
    EXPECT_EQ(r.Events, (std::vector<std::string>{"connecting", "connect", "error", "disconnect"}));
    EXPECT_EQ(r.LastKind, eeReceive);
    EXPECT_EQ(r.LastError, ECONNRESET);
    EXPECT_FALSE(r.Socket.Active());
}

TEST(ClientSocket, SendsBecomePartialAndThenWaitWhileThePeerDoesNotRead)
{
    FakeServer server;
    // The server has a small receive buffer and does not read, and the client has a 4096-byte send
    // buffer. The kernel buffers fill after a few kilobytes.
    server.SetReceiveBuffer(2048);
    server.SetReading(false);
    Recorded r(server.Port());
    r.Socket.SetSendBufferSize(4096);
    r.Socket.Open();
    ASSERT_TRUE(r.WaitFor("connect"));

    std::string sent;
    std::string block(1000, 'a');
    bool partial = false, refused = false;
    // Each block repeats one letter that changes per round, so misordered or repeated bytes would
    // show at the server. The loop stops at the first negative return, the send that waits.
    for (int i = 0; i < 2000 && !refused; ++i) {
        for (auto& ch : block)
            ch = static_cast<char>('a' + i % 26);
        const int n = r.Socket.SendText(block);
        if (n < 0) {
            refused = true;
            break;
        }
        ASSERT_GT(n, 0);
        if (n < static_cast<int>(block.size()))
            partial = true;
        // Only the accepted prefix is recorded and the rest is not retried. sent is then exactly
        // what the server must end up receiving.
        sent += block.substr(0, static_cast<std::size_t>(n));
    }
    EXPECT_TRUE(partial);
    EXPECT_TRUE(refused);
    // Once the server reads again, every accepted byte arrives in order.
    server.SetReading(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Received().size() == sent.size(); }, testwait::HangMs));
    EXPECT_SAME_TEXT(server.Received(), sent);
}

TEST(ClientSocket, TheReadEventComesAgainWhileAHandlerRunsAModalLoop)
{
    FakeServer server;
    Recorded r(server.Port());
    int depth = 0, maxDepth = 0;
    std::vector<std::string> order;
    // depth counts how deeply this handler is nested inside itself.
    r.Socket.OnRead = [&](QObject*) {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        const std::string got = r.Socket.ReceiveText();
        order.push_back(got);
        // On the first text, the handler sends the second and runs the event loop. The second read
        // event is delivered inside this call, at depth 2.
        if (got == "first\n") {
            // A modal box: the event loop runs until the next arrival was handled.
            server.Send("second\n");
            EXPECT_TRUE(QTest::qWaitFor([&] { return order.size() >= 2; }, testwait::HangMs));
        }
        --depth;
    };
    r.Socket.Open();
    ASSERT_TRUE(r.WaitFor("connect"));
    server.Send("first\n");
    // Waits until both texts are handled and the outer call has returned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() >= 2 && depth == 0; }, testwait::HangMs));
    EXPECT_EQ(order, (std::vector<std::string>{"first\n", "second\n"}));
    EXPECT_EQ(maxDepth, 2);
}

// The server lies outside the program: one that sends without a pause must not make a single read take
// everything it can send (the memory would grow without end and the window would not answer). Each
// read takes a bounded amount; the rest comes with the next read event.
TEST(ClientSocket, AReadTakesABoundedAmountFromAServerThatNeverPauses)
{
    // A raw listening socket on loopback, outside the fake server. Binding with port 0 lets the
    // system choose the port, which getsockname then reads back.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    std::atomic<bool> stop{false};
    // The thread accepts one connection and sends 64 KiB chunks without pause until stop is set or
    // a send fails. MSG_NOSIGNAL turns a closed peer into a failed send instead of SIGPIPE.
    std::thread flood([&] {
        const int c = ::accept(listener, nullptr, nullptr);
        if (c < 0)
            return;
        const std::string chunk(1 << 16, 'a');
        while (!stop && ::send(c, chunk.data(), chunk.size(), MSG_NOSIGNAL) > 0) {
        }
        ::close(c);
    });

    TClientSocket socket;
    socket.Host = "127.0.0.1";
    socket.Port = ntohs(addr.sin_port);
    std::size_t largest = 0, total = 0;
    socket.OnRead = [&](QObject*) {
        const std::size_t n = socket.ReceiveText().size();
        largest = std::max(largest, n);
        total += n;
    };
    socket.Open();
    // Reading must keep up until 32 MiB have arrived, split over many read events.
    const bool enough = QTest::qWaitFor([&] { return total >= (32u << 20); }, testwait::HangMs);
    // Setting stop and then closing the client makes the thread's send loop end.
    stop = true;
    socket.Close();
    ::shutdown(listener, SHUT_RDWR);   // a sender still waiting to accept gives up
    flood.join();
    ::close(listener);
    EXPECT_TRUE(enough) << total;
    // No single ReceiveText may return more than 2 MiB, however fast the server sends.
    EXPECT_LE(largest, 2u << 20);
}
