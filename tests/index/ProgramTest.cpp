// The program kadorum-index, started for real beside a working file of its own: it comes up with the
// index window as its main window and stays up reading the file, writing nothing while it runs.
#include "platform/core/Files.h"

#include <QDir>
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

extern char** environ;

TEST(KadorumIndexProgram, StartsOnItsWorkingFileAndStaysUp)
{
    QTemporaryDir tmp;
    const QString program = tmp.path() + "/kadorum-index";
    ASSERT_TRUE(QFile::copy(QStringLiteral(KOV_BIN_DIR "/kadorum-index"), program));
    const std::string work = tmp.path().toStdString() + "/index.dat";
    const std::string text = "[A]\r\n9,1,19,11\r\n\r\nBoard=PD,\r\nPD,B1,1,0\r\n";
    WriteFileAtomicNative(work, text);

    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string path = program.toStdString();
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, path.c_str(), &fa, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&fa);

    // Still running after a second and a half: the window is up and waits for the user.
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 15 && done == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        done = waitpid(pid, &status, WNOHANG);
    }
    EXPECT_EQ(done, 0) << "the program ended with status " << status;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    std::string bytes;
    ASSERT_EQ(ReadWholeFileNative(work, bytes), TReadResult::Ok);
    EXPECT_EQ(bytes, text);
}
