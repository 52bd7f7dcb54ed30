/*
 * Reads a process's resident memory and a server port's socket queues from /proc, and raises the
 * open-file limit while a TFileLimit lives. Each reading is taken afresh from the file on every
 * call, and a field that cannot be found gives 0.
 */
#include "ServerFigures.h"

#include "platform/core/Files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string FileText(const std::string& path)
{
    std::string bytes;
    ReadWholeFileNative(path, bytes);
    return bytes;
}

} // namespace

std::size_t ResidentBytes(pid_t pid, const char* field)
{
    const std::string status = FileText("/proc/" + std::to_string(pid) + "/status");
    const std::size_t at = status.find(field);
    if (at == std::string::npos)
        return 0;
    // The figure after the field is in kB, and strtoull skips the spaces before it: "VmRSS:   1234
    // kB" gives 1234 × 1024 = 1263616 bytes.
    return std::strtoull(status.c_str() + at + std::strlen(field), nullptr, 10) * 1024;
}

TSocketQueues ServerQueues(int port)
{
    TSocketQueues q;
    const std::string table = FileText("/proc/net/tcp");
    std::size_t at = table.find('\n');   // past the heading
    while (at != std::string::npos && at + 1 < table.size()) {
        const char* line = table.c_str() + at + 1;
        unsigned localPort = 0, state = 0;
        unsigned long tx = 0, rx = 0;
        // The fields are hex: the local port after the address, then the state, then
        // tx_queue:rx_queue. A line that does not give all four is passed over.
        if (std::sscanf(line, " %*u: %*x:%x %*x:%*x %x %lx:%lx", &localPort, &state, &tx, &rx) == 4 &&
            static_cast<int>(localPort) == port && state != 0x0A && state != 0x06) {   // listening, time-wait
            q.Unsent += tx;
            q.Received += rx;
            ++q.Sockets;
        }
        at = table.find('\n', at + 1);
    }
    return q;
}

TFileLimit::TFileLimit(rlim_t n)
{
    FSaved = ::getrlimit(RLIMIT_NOFILE, &FOld) == 0;
    rlimit want = FOld;
    if (want.rlim_cur != RLIM_INFINITY && want.rlim_cur < n)
        want.rlim_cur = n;
    if (want.rlim_max != RLIM_INFINITY && want.rlim_max < want.rlim_cur)
        want.rlim_max = want.rlim_cur;   // only a privileged user may raise the hard limit
    FOk = FSaved && ::setrlimit(RLIMIT_NOFILE, &want) == 0;
}

TFileLimit::~TFileLimit()
{
    if (FSaved)
        ::setrlimit(RLIMIT_NOFILE, &FOld);
}
