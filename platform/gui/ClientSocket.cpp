#include "platform/gui/ClientSocket.h"

#include "platform/core/Cp932.h"
#include "platform/gui/Dialogs.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <unistd.h>

namespace {

// The resolver's code for a lookup that found nothing, as getaddrinfo reports it.
int LookupErrorCode(const QHostInfo& info)
{
    return info.error() == QHostInfo::HostNotFound ? EAI_NONAME : EAI_FAIL;
}

std::string ErrorText(TErrorEvent kind, int code)
{
    const char* text = kind == eeLookup ? ::gai_strerror(code) : std::strerror(code);
    return SJ("ソケット エラー: ") + text + " (" + std::to_string(code) + ")";
}

} // namespace

TClientSocket::TClientSocket(QObject* owner) : QObject(owner) {}

TClientSocket::~TClientSocket()
{
    if (FLookupId >= 0)
        QHostInfo::abortHostLookup(FLookupId);
    CloseHandle();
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
    QHostAddress numeric;
    if (host.isEmpty()) {
        Post([this] { Fail(eeLookup, EAI_NONAME); });
    } else if (numeric.setAddress(host)) {
        // A numeric address needs no lookup (and must not get a reverse one).
        QHostInfo info;
        info.setAddresses({numeric});
        Post([this, generation, info] { LookupDone(generation, info); });
    } else {
        FLookupId = QHostInfo::lookupHost(host, this, [this, generation](const QHostInfo& info) {
            GuardEvent([&] { LookupDone(generation, info); });
        });
    }
}

void TClientSocket::LookupDone(unsigned generation, const QHostInfo& info)
{
    if (generation != FGeneration || FState != TState::Lookup)
        return;
    FLookupId = -1;
    if (Port < 1 || Port > 65535) {
        // A port that does not fit would reach another service once cut to 16 bits.
        Fail(eeConnect, EINVAL);
        return;
    }
    for (const QHostAddress& a : info.addresses()) {
        TAddress out;
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
            auto* in = reinterpret_cast<sockaddr_in*>(&out.Addr);
            in->sin_family = AF_INET;
            in->sin_port = htons(static_cast<uint16_t>(Port));
            in->sin_addr.s_addr = htonl(a.toIPv4Address());
            out.Len = sizeof(sockaddr_in);
        } else if (a.protocol() == QAbstractSocket::IPv6Protocol) {
            auto* in6 = reinterpret_cast<sockaddr_in6*>(&out.Addr);
            in6->sin6_family = AF_INET6;
            in6->sin6_port = htons(static_cast<uint16_t>(Port));
            const Q_IPV6ADDR bytes = a.toIPv6Address();
            std::memcpy(&in6->sin6_addr, bytes.c, 16);
            in6->sin6_scope_id = static_cast<uint32_t>(a.scopeId().toUInt());
            out.Len = sizeof(sockaddr_in6);
        } else {
            continue;
        }
        FAddresses.push_back(out);
    }
    if (FAddresses.empty()) {
        Fail(eeLookup, info.error() == QHostInfo::NoError ? EAI_NODATA : LookupErrorCode(info));
        return;
    }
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
    for (;;) {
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
    if (FLookupId >= 0) {
        QHostInfo::abortHostLookup(FLookupId);
        FLookupId = -1;
    }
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
    if (FLookupId >= 0) {
        QHostInfo::abortHostLookup(FLookupId);
        FLookupId = -1;
    }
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
