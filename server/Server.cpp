#include "server/Server.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Buffer sizes asked for every client's socket (the system doubles them for its own bookkeeping). Left
// to itself the system grows a connection's send buffer to megabytes, which a client that never reads
// fills with answers, and keeps a client's requests in a receive buffer of its own size while the
// server reads no more of them. Requests are short; this much of the answers on their way keeps them
// flowing at full speed to a client that reads, over loopback and a local network.
constexpr int kReceiveBuffer = 16 * 1024;
constexpr int kSendBuffer = 128 * 1024;

// The answer bytes the socket holds that it has not yet sent (0 where the system does not tell).
std::size_t SocketUnsent(int fd)
{
    int n = 0;
    return ::ioctl(fd, SIOCOUTQNSD, &n) == 0 && n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::string PeerName(const sockaddr_storage& ss)
{
    char host[INET6_ADDRSTRLEN] = "?";
    int port = 0;
    if (ss.ss_family == AF_INET) {
        const auto* a = reinterpret_cast<const sockaddr_in*>(&ss);
        inet_ntop(AF_INET, &a->sin_addr, host, sizeof host);
        port = ntohs(a->sin_port);
    } else if (ss.ss_family == AF_INET6) {
        const auto* a = reinterpret_cast<const sockaddr_in6*>(&ss);
        inet_ntop(AF_INET6, &a->sin6_addr, host, sizeof host);
        port = ntohs(a->sin6_port);
    }
    return std::string(host) + ":" + std::to_string(port);
}

} // namespace

TJosekiServer::TJosekiServer(const TJosekiTree& tree, const TAccounts* accounts, TServerConfig config, TLogFn log)
    : FTree(tree), FAccounts(accounts), FConfig(config), FLog(std::move(log))
{
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
        throw Exception(std::string("pipe: ") + std::strerror(errno));
    FWakeRead = fds[0];
    FWakeWrite = fds[1];
    int threads = FConfig.CheckThreads > 0 ? FConfig.CheckThreads : static_cast<int>(std::thread::hardware_concurrency());
    for (int i = 0; i < (threads < 1 ? 1 : threads); ++i)
        FWorkers.emplace_back([this] { WorkerLoop(); });
}

TJosekiServer::~TJosekiServer()
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FWorkersStop = true;
    }
    FJobReady.notify_all();
    for (std::thread& t : FWorkers)
        t.join();
    for (auto& [id, c] : FClients)
        ::close(c.Fd);
    if (FListenFd >= 0)
        ::close(FListenFd);
    ::close(FWakeRead);
    ::close(FWakeWrite);
}

void TJosekiServer::Log(const std::string& text) const
{
    if (FLog)
        FLog(text);
}

void TJosekiServer::Listen(const std::string& bindAddress, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* res = nullptr;
    std::string service = std::to_string(port);
    int rc = ::getaddrinfo(bindAddress.c_str(), service.c_str(), &hints, &res);
    if (rc != 0)
        throw Exception("cannot use the address " + bindAddress + ": " + ::gai_strerror(rc));
    int fd = ::socket(res->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        ::freeaddrinfo(res);
        throw Exception(std::string("socket: ") + std::strerror(errno));
    }
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Set before listening, so accepted sockets have them from their first byte on (the receive window
    // is agreed on at the handshake) and the system never grows them.
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kReceiveBuffer, sizeof kReceiveBuffer);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kSendBuffer, sizeof kSendBuffer);
    if (::bind(fd, res->ai_addr, res->ai_addrlen) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        int err = errno;
        ::freeaddrinfo(res);
        ::close(fd);
        throw Exception("cannot listen on " + bindAddress + " port " + service + ": " + std::strerror(err));
    }
    ::freeaddrinfo(res);
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len);
    FPort = ss.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port)
                                     : ntohs(reinterpret_cast<sockaddr_in*>(&ss)->sin_port);
    FListenFd = fd;
}

void TJosekiServer::Stop()
{
    FStop.store(true);
    Wake();
}

void TJosekiServer::Wake()
{
    // Called from signal handlers too: the write must not change errno under the interrupted code.
    int saved = errno;
    char b = 1;
    ssize_t n = ::write(FWakeWrite, &b, 1);   // a full pipe already wakes the loop
    (void)n;
    errno = saved;
}

