/*
 * Runs a TCP server on a loopback port in a thread of its own, driven by tests from other threads
 * through one mutex. Test-side calls only change settings or queue TOut entries on a connection's
 * Out deque under the lock, then write a byte to the wake pipe. Run, holding the same lock except
 * while in poll, accepts connections, reads and cuts requests, asks the responder, and sends
 * queued entries once their Due time has passed. Actions aimed at connections not yet accepted
 * wait in FWaiting until Accept takes the matching one. The destructor stops and joins the thread
 * before any descriptor is closed.
 */
#include "support/FakeServer.h"

#include "common/LineProtocol.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using Clock = std::chrono::steady_clock;

// Per-connection state, owned by FConns and touched only with FMutex held. Fd is -1 once either
// side closed; Index is the place in acceptance order and is copied into every request read from
// it; Received keeps every raw byte while Reader cuts the same bytes into requests; Out holds what
// is still to be sent, with Due never decreasing from front to back.
struct FakeServer::TConn {
    int Fd = -1;
    int Index = 0;
    bool PeerClosed = false;
    std::string Received;
    TMessageReader Reader{16u << 20};
    std::deque<TOut> Out;
};

namespace {

int ListenLoopback(int& port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0 || ::listen(fd, 16) < 0) {
        if (fd >= 0)
            ::close(fd);
        port = 0;
        return -1;
    }
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

} // namespace

FakeServer::FakeServer()
{
    FListen = ListenLoopback(FPort);
    if (::pipe2(FWake, O_CLOEXEC | O_NONBLOCK) < 0)
        FWake[0] = FWake[1] = -1;
    // The thread starts only after FListen and FWake are set, since Run reads both at once.
    FThread = std::thread([this] { Run(); });
}

FakeServer::~FakeServer()
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FStop = true;
    }
    // Wakes a poll waiting without timeout so the thread sees FStop; descriptors are closed only
    // after join, so the thread never polls one that is already closed.
    Wake();
    FThread.join();
    for (auto& c : FConns)
        if (c->Fd >= 0)
            ::close(c->Fd);
    if (FListen >= 0)
        ::close(FListen);
    for (int fd : FWake)
        if (fd >= 0)
            ::close(fd);
}

// Binds a free loopback port and closes it at once, leaving a port with no listener; 0 if no
// socket could be made.
int FakeServer::UnusedPort()
{
    int port = 0;
    int fd = ListenLoopback(port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

std::string FakeServer::Frame(const std::vector<std::string>& items) { return FrameFields(items); }

void FakeServer::Wake()
{
    // One byte makes Run's poll return so it rebuilds its descriptor set and timeout under the new
    // settings. The pipe is non-blocking; if it is full, unread bytes already wake poll, so the
    // write's result is ignored.
    const char b = 1;
    ssize_t n = ::write(FWake[1], &b, 1);
    (void)n;
}

// --- behaviour ---

void FakeServer::SetResponder(TResponder responder)
{
    std::lock_guard<std::mutex> lock(FMutex);
    FResponder = std::move(responder);
}

void FakeServer::AnswerLogins()
{
    // Only the first line decides: a request whose first line is +LOGIN or -NOP gets a NOERROR
    // frame, every other one an empty answer, for which ReadFrom queues nothing.
    SetResponder([](const TRequest& r) -> std::string {
        const std::vector<std::string> lines = MessageLines(r.Text);
        if (lines.empty())
            return {};
        if (lines[0] == "+LOGIN")
            return Frame({"NOERROR", "LOGIN", "0"});
        if (lines[0] == "-NOP")
            return Frame({"NOERROR", "NOP", "0"});
        return {};
    });
}

void FakeServer::SetAnswerDelay(std::chrono::milliseconds delay)
{
    std::lock_guard<std::mutex> lock(FMutex);
    FDelay = delay;
}

void FakeServer::SetPieces(std::size_t bytes, std::chrono::milliseconds pause)
{
    std::lock_guard<std::mutex> lock(FMutex);
    FPieceBytes = bytes;
    FPiecePause = pause;
}

void FakeServer::SetCrLf(bool on)
{
    std::lock_guard<std::mutex> lock(FMutex);
    FCrLf = on;
}

void FakeServer::SetReading(bool on)
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FReading = on;
    }
    // Wakes Run so it polls again with or without POLLIN on each connection.
    Wake();
}

