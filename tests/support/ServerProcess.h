#pragma once
// Our own joseki server program (build/bin/joseki-server, or another build of it) run for a test or a
// benchmark: an account made with --add-account in a folder of its own, then the server started on a
// port it picks (--port 0) on 127.0.0.1, stopped with SIGTERM when the object goes.
#include <string>
#include <sys/types.h>

class ServerProcess {
public:
    // Starts the server with one account; Port() is 0 when it did not start (Error() says why). Program
    // is the server program to run, the build's own when empty.
    ServerProcess(const std::string& account, const std::string& password, const std::string& program = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int Port() const { return FPort; }
    pid_t Pid() const { return FPid; }
    std::string Error() const;   // the server's standard error so far

private:
    std::string FDir;
    pid_t FPid = -1;
    int FPort = 0;
};
