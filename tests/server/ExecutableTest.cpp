// The built program: adding an account from standard input, then serving on a port it picks and prints.
#include "ServerFixture.h"

#include "common/ArgEx.h"
#include "server/Accounts.h"
#include "support/TextCompare.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>

extern char** environ;

namespace {

const std::string kProgram = std::string(KOV_BIN_DIR) + "/joseki-server";

// A started program: killed and reaped when it goes out of scope still running, so a failed
// assertion never leaves a server behind.
class TChild {
public:
    // Starts the program with an argument list (no shell); standard error goes to errFile, standard
    // input comes from a pipe (In) unless stdinPath names a file to open instead.
    TChild(const std::vector<std::string>& args, const std::string& errFile, const std::string& stdinPath = "")
    {
        int in[2] = {-1, -1}, out[2] = {-1, -1};
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe failed";
            return;
        }
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        if (stdinPath.empty())
            posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        else
            posix_spawn_file_actions_addopen(&fa, 0, stdinPath.c_str(), O_RDWR, 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        if (!stdinPath.empty()) {
            // A session of its own, so the terminal on its standard input is its controlling terminal.
            posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(kProgram.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&FPid, kProgram.c_str(), &fa, &attr, argv.data(), environ) != 0) {
            ADD_FAILURE() << "cannot start " << kProgram;
            FPid = -1;
        }
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&fa);
        ::close(in[0]);
        ::close(out[1]);
        In = in[1];
        Out = out[0];
    }
    ~TChild()
    {
        if (FPid > 0) {
            ::kill(FPid, SIGKILL);
            ::waitpid(FPid, nullptr, 0);
        }
        CloseIn();
        if (Out >= 0)
            ::close(Out);
    }
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;

    pid_t Pid() const { return FPid; }
    void CloseIn()
    {
        if (In >= 0)
            ::close(In);
        In = -1;
    }
    // Waits for the end; the exit code, or 128 + the signal that ended it.
    int Wait()
    {
        int status = 0;
        if (FPid <= 0 || ::waitpid(FPid, &status, 0) != FPid)
            return -1;
        FPid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    }
    // One line of its standard output, without the LF.
    std::string ReadLine()
    {
        std::string line;
        char ch;
        while (::read(Out, &ch, 1) == 1 && ch != '\n')
            line += ch;
        return line;
    }

    int In = -1;    // its standard input
    int Out = -1;   // its standard output

private:
    pid_t FPid = -1;
};

} // namespace

TEST(Executable, AddsAnAccountThenServesOnAPickedPort)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string accounts = tmp.filePath("accounts").toStdString(), err = tmp.filePath("stderr").toStdString();

    {
        TChild add({"--accounts", accounts, "--add-account", "taro", "--iterations", "1000"}, err);
        ASSERT_EQ(::write(add.In, "hidden-word\n", 12), 12);
        add.CloseIn();
        EXPECT_EQ(add.Wait(), 0) << ReadWholeFile(err);
    }
    struct stat st {};
    ASSERT_EQ(::stat(accounts.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string file = ReadWholeFile(accounts);
    EXPECT_TEXT_CONTAINS(file, "taro\tpbkdf2-sha256$1000$");
    EXPECT_EQ(file.find("hidden-word"), std::string::npos);

    // No --tree: the tree beside the program is served.
    TChild server({"--accounts", accounts, "--port", "0"}, err);
    int port = StrToIntDef(server.ReadLine(), 0);
    ASSERT_GT(port, 0) << ReadWholeFile(err);
    {
        TTestClient c(port);
        c.Send(FrameCommand("LOGIN;taro;hidden-word;100") + FrameCommand("SEARCHNODE;DP,;1"));
        std::string got = c.ReadAnswers(2);
        EXPECT_EQ(got.substr(0, 19), "+NOERROR\n+LOGIN\n-0\n");
        EXPECT_TEXT_CONTAINS(got, "+NOERROR\n+SEARCHNODE\n+0\n+2\n-12\n");
    }
    ::kill(server.Pid(), SIGTERM);   // a stop signal ends it cleanly
    EXPECT_EQ(server.Wait(), 0);
    std::string log = ReadWholeFile(err);
    EXPECT_EQ(log.find("hidden-word"), std::string::npos);
    // One line for the connection (closed by the client, or by the stop when that came first).
    EXPECT_TEXT_CONTAINS(log, "2 requests, account \"taro\", ");
    EXPECT_TEXT_CONTAINS(log, "stopped");

    TChild bad({"--port", "x"}, err);
    EXPECT_EQ(bad.Wait(), 2);
}

TEST(Executable, AnInterruptedPasswordPromptGivesTheTerminalItsEchoBack)
{
    // The password is typed with echo off; Ctrl-C (SIGINT) at the prompt must not leave it off.
    int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string slave = ::ptsname(master);
    int watch = ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(watch, 0);
    auto echoOn = [&] {
        termios t{};
        EXPECT_EQ(::tcgetattr(watch, &t), 0);
        return (t.c_lflag & ECHO) != 0;
    };
    ASSERT_TRUE(echoOn());

    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string accounts = tmp.filePath("accounts").toStdString(), err = tmp.filePath("stderr").toStdString();
    TChild add({"--accounts", accounts, "--add-account", "taro"}, err, slave);
    bool quiet = false;
    for (int i = 0; i < 3000 && !quiet; ++i) {
        quiet = !echoOn();
        if (!quiet)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(quiet) << "the prompt never turned echo off: " << ReadWholeFile(err);
    ::kill(add.Pid(), SIGINT);
    EXPECT_EQ(add.Wait(), 128 + SIGINT);
    EXPECT_TRUE(echoOn());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(accounts)));
    ::close(watch);
    ::close(master);
}

