// The program kadorum-index, started for real beside a working file of its own: it comes up with the
// index window as its main window and stays up reading the file, writing nothing while it runs.
#include "platform/core/Files.h"

#include "support/ProgramProcess.h"
#include "support/TextCompare.h"
#include "support/Waiting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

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
    ProgramProcess running({path});
    ASSERT_TRUE(running.Started());

    // The window library came up, however long the start took on a busy machine; still running after a
    // second and a half more: the window is up and waits for the user.
    ASSERT_TRUE(running.WaitForLibrary("libqoffscreen.so", testwait::HangMs))
        << "the window library was not loaded: the program " << running.HowItEnded();
    EXPECT_TRUE(running.StillUpAfter(1500)) << "the program " << running.HowItEnded();
    running.Kill();
    std::string bytes;
    ASSERT_EQ(ReadWholeFileNative(work, bytes), TReadResult::Ok);
    EXPECT_SAME_TEXT(bytes, text);
}
