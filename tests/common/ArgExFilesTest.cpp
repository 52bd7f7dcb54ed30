/*
 * Checks the ArgEx text and file helpers: byte-exact conversion of single-byte characters to
 * double-byte CP932 forms, how ExecuteFile hands a target and its arguments to the shell, which
 * strings count as web addresses, and line appending to a file. The tests share no state; each one
 * builds its own inputs, shell recorder or temporary folder.
 */
#include "common/ArgEx.h"

#include "platform/core/Cp932.h"
#include "platform/core/Files.h"
#include "platform/core/Shell.h"
#include "support/TextCompare.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace {
// Builds expected CP932 output from byte values; each int is narrowed to char, so bytes above 0x7F
// keep their bit pattern even where char is signed.
std::string Bytes(std::initializer_list<int> l)
{
    std::string s;
    for (int b : l)
        s.push_back(static_cast<char>(b));
    return s;
}
} // namespace

TEST(ToFullWidth, ByteExactForms)
{
    // A half-width kana followed by a voicing mark becomes one character only where a combined
    // form exists; otherwise both are converted on their own. Bytes outside the converted range
    // pass through unchanged.
    struct Case { std::string in; std::string out; } cases[] = {
        {"A1 ", Bytes({0x82, 0x60, 0x82, 0x50, 0x81, 0x40})},
        {"az", Bytes({0x82, 0x81, 0x82, 0x9A})},
        {"\\", Bytes({0x81, 0x8F})},                           // ￥
        {"\"'`", Bytes({0x81, 0x68, 0x81, 0x66, 0x81, 0x65})},  // ” ’ ‘
        {"-~", Bytes({0x81, 0x7C, 0x81, 0x60})},                // － ～
        {"\xB6\xDE", Bytes({0x83, 0x4B})},                      // ｶﾞ → ガ
        {"\xC1\xDE", Bytes({0x83, 0x61})},                      // ﾁﾞ → ヂ
        {"\xCA\xDF", Bytes({0x83, 0x70})},                      // ﾊﾟ → パ
        {"\xCE\xDE", Bytes({0x83, 0x7B})},                      // ﾎﾞ → ボ
        {"\xB3\xDE", Bytes({0x83, 0x45, 0x81, 0x4A})},          // ｳﾞ → ウ゛
        {"\xB6\xDF", Bytes({0x83, 0x4A, 0x81, 0x4B})},          // ｶﾟ → カ゜
        {"\xA1\xA7\xB0\xDD", Bytes({0x81, 0x42, 0x83, 0x40, 0x81, 0x5B, 0x83, 0x93})},   // ｡ｧｰﾝ
        {"\xDE", Bytes({0x81, 0x4A})},
        {"\t\x7F\x80\xA0", "\t\x7F\x80\xA0"},
        {SJ("表ア"), SJ("表ア")},        // second bytes 5C and 41 are not half-width characters
        {"\x81", "\x81"},                 // a lead byte cut at the end
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_SAME_TEXT(ToFullWidth(c.in), c.out) << Shown(c.in);
    // A double-byte character between single bytes must be stepped over as a whole, so its second
    // byte is never converted.
    EXPECT_SAME_TEXT(ToFullWidth("A" + SJ("黒") + "b"), SJ("Ａ黒ｂ"));
}

TEST(ToFullWidth, EveryConvertedByteGivesOneDoubleByteCharacter)
{
    for (int c = 0x20; c <= 0xDF; ++c) {
        // These bytes are skipped because the conversion leaves them as they are, as the
        // byte-exact cases above show for 0x7F, 0x80 and 0xA0.
        if (c >= 0x7F && c <= 0xA0)
            continue;
        const std::string out = ToFullWidth(std::string(1, static_cast<char>(c)));
        ASSERT_EQ(out.size(), 2u) << c;
        EXPECT_TRUE(IsLeadByte(static_cast<unsigned char>(out[0]))) << c;
        // The compared string is the UTF-8 form of U+FFFD, so each output must decode as a real
        // character.
        EXPECT_NE(Cp932ToUtf8(out), "\xEF\xBF\xBD") << c;
    }
}

TEST(ExecuteFile, RunsThroughTheShellWithArgumentLists)
{
    // The recorder captures shell calls in order instead of launching anything.
    ShellRecorder rec;
    // With no program, the target is opened directly (Open is true).
    ExecuteFile("", "http://example.org/help.html", 5);
    ExecuteFile("C:\\tools\\run.BAT", "a \"b c\"", 5);
    ExecuteFile("viewer", "\"x y.map\" --flag; rm -rf /", 1);
    ASSERT_EQ(rec.Calls.size(), 3u);
    EXPECT_TRUE(rec.Calls[0].Open);
    EXPECT_EQ(rec.Calls[0].Target, "http://example.org/help.html");
    EXPECT_FALSE(rec.Calls[1].Open);
    EXPECT_EQ(rec.Calls[1].Target, "C:\\tools\\run.BAT");
    EXPECT_EQ(rec.Calls[1].Args, (std::vector<std::string>{"a", "b c"}));
    // Double quotes group words and are removed; ";" and the rest are passed as plain arguments,
    // never read as shell syntax.
    EXPECT_EQ(rec.Calls[2].Args, (std::vector<std::string>{"x y.map", "--flag;", "rm", "-rf", "/"}));
}

TEST(ExecuteFile, WebAddressesAndFiles)
{
    // The scheme is matched without regard to case and needs no "//"; drive paths, Unix paths and
    // a scheme starting with "-" are rejected.
    EXPECT_TRUE(IsWebAddress("https://example.org"));
    EXPECT_TRUE(IsWebAddress("MAILTO:x@example.org"));
    EXPECT_FALSE(IsWebAddress("C:\\x.map"));
    EXPECT_FALSE(IsWebAddress("/tmp/x.map"));
    EXPECT_FALSE(IsWebAddress("-x://"));
}

TEST(AppendTextLine, AppendsWithCrLfAndCreatesTheFile)
{
    QTemporaryDir dir;
    const std::string name = QStringToCp932(dir.path()) + "/" + SJ("結果.txt");
    EXPECT_TRUE(AppendTextLine(name, "one"));
    EXPECT_TRUE(AppendTextLine(name, SJ("二")));
    // An empty line still writes its CRLF, which gives the final "\r\n\r\n".
    EXPECT_TRUE(AppendTextLine(name, ""));
    std::string bytes;
    ASSERT_EQ(ReadWholeFileNative((dir.path() + QString::fromUtf8("/結果.txt")).toStdString(), bytes), TReadResult::Ok);
    EXPECT_SAME_TEXT(bytes, "one\r\n" + SJ("二") + "\r\n\r\n");

    // A missing folder is not created, so the call reports failure.
    EXPECT_FALSE(AppendTextLine(QStringToCp932(dir.path()) + "/no/such/folder/x.txt", "x"));
}
