#pragma once
// The joseki server's network loop: one thread polling a listening socket and every client socket
// (POSIX sockets, non-blocking), plus a few worker threads that only run the slow password checks, so a
// login never holds up another client.
#include "server/Session.h"

#include <atomic>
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
    // Beyond this many unsent answer bytes a client is not read from until it takes them.
    static constexpr std::size_t MaxPendingOutput = 1024 * 1024;

    TJosekiServer(const TJosekiTree& tree, const TAccounts* accounts, TServerConfig config, TLogFn log,
                  int checkThreads = 2);
    ~TJosekiServer();
    TJosekiServer(const TJosekiServer&) = delete;
    TJosekiServer& operator=(const TJosekiServer&) = delete;

    // Binds and listens; port 0 picks a free port. Raises Exception on failure.
    void Listen(const std::string& bindAddress, int port);
    int Port() const { return FPort; }

    // Serves until Stop(); returns then with every client connection closed.
    void Run();
    // Safe from any thread and from a signal handler.
    void Stop();

    int ClientCount() const { return FClientCount.load(); }

private:
    struct TClient {
        int Fd = -1;
        std::uint64_t Id = 0;
        std::unique_ptr<TSession> Session;
        std::size_t OutSent = 0;      // bytes of Session->Out already sent
        bool ReadClosed = false;      // the client sent its last byte; answer what is left, then close
        bool CheckRunning = false;
    };
    struct TJob {
        std::uint64_t ClientId = 0;
        TSession::TCheck Check;
    };
    struct TResult {
        std::uint64_t ClientId = 0;
        bool Ok = false;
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
    bool FAcceptPaused = false;   // out of file descriptors: accepting waits for a client to leave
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
    void WriteTo(TClient& c);
    void AfterInput(TClient& c);
    void Close(std::uint64_t id, const std::string& why);
    void TakeResults();
    void Wake();
    void WorkerLoop();
    void Log(const std::string& text) const;
};