void TJosekiServer::WorkerLoop()
{
    for (;;) {
        TJob job;
        {
            std::unique_lock<std::mutex> lock(FMutex);
            FJobReady.wait(lock, [this] { return FWorkersStop || !FJobs.empty(); });
            if (FWorkersStop)
                return;
            job = std::move(FJobs.front());
            FJobs.pop_front();
            FQueuedChecks.store(static_cast<int>(FJobs.size()));
            ++FRunningChecks;
        }
        bool ok = TAccounts::Verify(job.Check.Record, job.Check.Password);
        std::fill(job.Check.Password.begin(), job.Check.Password.end(), '\0');
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FResults.push_back({job.ClientId, ok ? TSession::TCheckResult::Ok : TSession::TCheckResult::WrongPassword});
            --FRunningChecks;
        }
        Wake();
    }
}

void TJosekiServer::DropChecks(std::uint64_t clientId)
{
    std::lock_guard<std::mutex> lock(FMutex);
    for (auto it = FJobs.begin(); it != FJobs.end();) {
        if (it->ClientId == clientId) {
            std::fill(it->Check.Password.begin(), it->Check.Password.end(), '\0');
            it = FJobs.erase(it);
        } else {
            ++it;
        }
    }
    FQueuedChecks.store(static_cast<int>(FJobs.size()));
}

void TJosekiServer::Run()
{
    std::vector<pollfd> fds;
    std::vector<std::uint64_t> ids;
    while (!FStop.load()) {
        const TClock::time_point now = TClock::now();
        TClock::time_point wakeAt = CloseIdle(now);
        if (FAcceptPaused && now >= FAcceptRetryAt)
            FAcceptPaused = false;
        if (FAcceptPaused)
            wakeAt = std::min(wakeAt, FAcceptRetryAt);
        int timeoutMs = -1;
        if (wakeAt != TClock::time_point::max()) {
            // Rounded up, so the loop never wakes a moment too early and spins.
            long long ms = std::chrono::ceil<std::chrono::milliseconds>(wakeAt - now).count();
            timeoutMs = static_cast<int>(std::clamp<long long>(ms, 0, 60 * 60 * 1000));
        }

        fds.clear();
        ids.clear();
        fds.push_back({FWakeRead, POLLIN, 0});
        if (FListenFd >= 0 && !FAcceptPaused)
            fds.push_back({FListenFd, POLLIN, 0});
        std::size_t firstClient = fds.size();
        for (auto& [id, c] : FClients) {
            short ev = 0;
            // A client whose answers wait unsent, in the server or in its socket, is not read from until
            // it takes them and what it sent before is answered: what it sends meanwhile stays with the
            // small receive buffer of its socket and then with the client, so the server holds little for
            // it however much it asks.
            if (!c.ReadClosed && !c.Session->Waiting() && !c.Session->Held())
                ev |= POLLIN;
            if (c.Session->Unsent() > 0 || c.Session->Held())
                ev |= POLLOUT;
            if (!ev && !c.ReadClosed)
                ev = POLLRDHUP;   // waiting for its password check: still learn when it goes
            if (!ev)
                continue;
            fds.push_back({c.Fd, ev, 0});
            ids.push_back(id);
        }
        int n = ::poll(fds.data(), fds.size(), timeoutMs);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Log(std::string("poll: ") + std::strerror(errno));
            break;
        }
        // The clients that are ready share this round's answers equally: a round over many clients that
        // ask much stays short, and a client that asks little waits no longer than that for its answer.
        std::size_t ready = 0;
        for (std::size_t i = firstClient; i < fds.size(); ++i)
            ready += fds[i].revents != 0;
        FTurnShare = FConfig.RoundOutput / std::max<std::size_t>(ready, 1);
        if (fds[0].revents) {
            char buf[256];
            while (::read(FWakeRead, buf, sizeof buf) > 0) {
            }
            TakeResults();
        }
        if (firstClient == 2 && (fds[1].revents & POLLIN))
            Accept();
        FRoundInput = 0;
        for (std::size_t i = firstClient; i < fds.size(); ++i) {
            auto it = FClients.find(ids[i - firstClient]);
            if (it == FClients.end() || !fds[i].revents)
                continue;
            TClient& c = it->second;
            c.Session->TurnShare = FTurnShare;
            if (fds[i].revents & POLLERR) {
                Close(c.Id, "connection error");
                continue;
            }
            if ((fds[i].revents & (POLLIN | POLLHUP | POLLRDHUP)) && !c.ReadClosed) {
                ReadFrom(c);
                it = FClients.find(ids[i - firstClient]);
                if (it == FClients.end())
                    continue;
            }
            if (fds[i].revents & POLLOUT)
                WriteTo(it->second);
        }
        if (FRoundInput > FLargestRoundInput.load(std::memory_order_relaxed))
            FLargestRoundInput.store(FRoundInput, std::memory_order_relaxed);
    }
    while (!FClients.empty())
        Close(FClients.begin()->first, "server stopped");
}

