#pragma once
// The joseki server's network loop: one thread polling a listening socket and every client socket
// (POSIX sockets, non-blocking), plus a pool of worker threads, one per hardware thread, that only run
// the slow password checks, so a login never holds up another client.
#include "server/Session.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TJosekiServer {
public:
    // After accept failed for want of file descriptors, it is tried again this much later (or at once
    // when a client leaves).
    static constexpr std::chrono::milliseconds AcceptRetry{250};
    // The most request bytes one turn of a client reads, whatever its share of the round's answers; and
    // the most it reads before it answers what it read, so that no more than that of a client's
    // requests, beside the message it has not finished sending, waits unanswered in the server.
    static constexpr std::size_t MaxTurnInput = 256 * 1024;
    static constexpr std::size_t ReadPiece = 8192;

    TJosekiServer(const TJosekiTree& tree, const TAccounts* accounts, TServerConfig config, TLogFn log);
    ~TJosekiServer();
    TJosekiServer(const TJosekiServer&) = delete;
    TJosekiServer& operator=(const TJosekiServer&) = delete;

    // Binds and listens; port 0 picks a free port. Raises Exception on failure.
    void Listen(const std::string& bindAddress, int port);
    int Port() const { return FPort; }

    // Serves until Stop(); returns then with every client connection closed.
    void Run();
    // Safe from any thread and from a signal handler; keeps errno.
    void Stop();

    int ClientCount() const { return FClientCount.load(); }
    int CheckThreads() const { return static_cast<int>(FWorkers.size()); }
    // Password checks waiting for a worker, and those a worker is running.
    int QueuedChecks() const { return FQueuedChecks.load(); }
    int RunningChecks() const { return FRunningChecks.load(); }
    // The most bytes one client's output buffer has held so far.
    std::size_t LargestOutput() const { return FLargestOutput.load(); }
    // The most request bytes read in one round, over all the clients ready in it.
    std::size_t LargestRoundInput() const { return FLargestRoundInput.load(); }

private:
    using TClock = std::chrono::steady_clock;
    struct TClient {
        int Fd = -1;
        std::uint64_t Id = 0;
        std::unique_ptr<TSession> Session;
        bool ReadClosed = false;      // the client sent its last byte; answer what is left, then close
        bool CheckPending = false;    // its login's password check is queued or running
        bool CheckDropped = false;    // the client ended before its login was checked: no answer will come
        TClock::time_point LastActive;
    };
    struct TJob {
        std::uint64_t ClientId = 0;
        TSession::TCheck Check;
    };
    struct TResult {
        std::uint64_t ClientId = 0;
        TSession::TCheckResult Result = TSession::TCheckResult::WrongPassword;
    };

    const TJosekiTree& FTree;
    const TAccounts* FAccounts;
    TServerConfig FConfig;
    TLogFn FLog;

    int FListenFd = -1;
    int FPort = 0;
    int FWakeRead = -1, FWakeWrite = -1;
    std::atomic<bool> FStop{false};
    std::atomic<int> FClientCount{0};
    std::atomic<int> FQueuedChecks{0};
    std::atomic<int> FRunningChecks{0};
    std::atomic<std::size_t> FLargestOutput{0};
    std::atomic<std::size_t> FLargestRoundInput{0};
    std::size_t FRoundInput = 0;   // request bytes read in this round
    bool FAcceptPaused = false;   // out of file descriptors: accepting waits for FAcceptRetryAt or a close
    bool FAcceptFailing = false;  // the last accept failed so (logged once until one succeeds)
    TClock::time_point FAcceptRetryAt;
    std::size_t FTurnShare = static_cast<std::size_t>(-1);   // answer bytes of a client's turn in this round
    std::uint64_t FNextId = 1;
    std::map<std::uint64_t, TClient> FClients;

    std::mutex FMutex;
    std::condition_variable FJobReady;
    std::deque<TJob> FJobs;
    std::deque<TResult> FResults;
    bool FWorkersStop = false;
    std::vector<std::thread> FWorkers;

    void Accept();
    void ReadFrom(TClient& c);
    // Sends what the socket takes, then answers what waited for room.
    void WriteTo(TClient& c);
    // Sends what the socket takes and learns how much of it the socket holds unsent; false when that
    // closed the connection.
    bool Send(TClient& c);
    void AfterInput(TClient& c);
    void QueueCheck(TClient& c);
    bool Finished(const TClient& c) const;
    void DropChecks(std::uint64_t clientId);
    // Closes the connections idle too long; gives when the next one would be (max when none).
    TClock::time_point CloseIdle(TClock::time_point now);
    void Close(std::uint64_t id, const std::string& why);
    void TakeResults();
    void Wake();
    void WorkerLoop();
    void Log(const std::string& text) const;
};
