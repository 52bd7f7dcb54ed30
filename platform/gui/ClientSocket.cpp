#include "platform/gui/ClientSocket.h"

#include "platform/core/Cp932.h"
#include "platform/gui/Dialogs.h"

#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <mutex>
#include <system_error>
#include <thread>
#include <unistd.h>

// A name lookup runs getaddrinfo on a thread of its own (it may wait for a name server); its answer
// goes to the socket through the event loop. Closing, reopening or destroying the socket lets go of
// it: the thread then finds no owner and its answer is dropped.
struct TClientSocket::TLookup {
    std::mutex Lock;
    TClientSocket* Owner = nullptr;   // read and cleared under Lock
};

namespace {

// The addresses of a lookup answer, with the port; getaddrinfo's code, or 0.
int Resolve(const std::string& host, int port, int flags, std::vector<sockaddr_storage>& addrs,
            std::vector<socklen_t>& lens)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags;
    addrinfo* list = nullptr;
    const std::string service = std::to_string(port);
    int r = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
    if (r == EAI_BADFLAGS && (flags & AI_ADDRCONFIG)) {
        hints.ai_flags &= ~AI_ADDRCONFIG;
        r = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
    }
    if (r != 0)
        return r;
    for (const addrinfo* a = list; a; a = a->ai_next) {
        if ((a->ai_family != AF_INET && a->ai_family != AF_INET6) || a->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        sockaddr_storage s{};
        std::memcpy(&s, a->ai_addr, a->ai_addrlen);
        addrs.push_back(s);
        lens.push_back(static_cast<socklen_t>(a->ai_addrlen));
    }
    ::freeaddrinfo(list);
    return addrs.empty() ? EAI_NODATA : 0;
}

// The box is read by Japanese users: the errors a connection meets in practice are said in Japanese,
// the rare rest in the system's own words. The code stays in the text for whoever looks it up.
std::string ErrorText(TErrorEvent kind, int code)
{
    const char* said = nullptr;
    if (kind == eeLookup) {
        switch (code) {
        case EAI_NONAME:
        case EAI_NODATA:
            said = "ホスト名が見つかりません";
            break;
        case EAI_AGAIN:
            said = "名前解決に一時的に失敗しました";
            break;
        default:
            break;
        }
    } else {
        switch (code) {
        case ECONNREFUSED:
            said = "接続が拒否されました";
            break;
        case ETIMEDOUT:
            said = "接続がタイムアウトしました";
            break;
        case EHOSTUNREACH:
            said = "ホストに到達できません";
            break;
        case ENETUNREACH:
            said = "ネットワークに到達できません";
            break;
        case ECONNRESET:
            said = "接続がリセットされました";
            break;
        case ECONNABORTED:
            said = "接続が中断されました";
            break;
        case EPIPE:
            said = "接続が切れています";
            break;
        default:
            break;
        }
    }
    const std::string text = said ? SJ(said) : std::string(kind == eeLookup ? ::gai_strerror(code) : std::strerror(code));
    return SJ("ソケット エラー: ") + text + " (" + std::to_string(code) + ")";
}

} // namespace

TClientSocket::TClientSocket(QObject* owner) : QObject(owner) {}

TClientSocket::~TClientSocket()
{
    DropLookup();
    CloseHandle();
}

void TClientSocket::DropLookup()
{
    if (FLookup) {
        std::lock_guard<std::mutex> hold(FLookup->Lock);
        FLookup->Owner = nullptr;
    }
    FLookup.reset();
}

void TClientSocket::Post(std::function<void()> fn)
{
    const unsigned generation = FGeneration;
    QTimer::singleShot(0, this, [this, generation, fn = std::move(fn)] {
        if (generation == FGeneration)
            GuardEvent(fn);
    });
}