TJosekiServer::TClock::time_point TJosekiServer::CloseIdle(TClock::time_point now)
{
    // A connection that has sent nothing and taken nothing for the idle limit is closed, so silent
    // connections cannot use up the server's descriptors. A client waiting for its password check is
    // not idle.
    std::vector<std::uint64_t> idle;
    TClock::time_point next = TClock::time_point::max();
    for (auto& [id, c] : FClients) {
        if (c.CheckPending)
            continue;
        TClock::time_point due = c.LastActive + FConfig.IdleLimit;
        if (due <= now)
            idle.push_back(id);
        else
            next = std::min(next, due);
    }
    for (std::uint64_t id : idle)
        Close(id, "silent for " + std::to_string(FConfig.IdleLimit.count()) + " ms");
    return next;
}

void TJosekiServer::Accept()
{
    for (;;) {
        sockaddr_storage ss{};
        socklen_t len = sizeof ss;
        int fd = ::accept4(FListenFd, reinterpret_cast<sockaddr*>(&ss), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // The waiting connections stay in the backlog; accepting is tried again after a short
                // pause, or at once when a client leaves.
                if (!FAcceptFailing)
                    Log(std::string("accept: ") + std::strerror(errno) + "; new connections wait");
                FAcceptFailing = true;
                FAcceptPaused = true;
                FAcceptRetryAt = TClock::now() + AcceptRetry;
            }
            return;   // EAGAIN, or a connection that went away before it was taken
        }
        // Answers go out as soon as they are written: a client that sends its requests one by one would
        // otherwise wait for its delayed acknowledgement before the last answer of a burst.
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // The socket takes answers only while less than this much of what it holds is unsent, and poll
        // reports it writable only once less than half of that is: a client held back for what its
        // socket holds unsent wakes the server when it has taken most of it, and not at every byte it
        // takes. A socket reported writable thus never holds the whole bound unsent.
        int lowWater = static_cast<int>(std::clamp<std::size_t>(FConfig.MaxUnsentOutput / 2, 1, 1 << 30));
        ::setsockopt(fd, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &lowWater, sizeof lowWater);
        if (FAcceptFailing)
            Log("accepting again");
        FAcceptFailing = false;
        TClient c;
        c.Fd = fd;
        c.Id = FNextId++;
        c.LastActive = TClock::now();
        c.Session = std::make_unique<TSession>(FTree, FAccounts, FConfig, FLog, "#" + std::to_string(c.Id) + " " + PeerName(ss));
        FClients.emplace(c.Id, std::move(c));
        FClientCount.store(static_cast<int>(FClients.size()));
    }
}