// The program reads the tree beside itself, which the build copies from the sources: a build after the
// tree changed must bring the new one. Every node the program serves reads as the sources' tree gives it.
TEST(Executable, ServesTheTreeOfTheSourcesByDefault)
{
    TJosekiTree sources;
    ASSERT_NO_THROW(sources.LoadFromFile(std::string(KOV_SOURCE_DIR) + "/server/data/joseki.sgf"));
    ASSERT_GT(sources.Count(), 1);

    // One account for both servers, so every node is open, not only the guests' part.
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string accountsFile = tmp.filePath("accounts").toStdString(), err = tmp.filePath("stderr").toStdString();
    TAccounts accounts;
    accounts.Set("taro", "hidden-word", 1000);
    accounts.SaveToFile(accountsFile);

    // No --tree.
    TChild program({"--accounts", accountsFile, "--port", "0"}, err);
    const int port = StrToIntDef(program.ReadLine(), 0);
    ASSERT_GT(port, 0) << ReadWholeFile(err);
    TRunningServer fromSources(sources, &accounts);
    TTestClient served(port), wanted(fromSources.Port());
    ASSERT_TRUE(served.Connected());
    ASSERT_TRUE(wanted.Connected());

    const std::string login = FrameCommand("LOGIN;taro;hidden-word;100");
    served.Send(login);
    wanted.Send(login);
    EXPECT_SAME_TEXT(served.ReadAnswers(1), "+NOERROR\n+LOGIN\n-0\n");
    EXPECT_SAME_TEXT(wanted.ReadAnswers(1), "+NOERROR\n+LOGIN\n-0\n");
    // Every node and one past the last, a few at a time.
    constexpr int kBatch = 20;
    for (int first = 1; first <= sources.Count() + 1; first += kBatch) {
        std::string requests;
        int count = 0;
        for (int id = first; id < first + kBatch && id <= sources.Count() + 1; ++id, ++count)
            requests += FrameCommand("GETTACTICSNODE;" + std::to_string(id));
        served.Send(requests);
        wanted.Send(requests);
        SCOPED_TRACE("nodes " + std::to_string(first) + " to " + std::to_string(first + count - 1));
        ASSERT_SAME_TEXT(served.ReadAnswers(count), wanted.ReadAnswers(count));
    }
    // And a search from the empty board, which starts at the root.
    const std::string search = FrameCommand("SEARCHNODE;,;1");
    served.Send(search);
    wanted.Send(search);
    const std::string root = served.ReadAnswers(1);
    EXPECT_TEXT_STARTS_WITH(root, "+NOERROR\n+SEARCHNODE\n");
    EXPECT_SAME_TEXT(root, wanted.ReadAnswers(1));
}
