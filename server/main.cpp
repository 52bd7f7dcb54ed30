// joseki-server: answers the joseki client's line protocol from an SGF joseki tree.
//
//   joseki-server [--tree FILE] [--accounts FILE] [--bind 127.0.0.1] [--port 6969] [--idle-timeout S]
//                 [--maintenance] [--busy]
//   joseki-server --accounts FILE --add-account NAME [--iterations N]   (password read from standard input)
#include "common/ArgEx.h"
#include "platform/core/Cp932.h"
#include "platform/core/Paths.h"
#include "server/Server.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <iterator>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// The server a stop signal stops. Read by the signal handler, so an atomic that needs no lock.
std::atomic<TJosekiServer*> gServer{nullptr};
// The signal handler calls through this pointer, so the build fails if the pointer atomic could
// need a lock.
static_assert(std::atomic<TJosekiServer*>::is_always_lock_free);

extern "C" void OnStopSignal(int)
{
    // errno is saved and restored so that the interrupted code does not see a value changed by
    // Stop.
    int saved = errno;
    if (TJosekiServer* s = gServer.load())
        s->Stop();
    errno = saved;
}

void SetHandler(int sig, void (*handler)(int), struct sigaction* old = nullptr)
{
    // sa_flags stays 0, so the handler stays installed after it runs, and the signal is blocked
    // while its own handler runs.
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    ::sigaction(sig, &sa, old);
}

// The terminal as it was before the password prompt turned echo off; a signal that ends the program
// during the prompt puts it back first.
termios gTerminal{};
// Tells the handler whether echo is off right now, so it restores the terminal only when the
// prompt changed it.
std::atomic<bool> gTerminalQuiet{false};
constexpr int kPromptSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void OnPromptSignal(int sig)
{
    int saved = errno;
    if (gTerminalQuiet.load())
        ::tcsetattr(0, TCSANOW, &gTerminal);
    // The default action is restored before raising, so the re-raised signal, which is delivered
    // once this handler returns, ends the process instead of calling this handler again.
    SetHandler(sig, SIG_DFL);
    ::raise(sig);   // ends the program as the signal would have, once this handler returns
    errno = saved;
}

void LogLine(const std::string& text)
{
    std::time_t t = std::time(nullptr);
    char stamp[32];
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    // The stamp is UTC, with a trailing Z.
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
    std::string line = std::string(stamp) + " " + text + "\n";
    // One write call per line on descriptor 2, without stdio buffering.
    ssize_t n = ::write(2, line.data(), line.size());
    (void)n;
}

int Usage(const char* why)
{
    if (why)
        std::fprintf(stderr, "joseki-server: %s\n", why);
    std::fprintf(stderr,
                 "usage: joseki-server [--tree FILE] [--accounts FILE] [--bind ADDRESS] [--port N]\n"
                 "                     [--idle-timeout SECONDS] [--maintenance] [--busy]\n"
                 "       joseki-server --accounts FILE --add-account NAME [--iterations N]\n"
                 "  --tree FILE         joseki tree in SGF (default: joseki.sgf beside the program)\n"
                 "  --accounts FILE     accounts file; without one every login is a guest\n"
                 "  --bind ADDRESS      address to listen on (default 127.0.0.1)\n"
                 "  --port N            port (default 6969; 0 picks a free port, printed on standard output)\n"
                 "  --idle-timeout S    close a connection silent for S seconds (default %d)\n"
                 "  --maintenance       answer every login with -12 (maintenance)\n"
                 "  --busy              answer every login with -7 (busy)\n"
                 "  --add-account NAME  add or replace an account; the password is read from standard input\n"
                 "  --iterations N      PBKDF2 iterations for --add-account (default %d)\n",
                 static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(TServerConfig{}.IdleLimit).count()),
                 TAccounts::DefaultIterations);
    // Usage errors exit with status 2; --help calls this and returns 0 itself.
    return 2;
}

