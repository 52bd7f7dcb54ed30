/*
 * Checks TArgv field splitting, loose and strict integer parsing, and letter-coordinate
 * conversion. SetArg(0, text) splits the text into fields 1 to FCount, while field 0 keeps the
 * whole text. Delimiters are given as a two-character string, and a one-character string splits
 * nothing.
 */
#include "common/ArgEx.h"
#include "support/TextCompare.h"

#include <gtest/gtest.h>

namespace {
// Collects fields 1 to FCount and leaves out field 0.
std::vector<std::string> Split(const std::string& text, const std::string& delims)
{
    TArgv a(delims);
    a.SetArg(0, text);
    std::vector<std::string> r;
    for (int i = 1; i <= a.FCount; ++i)
        r.push_back(a.GetArg(i));
    return r;
}
} // namespace

TEST(TArgv, SplitsKeepingEmptyFields)
{
    using V = std::vector<std::string>;
    // Empty text gives one empty field, not none; a trailing delimiter adds a final empty field.
    EXPECT_EQ(Split("", ",,"), V{""});
    EXPECT_EQ(Split("a,,b,", ",,"), (V{"a", "", "b", ""}));
    EXPECT_EQ(Split("SEARCHNODE;AB,;0", ";;"), (V{"SEARCHNODE", "AB,", "0"}));
    EXPECT_EQ(Split("+NOERROR\t+LOGIN\t-0", "\t\t"), (V{"+NOERROR", "+LOGIN", "-0"}));
    // The second byte of 表 is a backslash and must not split.
    EXPECT_EQ(Split("\x95\x5C\\x", "\\\\"), (V{"\x95\x5C", "x"}));
}

TEST(TArgv, StopsAt256FieldsWithTheRestInTheLast)
{
    std::string text;
    for (int i = 1; i <= 300; ++i)
        text += (i > 1 ? "," : "") + std::to_string(i);
    TArgv a(",,");
    a.SetArg(0, text);
    // Splitting stops at 256 fields, so field 256 holds "256,257,…,300" unsplit.
    ASSERT_EQ(a.FCount, 256);
    EXPECT_EQ(a.GetArg(255), "255");
    EXPECT_EQ(a.GetArg(256).substr(0, 8), "256,257,");
    EXPECT_EQ(a.GetArg(256).substr(a.GetArg(256).size() - 4), ",300");
    EXPECT_SAME_TEXT(a.GetArg(0), text);
}

TEST(TArgv, OutOfRangeAndShortDelimiters)
{
    TArgv a(",,");
    EXPECT_EQ(a.GetArg(0), "");
    a.SetArg(0, " 12 ,12a,,");
    EXPECT_EQ(a.GetArg(-1), "");
    EXPECT_EQ(a.GetArg(a.FCount + 1), "");
    // " 12 " is trimmed to 12, while "12a", an empty field and an out-of-range index all read 0.
    EXPECT_EQ(a.GetArgInt(1), 12);
    EXPECT_EQ(a.GetArgInt(2), 0);
    EXPECT_EQ(a.GetArgInt(3), 0);
    EXPECT_EQ(a.GetArgInt(9), 0);
    // An index within 1 to FCount replaces that field; index 7 lies past FCount 4 and is ignored.
    a.SetArg(2, "x");
    EXPECT_EQ(a.GetArg(2), "x");
    EXPECT_EQ(a.FCount, 4);
    a.SetArg(7, "y");
    EXPECT_EQ(a.FCount, 4);

    TArgv one(",");
    one.SetArg(0, "a,b");
    EXPECT_EQ(one.FCount, 0);
    EXPECT_EQ(CountArgs("a,b", ","), 0);
    EXPECT_EQ(CountArgs("a,b", ",,"), 2);
    // CountArgs matches FCount, including one field for empty text.
    EXPECT_EQ(CountArgs("", ",,"), 1);
}

TEST(ArgEx, StrToIntLoose)
{
    struct Case { const char* in; int out; } cases[] = {
        {"  -12a", -12}, {"--7", 7}, {"+7", 0}, {"- 7", 0}, {"", 0}, {"\t 42 x", 42},
        {"4294967297", 1}, {"2147483648", INT32_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrToIntLoose(c.in), c.out) << c.in;
}

TEST(ArgEx, StrToIntDefIsStrict)
{
    // Blanks around the number are trimmed; trailing text, empty input or a value outside 32 bits
    // gives the default, while INT32_MIN itself is accepted.
    EXPECT_EQ(StrToIntDef(" -5 ", 9), -5);
    EXPECT_EQ(StrToIntDef("5x", 9), 9);
    EXPECT_EQ(StrToIntDef("", 9), 9);
    EXPECT_EQ(StrToIntDef("2147483648", 9), 9);
    EXPECT_EQ(StrToIntDef("-2147483648", 9), INT32_MIN);
}

TEST(ArgEx, Letters)
{
    // Letters run on from 'A' = 1 with none skipped: 'I' is 9, 'S' is 19 and 'Y' is 25.
    EXPECT_EQ(LetterToCoord('S'), 19);
    EXPECT_EQ(LetterToCoord('Y'), 25);
    EXPECT_EQ(CoordToLetter(9), 'I');
    EXPECT_EQ(CoordToLetter(1), 'A');
}
