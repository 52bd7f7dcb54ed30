#pragma once
// What a running server program holds, read from the system, and the limit of open files a flood of
// clients needs: for the load tests and the server benchmark alike.
#include <cstddef>
#include <sys/resource.h>
#include <sys/types.h>

// Resident memory of a process (VmRSS of /proc/<pid>/status), or its peak so far (VmHWM); 0 unknown.
std::size_t ResidentBytes(pid_t pid, const char* field = "VmRSS:");

// What the system holds in the server's own ends of its connections on a port of 127.0.0.1: bytes
// received that the server has not read, and answer bytes it handed over that the client has not yet
// acknowledged (rx_queue and tx_queue of /proc/net/tcp for the sockets whose local port is the
// server's). The clients' ends do not count.
struct TSocketQueues {
    std::size_t Received = 0, Unsent = 0;
    int Sockets = 0;
    std::size_t Total() const { return Received + Unsent; }
};
TSocketQueues ServerQueues(int port);

// Raises the limit of open files for this process and the programs it starts (which inherit it) to at
// least n, and puts the old limit back when it goes; Ok() is false when the system refused.
class TFileLimit {
public:
    explicit TFileLimit(rlim_t n);
    ~TFileLimit();
    TFileLimit(const TFileLimit&) = delete;
    TFileLimit& operator=(const TFileLimit&) = delete;
    bool Ok() const { return FOk; }
    rlim_t Old() const { return FOld.rlim_cur; }

private:
    rlimit FOld{};
    bool FSaved = false, FOk = false;
};
