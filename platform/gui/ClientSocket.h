#pragma once
// The non-blocking TCP client socket of the class library, over POSIX sockets watched by the event
// loop. Open starts the name lookup and the connection and returns at once; what happens then is told
// through the events, which come only from the event loop, never from inside a call, with one
// exception: closing a live connection raises the disconnect event during the close.
//
// Events: connecting (the connection attempt starts, after the name lookup), connect (the connection
// is made), read (bytes are waiting; the handler takes them with ReceiveText), disconnect (a live
// connection ended: closed by either side or broken), error (with what failed and an error code the
// handler may clear; a code left set is shown in the default error box). After an error event the
// socket is inactive; an error on a live connection is followed by the disconnect event.
//
// The read event comes again for every new arrival, also while a handler of an earlier read event
// is still running a modal box: received bytes are never held back behind a handler.
#include "platform/core/Events.h"
#include "platform/core/Exception.h"

#include <QObject>
#include <QPointer>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <vector>

class QSocketNotifier;

enum TErrorEvent { eeGeneral, eeSend, eeReceive, eeConnect, eeDisconnect, eeLookup };

// ErrorCode is the system's error number (errno) for connect, send and receive errors, and the
// resolver's code (negative, as getaddrinfo gives it) for a failed name lookup. Setting it to 0 marks
// the error as handled.
using TSocketErrorEvent = std::function<void(QObject* Sender, TErrorEvent ErrorEvent, int& ErrorCode)>;

// An error no handler cleared: "ソケット エラー: <text> (<code>)".
class ESocketError : public Exception {
public:
    using Exception::Exception;
};

class TClientSocket : public QObject {
    Q_OBJECT
public:
    explicit TClientSocket(QObject* owner = nullptr);
    ~TClientSocket() override;   // closes without raising events
    TClientSocket(const TClientSocket&) = delete;
    TClientSocket& operator=(const TClientSocket&) = delete;

    std::string Host;   // a host name or a numeric address (code page 932 text)
    int Port = 0;

    // Makes the socket active and starts connecting to Host and Port. Nothing when already active.
    void Open();
    // Makes the socket inactive. A live connection raises the disconnect event before this returns.
    void Close();
    // From Open until Close, an error event or the disconnect event.
    bool Active() const { return FState != TState::Idle; }
    // The connect event came and the connection still stands.
    bool Connected() const { return FState == TState::Connected && !FBroken; }

    // Hands bytes to the connection: the number taken (possibly fewer than given), 0 when not
    // connected, -1 when the connection can take nothing now (try again later).
    int SendText(const std::string& text);
    // Every byte waiting now, up to MaxReceive; empty when none or not connected. Bytes beyond that
    // bring the read event again, so a peer that sends without a pause never makes one read take all
    // it sends.
    std::string ReceiveText();
    static constexpr std::size_t MaxReceive = 1u << 20;

    TNotifyEvent OnConnecting;
    TNotifyEvent OnConnect;
    TNotifyEvent OnRead;
    TNotifyEvent OnDisconnect;
    TSocketErrorEvent OnError;

    // For tests: the kernel send buffer of the next connections, in bytes (0: the system's default),
    // so that a peer that does not read soon makes sends partial and then refused.
    void SetSendBufferSize(int bytes) { FSendBufferSize = bytes; }

private:
    enum class TState { Idle, Lookup, Connecting, Connected };
    struct TAddress {
        sockaddr_storage Addr{};
        socklen_t Len = 0;
    };
    struct TLookup;

    // The addresses found for Host (getaddrinfo's code in error when none).
    void LookupDone(unsigned generation, int error, const std::vector<TAddress>& found);
    void StartConnecting(unsigned generation);
    void TryNextAddress();
    void ConnectReady();
    void ReadReady();
    // Ends the socket after a failure: error event, then the disconnect event when it was connected.
    void Fail(TErrorEvent kind, int code);
    // Runs fn from the event loop unless the socket was closed or reopened meanwhile.
    void Post(std::function<void()> fn);
    void CloseHandle();
    // Looks name up on a thread of its own; the answer comes to LookupDone through the event loop.
    static void StartLookup(const std::shared_ptr<TLookup>& lookup, const std::string& name, int port,
                            unsigned generation);
    // Lets go of a running name lookup: its answer will find no owner.
    void DropLookup();

    TState FState = TState::Idle;
    bool FBroken = false;           // a send or receive failed; the failure is told from the event loop
    unsigned FGeneration = 0;       // changes with every open and close
    int FHandle = -1;
    std::shared_ptr<TLookup> FLookup;   // the name lookup running on its own thread, if any
    int FSendBufferSize = 0;
    bool FConnectingRaised = false;
    int FLastError = 0;
    std::vector<TAddress> FAddresses;
    std::size_t FNextAddress = 0;
    QPointer<QSocketNotifier> FWriteNotifier;
    QPointer<QSocketNotifier> FReadNotifier;
};
