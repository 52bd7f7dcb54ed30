#pragma once
// A scriptable stand-in for the joseki server, for tests of everything that talks to it: a small TCP
// server on 127.0.0.1 (port chosen by the system) running in a thread of its own, so the program under
// test runs its event loop as usual while the test waits (QTest::qWaitFor) on what the server saw.
//
// It cuts what it receives into requests with the program's own message reader, notes when each came
// off the wire, and hands each to a responder, whose answer it sends back; it can also stay silent,
// answer late, send answers in pieces cut at any byte with a pause between them, turn LF into CR LF,
// send any bytes at any time, stop reading (so the client's sends fill up), drop a connection in the
// middle of an answer, close at once on every accept, and stop listening (connections refused).
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class FakeServer {
public:
    // One request as received: the connection it came on (0 for the first accepted), its text (LF-ended
    // lines, the last beginning with "-"), and when the system received the bytes that completed it: the
    // stamp the network stack put on them as they arrived, not the time this server's thread got round
    // to reading them, so spacings hold to the microsecond however loaded the machine (the clock's zero
    // when the system gave no stamp).
    struct TRequest {
        int Connection = 0;
        std::string Text;
        std::chrono::system_clock::time_point Arrived{};
    };
    // Returns the bytes to send for a request (empty: no answer). Runs in the server's thread with the
    // server's lock held: it must not call the server's own functions.
    using TResponder = std::function<std::string(const TRequest& request)>;

    FakeServer();
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    int Port() const { return FPort; }
    // A loopback port on which nothing listens (connections to it are refused).
    static int UnusedPort();

    // --- Behaviour (may change at any time) ---
    void SetResponder(TResponder responder);
    // Answers the login with success, "NOP" with its answer, and nothing else.
    void AnswerLogins();
    // Answers leave this long after their request arrived.
    void SetAnswerDelay(std::chrono::milliseconds delay);
    // Answers (and Send) go in pieces of this many bytes with a pause between them; 0: whole.
    void SetPieces(std::size_t bytes, std::chrono::milliseconds pause = std::chrono::milliseconds(15));
    // Answers (and Send) have every LF turned into CR LF.
    void SetCrLf(bool on);
    // While off, nothing is read from any connection (the peer's sends back up).
    void SetReading(bool on);
    // Kernel receive buffer of connections accepted from now on (0: the system's default).
    void SetReceiveBuffer(int bytes);
    // Every connection accepted from now on is closed at once.
    void SetCloseOnAccept(bool on);
    // Closes the listening socket: later connections are refused.
    void StopListening();

    // --- Actions ---
    // An action aims at a connection by its number in order of acceptance; -1 is the newest, or the first
    // one while none has been accepted. The client sees its connection made as soon as the system has
    // it, which may be before this server's thread took it: an action aimed at a connection not taken
    // yet waits for it and runs when it is.
    // Sends bytes on a connection as an answer would go (pieces, CR LF).
    void Send(const std::string& bytes, int connection = -1);
    // Sends bytes cut at the given offsets, each piece after the pause.
    void SendCut(const std::string& bytes, const std::vector<std::size_t>& cuts, std::chrono::milliseconds pause,
                 int connection = -1);
    // Closes a connection once everything queued on it before this call was sent;
    // with reset, abortively (the peer's next read fails with "connection reset").
    void Drop(int connection = -1, bool reset = false);

    // --- What happened ---
    int Accepted() const;                    // connections accepted so far
    int Open() const;                        // of those, still open on both sides
    std::vector<TRequest> Requests() const;  // every complete request, in arrival order
    std::vector<std::string> RequestTexts() const;
    std::string Received(int connection = -1) const;   // raw bytes received on a connection
    bool PeerClosed(int connection = -1) const;        // the client closed that connection

    // Canned texts: "+NOERROR\n+LOGIN\n-0\n" and the like.
    static std::string Frame(const std::vector<std::string>& items);

private:
    struct TConn;
    struct TOut {
        std::chrono::steady_clock::time_point Due;
        std::string Bytes;
        bool Close = false;
        bool Reset = false;
    };

    void Run();
    void Wake();
    void Accept();
    void ReadFrom(TConn& c);
    void Flush(TConn& c, std::chrono::steady_clock::time_point now);
    // Queues bytes as an answer goes: CR LF, pieces, starting at due. Lock held.
    void QueueAnswer(TConn& c, std::string bytes, std::chrono::steady_clock::time_point due);
    TConn* Find(int connection);   // lock held
    const TConn* Find(int connection) const;
    // Runs an action on a connection now, or once it is accepted. Lock held.
    void OnConnection(int connection, std::function<void(TConn&)> action);

    mutable std::mutex FMutex;
    int FListen = -1;
    int FWake[2] = {-1, -1};
    int FPort = 0;
    bool FStop = false;
    TResponder FResponder;
    std::chrono::milliseconds FDelay{0};
    std::size_t FPieceBytes = 0;
    std::chrono::milliseconds FPiecePause{15};
    bool FCrLf = false;
    bool FReading = true;
    int FRcvBuf = 0;
    bool FCloseOnAccept = false;
    std::vector<std::unique_ptr<TConn>> FConns;
    std::vector<TRequest> FRequests;
    std::vector<std::pair<int, std::function<void(TConn&)>>> FWaiting;   // actions for connections not accepted yet
    std::thread FThread;
};
