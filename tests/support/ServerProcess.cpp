/*
 * Runs the server program twice in a fresh folder under /tmp. The first run uses --add-account,
 * with the password fed on its standard input. The second run is the server itself, whose first
 * line of standard output is read as its port. Both runs append their standard error to one file
 * in that folder, which Error() reads back. The destructor stops the server with SIGTERM, waits
 * for it, and deletes the folder's two files and the folder.
 */
#include "ServerProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const std::string kProgram = std::string(KOV_BIN_DIR) + "/joseki-server";

// Starts the program with an argument list (no shell): standard input from the pipe given back in
// in, standard output to the pipe given back in out, standard error to errFile.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& errFile, int& in,
            int& out)
{
    int inPipe[2], outPipe[2];
    // The pipes are close-on-exec so that no spawned program inherits the parent's ends; dup2 onto
    // 0 and 1 clears that flag on the copies the child uses.
    if (::pipe2(inPipe, O_CLOEXEC) != 0 || ::pipe2(outPipe, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&fa, outPipe[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ) != 0)
        pid = -1;
    // The child's ends are closed in the parent so that reading out sees end of file once the
    // child exits, and the child sees end of input once in is closed.
    posix_spawn_file_actions_destroy(&fa);
    ::close(inPipe[0]);
    ::close(outPipe[1]);
    in = inPipe[1];
    out = outPipe[0];
    return pid;
}

int WaitFor(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Gives the exit code, or -1 when the program did not exit normally, as when a signal killed
    // it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

ServerProcess::ServerProcess(const std::string& account, const std::string& password, const std::string& program)
{
    const std::string& run = program.empty() ? kProgram : program;
    char dirTemplate[] = "/tmp/kov-server-XXXXXX";
    if (!::mkdtemp(dirTemplate))
        return;
    FDir = dirTemplate;
    const std::string accounts = FDir + "/accounts", err = FDir + "/stderr";

    int in = -1, out = -1;
    pid_t add = Spawn(run, {"--accounts", accounts, "--add-account", account, "--iterations", "1000"}, err, in, out);
    if (add < 0)
        return;
    const std::string line = password + "\n";
    const bool written = ::write(in, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(in);
    ::close(out);
    // The account counts as made only when the whole password line was written and the program
    // exited with code 0.
    if (WaitFor(add) != 0 || !written)
        return;

    FPid = Spawn(run, {"--accounts", accounts, "--bind", "127.0.0.1", "--port", "0"}, err, in, out);
    ::close(in);
    if (FPid < 0)
        return;
    std::string portLine;
    char ch;
    while (::read(out, &ch, 1) == 1 && ch != '\n')
        portLine += ch;
    ::close(out);
    // The port is the text before the first newline; a server that ends without writing one gives
    // an empty line, so Port() stays 0.
    FPort = std::atoi(portLine.c_str());
}

ServerProcess::~ServerProcess()
{
    if (FPid > 0) {
        ::kill(FPid, SIGTERM);
        WaitFor(FPid);
    }
    if (!FDir.empty()) {
        std::remove((FDir + "/accounts").c_str());
        std::remove((FDir + "/stderr").c_str());
        ::rmdir(FDir.c_str());
    }
}

std::string ServerProcess::Error() const
{
    std::ifstream f(FDir + "/stderr");
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}
