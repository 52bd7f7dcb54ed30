// The server under load: many logins at once, clients that hang up while their password is checked,
// the cap on waiting checks, silent connections, running out of file descriptors, slow readers, and
// clients that never read.
#include "ServerFixture.h"

#include "support/ServerFigures.h"
#include "support/ServerProcess.h"
#include "support/TextCompare.h"
#include "support/Waiting.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>

namespace {

using Clock = std::chrono::steady_clock;

const std::string kLoginOk = "+NOERROR\n+LOGIN\n-0\n";

std::string Login(const std::string& name, const std::string& password)
{
    return FrameCommand("LOGIN;" + name + ";" + password + ";100");
}

// Waits until pred holds; false when timeoutMs passed first.
template <typename Pred>
bool WaitFor(Pred pred, int timeoutMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

bool LogHas(TRunningServer& server, const std::string& text, int times = 1)
{
    int n = 0;
    for (const std::string& line : server.Log())
        n += line.find(text) != std::string::npos;
    return n >= times;
}

// An iteration count that makes one password check take about this long on this machine, in this build
// (a sanitizer slows the hashing many times), so a test can count on a check outlasting its own steps.
int IterationsFor(double seconds)
{
    constexpr int kSample = 20000;
    const auto t0 = Clock::now();
    TAccounts::Derive("secret", "salt", kSample);
    const double perIteration = Seconds(Clock::now() - t0) / kSample;
    return static_cast<int>(std::clamp(seconds / perIteration, 1000.0, 1e8));
}

struct LoadTest : ::testing::Test {
    std::unique_ptr<TJosekiTree> tree = FixtureTree();

    // Connects Count clients to Port and has each send Requests, then waits until the server's sockets
    // hold all of them, so that the clients are all ready in the server's first round over them.
    void ClientsThatAsked(int Port, int Count, const std::string& Requests,
                          std::vector<std::unique_ptr<TTestClient>>& Clients)
    {
        for (int i = 0; i < Count; ++i) {
            Clients.push_back(std::make_unique<TTestClient>(Port));
            ASSERT_TRUE(Clients.back()->Connected()) << "client " << i;
            Clients.back()->Send(Requests);
        }
        ASSERT_TRUE(WaitFor(
            [&] {
                return std::all_of(Clients.begin(), Clients.end(),
                                   [](const auto& c) { return c->Unacknowledged() == 0; });
            },
            testwait::HangMs))
            << "the requests did not all reach the server's sockets";
    }

    // Runs the server until every client has read the answers to its Count requests, which must be
    // Answers, then stops it.
    void ServeUntilAnswered(TJosekiServer& Server, const std::vector<std::unique_ptr<TTestClient>>& Clients,
                            int Count, const std::string& Answers)
    {
        std::thread loop([&] { Server.Run(); });
        for (std::size_t i = 0; i < Clients.size(); ++i)
            EXPECT_SAME_TEXT(Clients[i]->ReadAnswers(Count), Answers) << "client " << i;
        Server.Stop();
        loop.join();
    }
};

} // namespace

TEST_F(LoadTest, TwoHundredLoginsAtOnceAreCheckedOnEveryWorker)
{
    // Two hundred logins at once are all answered, and their checks run on every worker at the same
    // time: one check stuck behind another on a single thread is what made such a crowd wait over a
    // minute. The checks are cheap here so that a busy machine cannot turn the test into a timing test;
    // the benchmark measures logins per second at the real cost against the ideal.
    TAccounts accounts;
    accounts.Set("taro", "secret", IterationsFor(0.02));
    TRunningServer server(*tree, &accounts);
    const int threads = server.Server().CheckThreads();
    EXPECT_EQ(threads, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    constexpr int kClients = 200;
    std::vector<std::unique_ptr<TTestClient>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<TTestClient>(server.Port()));
        ASSERT_TRUE(clients.back()->Connected()) << i;
    }
    std::atomic<bool> done{false};
    std::atomic<int> peak{0};
    std::thread watch([&] {
        while (!done.load()) {
            peak.store(std::max(peak.load(), server.Server().RunningChecks()));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    for (auto& c : clients)
        c->Send(Login("taro", "secret"));
    int ok = 0;
    for (auto& c : clients)
        ok += c->ReadAnswers(1, testwait::HangMs) == kLoginOk;
    done.store(true);
    watch.join();
    EXPECT_EQ(ok, kClients);
    EXPECT_EQ(peak.load(), std::min(threads, kClients));
}

TEST_F(LoadTest, ChecksOfClientsThatHangUpAreDropped)
{
    // One worker and a slow check: twenty clients that send a login and leave would hold the queue for
    // twenty checks; dropped, they leave at most the one already running ahead of an honest login.
    TAccounts accounts;
    accounts.Set("taro", "secret", IterationsFor(0.5));
    TServerConfig config;
    config.CheckThreads = 1;
    TRunningServer server(*tree, &accounts, config);
    for (int i = 0; i < 20; ++i) {
        TTestClient gone(server.Port());
        gone.Send(Login("taro", "secret"));
    }
    EXPECT_TRUE(WaitFor([&] { return LogHas(server, "closed by the client before its login was checked", 20); }, testwait::HangMs));
    EXPECT_EQ(server.Server().QueuedChecks(), 0);
    EXPECT_LE(server.Server().RunningChecks(), 1);
    TTestClient honest(server.Port());
    honest.Send(Login("taro", "secret"));
    EXPECT_EQ(honest.ReadAnswers(1, testwait::HangMs), kLoginOk);
}

TEST_F(LoadTest, LoginsBeyondTheQueueCapAreAnsweredBusy)
{
    TAccounts accounts;
    accounts.Set("taro", "secret", IterationsFor(0.5));
    TServerConfig config;
    config.CheckThreads = 1;
    config.MaxQueuedChecks = 2;
    TRunningServer server(*tree, &accounts, config);
    TTestClient running(server.Port());
    running.Send(Login("taro", "secret"));
    ASSERT_TRUE(WaitFor([&] { return server.Server().RunningChecks() == 1; }, testwait::HangMs));
    TTestClient first(server.Port()), second(server.Port());
    first.Send(Login("taro", "secret"));
    second.Send(Login("taro", "wrong"));
    ASSERT_TRUE(WaitFor([&] { return server.Server().QueuedChecks() == 2; }, testwait::HangMs));

    // The queue is full: refused at once with the busy code, and the connection goes on.
    TTestClient third(server.Port());
    third.Send(Login("taro", "secret") + FrameCommand("NOP"));
    TArgv items = AnswerItems(third.ReadAnswers(1, testwait::HangMs));
    EXPECT_EQ(items.GetArg(1), "+ERROR");
    EXPECT_EQ(items.GetArg(2), "+LOGIN");
    EXPECT_EQ(items.GetArg(3), "-7");
    EXPECT_EQ(third.ReadAnswers(1), "+NOERROR\n+NOP\n-0\n");

    EXPECT_EQ(running.ReadAnswers(1, testwait::HangMs), kLoginOk);
    EXPECT_EQ(first.ReadAnswers(1, testwait::HangMs), kLoginOk);
    EXPECT_EQ(second.ReadAnswers(1, testwait::HangMs), "+ERROR\n+LOGIN\n-1\n");
    // Once the queue has room, logins are checked again.
    third.Send(Login("taro", "secret"));
    EXPECT_EQ(third.ReadAnswers(1, testwait::HangMs), kLoginOk);
}

TEST_F(LoadTest, SilentConnectionsAreClosedAfterTheIdleLimit)
{
    // The limit is ten times the pause of the client that keeps talking, so that a machine busy with
    // other work, which may keep the client or the server from running for a while, does not make a
    // pause look like silence.
    TServerConfig config;
    config.IdleLimit = std::chrono::milliseconds(1000);
    TRunningServer server(*tree, nullptr, config);
    TTestClient silent(server.Port()), talking(server.Port());
    // A client that keeps talking stays, well past the limit.
    for (int i = 0; i < 20; ++i) {
        talking.Send(FrameCommand("NOP"));
        ASSERT_EQ(talking.ReadAnswers(1, testwait::HangMs), "+NOERROR\n+NOP\n-0\n") << i;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(silent.WaitClosed(testwait::HangMs));
    // Then it falls silent too.
    EXPECT_TRUE(talking.WaitClosed(testwait::HangMs));
    EXPECT_TRUE(LogHas(server, "silent for 1000 ms", 2));
}

TEST_F(LoadTest, AcceptingResumesAfterDescriptorsRanOut)
{
    // With every descriptor of the process in use, accept fails; once descriptors are free again the
    // waiting connection is served, although no client ever closed to wake the server.
    TRunningServer server(*tree, nullptr);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit low = old;
    low.rlim_cur = 256;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> filler;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        filler.push_back(fd);
    ASSERT_FALSE(filler.empty());
    ::close(filler.back());   // room for the client's own socket, none for the server's end
    filler.pop_back();
    auto client = std::make_unique<TTestClient>(server.Port());
    const bool connected = client->Connected();
    const bool refused = WaitFor([&] { return LogHas(server, "accept: "); }, testwait::HangMs);
    for (int fd : filler)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &old);
    ASSERT_TRUE(connected);
    EXPECT_TRUE(refused);
    client->Send(FrameCommand("NOP"));
    EXPECT_EQ(client->ReadAnswers(1, testwait::HangMs), "+NOERROR\n+NOP\n-0\n");
    EXPECT_TRUE(LogHas(server, "accepting again"));
}

TEST_F(LoadTest, ASlowReaderDoesNotMakeTheOutputBufferGrow)
{
    // A client that pipelines requests without pause but reads slowly keeps the server's output from
    // ever emptying; the part already sent must still leave the buffer.
    TRunningServer server(*tree, nullptr);
    TTestClient c(server.Port(), {.ReceiveBuffer = 4096});
    c.Send(Login("guest", ""));
    ASSERT_EQ(c.ReadAnswers(1), "+ERROR\n+LOGIN\n-5\n");
    const std::string request = FrameCommand("GETTACTICSNODE;3");
    constexpr int kBatches = 200, kPerBatch = 1000;
    std::string batch;
    for (int i = 0; i < kPerBatch; ++i)
        batch += request;
    std::thread sender([&] {
        for (int i = 0; i < kBatches; ++i)
            c.Send(batch);
    });
    std::size_t answerBytes = 0;
    for (int i = 0; i < kBatches; ++i) {
        std::string got = c.ReadAnswers(kPerBatch, 20000);
        ASSERT_EQ(got.substr(0, 7), "+NOERRO") << i;
        answerBytes += got.size();
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    sender.join();
    EXPECT_GT(answerBytes, 16u << 20);
    EXPECT_LT(server.Server().LargestOutput(), 6u << 20) << "of " << answerBytes << " answer bytes";
}

namespace {

// The sanitizers slow the server many times and keep memory of their own for every byte it uses.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// CPU time this process has used so far, in seconds.
double CpuSeconds()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

} // namespace

TEST_F(LoadTest, AClientThatNeverReadsHasNoMoreThanTheBoundWaitingForItAndLeavesTheServerAsleep)
{
    // A client pipelines NOPs without pause and never reads. The answers it has not taken count toward
    // the bound wherever they wait, in the server or still unsent in the system's buffer of its socket:
    // once the bound's worth waits, the server answers it no more, and sleeps until the client takes
    // some. All the server answered is then either with the client, unread, or held for it.
    TRunningServer server(*tree, nullptr);
    const std::size_t bound = TServerConfig{}.MaxUnsentOutput;
    const std::string nop = FrameCommand("NOP"), answer = "+NOERROR\n+NOP\n-0\n";
    TTestClient c(server.Port(), {.ReceiveBuffer = 4096, .SendBuffer = 4096});
    ASSERT_TRUE(c.Connected());
    std::string batch;
    while (batch.size() < 16 * 1024)
        batch += nop;
    std::size_t sent = 0;
    // It sends until nothing moved for a second: the server can be kept from reading that long only by a
    // machine far busier than any test run sees.
    for (auto moved = Clock::now(); Clock::now() - moved < std::chrono::seconds(1);) {
        if (const std::size_t n = c.SendSome(std::string_view(batch).substr(sent % batch.size()))) {
            sent += n;
            moved = Clock::now();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // More than the bound lets the server answer: what it does not read waits in the two ends' buffers.
    ASSERT_GT(sent, (bound / answer.size() + 1) * nop.size()) << "request bytes the client could send";

    const double cpu0 = CpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double busy = CpuSeconds() - cpu0;
    EXPECT_LT(busy, 0.25) << "CPU seconds the server used in one second while all it could do was wait for the "
                             "client to read";

    const std::size_t unread = c.Unread();
    c.Close();   // with answers unread: the connection is reset, and the server logs what it answered
    std::string closed;
    ASSERT_TRUE(WaitFor(
        [&] {
            for (const std::string& line : server.Log())
                if (line.find(" requests, ") != std::string::npos)
                    closed = line;
            return !closed.empty();
        },
        testwait::HangMs));
    const std::size_t from = closed.find(": ") + 2;
    const std::size_t requests = std::stoul(closed.substr(from)), answered = requests * answer.size();
    EXPECT_LT(requests * nop.size(), sent) << "request bytes answered of those sent (" << closed << ")";
    ASSERT_GE(answered, unread) << closed;
    EXPECT_LE(answered - unread, bound + answer.size())
        << "answer bytes held for the client in the server and its socket; it holds " << unread
        << " unread, the server answered " << answered << " (" << closed << ")";
}

TEST_F(LoadTest, TheClientsReadyInARoundShareItsAnswersEqually)
{
    // Clients that asked before the server first looked at them are all ready in its first round over
    // them, and in every round after, as each is answered by turns: a round of four answers shared by
    // four clients gives each turn one answer, never more, and they are answered in full.
    constexpr int kClients = 4, kRequests = 200;
    const std::string nop = FrameCommand("NOP"), answer = "+NOERROR\n+NOP\n-0\n";
    TServerConfig config;
    config.RoundOutput = kClients * answer.size();
    TJosekiServer server(*tree, nullptr, config, nullptr);
    server.Listen("127.0.0.1", 0);
    std::string requests, answers;
    for (int i = 0; i < kRequests; ++i) {
        requests += nop;
        answers += answer;
    }
    std::vector<std::unique_ptr<TTestClient>> clients;
    ASSERT_NO_FATAL_FAILURE(ClientsThatAsked(server.Port(), kClients, requests, clients));

    ServeUntilAnswered(server, clients, kRequests, answers);
    EXPECT_EQ(server.LargestOutput(), answer.size()) << "answer bytes of the largest turn of a client";
}

TEST_F(LoadTest, ARoundReadsNoMoreOfTheRequestsThanItMayAnswer)
{
    // Clients that asked much before the server first looked at them are all ready in its first round.
    // Each turn reads no more of a client's requests than its share of the round's answers, whether the
    // answers are longer than the requests or shorter: the rest waits in the client's socket, not in the
    // server, so a round stays short however much its clients asked, and every request is still answered,
    // in order.
    struct TCase {
        const char* Name;
        std::string Request, Answer;
    };
    const TCase cases[] = {
        {"NOPs, answers longer than their requests", FrameCommand("NOP"), "+NOERROR\n+NOP\n-0\n"},
        {"NOPs with a long extra field, answers shorter than their requests",
         FrameFields({"NOP", std::string(200, 'x'), "0"}), "+NOERROR\n+NOP\n-0\n"},
    };
    constexpr int kClients = 4;
    constexpr std::size_t kAsked = 8 * 1024;   // request bytes each client sends; its socket takes them all
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Name);
        TServerConfig config;
        config.RoundOutput = kClients * 100;
        TJosekiServer server(*tree, nullptr, config, nullptr);
        server.Listen("127.0.0.1", 0);
        std::string requests, answers;
        while (requests.size() + t.Request.size() <= kAsked) {
            requests += t.Request;
            answers += t.Answer;
        }
        const int count = static_cast<int>(requests.size() / t.Request.size());
        std::vector<std::unique_ptr<TTestClient>> clients;
        ASSERT_NO_FATAL_FAILURE(ClientsThatAsked(server.Port(), kClients, requests, clients));

        ServeUntilAnswered(server, clients, count, answers);
        EXPECT_LE(server.LargestRoundInput(), config.RoundOutput)
            << "request bytes read in one round of " << kClients << " clients, each of which sent "
            << requests.size();
    }
}

namespace {

// What a turn of the server is held to, written out here and not taken from the server, so that a server
// that reads more cannot move its own bound: a turn reads no more than 256 KiB of a client's requests, and
// reads them 8 KiB at a time, answering each piece before it reads the next, so that no more than a piece of
// them, beside a message not yet whole, waits unanswered in the server.
constexpr std::size_t kTurnCap = 256 * 1024, kPiece = 8 * 1024;

} // namespace

TEST_F(LoadTest, TheLargestRoundInputAddsUpTheTurnsOfTheRound)
{
    // The figure the tests of the rounds read, checked where the round is known. Four clients each sent
    // 100 bytes of NOPs, their share of a round of 400 answer bytes, before the server first looked at them:
    // all four are ready in one round, each turn reads its client's 100 bytes, and no round after has
    // anything left to read. The largest round read all four clients' requests.
    constexpr int kClients = 4;
    constexpr std::size_t kShare = 100;
    const std::string nop = FrameCommand("NOP"), answer = "+NOERROR\n+NOP\n-0\n";
    TServerConfig config;
    config.RoundOutput = kClients * kShare;
    TJosekiServer server(*tree, nullptr, config, nullptr);
    server.Listen("127.0.0.1", 0);
    std::string requests, answers;
    while (requests.size() + nop.size() <= kShare) {
        requests += nop;
        answers += answer;
    }
    ASSERT_EQ(requests.size(), kShare) << "NOPs of " << nop.size() << " bytes";
    const int count = static_cast<int>(requests.size() / nop.size());
    std::vector<std::unique_ptr<TTestClient>> clients;
    ASSERT_NO_FATAL_FAILURE(ClientsThatAsked(server.Port(), kClients, requests, clients));

    ServeUntilAnswered(server, clients, count, answers);
    EXPECT_EQ(server.LargestRoundInput(), kClients * kShare)
        << "request bytes read in the round in which " << kClients << " clients were ready, each of which sent "
        << kShare;
}

TEST_F(LoadTest, ATurnReadsAPieceAtMostBeyondWhatItAnswersAndNeverMoreThanTheCap)
{
    // One client asked far more than a turn may answer before the server first looked at it: all its socket
    // took. A turn reads the requests a piece at a time and reads no further once it may answer no more,
    // because the answers waiting unsent reached their bound or because it gave its share: one piece at
    // most, beside a message not yet whole, then waits unanswered in the server. However much a turn may
    // answer, it reads no more than the cap, so that no client's turn keeps the others waiting long. The
    // client reads all the while, and every request is answered, in order.
    struct TCase {
        const char* Name;
        std::string Request, Answer;
        std::size_t RoundOutput;
    };
    const std::string nop = FrameCommand("NOP"), answer = "+NOERROR\n+NOP\n-0\n";
    const std::size_t wholeRound = TServerConfig{}.RoundOutput;
    const TCase cases[] = {
        {"NOPs: a turn ends when the answers waiting unsent reach their bound", nop, answer, wholeRound},
        {"NOPs: a turn ends when it gave its share", nop, answer, 16 * 1024},
        {"NOPs with a long extra field: a turn ends at the cap before it gave what it may",
         FrameFields({"NOP", std::string(200, 'x'), "0"}), answer, wholeRound},
    };
    constexpr std::size_t kOffered = 1 << 20;   // request bytes the client would send
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Name);
        TServerConfig config;
        config.RoundOutput = t.RoundOutput;   // the client is alone in its rounds: its share is all of it
        // A turn answers until its answers reach the share or the bound, the last one going past it, and
        // reads those requests and one piece more, the cap at most.
        const std::size_t answerLimit = std::min(config.RoundOutput, config.MaxUnsentOutput);
        const std::size_t mostAnswered = (answerLimit + t.Answer.size() - 1) / t.Answer.size();
        const std::size_t mostRead = std::min(kTurnCap, mostAnswered * t.Request.size() + kPiece + t.Request.size());
        TJosekiServer server(*tree, nullptr, config, nullptr);
        server.Listen("127.0.0.1", 0);
        std::string requests;
        while (requests.size() + t.Request.size() <= kOffered)
            requests += t.Request;
        TTestClient client(server.Port());
        ASSERT_TRUE(client.Connected());
        std::size_t sent = 0;
        while (const std::size_t n = client.SendSome(std::string_view(requests).substr(sent)))
            sent += n;
        ASSERT_GT(sent, mostRead + kPiece)
            << "request bytes the client's socket took before the server ran: too few to show a turn that reads "
               "too much";
        // The server's end holds two pieces before the server looks: its first turn reads a whole piece, and
        // a turn that reads more than a piece at once shows at once.
        ASSERT_TRUE(WaitFor([&] { return ServerQueues(server.Port()).Received >= 2 * kPiece; }, testwait::HangMs))
            << "request bytes in the server's socket: " << ServerQueues(server.Port()).Received;
        const int count = static_cast<int>(sent / t.Request.size());
        std::string answers;
        for (int i = 0; i < count; ++i)
            answers += t.Answer;

        std::thread loop([&] { server.Run(); });
        EXPECT_SAME_TEXT(client.ReadAnswers(count), answers);
        server.Stop();
        loop.join();
        const std::size_t largest = server.LargestRoundInput();
        EXPECT_GE(largest, kPiece) << "request bytes read in the largest round, one turn's";
        EXPECT_LE(largest, mostRead) << "request bytes one turn read of the " << sent << " the client sent; it may "
                                     << "answer " << mostAnswered << " requests of " << t.Request.size()
                                     << " bytes and read " << kPiece << " bytes more, " << kTurnCap << " at most";
    }
}

TEST_F(LoadTest, WhileALoginIsCheckedAPieceAtMostOfTheRequestsBehindItIsRead)
{
    // A client sent its login and requests behind it before the server first looked at it. The turn that
    // reads the login reads no further than the piece that holds it: while the password is checked, the
    // requests behind it wait in the client's socket, not in the server. Once the login is answered, they
    // are answered too, in order. What the server read is what the client sent less what its socket holds,
    // looked at while the check runs; a check that ended before the look did is tried again with a longer one.
    const std::string nop = FrameCommand("NOP"), answer = "+NOERROR\n+NOP\n-0\n";
    constexpr std::size_t kAsked = 2 * kPiece;   // the server's socket takes them all
    std::string requests = Login("taro", "secret"), answers = kLoginOk;
    while (requests.size() + nop.size() <= kAsked) {
        requests += nop;
        answers += answer;
    }
    const int count = static_cast<int>((requests.size() - Login("taro", "secret").size()) / nop.size());
    for (double seconds = 0.5;; seconds *= 2) {
        TAccounts accounts;
        accounts.Set("taro", "secret", IterationsFor(seconds));
        TJosekiServer server(*tree, &accounts, {}, nullptr);
        server.Listen("127.0.0.1", 0);
        std::vector<std::unique_ptr<TTestClient>> clients;
        ASSERT_NO_FATAL_FAILURE(ClientsThatAsked(server.Port(), 1, requests, clients));
        TTestClient& client = *clients[0];

        std::thread loop([&] { server.Run(); });
        // Nothing is answered before the login, so an answer means the check is over.
        const bool seen =
            WaitFor([&] { return server.RunningChecks() == 1 || client.Unread() > 0; }, testwait::HangMs);
        const TSocketQueues serverEnd = ServerQueues(server.Port());
        const std::size_t held = client.Unacknowledged() + serverEnd.Received;
        const bool checking = seen && server.RunningChecks() == 1;
        EXPECT_SAME_TEXT(client.ReadAnswers(count + 1), answers);
        server.Stop();
        loop.join();
        ASSERT_TRUE(seen) << "the login's check neither ran nor ended";
        if (checking) {
            ASSERT_EQ(serverEnd.Sockets, 1) << "the server's end of the connection in /proc/net/tcp";
            EXPECT_LE(requests.size() - held, kPiece)
                << "request bytes the server read while the login was checked, of the " << requests.size()
                << " the client sent";
            break;
        }
        ASSERT_LT(seconds, 60) << "every check ended before the test could look";
    }
}

TEST_F(LoadTest, AThousandClientsThatNeverReadHoldLittleOfTheServerAndHoldUpNoOne)
{
    // A thousand clients pipeline node requests without pause and never read their answers. Once a
    // little of a client's answers waits unsent, whether in the server or still in its socket, the
    // server answers and reads no more of it: they cannot send all they would, the server's memory and
    // the memory the system keeps for the server's sockets grow with the number of connections and not
    // with what they ask, and a client that reads is answered, in the median, at once however much the
    // others asked.
    // The program runs on its own, so its resident memory is its own. The clients' small socket buffers
    // keep their own ends from holding much; their segments are full-sized, as a real client's are,
    // which is what lets the system grow the server's send buffers to megabytes.
    constexpr int kClients = kSanitized ? 100 : 1000;
    constexpr std::size_t kOffered = 128 * 1024;   // request bytes each client would send; ten times that in answers
    constexpr std::size_t kAllowedPerClient = kSanitized ? 6u << 20 : 256u << 10;   // growth of the server's memory
    constexpr std::size_t kSocketsPerClient = 256u << 10;   // what the server's sockets hold
    // Seconds for a NOP in the median: far above what a round takes, even on a machine busy with other
    // work. The slowest NOP depends on how the machine's processors are shared out as much as on the
    // server: it is printed here, and its goal is held by the server benchmark, which measures it in
    // processes of their own.
    constexpr double kMedianDeadline = kSanitized ? 0.25 : 0.05;
    constexpr TSocketSizes kSmallBuffers{.ReceiveBuffer = 4096, .SendBuffer = 4096};
    TFileLimit files(2 * kClients + 256);
    ASSERT_TRUE(files.Ok()) << "cannot raise the limit of open files from " << files.Old() << " to "
                            << 2 * kClients + 256 << " for " << kClients << " clients and the server's ends";
    ServerProcess server("taro", "secret");
    ASSERT_GT(server.Port(), 0) << server.Error();
    const std::size_t before = ResidentBytes(server.Pid());
    ASSERT_GT(before, 0u);

    const std::string request = FrameCommand("GETTACTICSNODE;2");   // the 4-4 point, open to guests
    TTestClient watcher(server.Port());
    watcher.Send(Login("guest", "") + request);
    ASSERT_EQ(watcher.ReadAnswers(1), "+ERROR\n+LOGIN\n-5\n");
    ASSERT_GT(watcher.ReadAnswers(1).size(), 10 * request.size());
    const TSocketQueues idle = ServerQueues(server.Port());
    ASSERT_GE(idle.Sockets, 1) << "the server's end of the watcher's connection is not in /proc/net/tcp";

    std::vector<std::unique_ptr<TTestClient>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<TTestClient>(server.Port(), kSmallBuffers));
        ASSERT_TRUE(clients.back()->Connected()) << "client " << i << " of " << kClients;
        clients.back()->Send(Login("guest", ""));
    }
    std::string batch;
    while (batch.size() < 16 * 1024)
        batch += request;
    std::vector<std::size_t> sent(kClients);
    std::atomic<bool> sending{true};
    std::thread sender([&] {
        // Each client sends what its socket takes, until all is sent or nothing moves for a while.
        auto moved = Clock::now();
        while (Clock::now() - moved < std::chrono::milliseconds(500)) {
            bool all = true;
            for (int i = 0; i < kClients; ++i) {
                while (sent[i] < kOffered) {
                    const std::size_t at = sent[i] % batch.size();
                    const std::size_t n = clients[i]->SendSome(
                        std::string_view(batch).substr(at, std::min(batch.size() - at, kOffered - sent[i])));
                    if (!n)
                        break;
                    sent[i] += n;
                    moved = Clock::now();
                }
                all = all && sent[i] == kOffered;
            }
            if (all)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        sending.store(false);
    });

    // What the server's sockets hold is looked at all along.
    TSocketQueues most;
    std::atomic<bool> watching{true};
    std::thread sampler([&] {
        while (watching.load()) {
            const TSocketQueues now = ServerQueues(server.Port());
            if (now.Total() > most.Total())
                most = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });

    // The watcher asks while they send, and for two seconds after, when the server has read what it
    // reads of their requests and answered what it answers.
    std::vector<double> waits;
    auto ask = [&] {
        const auto t0 = Clock::now();
        watcher.Send(FrameCommand("NOP"));
        const bool answered = watcher.ReadAnswers(1, 20000) == "+NOERROR\n+NOP\n-0\n";
        waits.push_back(Seconds(Clock::now() - t0));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return answered;
    };
    bool answered = true;
    while (answered && sending.load())
        answered = ask();
    sender.join();
    for (const auto after = Clock::now(); answered && Clock::now() - after < std::chrono::seconds(2);)
        answered = ask();
    watching.store(false);
    sampler.join();
    const std::size_t peak = ResidentBytes(server.Pid(), "VmHWM:");
    const long allSent = std::count(sent.begin(), sent.end(), kOffered);
    const double median = Median(waits), slowest = *std::max_element(waits.begin(), waits.end());
    const std::size_t grown = peak > before ? peak - before : 0;
    const std::size_t held = most.Total() > idle.Total() ? most.Total() - idle.Total() : 0;
    std::printf("%d clients that never read: the server's memory grew %zu KiB a client (from %zu to %zu MiB); "
                "its %d sockets held at most %zu KiB a client (%zu KiB received, %zu KiB unsent in all); "
                "a reading client's NOP took %.1f ms in the median, %.1f ms at most, over %zu; "
                "%ld clients sent all %zu KiB of their requests\n",
                kClients, grown / kClients >> 10, before >> 20, peak >> 20, most.Sockets, held / kClients >> 10,
                most.Received >> 10, most.Unsent >> 10, median * 1000, slowest * 1000, waits.size(), allSent,
                kOffered >> 10);
    EXPECT_TRUE(answered) << "a NOP of the reading client went unanswered for 20 s";
    EXPECT_LE(median, kMedianDeadline) << "median seconds for a reading client's NOP";
    // Their requests stay with them: hardly any client could send all it would.
    EXPECT_LT(allSent, kClients / 10) << "clients that sent all their requests";
    EXPECT_LE(grown, kClients * kAllowedPerClient)
        << "the server's resident memory grew " << (grown / kClients >> 10) << " KiB a client, from " << (before >> 10)
        << " KiB to " << (peak >> 10) << " KiB";
    EXPECT_LE(held, kClients * kSocketsPerClient)
        << "the server's sockets held " << (held / kClients >> 10) << " KiB a client: " << (most.Received >> 10)
        << " KiB of requests not read and " << (most.Unsent >> 10) << " KiB of answers not taken, in all";
}