void FakeServer::SetReceiveBuffer(int bytes)
{
    std::lock_guard<std::mutex> lock(FMutex);
    FRcvBuf = bytes;
    // Set on the listening socket too: the window a connection offers is fixed when it is made.
    if (FListen >= 0 && bytes > 0)
        ::setsockopt(FListen, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

void FakeServer::SetCloseOnAccept(bool on)
{
    std::lock_guard<std::mutex> lock(FMutex);
    FCloseOnAccept = on;
}

void FakeServer::StopListening()
{
    std::lock_guard<std::mutex> lock(FMutex);
    if (FListen >= 0) {
        // poll() may be waiting on it: shut it down first so the waiting thread wakes, then close it.
        ::shutdown(FListen, SHUT_RDWR);
        ::close(FListen);
        FListen = -1;
    }
    // Wakes Run so the next poll set is built without FListen.
    Wake();
}

// --- actions ---

FakeServer::TConn* FakeServer::Find(int connection)
{
    // Any negative number means the newest connection; an index past the end, or no connection at
    // all, gives null, so Received and PeerClosed then return an empty string and false.
    if (FConns.empty())
        return nullptr;
    if (connection < 0)
        return FConns.back().get();
    return connection < static_cast<int>(FConns.size()) ? FConns[static_cast<std::size_t>(connection)].get() : nullptr;
}

const FakeServer::TConn* FakeServer::Find(int connection) const
{
    return const_cast<FakeServer*>(this)->Find(connection);
}

void FakeServer::QueueAnswer(TConn& c, std::string bytes, Clock::time_point due)
{
    // LF becomes CR LF before the bytes are split, so piece sizes count the added CRs: "a\nb"
    // becomes "a\r\nb".
    if (FCrLf) {
        std::string crlf;
        for (char ch : bytes) {
            if (ch == '\n')
                crlf += '\r';
            crlf += ch;
        }
        bytes.swap(crlf);
    }
    if (!c.Out.empty() && c.Out.back().Due > due)
        due = c.Out.back().Due;   // never overtakes what is queued before it
    if (FPieceBytes == 0) {
        c.Out.push_back({due, std::move(bytes), false, false});
    } else {
        // With FPieceBytes 4 and a 10-byte answer due at t, pieces of 4, 4 and 2 bytes are queued,
        // due at t, t+15 ms and t+30 ms with the default pause.
        for (std::size_t at = 0; at < bytes.size(); at += FPieceBytes) {
            c.Out.push_back({due, bytes.substr(at, FPieceBytes), false, false});
            due += FPiecePause;
        }
    }
}

void FakeServer::OnConnection(int connection, std::function<void(TConn&)> action)
{
    // A negative number maps to the newest connection, or to 0 when none exists yet, so the action
    // then waits for the first accept. Called with FMutex held; actions put in FWaiting run later
    // from Accept in the server's thread.
    if (connection < 0)
        connection = FConns.empty() ? 0 : static_cast<int>(FConns.size()) - 1;
    if (connection < static_cast<int>(FConns.size()))
        action(*FConns[static_cast<std::size_t>(connection)]);
    else
        FWaiting.emplace_back(connection, std::move(action));
}

void FakeServer::Send(const std::string& bytes, int connection)
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        // The lambda copies bytes because it may run later, from Accept, after this call has
        // returned.
        OnConnection(connection, [this, bytes](TConn& c) { QueueAnswer(c, bytes, Clock::now()); });
    }
    Wake();
}

void FakeServer::SendCut(const std::string& bytes, const std::vector<std::size_t>& cuts,
                         std::chrono::milliseconds pause, int connection)
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        // Queues pieces directly, without the CR LF and piece settings that QueueAnswer applies.
        // The end of the bytes is appended to the cuts, taken in the given order: for 10 bytes and
        // cuts {3, 3, 20}, pieces [0,3) and [3,10) go, due now and one pause later, while the
        // repeated 3 and the out-of-range 20 are skipped.
        OnConnection(connection, [bytes, cuts, pause](TConn& c) {
            auto due = Clock::now();
            if (!c.Out.empty() && c.Out.back().Due > due)
                due = c.Out.back().Due;
            std::size_t from = 0;
            std::vector<std::size_t> points = cuts;
            points.push_back(bytes.size());
            for (std::size_t to : points) {
                if (to <= from || to > bytes.size())
                    continue;
                c.Out.push_back({due, bytes.substr(from, to - from), false, false});
                due += pause;
                from = to;
            }
        });
    }
    Wake();
}

