// The joseki server: the cost of one search and of one node answer in a generated tree of 100,000
// nodes beside one of 1,000 nodes (the position index should make the two nearly equal; target: the
// large tree within 2x), and node answers per second over loopback with pipelined requests beside a
// same-run echo of the same bytes over loopback.
//
// Logins: 200 clients log in at once with the real password cost; logins per second against the ideal,
// the hardware threads divided by the time of one password check measured in the same run (target:
// at least 0.8 of the ideal).
//
// Clients that never read: 1,000 and 2,000 clients that pipeline node requests and never read, against
// our server program, beside a client that reads, each in a process of its own; the reading client's
// NOP, its median and its slowest, and what the flood costs the server in memory and in its sockets'
// buffers (goal: the slowest NOP within 100 ms on a quiet machine, within 500 ms beside a parallel build
// of the project with twice the machine's cores in jobs). A line on standard error says the figures in
// words. BENCH_SERVER_PROGRAM=path runs another build of the server program, to compare.
//
// Counters: "x_1k" is the figure's ratio to the same operation on the 1,000-node tree measured in the
// same run; "x_base" the ratio of the server's time per answer to the echo's time per answer;
// "x_ideal" the logins per second as a share of the ideal.
#include "common/LineProtocol.h"
#include "server/Server.h"

#include "bench/BenchTiming.h"
#include "support/ServerFigures.h"
#include "support/ServerProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/errqueue.h>
#include <linux/net_tstamp.h>
#include <map>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace {

using bench::BestNs;
using bench::Clock;

// A tree of n nodes grown breadth first: every node gets 1 to 4 children on random points whose four
// neighbours are empty (so no capture and no suicide), colours alternating down each path.
std::string GenerateSgf(int n)
{
    struct G {
        int parent;
        int x, y, color;
        std::vector<int> kids;
        std::vector<std::uint16_t> occupied;   // x * 21 + y of every stone on the path
    };
    std::mt19937 rng(7);
    std::vector<G> g;
    g.push_back({-1, 0, 0, 2, {}, {}});
    for (std::size_t q = 0; static_cast<int>(g.size()) < n && q < g.size(); ++q) {
        int kids = 1 + static_cast<int>(rng() % 4);
        for (int k = 0; k < kids && static_cast<int>(g.size()) < n; ++k) {
            const G& p = g[q];
            auto taken = [&](int x, int y) {
                if (x < 1 || x > 19 || y < 1 || y > 19)
                    return false;
                for (std::uint16_t o : p.occupied)
                    if (o == x * 21 + y)
                        return true;
                return false;
            };
            for (int tries = 0; tries < 200; ++tries) {
                int x = 1 + static_cast<int>(rng() % 19), y = 1 + static_cast<int>(rng() % 19);
                if (taken(x, y) || taken(x + 1, y) || taken(x - 1, y) || taken(x, y + 1) || taken(x, y - 1))
                    continue;
                G c{static_cast<int>(q), x, y, 3 - p.color, {}, p.occupied};
                c.occupied.push_back(static_cast<std::uint16_t>(x * 21 + y));
                g.push_back(std::move(c));
                g[q].kids.push_back(static_cast<int>(g.size()) - 1);
                break;
            }
        }
    }
    std::string out = "(;FF[4]CA[UTF-8]SZ[19]GUEST[1]N[root]";
    // Pre-order writing with an explicit stack: "(" before every child of a branching node.
    struct Frame {
        int node;
        std::size_t next;
    };
    std::vector<Frame> stack{{0, 0}};
    while (!stack.empty()) {
        Frame& f = stack.back();
        const G& node = g[f.node];
        if (f.next == node.kids.size()) {
            if (stack.size() > 1 && g[stack[stack.size() - 2].node].kids.size() > 1)
                out += ")";
            stack.pop_back();
            continue;
        }
        int kid = node.kids[f.next++];
        const G& c = g[kid];
        if (node.kids.size() > 1)
            out += "(";
        out += std::string(";") + (c.color == 1 ? "B[" : "W[") + char('a' + c.x - 1) + char('a' + c.y - 1) +
               "]N[node " + std::to_string(kid) + "]C[comment of node " + std::to_string(kid) + "]";
        stack.push_back({kid, 0});
    }
    return out + ")";
}

