// The main window's search road over loopback against our own server with its shipped tree: from the
// search command to the found node's candidates painted on the board (the search, the node, and every
// candidate's node asked for, parsed and shown), beside a plain client that sends the same requests in
// the same pattern on a logged-in connection and cuts the answers into messages and items. Both run in
// the same run; "x_base" is the window's time per search over the plain client's (target: 2x at most).
// The same search with the window hidden (argument 0) shows the share of the painting.
#include "client/main.h"
#include "common/LineProtocol.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Paths.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Timer.h"
#include "server/Accounts.h"
#include "server/JosekiTree.h"
#include "server/Server.h"

#include "bench/BenchTiming.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// The star point and the low approach (eleven continuations), placed under each of the 16 transforms
// in turn, so the window maps points and colours as a real search does.
struct TStone {
    int X, Y, Color;
};
std::vector<TStone> Position(int flags)
{
    std::vector<TStone> out;
    for (TStone s : {TStone{16, 4, 1}, TStone{17, 6, 2}}) {
        if (flags & 4)
            s.X = 20 - s.X;
        if (flags & 8)
            s.Y = 20 - s.Y;
        if (flags & 2)
            std::swap(s.X, s.Y);
        if (flags & 1)
            s.Color = 3 - s.Color;
        out.push_back(s);
    }
    return out;
}

std::string BoardText(const std::vector<TStone>& stones)
{
    TMngMove m;
    for (const TStone& s : stones) {
        TBoardCell c = m.GetCell(s.X, s.Y);
        c.Stone = s.Color;
        m.SetCell(s.X, s.Y, c);
    }
    return BoardStateString(m);
}

class TBench {
public:
    TBench()
    {
        FTree.LoadFromFile(KOV_SOURCE_DIR "/server/data/joseki.sgf");
        FAccounts.Set("bench", "pw", 1000);
        FServer = std::make_unique<TJosekiServer>(FTree, &FAccounts, TServerConfig{}, [](const std::string&) {});
        FServer->Listen("127.0.0.1", 0);
        FThread = std::thread([this] { FServer->Run(); });

        FScope = std::make_unique<ScopedAppFolder>(FDir.path().toStdString() + "/");
        QFile ini(FDir.path() + "/KOV.ini");
        ini.open(QIODevice::WriteOnly);
        ini.write(("[Config]\r\nHost=127.0.0.1\r\nPort=" + std::to_string(FServer->Port()) + "\r\n").c_str());
        ini.close();
        SetCommandLineParams({"", "bench", "pw", "", "", "", ""});
        F = std::make_unique<TForm1>();
        F->resize(708, 486);
        F->show();
        QApplication::processEvents();
    }
    ~TBench()
    {
        F.reset();
        FServer->Stop();
        FThread.join();
    }

    // Edit mode with the position on the board, everything painted: what the user sees before pressing
    // the search button.
    void SetUp(int flags)
    {
        if (!F->FEditMode)
            F->mnEditModeClick(nullptr);
        F->ClearBoard();
        const std::vector<TStone> stones = Position(flags);
        for (std::size_t i = 0; i < stones.size(); ++i)
            F->GoBoard1->FMoves.SetMove(static_cast<int>(i) + 1,
                                        MakeMoveInfo(stones[i].X, stones[i].Y, stones[i].Color, static_cast<int>(i) + 1, 0));
        F->GoBoard1->SetMoveno(F->GoBoard1->LastMoveno());
        QApplication::processEvents();
    }

