// The command line as the program reads it: parameters in code page 932 from the locale's bytes (a
// UTF-8 terminal here), the program's own name as parameter 0, missing parameters empty.
#include "platform/core/CommandLine.h"
#include "platform/core/Cp932.h"
#include "platform/core/Paths.h"
#include "support/TextCompare.h"

#include <gtest/gtest.h>

TEST(CommandLine, ParametersAreCodePage932FromTheLocalesBytes)
{
    const char* argv[] = {"/somewhere/kadorum", "reserved", "山田", "pässwörd", "HV,90", "\xFF\xFEx", "\xE5" "ab"};
    SetCommandLine(7, argv);
    EXPECT_EQ(ParamCount(), 6);
    EXPECT_SAME_TEXT(ParamStr(0), GetAppFileName());
    EXPECT_EQ(ParamStr(1), "reserved");
    EXPECT_SAME_TEXT(ParamStr(2), SJ("山田"));
    EXPECT_SAME_TEXT(ParamStr(2), "\x8E\x52\x93\x63");
    EXPECT_EQ(ParamStr(3), "p?ssw?rd");   // characters code page 932 lacks become "?"
    EXPECT_EQ(ParamStr(4), "HV,90");
    EXPECT_EQ(ParamStr(5), "??x");        // bytes that do not decode do not take the rest with them
    EXPECT_EQ(ParamStr(6), "?ab");
    EXPECT_EQ(ParamStr(7), "");
    EXPECT_EQ(ParamStr(-1), "");

    SetCommandLineParams({"a", SJ("表")});
    EXPECT_EQ(ParamCount(), 2);
    EXPECT_SAME_TEXT(ParamStr(2), SJ("表"));
    EXPECT_EQ(ParamStr(3), "");
}