void TJosekiServer::ReadFrom(TClient& c)
{
    // A turn reads no more of a client's requests than its share of the round's answers, and reads them a
    // small piece at a time, answering each piece before it reads the next: what it read beyond what it
    // answers would wait in the server, taken in and copied while every other client waits for the round
    // to end, and kept for a client that may never read. Left in its socket, whose buffer is small, the
    // rest holds the client back instead, and is read at its next turn. Requests longer than their
    // answers end the turn at the same share, so a round reads no more than it may answer.
    char buf[ReadPiece];
    std::size_t budget = std::clamp<std::size_t>(c.Session->TurnShare, 1, MaxTurnInput);
    while (budget > 0) {
        const std::size_t asked = std::min(budget, sizeof buf);
        ssize_t n = ::recv(c.Fd, buf, asked, 0);
        if (n > 0) {
            c.LastActive = TClock::now();
            FRoundInput += static_cast<std::size_t>(n);
            budget -= static_cast<std::size_t>(n);
            c.Session->Feed(buf, static_cast<std::size_t>(n));
            if (c.Session->Waiting() || c.Session->Held())
                break;
            if (static_cast<std::size_t>(n) < asked)
                break;
            continue;
        }
        if (n == 0) {
            c.ReadClosed = true;
            break;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            break;
        Close(c.Id, std::string("receive failed: ") + std::strerror(errno));
        return;
    }
    AfterInput(c);
}

bool TJosekiServer::Finished(const TClient& c) const
{
    return c.ReadClosed && (!c.Session->Waiting() || c.CheckDropped);
}

void TJosekiServer::AfterInput(TClient& c)
{
    QueueCheck(c);
    // Answers go at once; poll takes over when the socket is full.
    if (Send(c) && c.Session->Unsent() == 0 && Finished(c))
        Close(c.Id, c.CheckDropped ? "closed by the client before its login was checked" : "closed by the client");
}

void TJosekiServer::QueueCheck(TClient& c)
{
    if (c.ReadClosed && c.Session->Waiting() && !c.CheckDropped) {
        // A client that ends while its login waits for the password check has gone, as far as the
        // server can tell (a client that only stopped sending looks the same): its check is dropped, so
        // clients that hang up cannot hold up the logins of those still waiting. What was answered
        // before the login is still sent.
        DropChecks(c.Id);
        c.CheckDropped = true;
        c.CheckPending = false;
    }
    TSession::TCheck check;
    while (!c.CheckPending && !c.CheckDropped && c.Session->TakeCheck(check)) {
        bool queued = false;
        {
            std::lock_guard<std::mutex> lock(FMutex);
            if (FJobs.size() < FConfig.MaxQueuedChecks) {
                FJobs.push_back({c.Id, std::move(check)});
                FQueuedChecks.store(static_cast<int>(FJobs.size()));
                queued = true;
            }
        }
        std::fill(check.Password.begin(), check.Password.end(), '\0');
        if (queued) {
            c.CheckPending = true;
            FJobReady.notify_one();
        } else {
            c.Session->FinishLogin(TSession::TCheckResult::Busy);   // answers, then goes on with what follows
        }
    }
    std::size_t held = c.Session->Out.size();
    if (held > FLargestOutput.load(std::memory_order_relaxed))
        FLargestOutput.store(held, std::memory_order_relaxed);
}

void TJosekiServer::WriteTo(TClient& c)
{
    if (!Send(c))
        return;
    TSession& s = *c.Session;
    if (s.Held()) {
        // Once the client took enough, from the server and from its socket, or at its next turn, the
        // requests that waited are answered, a turn's share at most, and their answers go at once.
        s.Resume();
        AfterInput(c);
        return;
    }
    if (s.Unsent() == 0 && Finished(c))
        Close(c.Id, c.CheckDropped ? "closed by the client before its login was checked" : "closed by the client");
}

bool TJosekiServer::Send(TClient& c)
{
    TSession& s = *c.Session;
    std::string& out = s.Out;
    while (s.OutSent < out.size()) {
        ssize_t n = ::send(c.Fd, out.data() + s.OutSent, out.size() - s.OutSent, MSG_NOSIGNAL);
        if (n > 0) {
            s.OutSent += static_cast<std::size_t>(n);
            c.LastActive = TClock::now();
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The sent head goes once it is as long as what is left, so a client that never quite
            // catches up does not make the buffer grow, and no byte is moved more than a few times.
            if (s.OutSent >= out.size() - s.OutSent) {
                out.erase(0, s.OutSent);
                s.OutSent = 0;
            }
            break;
        }
        Close(c.Id, std::string("send failed: ") + (n < 0 ? std::strerror(errno) : "nothing taken"));
        return false;
    }
    if (s.OutSent == out.size()) {
        out.clear();
        s.OutSent = 0;
    }
    // What the socket took and holds unsent still waits for the client.
    s.SocketUnsent = SocketUnsent(c.Fd);
    return true;
}

void TJosekiServer::TakeResults()
{
    std::deque<TResult> results;
    {
        std::lock_guard<std::mutex> lock(FMutex);
        results.swap(FResults);
    }
    for (const TResult& r : results) {
        auto it = FClients.find(r.ClientId);
        if (it == FClients.end() || it->second.CheckDropped)
            continue;   // the client left while its password was checked
        TClient& c = it->second;
        c.CheckPending = false;
        c.LastActive = TClock::now();
        c.Session->TurnShare = FTurnShare;
        c.Session->FinishLogin(r.Result);
        AfterInput(c);
    }
}

void TJosekiServer::Close(std::uint64_t id, const std::string& why)
{
    auto it = FClients.find(id);
    if (it == FClients.end())
        return;
    TClient& c = it->second;
    if (c.CheckPending)
        DropChecks(id);
    const TSession& s = *c.Session;
    std::string who = s.Login() == TSession::TLogin::User    ? "account \"" + LogText(s.Account()) + "\""
                      : s.Login() == TSession::TLogin::Guest ? "guest \"" + LogText(s.Account()) + "\""
                                                             : "not logged in";
    Log(s.Peer() + ": " + std::to_string(s.Requests()) + " requests, " + who + ", " + why);
    ::close(c.Fd);
    FClients.erase(it);
    FClientCount.store(static_cast<int>(FClients.size()));
    FAcceptPaused = false;
}
