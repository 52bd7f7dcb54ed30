// The program kadorum, started for real as the host application starts it. Its parameters are the
// host's: none of them is taken as an option of the window system's library, whatever it reads like.
#include "support/ProgramProcess.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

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
    ProgramProcess kadorum({path, "host", "-platform", "secret", "", "PD", "W", "0,0,708,486"});
    ASSERT_TRUE(kadorum.Started());

    // Still running after a second and a half: the window is up and waits for the user.
    EXPECT_TRUE(kadorum.StillUpAfter(1500)) << "the program ended with status " << kadorum.Status();
}