bool ReadPassword(std::string& password)
{
    // Echo is turned off only when standard input is a terminal whose attributes can be read;
    // piped input is read as it comes.
    bool tty = ::isatty(0);
    struct sigaction old[std::size(kPromptSignals)];
    if (tty) {
        std::fprintf(stderr, "password: ");
        std::fflush(stderr);
        // The handlers go in before echo goes off, so an interrupt during the prompt finds a saved
        // terminal state to restore.
        if (::tcgetattr(0, &gTerminal) == 0) {
            for (std::size_t i = 0; i < std::size(kPromptSignals); ++i)
                SetHandler(kPromptSignals[i], OnPromptSignal, &old[i]);
            termios quiet = gTerminal;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            // The flag is set before tcsetattr, so a signal that arrives between the two still
            // restores the terminal.
            gTerminalQuiet.store(true);
            ::tcsetattr(0, TCSANOW, &quiet);
        } else {
            tty = false;
        }
    }
    bool ok = static_cast<bool>(std::getline(std::cin, password));
    if (tty) {
        ::tcsetattr(0, TCSANOW, &gTerminal);
        gTerminalQuiet.store(false);
        for (std::size_t i = 0; i < std::size(kPromptSignals); ++i)
            ::sigaction(kPromptSignals[i], &old[i], nullptr);
        // Moves to a new line, since the Enter the user typed was not echoed.
        std::fprintf(stderr, "\n");
    }
    // A trailing CR is dropped, so a password piped from a file with CRLF lines matches the same
    // password typed.
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // The default tree is joseki.sgf in the program's own directory.
    std::string tree = NativePath(GetAppPath() + "joseki.sgf");
    std::string accounts, bind = "127.0.0.1", addAccount;
    int port = 6969, iterations = TAccounts::DefaultIterations;
    TServerConfig config;
    bool haveAccounts = false, adding = false;

    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Consumes the next argument by advancing the loop index; it fails when the option is the
        // last argument.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--tree") {
            if (!value(tree))
                return Usage("--tree needs a file");
        } else if (a == "--accounts") {
            if (!value(accounts))
                return Usage("--accounts needs a file");
            haveAccounts = true;
        } else if (a == "--bind") {
            if (!value(bind))
                return Usage("--bind needs an address");
        } else if (a == "--port") {
            // Port 0 passes this check; the usage text says it picks a free port, which is printed
            // once listening.
            if (!value(v) || (port = StrToIntDef(v, -1)) < 0 || port > 65535)
                return Usage("--port needs a number from 0 to 65535");
        } else if (a == "--add-account") {
            if (!value(addAccount))
                return Usage("--add-account needs a name");
            adding = true;
        } else if (a == "--iterations") {
            // The value must read as at least 1.
            if (!value(v) || (iterations = StrToIntDef(v, 0)) < 1)
                return Usage("--iterations needs a positive number");
        } else if (a == "--idle-timeout") {
            int seconds = 0;
            if (!value(v) || (seconds = StrToIntDef(v, 0)) < 1)
                return Usage("--idle-timeout needs a positive number of seconds");
            config.IdleLimit = std::chrono::seconds(seconds);
        } else if (a == "--maintenance") {
            config.Maintenance = true;
        } else if (a == "--busy") {
            config.Busy = true;
        } else if (a == "--help" || a == "-h") {
            Usage(nullptr);
            return 0;
        } else {
            return Usage(("unknown argument " + a).c_str());
        }
    }

    try {
        TAccounts acc;
        if (adding) {
            if (!haveAccounts)
                return Usage("--add-account needs --accounts FILE");
            // An accounts file that does not exist yet is not loaded, so the account is added to
            // an empty table and the file is written new.
            if (::access(accounts.c_str(), F_OK) == 0)
                acc.LoadFromFile(accounts);
            std::string password;
            if (!ReadPassword(password))
                return Usage("no password on standard input");
            // The client sends code page 932 bytes; the terminal gives UTF-8.
            std::string name = Utf8ToCp932(addAccount), pw = Utf8ToCp932(password);
            // The plain UTF-8 copy is zeroed once converted, and pw is zeroed after Set, so only
            // the stored form stays.
            std::fill(password.begin(), password.end(), '\0');
            // Looked up before Set so the message can say whether the name was replaced or added.
            bool replaced = acc.Find(name) != nullptr;
            acc.Set(name, pw, iterations);
            std::fill(pw.begin(), pw.end(), '\0');
            acc.SaveToFile(accounts);
            std::fprintf(stderr, "joseki-server: account \"%s\" %s in %s\n", addAccount.c_str(),
                         replaced ? "replaced" : "added", accounts.c_str());
            return 0;
        }

        TJosekiTree t;
        t.LoadFromFile(tree);
        for (const std::string& w : t.Warnings())
            LogLine("tree: " + w);
        if (haveAccounts)
            acc.LoadFromFile(accounts);
        else
            LogLine("no accounts file: every login is a guest");

        // Without --accounts a null table is passed, and the session turns every login into a
        // guest.
        TJosekiServer server(t, haveAccounts ? &acc : nullptr, config, LogLine);
        server.Listen(bind, port);
        // Printed and flushed to standard output, apart from the log on standard error, so a
        // launching process can read the port chosen for --port 0.
        std::printf("%d\n", server.Port());
        std::fflush(stdout);
        LogLine("serving " + std::to_string(t.Count()) + " nodes from " + tree + " on " + bind + " port " +
                std::to_string(server.Port()) + (config.Maintenance ? " (maintenance)" : "") +
                (config.Busy ? " (busy)" : ""));

        // The server is published before the handlers go in, so a stop signal always finds it.
        gServer.store(&server);
        // With SIGPIPE ignored, writing to a connection the client closed returns an error instead
        // of ending the process.
        SetHandler(SIGPIPE, SIG_IGN);
        SetHandler(SIGINT, OnStopSignal);
        SetHandler(SIGTERM, OnStopSignal);
        server.Run();
        // Handlers are reset before the pointer is cleared, so no signal reaches the server once
        // Run has returned and the server is about to be destroyed.
        SetHandler(SIGINT, SIG_DFL);
        SetHandler(SIGTERM, SIG_DFL);
        gServer.store(nullptr);
        LogLine("stopped");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "joseki-server: %s\n", e.what());
        return 1;
    }
}