const TJosekiTree& Tree(int n)
{
    static std::map<int, std::unique_ptr<TJosekiTree>> trees;
    auto& t = trees[n];
    if (!t) {
        t = std::make_unique<TJosekiTree>();
        t->LoadFromSgf(GenerateSgf(n));
    }
    return *t;
}

struct TQuery {
    TStoneCodes Stones;
    int Side;
};

// Positions of random nodes, each under random transform flags.
const std::vector<TQuery>& Queries(int n)
{
    static std::map<int, std::vector<TQuery>> all;
    auto& q = all[n];
    if (q.empty()) {
        const TJosekiTree& t = Tree(n);
        std::mt19937 rng(11);
        for (int i = 0; i < 1024; ++i) {
            int id = 1 + static_cast<int>(rng() % static_cast<unsigned>(t.Count()));
            int f = static_cast<int>(rng() % 16);
            TQuery query;
            for (std::uint16_t c : t.Stones(id))
                query.Stones.push_back(TransformStone(c, f));
            std::sort(query.Stones.begin(), query.Stones.end());
            query.Side = t.Node(id)->SideToMove ^ (f & 1);
            q.push_back(std::move(query));
        }
    }
    return q;
}

double SearchNs(int n)
{
    const auto& q = Queries(n);
    const TJosekiTree& t = Tree(n);
    return BestNs(5, 2048, [&](int i) {
        const TQuery& query = q[static_cast<std::size_t>(i) % q.size()];
        TSearchResult r = t.Search(query.Stones, query.Side, false);
        benchmark::DoNotOptimize(r);
    });
}

double AnswerNs(int n)
{
    const TJosekiTree& t = Tree(n);
    return BestNs(5, 2048, [&](int i) {
        std::string a = t.FramedNodeAnswer(1 + (i * 7919) % t.Count());
        benchmark::DoNotOptimize(a.data());
    });
}

// Both ratios use the same timing (best of five batches) for either tree size.
void BM_Search(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const auto& q = Queries(n);
    const TJosekiTree& t = Tree(n);
    std::size_t i = 0, stones = 0;
    int found = 0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        const TQuery& query = q[i++ % q.size()];
        TSearchResult r = t.Search(query.Stones, query.Side, false);
        found += r.NodeID != 0;
        stones += query.Stones.size();
        ++runs;
    }
    state.counters["x_1k"] = SearchNs(n) / SearchNs(1000);
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(runs);
    state.counters["stones"] = static_cast<double>(stones) / static_cast<double>(runs);
    state.counters["nodes"] = t.Count();
}

void BM_NodeAnswer(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const TJosekiTree& t = Tree(n);
    int i = 0;
    for (auto _ : state) {
        std::string a = t.FramedNodeAnswer(1 + (i++ * 7919) % t.Count());
        benchmark::DoNotOptimize(a.data());
    }
    state.counters["x_1k"] = AnswerNs(n) / AnswerNs(1000);
}

// --- loopback -----------------------------------------------------------------------------------------

