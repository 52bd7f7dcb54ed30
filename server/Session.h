#pragma once
// One client's conversation with the server, apart from the socket: received bytes are cut into
// messages by the line protocol's reader, each message is answered in order, and the answers collect
// in Out.
//
// A client that does not take its answers is not answered further: once the answers waiting to be sent
// reach a small bound, the requests behind them wait, received but unanswered, until the owner has sent
// enough (Resume). The answers the owner handed to the socket that it still holds unsent count too, so
// a client that does not read cannot have the system keep megabytes for it. The owner reads no more
// from such a client meanwhile, so a client that pipelines requests and never reads holds the server's
// memory to that bound.
//
// A login that needs a password check parks the session: the server runs the check off its loop (the
// hash is slow on purpose), then FinishLogin answers it and the requests queued behind it go on.
#include "server/Accounts.h"
#include "server/JosekiTree.h"

#include "common/LineProtocol.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct TServerConfig {
    bool Maintenance = false;                 // every login is answered 12 (maintenance)
    bool Busy = false;                        // every login is answered 7 (busy)
    std::size_t MaxMessage = 64 * 1024;       // longer messages are dropped and answered 3
    int CheckThreads = 0;                     // threads for password checks; 0: one per hardware thread
    std::size_t MaxQueuedChecks = 1000;       // logins beyond this many waiting checks are answered 7
    std::size_t MaxUnsentOutput = 64 * 1024;  // requests wait unanswered while this many answer bytes wait unsent,
                                              // in Out and in the socket
    std::size_t RoundOutput = 4 << 20;        // answer bytes of one round over the clients that are ready, shared
                                              // equally among them; what a client asked beyond its share waits for
                                              // its next turn, after the others had theirs
    std::chrono::milliseconds IdleLimit = std::chrono::minutes(10);   // a silent connection is closed then
};

// Refusal codes. An "+ERROR" answer ends with the line "-" + the code's digits, so the client reads
// "-5", "-7", "-12": the line's "-" is the only minus sign.
namespace ServerError {
constexpr int WrongPassword = 1;
constexpr int Malformed = 2;         // wrong number of fields, a field that does not read, a line without "+"/"-"
constexpr int TooLong = 3;
constexpr int NotLoggedIn = 4;
constexpr int Guest = 5;
constexpr int Busy = 7;
constexpr int UnknownCommand = 9;
constexpr int UnknownNode = 10;      // no such node, or one a guest may not see
constexpr int Maintenance = 12;
} // namespace ServerError

using TLogFn = std::function<void(const std::string&)>;

class TSession {
public:
    enum class TLogin { None, User, Guest };
    enum class TCheckResult { Ok, WrongPassword, Busy };
    struct TCheck {
        TAccountRecord Record;
        std::string Password;
    };

    TSession(const TJosekiTree& tree, const TAccounts* accounts, const TServerConfig& config, TLogFn log,
             std::string peer);

    // Takes received bytes, in any cut; answers what is complete, in order, until a login waits for its
    // check, the answers wait unsent or this turn's share is given (Held).
    void Feed(const char* data, std::size_t size);
    void Feed(const std::string& bytes) { Feed(bytes.data(), bytes.size()); }

    std::string Out;          // answer bytes; the owner sends them and removes what it sent
    std::size_t OutSent = 0;  // bytes at the head of Out the owner has sent and not yet removed
    std::size_t Unsent() const { return Out.size() - OutSent; }
    // Answer bytes the owner handed to the socket that the system still holds unsent, as the owner last
    // learnt: they count toward the bound beside Unsent().
    std::size_t SocketUnsent = 0;
    // Answer bytes of one turn (each call of Feed, Resume or FinishLogin): once they are given, the turn
    // ends (Held) though more was asked, so that the owner can go round the other clients first. A turn
    // answers at least one request.
    std::size_t TurnShare = static_cast<std::size_t>(-1);
    // Answering stopped because enough answers waited unsent, or because this turn's share of answers
    // was given: requests received may wait behind them.
    bool Held() const { return FHeld; }
    // Answers what waited, in a new turn, once the owner has sent some of Out or the socket has sent
    // some of what it held (stays held while too much is unsent).
    void Resume() { Process(); }

    // A login is parked for its password check.
    bool Waiting() const { return FWaiting; }
    // Hands out the check of the parked login once (false when there is none or it was taken).
    bool TakeCheck(TCheck& check);
    // The result of the check: answers the login, then the requests received after it.
    void FinishLogin(TCheckResult result);

    TLogin Login() const { return FLogin; }
    const std::string& Account() const { return FAccount; }
    int Requests() const { return FRequests; }
    const std::string& Peer() const { return FPeer; }

private:
    const TJosekiTree& FTree;
    const TAccounts* FAccounts;
    TServerConfig FConfig;
    TLogFn FLog;
    std::string FPeer;
    TMessageReader FReader;

    // Login state.
    TLogin FLogin = TLogin::None;
    std::string FAccount;
    bool FWaiting = false;
    bool FHeld = false;
    bool FCheckTaken = false;
    TCheck FCheck;
    int FRequests = 0;

    void Process();
    void Handle(const TMessageReader::TMessage& msg);
    void HandleLogin(const std::vector<std::string>& f);
    void HandleSearch(const std::vector<std::string>& f);
    void HandleNode(const std::vector<std::string>& f);
    void Answer(const std::vector<std::string>& items);
    void Refuse(const std::string& command, int code);
    void Log(const std::string& text) const;
};

// Text of a client (code page 932) fit for the log: UTF-8 with control characters replaced.
std::string LogText(const std::string& cp932);
