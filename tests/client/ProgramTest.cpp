// The program kadorum, started for real as the host application starts it. Its parameters are the
// host's: none of them is taken as an option of the window system's library, whatever it reads like.
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

TEST(KadorumProgram, ParametersThatReadLikeLibraryOptionsAreTheHostsOwn)
{
    QTemporaryDir tmp;
    const QString program = tmp.path() + "/kadorum";
    ASSERT_TRUE(QFile::copy(QStringLiteral(KOV_BIN_DIR "/kadorum"), program));
    QFile::link(QStringLiteral(KOV_BIN_DIR "/BMP256"), tmp.path() + "/BMP256");

    // An account named "-platform" would make the library look for a window system called like the
    // password, fail to find it and end the program.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string path = program.toStdString();
    std::vector<std::string> args{path, "host", "-platform", "secret", "", "PD", "W", "0,0,708,486"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, path.c_str(), &fa, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&fa);

    // Still running after a second and a half: the window is up and waits for the user.
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 15 && done == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        done = waitpid(pid, &status, WNOHANG);
    }
    EXPECT_EQ(done, 0) << "the program ended with status " << status;
    if (done == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}
