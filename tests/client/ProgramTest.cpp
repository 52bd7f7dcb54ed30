// The program kadorum, started for real as the host application starts it. Its parameters are the
// host's: none of them is taken as an option of the window system's library, whatever it reads like.
#include "support/ProgramProcess.h"
#include "support/TextCompare.h"
#include "support/Waiting.h"

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <thread>

namespace {

// A copy of the program in a folder of its own, beside the skin of the build.
class ProgramCopy {
public:
    ProgramCopy()
    {
        Path = (FTmp.path() + "/kadorum").toStdString();
        Copied = QFile::copy(QStringLiteral(KOV_BIN_DIR "/kadorum"), QString::fromStdString(Path));
        QFile::link(QStringLiteral(KOV_BIN_DIR "/BMP256"), FTmp.path() + "/BMP256");
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    std::string Path;
    bool Copied = false;

private:
    QTemporaryDir FTmp;
};

// The command line of a running process as other users of the machine read it: its parameters, each
// ended by a zero byte.
std::string CommandLineOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(KadorumProgram, ParametersThatReadLikeLibraryOptionsAreTheHostsOwn)
{
    ProgramCopy program;
    ASSERT_TRUE(program.Copied);

    // An account named "-platform" would make the library look for a window system called like the
    // password, fail to find it and end the program.
    ProgramProcess kadorum({program.Path, "host", "-platform", "secret", "", "PD", "W", "0,0,708,486"});
    ASSERT_TRUE(kadorum.Started());

    // The library came up on the platform the environment names, however long the start took on a busy
    // machine; taken as an option, "-platform" would have ended the program before any platform loaded.
    ASSERT_TRUE(kadorum.WaitForLibrary("libqoffscreen.so", testwait::HangMs))
        << "the window library was not loaded: the program " << kadorum.HowItEnded();
    // Still running after a second and a half more: the window is up and waits for the user.
    EXPECT_TRUE(kadorum.StillUpAfter(1500)) << "the program " << kadorum.HowItEnded();
}

// The process list shows every user of the machine the command line the host started the program with;
// once the program has taken its parameters, the password is no longer there.
TEST(KadorumProgram, ThePasswordLeavesTheProcessList)
{
    ProgramCopy program;
    ASSERT_TRUE(program.Copied);
    const std::string password = "Pa55-word";
    ProgramProcess kadorum({program.Path, "host", "yamada", password, "", "PD", "W", "0,0,708,486"});
    ASSERT_TRUE(kadorum.Started());

    // The program takes its parameters first thing; the deadline only bounds a machine under load. The
    // account tells that the line read is the running program's own (an ended one shows none).
    const std::string account = std::string("yamada") + '\0';
    std::string shown;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        shown = CommandLineOf(kadorum.Pid());
    } while ((shown.find(password) != std::string::npos || shown.find(account) == std::string::npos) &&
             std::chrono::steady_clock::now() < deadline);

    EXPECT_TEXT_CONTAINS(shown, account);
    EXPECT_EQ(shown.find(password), std::string::npos) << "the process list still shows the password";
    EXPECT_TRUE(kadorum.StillUpAfter(200)) << "the program " << kadorum.HowItEnded();
}
