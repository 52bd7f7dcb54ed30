#pragma once
// One of our programs started for real by a test, its error output thrown away, killed when the object
// goes (a window program never ends by itself).
#include <string>
#include <sys/types.h>
#include <vector>

class ProgramProcess {
public:
    // args[0] is the program's path. Started() is false when it could not be started.
    explicit ProgramProcess(std::vector<std::string> args);
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    bool Started() const { return FPid > 0; }
    // The process id while it runs; -1 once it has ended.
    pid_t Pid() const { return FPid; }
    // True when the program is still running after the given time; otherwise Status() tells how it ended.
    bool StillUpAfter(int milliseconds);
    // Waits until the program has loaded a shared library whose path holds name (its code mapped to
    // run): true once it has; false when the program ended first (Status() tells how) or the time ran
    // out. Start-up takes as long as the machine's load makes it take; this tells how far it came.
    bool WaitForLibrary(const std::string& name, int milliseconds);
    int Status() const { return FStatus; }
    // How it stands, for a failure message: "is still running", "exited with code 1", "was killed by
    // signal 6 (Aborted)".
    std::string HowItEnded() const;
    // Kills the program and waits for it; does nothing when it has ended.
    void Kill();

private:
    pid_t FPid = -1;
    int FStatus = 0;
};
