#pragma once
// A stand-in for the joseki server that notes when each search question came off the wire: the time the
// system's network stack stamped the question's last bytes as they arrived (SO_TIMESTAMPNS), not the
// time a thread of the test got round to reading them, so the spacing it reports is exact whatever the
// machine's load does to the test's threads. It takes one connection on 127.0.0.1, answers the login
// with success and every question at once with a found node.
#include "common/LineProtocol.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace getnodetest {

class StampingServer {
public:
    StampingServer()
    {
        FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (FListen < 0 || ::bind(FListen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(FListen, 1) != 0 ||
            ::getsockname(FListen, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        FPort = ntohs(a.sin_port);
        FThread = std::thread([this] { Run(); });
    }
    ~StampingServer()
    {
        FStop = true;
        if (FThread.joinable())
            FThread.join();
        if (FListen >= 0)
            ::close(FListen);
    }
    StampingServer(const StampingServer&) = delete;
    StampingServer& operator=(const StampingServer&) = delete;

    int Port() const { return FPort; }   // 0: it could not listen
    // When each search question arrived, in order; the clock's zero is of no account, only differences.
    std::vector<std::chrono::nanoseconds> QuestionTimes() const
    {
        std::lock_guard<std::mutex> lock(FMutex);
        return FTimes;
    }
    // Questions that arrived without a stamp of the system's (then the spacing cannot be told exactly).
    int Unstamped() const { return FUnstamped; }

private:
    void Run()
    {
        int conn = -1;
        TMessageReader reader(1 << 16);
        while (!FStop) {
            pollfd p{conn >= 0 ? conn : FListen, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            if (conn < 0) {
                conn = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
                const int on = 1;
                if (conn >= 0)
                    ::setsockopt(conn, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
                continue;
            }
            char buf[4096];
            char control[256];
            iovec io{buf, sizeof buf};
            msghdr m{};
            m.msg_iov = &io;
            m.msg_iovlen = 1;
            m.msg_control = control;
            m.msg_controllen = sizeof control;
            const ssize_t n = ::recvmsg(conn, &m, 0);
            if (n <= 0)
                break;
            bool stamped = false;
            std::chrono::nanoseconds stamp{};
            for (cmsghdr* c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c)) {
                if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SO_TIMESTAMPNS) {
                    timespec ts{};
                    std::memcpy(&ts, CMSG_DATA(c), sizeof ts);
                    stamp = std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
                    stamped = true;
                }
            }
            reader.Feed(buf, static_cast<std::size_t>(n));
            TMessageReader::TMessage message;
            while (reader.Next(message)) {
                const std::vector<std::string> lines = MessageLines(message.Text);
                std::string answer;
                if (!lines.empty() && lines[0] == "+LOGIN") {
                    answer = FrameFields({"NOERROR", "LOGIN", "0"});
                } else {
                    std::lock_guard<std::mutex> lock(FMutex);
                    FTimes.push_back(stamp);
                    FUnstamped += !stamped;
                    answer = FrameFields({"NOERROR", "SEARCHNODE", "0", std::to_string(100 + FTimes.size()), "0"});
                }
                ::send(conn, answer.data(), answer.size(), MSG_NOSIGNAL);
            }
        }
        if (conn >= 0)
            ::close(conn);
    }

    int FListen = -1;
    int FPort = 0;
    std::atomic<bool> FStop{false};
    std::atomic<int> FUnstamped{0};
    mutable std::mutex FMutex;
    std::vector<std::chrono::nanoseconds> FTimes;
    std::thread FThread;
};

} // namespace getnodetest