int Connect(int port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

void SendAll(int fd, const std::string& s)
{
    for (std::size_t done = 0; done < s.size();) {
        ssize_t n = ::send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

// Reads exactly `bytes` bytes.
void ReadBytes(int fd, std::size_t bytes)
{
    char buf[65536];
    while (bytes > 0) {
        ssize_t n = ::recv(fd, buf, std::min(bytes, sizeof buf), 0);
        if (n <= 0)
            return;
        bytes -= static_cast<std::size_t>(n);
    }
}

constexpr int kBatch = 100;   // requests in flight at once

struct TLoopback {
    std::string Requests;     // kBatch node requests
    std::size_t AnswerBytes = 0;
};

const TLoopback& Batch()
{
    static TLoopback b = [] {
        TLoopback l;
        const TJosekiTree& t = Tree(100000);
        for (int i = 0; i < kBatch; ++i) {
            int id = 1 + (i * 7919) % t.Count();
            l.Requests += "+GETTACTICSNODE\n-" + std::to_string(id) + "\n";
            l.AnswerBytes += t.FramedNodeAnswer(id).size();
        }
        return l;
    }();
    return b;
}

// An echo over loopback: one thread sends back every byte it receives.
struct TEcho {
    int Listen = -1, Port = 0;
    std::thread Thread;
    TEcho()
    {
        Listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(Listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(Listen, 1);
        socklen_t len = sizeof a;
        ::getsockname(Listen, reinterpret_cast<sockaddr*>(&a), &len);
        Port = ntohs(a.sin_port);
        Thread = std::thread([this] {
            int fd = ::accept(Listen, nullptr, nullptr);
            int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            char buf[65536];
            for (;;) {
                ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                SendAll(fd, std::string(buf, static_cast<std::size_t>(n)));
            }
            ::close(fd);
        });
    }
    ~TEcho()
    {
        Thread.join();
        ::close(Listen);
    }
};

double EchoNsPerAnswer()
{
    static const double ns = [] {
        TEcho echo;
        int fd = Connect(echo.Port);
        const std::string payload(Batch().AnswerBytes, 'x');
        double best = BestNs(20, 10, [&](int) {
            SendAll(fd, payload);
            ReadBytes(fd, payload.size());
        });
        ::close(fd);
        return best / kBatch;
    }();
    return ns;
}

void BM_Loopback_EchoBaseline(benchmark::State& state)
{
    TEcho echo;
    int fd = Connect(echo.Port);
    const std::string payload(Batch().AnswerBytes, 'x');
    const auto t0 = Clock::now();
    std::int64_t runs = 0;
    for (auto _ : state) {
        SendAll(fd, payload);
        ReadBytes(fd, payload.size());
        ++runs;
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / static_cast<double>(runs);
    ::close(fd);
    state.SetItemsProcessed(runs * kBatch);
    state.counters["x_base"] = ns / kBatch / EchoNsPerAnswer();
}

void BM_Loopback_PipelinedNodeAnswers(benchmark::State& state)
{
    const double base = EchoNsPerAnswer();
    TAccounts accounts;
    accounts.Set("bench", "bench", 1);
    TJosekiServer server(Tree(100000), &accounts, {}, nullptr);
    server.Listen("127.0.0.1", 0);
    std::thread loop([&] { server.Run(); });
    int fd = Connect(server.Port());
    const std::string login = "+LOGIN\n+bench\n+bench\n-100\n";
    SendAll(fd, login);
    ReadBytes(fd, std::string("+NOERROR\n+LOGIN\n-0\n").size());
    const TLoopback& b = Batch();
    const auto t0 = Clock::now();
    std::int64_t runs = 0;
    for (auto _ : state) {
        SendAll(fd, b.Requests);
        ReadBytes(fd, b.AnswerBytes);
        ++runs;
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / static_cast<double>(runs);
    ::close(fd);
    server.Stop();
    loop.join();
    state.SetItemsProcessed(runs * kBatch);
    state.counters["x_base"] = ns / kBatch / base;
    state.counters["answer_bytes"] = static_cast<double>(b.AnswerBytes) / kBatch;
}

// --- logins -----------------------------------------------------------------------------------------

double ProcessCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_Logins(benchmark::State& state)
{
    const int clients = static_cast<int>(state.range(0));
    TAccounts accounts;
    accounts.Set("bench", "secret", TAccounts::DefaultIterations);
    const TAccountRecord record = *accounts.Find("bench");
    // One check alone, best of three.
    double check = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(TAccounts::Verify(record, "secret"));
        check = std::min(check, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    TJosekiServer server(Tree(1000), &accounts, {}, nullptr);
    server.Listen("127.0.0.1", 0);
    std::thread loop([&] { server.Run(); });
    const std::string login = FrameCommand("LOGIN;bench;secret;100");
    const std::size_t answer = std::string("+NOERROR\n+LOGIN\n-0\n").size();
    double seconds = 0, cpuSeconds = 0;
    std::int64_t logins = 0;
    for (auto _ : state) {
        std::vector<int> fds;
        for (int i = 0; i < clients; ++i)
            fds.push_back(Connect(server.Port()));
        const auto t0 = Clock::now();
        const double c0 = ProcessCpuSeconds();
        for (int fd : fds)
            SendAll(fd, login);
        for (int fd : fds)
            ReadBytes(fd, answer);
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        cpuSeconds += ProcessCpuSeconds() - c0;
        logins += clients;
        for (int fd : fds)
            ::close(fd);
    }
    server.Stop();
    loop.join();
    const double perSecond = static_cast<double>(logins) / seconds;
    const double ideal = server.CheckThreads() / check;
    state.counters["logins_per_s"] = perSecond;
    state.counters["ideal_per_s"] = ideal;
    state.counters["x_ideal"] = perSecond / ideal;
    // On a machine busy with other work the threads get less than the whole machine; "cpu_share" says how
    // much of it they got, and "x_cpu" how much of the processor time used went into the checks (near 1:
    // the server itself costs nothing beside them).
    state.counters["cpu_share"] = cpuSeconds / seconds / server.CheckThreads();
    state.counters["x_cpu"] = static_cast<double>(logins) * check / cpuSeconds;
    state.counters["check_ms"] = check * 1000;
    state.counters["threads"] = server.CheckThreads();
}

// --- clients that never read ----------------------------------------------------------------------
//
// A flood as a real one comes: our server program on its own, a process of n clients that pipeline node
// requests without pause and never read their answers (small socket buffers, as the load test's), and
// a reading client in a process of its own that sends a NOP every 10 ms and times each answer from the
// system's own stamps, taken as the NOP left its socket and as the answer reached it, so that the
// reading process's own waits for the processor do not count. Three processes, so each waits for the
// processor on its own, as the server and its clients would on a real machine.

double LoadAverage()
{
    double load = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = 0;
        std::fclose(f);
    }
    return load;
}

// Our server program, the build's own or the one BENCH_SERVER_PROGRAM names (a copy of an older build,
// to compare). Every client of the flood logs in as a guest, an account it does not know.
std::string ServerProgram()
{
    const char* other = std::getenv("BENCH_SERVER_PROGRAM");
    return other && *other ? other : std::string();
}

// One byte from fd, waiting at most timeoutMs (-1: for ever); -1 when none came or the writer went.
int ReadByte(int fd, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0)
        return -1;
    unsigned char b = 0;
    return ::read(fd, &b, 1) == 1 ? b : -1;
}

void WriteByte(int fd, char b)
{
    ssize_t n = ::write(fd, &b, 1);
    (void)n;
}

[[noreturn]] void Exit(int code)
{
    std::fflush(nullptr);
    ::_exit(code);
}

// The flooding clients, in a child process: n connections log in as guests, then send node requests
// as fast as their sockets take them and never read. Says 'c' on report once all are connected, 's'
// once nothing moved for half a second (the server reads no more of them), and stops when stop says
// anything or goes.
[[noreturn]] void Flood(int port, int n, int report, int stop)
{
    constexpr int kSmall = 4096;
    const std::string login = FrameCommand("LOGIN;guest;;100");
    std::string batch;
    while (batch.size() < 16 * 1024)
        batch += FrameCommand("GETTACTICSNODE;2");   // the 4-4 point, open to guests
    std::vector<int> fds;
    for (int i = 0; i < n; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            break;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kSmall, sizeof kSmall);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kSmall, sizeof kSmall);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            break;
        }
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        SendAll(fd, login);
        fds.push_back(fd);
    }
    if (static_cast<int>(fds.size()) < n) {
        std::fprintf(stderr, "flood: only %zu of %d clients connected (%s)\n", fds.size(), n, std::strerror(errno));
        Exit(1);
    }
    WriteByte(report, 'c');
    std::vector<std::size_t> sent(fds.size());
    auto moved = Clock::now();
    bool stalled = false;
    for (;;) {
        for (std::size_t i = 0; i < fds.size(); ++i) {
            for (;;) {
                const std::size_t at = sent[i] % batch.size();
                ssize_t k = ::send(fds[i], batch.data() + at, batch.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (k <= 0)
                    break;
                sent[i] += static_cast<std::size_t>(k);
                moved = Clock::now();
            }
        }
        if (!stalled && Clock::now() - moved > std::chrono::milliseconds(500)) {
            stalled = true;
            WriteByte(report, 's');
        }
        pollfd p{stop, POLLIN, 0};
        if (::poll(&p, 1, 1) != 0)
            break;
    }
    for (int fd : fds)
        ::close(fd);
    Exit(0);
}

// One wait of the reading client: nanoseconds from the system's stamp of the NOP leaving to its stamp of
// the answer arriving, and the time of the answer on that clock; Stamped is false when the system gave
// no stamps and the reading process's own clock stood in.
struct TNopWait {
    std::int64_t Ns = 0, At = 0;
    bool Stamped = false;
};

std::int64_t StampNs(const timespec& t) { return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; }

std::int64_t NowRealNs()
{
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return StampNs(t);
}

// The software stamp of a control message of recvmsg (0 when it has none).
std::int64_t ControlStamp(msghdr& m)
{
    for (cmsghdr* c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c))
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPING) {
            scm_timestamping ts{};
            std::memcpy(&ts, CMSG_DATA(c), sizeof ts);
            if (StampNs(ts.ts[0]) != 0)
                return StampNs(ts.ts[0]);
        }
    return 0;
}

// The reading client, in a child process: logs in as a guest and times NOPs, one every 10 ms. Says 'r'
// on report after ten quiet ones, so the flood starts then. Every wait goes to results as a TNopWait
// record, the ten quiet ones first, until stop goes (or says anything). A NOP not answered in 20 s ends
// it with a record of Ns -1.
[[noreturn]] void Reader(int port, int report, int stop, int results)
{
    const int fd = Connect(port);
    // The system stamps each send as it leaves and each receipt as it arrives.
    int flags = SOF_TIMESTAMPING_TX_SOFTWARE | SOF_TIMESTAMPING_RX_SOFTWARE | SOF_TIMESTAMPING_SOFTWARE |
                SOF_TIMESTAMPING_OPT_TSONLY;
    const bool stamped = ::setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPING, &flags, sizeof flags) == 0;
    SendAll(fd, FrameCommand("LOGIN;guest;;100"));
    ReadBytes(fd, std::string("+ERROR\n+LOGIN\n-5\n").size());
    const std::string nop = FrameCommand("NOP");
    const std::size_t answer = std::string("+NOERROR\n+NOP\n-0\n").size();
    for (int i = 0;; ++i) {
        if (i == 10)
            WriteByte(report, 'r');
        const std::int64_t userSent = NowRealNs();
        SendAll(fd, nop);
        std::int64_t sentAt = 0, arrivedAt = 0;
        std::size_t got = 0;
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (got < answer && Clock::now() < deadline) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char data[256], control[512];
            iovec v{data, sizeof data};
            msghdr m{};
            m.msg_iov = &v;
            m.msg_iovlen = 1;
            m.msg_control = control;
            m.msg_controllen = sizeof control;
            if (p.revents & POLLERR) {   // the stamp of the NOP leaving
                if (::recvmsg(fd, &m, MSG_ERRQUEUE | MSG_DONTWAIT) >= 0 && ControlStamp(m))
                    sentAt = ControlStamp(m);
                continue;
            }
            const ssize_t k = ::recvmsg(fd, &m, MSG_DONTWAIT);
            if (k <= 0)
                continue;
            got += static_cast<std::size_t>(k);
            arrivedAt = ControlStamp(m);
        }
        for (;;) {   // the stamp of the NOP leaving, when it came after the answer
            char control[512];
            msghdr m{};
            m.msg_control = control;
            m.msg_controllen = sizeof control;
            if (::recvmsg(fd, &m, MSG_ERRQUEUE | MSG_DONTWAIT) < 0)
                break;
            if (!sentAt && ControlStamp(m))
                sentAt = ControlStamp(m);
        }
        // Without the system's stamps, the process's own clock stands in.
        const std::int64_t from = stamped && sentAt ? sentAt : userSent;
        const std::int64_t to = stamped && arrivedAt ? arrivedAt : NowRealNs();
        const TNopWait w{got < answer ? -1 : to - from, to, stamped && sentAt && arrivedAt};
        if (::write(results, &w, sizeof w) != sizeof w || w.Ns < 0)
            break;
        pollfd p{stop, POLLIN, 0};
        if (::poll(&p, 1, 10) != 0)
            break;
    }
    ::close(fd);
    Exit(0);
}