void FakeServer::Drop(int connection, bool reset)
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        OnConnection(connection, [reset](TConn& c) {
            // The close entry takes the Due of the last queued piece, so Flush reaches it only
            // after everything queued before it.
            auto due = c.Out.empty() ? Clock::now() : c.Out.back().Due;
            c.Out.push_back({due, {}, true, reset});
        });
    }
    Wake();
}

// --- observations ---

int FakeServer::Accepted() const
{
    std::lock_guard<std::mutex> lock(FMutex);
    return static_cast<int>(FConns.size());
}

int FakeServer::Open() const
{
    std::lock_guard<std::mutex> lock(FMutex);
    int n = 0;
    for (const auto& c : FConns)
        n += c->Fd >= 0 && !c->PeerClosed;
    return n;
}

std::vector<FakeServer::TRequest> FakeServer::Requests() const
{
    std::lock_guard<std::mutex> lock(FMutex);
    return FRequests;
}

std::vector<std::string> FakeServer::RequestTexts() const
{
    std::vector<std::string> out;
    // Copies the requests under the lock once, then builds the texts without holding it.
    for (const TRequest& r : Requests())
        out.push_back(r.Text);
    return out;
}

std::string FakeServer::Received(int connection) const
{
    std::lock_guard<std::mutex> lock(FMutex);
    const TConn* c = Find(connection);
    return c ? c->Received : std::string();
}

bool FakeServer::PeerClosed(int connection) const
{
    std::lock_guard<std::mutex> lock(FMutex);
    const TConn* c = Find(connection);
    return c && c->PeerClosed;
}

// --- the server's thread ---

void FakeServer::Accept()
{
    for (;;) {
        // Accepts until accept4 fails, which on the non-blocking socket includes having no pending
        // connection left, so one poll wakeup takes the whole backlog.
        int fd = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        auto c = std::make_unique<TConn>();
        c->Index = static_cast<int>(FConns.size());
        // With close-on-accept the connection still gets a TConn with Fd -1 and PeerClosed set, so
        // acceptance numbering and Accepted keep counting it.
        if (FCloseOnAccept) {
            ::close(fd);
            c->PeerClosed = true;
        } else {
            c->Fd = fd;
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            ::setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &one, sizeof one);   // arrival stamps of the requests
            if (FRcvBuf > 0)
                ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &FRcvBuf, sizeof FRcvBuf);
        }
        FConns.push_back(std::move(c));
        // What the test aimed at this connection before it was taken.
        const int index = static_cast<int>(FConns.size()) - 1;
        // Matching actions are moved out before any runs, so FWaiting is not being walked while
        // they act; they run in the order they were queued.
        std::vector<std::function<void(TConn&)>> ready;
        for (auto it = FWaiting.begin(); it != FWaiting.end();) {
            if (it->first == index) {
                ready.push_back(std::move(it->second));
                it = FWaiting.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& action : ready)
            action(*FConns.back());
    }
}

void FakeServer::ReadFrom(TConn& c)
{
    char buf[65536];
    // Room for one SO_TIMESTAMPNS timespec per recvmsg.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    std::vector<TRequest> complete;
    // Reads until the socket has nothing left, so all available bytes are taken in one call.
    for (;;) {
        iovec io{buf, sizeof buf};
        msghdr header{};
        header.msg_iov = &io;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        ssize_t n = ::recvmsg(c.Fd, &header, 0);
        if (n > 0) {
            c.Received.append(buf, static_cast<std::size_t>(n));
            c.Reader.Feed(buf, static_cast<std::size_t>(n));
            // The stamp is that of the last bytes this read took: the requests they complete arrived then.
            std::chrono::system_clock::time_point arrived{};
            for (cmsghdr* cm = CMSG_FIRSTHDR(&header); cm; cm = CMSG_NXTHDR(&header, cm)) {
                if (cm->cmsg_level == SOL_SOCKET && cm->cmsg_type == SO_TIMESTAMPNS) {
                    timespec ts{};
                    std::memcpy(&ts, CMSG_DATA(cm), sizeof ts);
                    arrived += std::chrono::duration_cast<std::chrono::system_clock::duration>(
                        std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
                }
            }
            TMessageReader::TMessage m;
            while (c.Reader.Next(m))
                complete.push_back({c.Index, m.Text, arrived});
            continue;
        }
        // 0 means the peer closed; any error other than would-block or interrupt is handled the
        // same way: descriptor closed and queued output dropped.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            c.PeerClosed = true;
            ::close(c.Fd);
            c.Fd = -1;
            c.Out.clear();
        }
        break;
    }
    // The responder runs after the reads, with FMutex held because Run holds it; each answer is
    // due FDelay after now, and nothing is queued if the connection closed during this read.
    for (const TRequest& r : complete) {
        FRequests.push_back(r);
        if (FResponder && c.Fd >= 0) {
            std::string answer = FResponder(r);
            if (!answer.empty())
                QueueAnswer(c, std::move(answer), Clock::now() + FDelay);
        }
    }
}

