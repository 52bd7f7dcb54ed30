// The built program: adding an account from standard input, then serving on a port it picks and prints.
#include "ServerFixture.h"

#include "common/ArgEx.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>

extern char** environ;

namespace {

const std::string kProgram = std::string(KOV_BIN_DIR) + "/joseki-server";

struct TChild {
    pid_t Pid = -1;
    int In = -1;    // its standard input
    int Out = -1;   // its standard output
};

// Starts the program with an argument list (no shell); standard error goes to errFile.
TChild Spawn(const std::vector<std::string>& args, const std::string& errFile)
{
    int in[2], out[2];
    EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(kProgram.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    TChild c;
    EXPECT_EQ(posix_spawn(&c.Pid, kProgram.c_str(), &fa, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    ::close(in[0]);
    ::close(out[1]);
    c.In = in[1];
    c.Out = out[0];
    return c;
}

int Wait(TChild& c)
{
    int status = 0;
    ::waitpid(c.Pid, &status, 0);
    ::close(c.In);
    ::close(c.Out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadLine(int fd)
{
    std::string line;
    char ch;
    while (::read(fd, &ch, 1) == 1 && ch != '\n')
        line += ch;
    return line;
}

} // namespace

TEST(Executable, AddsAnAccountThenServesOnAPickedPort)
{
    char dirTemplate[] = "/tmp/joseki-server-test-XXXXXX";
    ASSERT_NE(::mkdtemp(dirTemplate), nullptr);
    const std::string dir = dirTemplate, accounts = dir + "/accounts", err = dir + "/stderr";

    TChild add = Spawn({"--accounts", accounts, "--add-account", "taro", "--iterations", "1000"}, err);
    ASSERT_EQ(::write(add.In, "hidden-word\n", 12), 12);
    ::close(add.In);
    add.In = ::open("/dev/null", O_RDONLY);
    EXPECT_EQ(Wait(add), 0) << ReadWholeFile(err);
    struct stat st {};
    ASSERT_EQ(::stat(accounts.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string file = ReadWholeFile(accounts);
    EXPECT_NE(file.find("taro\tpbkdf2-sha256$1000$"), std::string::npos);
    EXPECT_EQ(file.find("hidden-word"), std::string::npos);

    // No --tree: the tree beside the program is served.
    TChild server = Spawn({"--accounts", accounts, "--port", "0"}, err);
    int port = StrToIntDef(ReadLine(server.Out), 0);
    ASSERT_GT(port, 0) << ReadWholeFile(err);
    {
        TTestClient c(port);
        c.Send(FrameFields({"LOGIN", "taro", "hidden-word", "100"}) + FrameFields({"SEARCHNODE", "DP,", "1"}));
        std::string got = c.ReadAnswers(2);
        EXPECT_EQ(got.substr(0, 19), "+NOERROR\n+LOGIN\n-0\n");
        EXPECT_NE(got.find("+NOERROR\n+SEARCHNODE\n+0\n+2\n-12\n"), std::string::npos) << got;
    }
    ::kill(server.Pid, SIGTERM);
    EXPECT_EQ(Wait(server), 0);
    std::string log = ReadWholeFile(err);
    EXPECT_EQ(log.find("hidden-word"), std::string::npos);
    // One line for the connection (closed by the client, or by the stop when that came first).
    EXPECT_NE(log.find("2 requests, account \"taro\", "), std::string::npos) << log;

    TChild bad = Spawn({"--port", "x"}, err);
    EXPECT_EQ(Wait(bad), 2);
    std::remove(accounts.c_str());
    std::remove(err.c_str());
    ::rmdir(dir.c_str());
}

TEST(Executable, ServesTheTreeOfTheSourcesByDefault)
{
    // The program reads the tree beside itself: a build after the tree changed must bring the new one.
    EXPECT_EQ(ReadWholeFile(std::string(KOV_BIN_DIR) + "/joseki.sgf"),
              ReadWholeFile(std::string(KOV_SOURCE_DIR) + "/server/data/joseki.sgf"));
}
