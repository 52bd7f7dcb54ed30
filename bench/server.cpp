// The joseki server: the cost of one search and of one node answer in a generated tree of 100,000
// nodes beside one of 1,000 nodes (the position index should make the two nearly equal; target: the
// large tree within 2x), and node answers per second over loopback with pipelined requests beside a
// same-run echo of the same bytes over loopback.
//
// Logins: 200 clients log in at once with the real password cost; logins per second against the ideal,
// the hardware threads divided by the time of one password check measured in the same run (target:
// at least 0.8 of the ideal).
//
// Counters: "x_1k" is the figure's ratio to the same operation on the 1,000-node tree measured in the
// same run; "x_base" the ratio of the server's time per answer to the echo's time per answer;
// "x_ideal" the logins per second as a share of the ideal.
#include "common/LineProtocol.h"
#include "server/Server.h"

#include "bench/BenchTiming.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <map>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <random>
#include <sys/socket.h>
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

} // namespace

BENCHMARK(BM_Search)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NodeAnswer)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Loopback_EchoBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Loopback_PipelinedNodeAnswers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Logins)->Arg(200)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