void FakeServer::Flush(TConn& c, Clock::time_point now)
{
    // Sends front first and stops at the first entry not yet due, since no later entry has an
    // earlier Due.
    while (c.Fd >= 0 && !c.Out.empty() && c.Out.front().Due <= now) {
        TOut& o = c.Out.front();
        if (o.Close) {
            if (o.Reset) {
                // Linger on with a zero timeout makes close send a reset instead of a normal
                // close.
                const linger hard{1, 0};
                ::setsockopt(c.Fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            }
            ::close(c.Fd);
            c.Fd = -1;
            c.Out.clear();
            return;
        }
        ssize_t n = ::send(c.Fd, o.Bytes.data(), o.Bytes.size(), MSG_NOSIGNAL);
        if (n < 0)
            return;   // full or broken: tried again when writable, or the read side tells the close
        // A partial send leaves the rest at the front; since it is due, Run asks for POLLOUT on
        // the next round.
        o.Bytes.erase(0, static_cast<std::size_t>(n));
        if (!o.Bytes.empty())
            return;
        c.Out.pop_front();
        // Pieces due at the same moment are still sent one by one, each as its own segment.
    }
}

void FakeServer::Run()
{
    std::vector<pollfd> fds;
    std::vector<TConn*> owners;
    for (;;) {
        // -1 means poll waits until a descriptor or the wake pipe is ready.
        int timeout = -1;
        {
            std::lock_guard<std::mutex> lock(FMutex);
            if (FStop)
                return;
            // Due entries are flushed before polling so they go out without waiting for a POLLOUT
            // round.
            const auto now = Clock::now();
            for (auto& c : FConns)
                Flush(*c, now);
            fds.clear();
            owners.clear();
            // Index 0 is always the wake pipe, so the loop after poll starts at 1; owners holds
            // null for the pipe and the listener.
            fds.push_back({FWake[0], POLLIN, 0});
            owners.push_back(nullptr);
            if (FListen >= 0) {
                fds.push_back({FListen, POLLIN, 0});
                owners.push_back(nullptr);
            }
            for (auto& c : FConns) {
                if (c->Fd < 0)
                    continue;
                short ev = FReading ? POLLIN : 0;
                if (!c->Out.empty()) {
                    if (c->Out.front().Due <= now) {
                        ev |= POLLOUT;
                    } else {
                        // duration_cast truncates, so 1 ms is added to keep poll from returning
                        // before the entry is due: 2.4 ms ahead gives 2 + 1 = 3 ms.
                        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(c->Out.front().Due - now).count() + 1;
                        if (timeout < 0 || ms < timeout)
                            timeout = static_cast<int>(ms);
                    }
                }
                if (ev == 0)
                    continue;   // not read and nothing to send: a hang-up would only spin the loop
                fds.push_back({c->Fd, ev, 0});
                owners.push_back(c.get());
            }
        }
        ::poll(fds.data(), fds.size(), timeout);
        // The lock is not held across poll, so test calls can proceed during the wait; it is taken
        // again before any state is touched, and FStop is checked again.
        std::lock_guard<std::mutex> lock(FMutex);
        if (FStop)
            return;
        // Empties the wake pipe so the next poll does not return at once for wakes already
        // handled.
        char drain[64];
        while (::read(FWake[0], drain, sizeof drain) > 0) {
        }
        for (std::size_t i = 1; i < fds.size(); ++i) {
            if (!owners[i]) {
                // The descriptor is compared with FListen because StopListening may have closed
                // the listener during poll.
                if (fds[i].fd == FListen && (fds[i].revents & POLLIN))
                    Accept();
                continue;
            }
            TConn& c = *owners[i];
            // POLLHUP and POLLERR also lead to ReadFrom, where the read returns 0 or fails and the
            // connection is marked closed.
            if (c.Fd >= 0 && FReading && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                ReadFrom(c);
        }
    }
}
