/*
 * Starts a program with posix_spawn, its standard error sent to /dev/null, and follows it by
 * polling: whether it is still up after a while, whether it has mapped a named library as code,
 * and how it ended. FPid is positive only while the child runs unreaped; each waitpid that reaps
 * it sets FPid to -1 and leaves the status in FStatus, which HowItEnded reads.
 */
#include "support/ProgramProcess.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

ProgramProcess::ProgramProcess(std::vector<std::string> args)
{
    // The pointers point into args, which the constructor owns, so they stay valid until
    // posix_spawn returns.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // FPid is set only when args is non-empty and the spawn succeeded; args[0] is taken as a path,
    // not searched for in PATH.
    if (!args.empty() && posix_spawn(&pid, args[0].c_str(), &fa, nullptr, argv.data(), environ) == 0)
        FPid = pid;
    posix_spawn_file_actions_destroy(&fa);
}

ProgramProcess::~ProgramProcess() { Kill(); }

bool ProgramProcess::StillUpAfter(int milliseconds)
{
    if (FPid <= 0)
        return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // Sleeps before each check; with 0 ms the loop never runs and the result is true.
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (waitpid(FPid, &FStatus, WNOHANG) == FPid) {
            FPid = -1;
            return false;
        }
    }
    return true;
}

bool ProgramProcess::WaitForLibrary(const std::string& name, int milliseconds)
{
    if (FPid <= 0)
        return false;
    const std::string maps = "/proc/" + std::to_string(FPid) + "/maps";
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        // Read before the end is checked: a program that loaded it and ended since still counts as ended.
        std::ifstream in(maps);
        bool loaded = false;
        for (std::string line; !loaded && std::getline(in, line);) {
            // "address perms offset dev inode path": the library's code, not a mere reading of its file
            // (the library looks into plugin files without loading them).
            std::istringstream fields(line);
            std::string address, perms;
            fields >> address >> perms;
            // The perms field looks like "r-xp": its third character is 'x' only for executable
            // mappings.
            loaded = perms.size() == 4 && perms[2] == 'x' && line.find(name) != std::string::npos;
        }
        if (waitpid(FPid, &FStatus, WNOHANG) == FPid) {
            FPid = -1;
            return false;
        }
        if (loaded)
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string ProgramProcess::HowItEnded() const
{
    if (FPid > 0)
        return "is still running";
    if (WIFEXITED(FStatus))
        return "exited with code " + std::to_string(WEXITSTATUS(FStatus));
    if (WIFSIGNALED(FStatus))
        return "was killed by signal " + std::to_string(WTERMSIG(FStatus)) + " (" + ::strsignal(WTERMSIG(FStatus)) + ")";
    return "ended with status " + std::to_string(FStatus);
}

void ProgramProcess::Kill()
{
    if (FPid <= 0)
        return;
    kill(FPid, SIGKILL);
    // The blocking waitpid reaps the child, so HowItEnded then reports the signal.
    waitpid(FPid, &FStatus, 0);
    FPid = -1;
}