    // The search button pressed, until the found node's candidates are painted on the board.
    void Search()
    {
        F->btnSEARCHNODEClick(nullptr);
        while (!(F->FSendQueue.empty() && F->FPendingNodes->Count() == 0 && F->btnSEARCHNODE->isEnabled())) {
            if (!F->FSendQueue.empty())
                F->Timer1->Fire();   // only before the first login: later everything goes at once
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        // What the event loop does next: the window paints every change still pending, the board's
        // candidates among them, and only those.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }

    // After the first search: the login's answer enables the search button as well, so that search may
    // be left before its own answer came. It is waited for here, so none of its answers arrives during
    // a timed search.
    void WaitForCandidates()
    {
        const auto until = bench::Clock::now() + std::chrono::seconds(10);
        while ((F->FCandidateGrid[0][0].NodeID <= 0 || F->FPendingNodes->Count() > 0 || !F->FSendQueue.empty()) &&
               bench::Clock::now() < until) {
            if (!F->FSendQueue.empty())
                F->Timer1->Fire();
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }

    TForm1& Form() { return *F; }
    int Port() const { return FServer->Port(); }
    const TJosekiTree& Tree() const { return FTree; }

private:
    TJosekiTree FTree;
    TAccounts FAccounts;
    std::unique_ptr<TJosekiServer> FServer;
    std::thread FThread;
    QTemporaryDir FDir;
    std::unique_ptr<ScopedAppFolder> FScope;
    std::unique_ptr<TForm1> F;
};

// A plain blocking client: the same requests in the same pattern, each answer cut into items.
class TPlainClient {
public:
    explicit TPlainClient(int port)
    {
        FFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(FFd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        int one = 1;
        ::setsockopt(FFd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        Ask({"LOGIN;bench;pw;100"});
    }
    ~TPlainClient() { ::close(FFd); }

    // Sends the commands at once, then reads one answer per command; the items of each answer.
    std::vector<TArgv> Ask(const std::vector<std::string>& commands)
    {
        std::string out;
        for (const std::string& c : commands)
            out += FrameCommand(c);
        ::send(FFd, out.data(), out.size(), MSG_NOSIGNAL);
        std::vector<TArgv> answers;
        answers.reserve(commands.size());
        TMessageReader::TMessage m;
        char buf[65536];
        while (answers.size() < commands.size()) {
            while (answers.size() < commands.size() && FReader.Next(m))
                answers.push_back(AnswerItems(m.Text));
            if (answers.size() == commands.size())
                break;
            const ssize_t n = ::recv(FFd, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            FReader.Feed(buf, static_cast<std::size_t>(n));
        }
        return answers;
    }

private:
    int FFd = -1;
    TMessageReader FReader{1u << 20};
};

std::unique_ptr<TBench> TheBench;

TBench& Bench()
{
    if (!TheBench)
        TheBench = std::make_unique<TBench>();
    return *TheBench;
}

// The plain client's search: the search, the node found, then all its candidates' nodes at once.
void PlainSearch(TPlainClient& c, int flags)
{
    const std::string side = (flags & 1) ? "1" : "0";
    std::vector<TArgv> a = c.Ask({"SEARCHNODE;" + BoardText(Position(flags)) + ";" + side});
    const std::string id = a[0].GetArg(4).substr(1);
    a = c.Ask({"GETTACTICSNODE;" + id});
    const int n = StrToIntDef(a[0].GetArg(8).substr(1, a[0].GetArg(8).find(',') - 1), 0);
    std::vector<std::string> cmds;
    for (int k = 0; k < n; ++k)
        cmds.push_back("GETTACTICSNODE;" + a[0].GetArg(9 + 4 * k).substr(1));
    a = c.Ask(cmds);
    benchmark::DoNotOptimize(a);
}

void BM_PlainRoundTrips(benchmark::State& state)
{
    TPlainClient c(Bench().Port());
    int flags = 0;
    for (auto _ : state)
        PlainSearch(c, flags++ & 15);
}

void BM_SearchToCandidatesPainted(benchmark::State& state)
{
    TBench& b = Bench();
    // Argument 0: the window hidden, so nothing is painted: the road's own work without the painting.
    b.Form().setVisible(state.range(0) != 0);
    b.SetUp(0);
    b.Search();   // connected and logged in before timing
    b.WaitForCandidates();
    TPlainClient c(b.Port());
    int i = 0;
    const double baseNs = bench::BestNs(5, 50, [&] { PlainSearch(c, i++ & 15); });
    int flags = 0;
    double totalNs = 0;
    std::int64_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.SetUp(flags++ & 15);
        state.ResumeTiming();
        const auto t0 = bench::Clock::now();
        b.Search();
        totalNs += std::chrono::duration<double, std::nano>(bench::Clock::now() - t0).count();
        ++n;
    }
    state.counters["x_base"] = totalNs / static_cast<double>(n) / baseNs;
    state.counters["base_us"] = baseNs / 1000.0;
    // The last search did land on the board.
    if (b.Form().FCurrentNode <= 0 || b.Form().FCandidateGrid[0][0].NodeID <= 0)
        state.SkipWithError("the search did not show its candidates");
    // Painted, and painted right: nothing is left to paint, and the screen shows what a repaint of the
    // whole board shows.
    if (state.range(0) != 0) {
        TGoBoard& board = *b.Form().GoBoard1;
        const QImage shown = board.ScreenImage().copy();
        const bool pending = !board.PendingRegion().isEmpty();
        board.Redraw();
        board.Update();
        if (pending || shown != board.ScreenImage())
            state.SkipWithError("the board's screen is not what a full repaint shows");
    }
}

} // namespace

BENCHMARK(BM_PlainRoundTrips)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchToCandidatesPainted)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    TimerDriver timers;   // the timer ticks only when the benchmark fires it
    DialogRecorder boxes;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TheBench.reset();   // the window and the server go while the application still stands
    return 0;
}