void TClientSocket::Open()
{
    if (FState != TState::Idle)
        return;
    ++FGeneration;
    FState = TState::Lookup;
    FBroken = false;
    FConnectingRaised = false;
    FLastError = 0;
    FAddresses.clear();
    FNextAddress = 0;

    const unsigned generation = FGeneration;
    const QString host = Cp932ToQString(Host).trimmed();
    if (host.isEmpty()) {
        Post([this] { Fail(eeLookup, EAI_NONAME); });
        return;
    }
    // The port goes into the addresses; one that does not fit is refused when the lookup is done.
    const int port = Port >= 1 && Port <= 65535 ? Port : 0;
    // A numeric address needs no lookup (and must not get a reverse one).
    std::vector<sockaddr_storage> addrs;
    std::vector<socklen_t> lens;
    if (Resolve(host.toStdString(), port, AI_NUMERICHOST, addrs, lens) == 0) {
        std::vector<TAddress> found;
        for (std::size_t i = 0; i < addrs.size(); ++i)
            found.push_back({addrs[i], lens[i]});
        Post([this, generation, found] { LookupDone(generation, 0, found); });
        return;
    }
    // A name, in its ASCII form (international names as their "xn--" form).
    const std::string name = QUrl::toAce(host).toStdString();
    if (name.empty()) {
        Post([this] { Fail(eeLookup, EAI_NONAME); });
        return;
    }
    auto lookup = std::make_shared<TLookup>();
    lookup->Owner = this;
    FLookup = lookup;
    try {
        StartLookup(lookup, name, port, generation);
    } catch (const std::system_error&) {   // no thread to be had now
        DropLookup();
        Post([this] { Fail(eeLookup, EAI_AGAIN); });
    }
}

void TClientSocket::StartLookup(const std::shared_ptr<TLookup>& lookup, const std::string& name, int port,
                                unsigned generation)
{
    std::thread([lookup, name, port, generation] {
        std::vector<sockaddr_storage> addrs;
        std::vector<socklen_t> lens;
        const int error = Resolve(name, port, AI_ADDRCONFIG, addrs, lens);
        std::vector<TAddress> found;
        for (std::size_t i = 0; i < addrs.size(); ++i)
            found.push_back({addrs[i], lens[i]});
        // Under the lock the owner cannot go away while the answer is posted to it; an answer posted
        // to a socket destroyed before it arrives is dropped by the event loop.
        std::lock_guard<std::mutex> hold(lookup->Lock);
        if (TClientSocket* owner = lookup->Owner)
            QMetaObject::invokeMethod(
                owner, [owner, generation, error, found] { GuardEvent([&] { owner->LookupDone(generation, error, found); }); },
                Qt::QueuedConnection);
    }).detach();
}

void TClientSocket::LookupDone(unsigned generation, int error, const std::vector<TAddress>& found)
{
    if (generation != FGeneration || FState != TState::Lookup)
        return;
    FLookup.reset();
    if (Port < 1 || Port > 65535) {
        // A port that does not fit would reach another service once cut to 16 bits.
        Fail(eeConnect, EINVAL);
        return;
    }
    if (error != 0 || found.empty()) {
        Fail(eeLookup, error != 0 ? error : EAI_NODATA);
        return;
    }
    FAddresses = found;
    StartConnecting(generation);
}

void TClientSocket::StartConnecting(unsigned generation)
{
    FState = TState::Connecting;
    if (!FConnectingRaised) {
        FConnectingRaised = true;
        if (OnConnecting)
            OnConnecting(this);
        if (generation != FGeneration)
            return;   // the handler closed or reopened the socket
    }
    TryNextAddress();
}

void TClientSocket::TryNextAddress()
{
    while (FNextAddress < FAddresses.size()) {
        const TAddress& a = FAddresses[FNextAddress++];
        const int fd = ::socket(a.Addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            FLastError = errno;
            continue;
        }
        if (FSendBufferSize > 0)
            ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &FSendBufferSize, sizeof FSendBufferSize);
        // Requests are short and wait for their answers: send each at once.
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        int r;
        do {
            r = ::connect(fd, reinterpret_cast<const sockaddr*>(&a.Addr), a.Len);
        } while (r < 0 && errno == EINTR);
        if (r < 0 && errno != EINPROGRESS) {
            FLastError = errno;
            ::close(fd);
            continue;
        }
        FHandle = fd;
        // Writable means the attempt has ended, made or failed; the outcome is read in ConnectReady.
        auto* n = new QSocketNotifier(fd, QSocketNotifier::Write, this);
        connect(n, &QSocketNotifier::activated, this, [this] { GuardEvent([this] { ConnectReady(); }); });
        FWriteNotifier = n;
        return;
    }
    Fail(eeConnect, FLastError ? FLastError : ECONNREFUSED);
}