// Clients that never read, state.range(0) of them, against our server beside a client that reads.
//
// Counters: "nop_max_ms" the slowest NOP of the reading client from the start of the flood to two
// seconds after the flood's clients could send no more (goal: 100 ms on a quiet machine, 500 ms beside a
// parallel build with twice the cores in jobs), "nop_max_1st_s_ms" the slowest in the flood's first
// second, "nop_median_ms" the median, "quiet_ms" the median of ten NOPs before the flood (the baseline);
// "mem_KiB_client" the server's growth of resident memory at its peak, "sock_KiB_client" the most its
// sockets held, each per flooding client; "load1" the machine's load average when the flood ended;
// "stamped" the share of the NOPs timed by the system's stamps (the rest by the reading process's clock).
void BM_Flood(benchmark::State& state)
{
    const int clients = static_cast<int>(state.range(0));
    // The server's process and the flood's each hold a descriptor a client.
    const TFileLimit files(static_cast<rlim_t>(clients) + 64);
    if (!files.Ok()) {
        state.SkipWithError(("open files are limited to " + std::to_string(files.Old())).c_str());
        return;
    }
    for (auto _ : state) {
        const ServerProcess server("bench", "bench-password", ServerProgram());
        if (server.Port() <= 0) {
            state.SkipWithError(("our server did not start: " + server.Error()).c_str());
            return;
        }
        const std::size_t before = ResidentBytes(server.Pid(), "VmRSS:");
        const std::size_t idleSockets = ServerQueues(server.Port()).Total();
        // Each process keeps only its own ends of the pipes, so that each learns when the other goes.
        int readerReport[2], readerStop[2], readerResults[2], floodReport[2], floodStop[2];
        if (::pipe(readerReport) || ::pipe(readerStop) || ::pipe(readerResults)) {
            state.SkipWithError("pipe");
            return;
        }
        // Room for a minute of waits, so that the reader never waits for this process to take them.
        ::fcntl(readerResults[1], F_SETPIPE_SZ, 1 << 20);
        std::fflush(nullptr);
        const pid_t reader = ::fork();
        if (reader == 0) {
            for (int fd : {readerReport[0], readerStop[1], readerResults[0]})
                ::close(fd);
            Reader(server.Port(), readerReport[1], readerStop[0], readerResults[1]);
        }
        for (int fd : {readerReport[1], readerStop[0], readerResults[1]})
            ::close(fd);
        const bool ready = ReadByte(readerReport[0], 20000) == 'r';
        if (::pipe(floodReport) || ::pipe(floodStop)) {
            state.SkipWithError("pipe");
            return;
        }
        const pid_t flood = ready ? ::fork() : -1;
        if (flood == 0) {
            for (int fd : {floodReport[0], floodStop[1], readerReport[0], readerStop[1], readerResults[0]})
                ::close(fd);
            Flood(server.Port(), clients, floodReport[1], floodStop[0]);
        }
        ::close(floodReport[1]);
        ::close(floodStop[0]);
        const std::int64_t floodStart = NowRealNs();

        // While the flood goes on and for two seconds after its clients could send no more, the server's
        // sockets are looked at every 50 ms.
        std::size_t sockets = 0;
        bool stalled = false;
        auto until = Clock::now() + std::chrono::seconds(60);
        while (flood > 0 && Clock::now() < until) {
            sockets = std::max(sockets, ServerQueues(server.Port()).Total());
            const int b = ReadByte(floodReport[0], 50);
            if (b == 's' && !stalled) {
                stalled = true;
                until = std::min(until, Clock::now() + std::chrono::seconds(2));
            }
            if (b < 0 && ::waitpid(flood, nullptr, WNOHANG) == flood)
                break;   // the flood failed
        }
        const std::size_t peak = ResidentBytes(server.Pid(), "VmHWM:");
        const double load = LoadAverage();
        ::close(readerStop[1]);
        ::close(floodStop[1]);
        std::vector<TNopWait> waits;
        for (TNopWait w; ::read(readerResults[0], &w, sizeof w) == sizeof w;)
            waits.push_back(w);
        if (flood > 0)
            ::waitpid(flood, nullptr, 0);
        if (reader > 0)
            ::waitpid(reader, nullptr, 0);
        for (int fd : {readerReport[0], readerResults[0], floodReport[0]})
            ::close(fd);
        if (!stalled || waits.size() <= 10 || waits.back().Ns < 0) {
            state.SkipWithError(!stalled         ? "the flood's clients never stopped sending, or did not start"
                                : waits.size() <= 10 ? "the reading client timed no NOP during the flood"
                                                : "a NOP of the reading client went unanswered for 20 s");
            return;
        }
        // The reader's first ten waits went before the flood: the baseline.
        std::vector<double> quiet, all;
        for (std::size_t i = 0; i < 10; ++i)
            quiet.push_back(static_cast<double>(waits[i].Ns) / 1e6);
        std::sort(quiet.begin(), quiet.end());
        waits.erase(waits.begin(), waits.begin() + 10);
        double slowest = 0, slowestFirst = 0;
        const long stamps = std::count_if(waits.begin(), waits.end(), [](const TNopWait& w) { return w.Stamped; });
        for (const TNopWait& w : waits) {
            const double ms = static_cast<double>(w.Ns) / 1e6;
            all.push_back(ms);
            slowest = std::max(slowest, ms);
            if (w.At - floodStart < 1000000000)
                slowestFirst = std::max(slowestFirst, ms);
        }
        std::sort(all.begin(), all.end());
        const double median = all[all.size() / 2];
        const double memPerClient = static_cast<double>(peak > before ? peak - before : 0) / clients / 1024;
        const double sockPerClient =
            static_cast<double>(sockets > idleSockets ? sockets - idleSockets : 0) / clients / 1024;
        state.counters["nop_max_ms"] = slowest;
        state.counters["nop_max_1st_s_ms"] = slowestFirst;
        state.counters["nop_median_ms"] = median;
        state.counters["quiet_ms"] = quiet[quiet.size() / 2];
        state.counters["nops"] = static_cast<double>(all.size());
        state.counters["mem_KiB_client"] = memPerClient;
        state.counters["sock_KiB_client"] = sockPerClient;
        state.counters["load1"] = load;
        state.counters["stamped"] = static_cast<double>(stamps) / static_cast<double>(waits.size());
        std::fprintf(stderr,
                     "%d clients that never read, load %.1f on %u cores: a reading client's NOP took %.1f ms in the "
                     "median and %.1f ms at most (%.1f ms in the flood's first second) over %zu NOPs, %ld of them "
                     "timed by the system's stamps (%.2f ms in the median before the flood); goal at most 100 ms "
                     "quiet, 500 ms beside a parallel build. The server grew %.1f KiB and its sockets held %.1f KiB "
                     "a client.\n",
                     clients, load, std::thread::hardware_concurrency(), median, slowest, slowestFirst, all.size(),
                     stamps, quiet[quiet.size() / 2], memPerClient, sockPerClient);
    }
}

} // namespace

BENCHMARK(BM_Search)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NodeAnswer)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Loopback_EchoBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Loopback_PipelinedNodeAnswers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Logins)->Arg(200)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Flood)->Arg(1000)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
