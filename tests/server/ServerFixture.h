#pragma once
// Helpers of the server tests: a server running in a thread of the test on a free loopback port, and
// a plain blocking TCP client that reads whole answers.
#include "common/LineProtocol.h"
#include "platform/core/Files.h"
#include "server/Server.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// A small tree with every kind of item: set-up stones, a capture, a pass, marks, erased points,
// renumbering, Japanese texts, a guest subtree and a transposition.
inline const char* kFixtureSgf = R"SGF((;GM[1]FF[4]CA[UTF-8]SZ[19]N[根]C[一行目
二行目]
(;B[pd]N[星]C[*右上の星]GUEST[1]
  (;W[qf]N[カカリ]C[*黒１の受け]LB[nc:A][qi:B]
    (;B[nc]N[受け];W[qi]N[ヒラキ]MN[1])
    (;B[]N[手抜き];W[nc]N[両ガカリ]AE[pd][qf]))
  (;W[]N[白手抜き]))
(;B[qd]N[小目];W[oc]N[カカリ];B[pc]N[ツケ])
(;B[pc]N[別順];W[oc];B[qd]N[別順ツケ])
(;B[ba]N[角];W[aa];B[ab]N[取り])
(;AB[jj]PL[W]N[天元の置き石];W[dd])
))SGF";

// Node ids of the fixture, in pre-order.
namespace Fx {
constexpr int Root = 1, Hoshi = 2, Kakari = 3, Uke = 4, Hiraki = 5, Tenuki = 6, Ryogakari = 7, WhitePass = 8,
              Komoku = 9, KomokuKakari = 10, KomokuTsuke = 11, Other = 12, OtherW = 13, OtherTsuke = 14,
              Corner = 15, CornerW = 16, Capture = 17, Tengen = 18, TengenW = 19;
}

// The bytes of a file, or the empty text when it cannot be read.
inline std::string ReadWholeFile(const std::string& path)
{
    std::string bytes;
    ReadWholeFileNative(path, bytes);
    return bytes;
}

inline std::unique_ptr<TJosekiTree> FixtureTree()
{
    auto t = std::make_unique<TJosekiTree>();
    t->LoadFromSgf(kFixtureSgf);
    return t;
}

// A server in a thread of the test; stopped and joined by the destructor.
class TRunningServer {
public:
    TRunningServer(const TJosekiTree& tree, const TAccounts* accounts, TServerConfig config = {})
        : FServer(tree, accounts, config, [this](const std::string& line) {
              std::lock_guard<std::mutex> lock(FLogMutex);
              FLog.push_back(line);
          })
    {
        FServer.Listen("127.0.0.1", 0);
        FThread = std::thread([this] { FServer.Run(); });
    }
    ~TRunningServer()
    {
        FServer.Stop();
        FThread.join();
    }
    int Port() const { return FServer.Port(); }
    TJosekiServer& Server() { return FServer; }
    std::vector<std::string> Log()
    {
        std::lock_guard<std::mutex> lock(FLogMutex);
        return FLog;
    }

private:
    std::mutex FLogMutex;
    std::vector<std::string> FLog;
    TJosekiServer FServer;
    std::thread FThread;
};

// Socket sizes of a test client, in bytes; 0 leaves the system's own.
struct TSocketSizes {
    int ReceiveBuffer = 0;   // small: a slow reader holds the server back
    int SendBuffer = 0;      // small: the system holds little of what the client sends and the server does not read
};

// A blocking TCP client with a receive deadline. The default deadlines are reached only by a server
// that hangs, not by one that a machine busy with other work keeps from running for a while.
class TTestClient {
public:
    explicit TTestClient(int port, TSocketSizes sizes = {})
    {
        FFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (sizes.ReceiveBuffer > 0)
            ::setsockopt(FFd, SOL_SOCKET, SO_RCVBUF, &sizes.ReceiveBuffer, sizeof sizes.ReceiveBuffer);
        if (sizes.SendBuffer > 0)
            ::setsockopt(FFd, SOL_SOCKET, SO_SNDBUF, &sizes.SendBuffer, sizeof sizes.SendBuffer);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        FConnected = ::connect(FFd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        int one = 1;
        ::setsockopt(FFd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~TTestClient() { Close(); }
    TTestClient(const TTestClient&) = delete;
    TTestClient& operator=(const TTestClient&) = delete;

    bool Connected() const { return FConnected; }
    void Close()
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = -1;
    }
    void ShutdownWrite() { ::shutdown(FFd, SHUT_WR); }

    void Send(const std::string& bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::send(FFd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            done += static_cast<std::size_t>(n);
        }
    }

    // Sends what the socket takes at once, without waiting; gives the bytes taken (0 when it is full).
    std::size_t SendSome(std::string_view bytes)
    {
        ssize_t n = ::send(FFd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    }

    // Bytes the system has received for this client that it has not read yet.
    std::size_t Unread() const
    {
        int n = 0;
        return ::ioctl(FFd, FIONREAD, &n) == 0 && n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    // Bytes this client sent that the server's end has not yet acknowledged, that is received.
    std::size_t Unacknowledged() const
    {
        int n = 0;
        return ::ioctl(FFd, TIOCOUTQ, &n) == 0 && n > 0 ? static_cast<std::size_t>(n) : 0;
    }

    // Reads until count complete answers have arrived (cut as the client cuts them), or the deadline
    // passes; returns the bytes of those answers.
    std::string ReadAnswers(int count, int timeoutMs = testwait::HangMs)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        std::string out;
        TMessageReader::TMessage m;
        for (int found = 0; found < count;) {
            if (FReader.Next(m)) {
                out += m.Text;
                ++found;
                continue;
            }
            int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
            if (left <= 0 || !ReadSome(left))
                return "TIMEOUT or CLOSED after: " + out + std::string(FReader.Pending());
        }
        return out;
    }

    // True when the server closed the connection (within the timeout).
    bool WaitClosed(int timeoutMs = testwait::HangMs)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
            if (left <= 0)
                return false;
            pollfd p{FFd, POLLIN, 0};
            if (::poll(&p, 1, left) <= 0)
                return false;
            char b[4096];
            ssize_t n = ::recv(FFd, b, sizeof b, 0);
            if (n <= 0)
                return true;
            FReader.Feed(b, static_cast<std::size_t>(n));
        }
    }

private:
    int FFd = -1;
    bool FConnected = false;
    TMessageReader FReader{64 * 1024 * 1024};

    bool ReadSome(int timeoutMs)
    {
        pollfd p{FFd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            return false;
        char b[65536];
        ssize_t n = ::recv(FFd, b, sizeof b, 0);
        if (n <= 0)
            return false;
        FReader.Feed(b, static_cast<std::size_t>(n));
        return true;
    }
};