void TClientSocket::ConnectReady()
{
    if (FState != TState::Connecting || FHandle < 0)
        return;
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(FHandle, SOL_SOCKET, SO_ERROR, &err, &len) < 0)
        err = errno;
    if (err != 0) {
        FLastError = err;
        CloseHandle();
        TryNextAddress();
        return;
    }
    if (FWriteNotifier) {
        FWriteNotifier->setEnabled(false);
        FWriteNotifier->deleteLater();
    }
    FState = TState::Connected;
    auto* n = new QSocketNotifier(FHandle, QSocketNotifier::Read, this);
    connect(n, &QSocketNotifier::activated, this, [this] { GuardEvent([this] { ReadReady(); }); });
    FReadNotifier = n;
    if (OnConnect)
        OnConnect(this);
}

void TClientSocket::ReadReady()
{
    if (FState != TState::Connected || FBroken || FHandle < 0)
        return;
    char probe;
    ssize_t n = ::recv(FHandle, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n > 0) {
        if (OnRead) {
            OnRead(this);
        } else {
            ReceiveText();   // nobody wants them; taken so the event does not come again at once
        }
        return;
    }
    if (n == 0) {
        // The server closed the connection.
        CloseHandle();
        FState = TState::Idle;
        ++FGeneration;
        if (OnDisconnect)
            OnDisconnect(this);
        return;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return;
    Fail(eeReceive, errno);
}

int TClientSocket::SendText(const std::string& text)
{
    if (!Connected())
        return 0;
    if (text.empty())
        return 0;
    for (;;) {
        const ssize_t n = ::send(FHandle, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0)
            return static_cast<int>(n);
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return -1;
        // Broken: told from the event loop, as every event is.
        const int code = errno;
        FBroken = true;
        Post([this, code] { Fail(eeSend, code); });
        return 0;
    }
}

std::string TClientSocket::ReceiveText()
{
    std::string out;
    if (!Connected())
        return out;
    char buf[65536];
    while (out.size() < MaxReceive) {
        const ssize_t n = ::recv(FHandle, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
            out.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0)
            break;   // the close is told by the read notifier once the bytes before it are taken
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            const int code = errno;
            FBroken = true;
            Post([this, code] { Fail(eeReceive, code); });
        }
        break;
    }
    return out;
}

void TClientSocket::Close()
{
    if (FState == TState::Idle)
        return;
    const bool live = FState == TState::Connected;
    DropLookup();
    CloseHandle();
    FState = TState::Idle;
    FBroken = false;
    ++FGeneration;
    if (live && OnDisconnect)
        OnDisconnect(this);
}

void TClientSocket::Fail(TErrorEvent kind, int code)
{
    const bool live = FState == TState::Connected;
    DropLookup();
    CloseHandle();
    FState = TState::Idle;
    FBroken = false;
    ++FGeneration;
    int errorCode = code;
    if (OnError)
        OnError(this, kind, errorCode);
    if (live && OnDisconnect)
        OnDisconnect(this);
    if (errorCode != 0)
        throw ESocketError(ErrorText(kind, errorCode));
}

void TClientSocket::CloseHandle()
{
    // A notifier must let go of its handle before the handle is closed (the number may be reused at
    // once); it is freed from the event loop, as it may be the one whose event is running now.
    for (QPointer<QSocketNotifier>* n : {&FReadNotifier, &FWriteNotifier}) {
        if (*n) {
            (*n)->setEnabled(false);
            (*n)->deleteLater();
        }
        *n = nullptr;
    }
    if (FHandle >= 0) {
        ::close(FHandle);
        FHandle = -1;
    }
}
