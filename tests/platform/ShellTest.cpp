/*
 * Checks that ProcessShell hands a program its code page 932 arguments as they are, with no shell
 * splitting on spaces or acting on ";" or "$(...)". Also checks that SplitCommandLine splits on
 * runs of spaces, keeps quoted spaces and yields d"e from the quoted third token.
 */
#include "platform/core/Cp932.h"
#include "platform/core/Shell.h"
#include "support/TextCompare.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

TEST(Shell, ProgramsGetTheirArgumentsUntouchedByAnyShell)
{
    QTemporaryDir dir;
    const QString touch = QStringLiteral("/usr/bin/touch");
    if (!QFileInfo::exists(touch))
        GTEST_SKIP() << "no touch program";
    const std::string odd = QStringToCp932(dir.path()) + "/a b;$(echo c)" + SJ("表");
    ProcessShell shell;
    shell.StartProgram("/usr/bin/touch", {odd});
    const QString expected = Cp932ToQString(odd);
    // The program runs on its own, so the test polls for the file until the wait deadline passes.
    QDeadlineTimer deadline(testwait::HangMs);
    while (!QFileInfo::exists(expected) && !deadline.hasExpired())
        QThread::msleep(10);
    EXPECT_TRUE(QFileInfo::exists(expected));
}

TEST(Shell, SplitCommandLine)
{
    EXPECT_SAME_TEXT(SplitCommandLine("a  \"b c\" \"d\"\"\"e\""), (std::vector<std::string>{"a", "b c", "d\"e"}));
    EXPECT_SAME_TEXT(SplitCommandLine(""), std::vector<std::string>{});
    EXPECT_SAME_TEXT(SplitCommandLine(SJ("表 ソ")), (std::vector<std::string>{SJ("表"), SJ("ソ")}));
}
