// The tests' own comparison of code page 932 texts (tests/support/TextCompare.h): bytes compared
// exactly, a failure shown readably around the first difference, at a cost that does not grow with
// the texts.
#include "support/TextCompare.h"

#include "platform/core/Cp932.h"

#include <gtest/gtest.h>

#include <sstream>
#include <sys/resource.h>

namespace {

// The message of a comparison shown here failing. A comparison that passes texts that differ, or fails
// without a word, fails the test at the caller's line, saying so.
std::string FailureOf(const ::testing::AssertionResult& r, const char* call, const char* file, int line)
{
    const std::string message = r.message();
    if (r)
        ADD_FAILURE_AT(file, line) << call << " passed the two texts, which differ" << (message.empty() ? "" : "; it said:\n")
                                   << message;
    else if (message.empty())
        ADD_FAILURE_AT(file, line) << call << " failed without a message";
    return message;
}
#define FAILURE_OF(call) FailureOf((call), #call, __FILE__, __LINE__)

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The process's peak resident memory so far, in kilobytes.
long PeakKilobytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

TEST(TextCompare, ReadableDecodesAndEscapesWhatIsNoCharacter)
{
    struct Case { std::string in; std::string shown; } cases[] = {
        {SJ("通信エラー"), "\"通信エラー\""},
        {SJ("表") + "\\" + SJ("ソ"), "\"表\\\\ソ\""},                        // 0x5C as a second byte and alone
        {"\xB6\xDE\xA1", "\"ｶﾞ｡\""},                                        // half-width katakana
        {"a\r\n\t\"b", "\"a\\r\\n\\t\\\"b\""},
        {"\x01\x7F", "\"\\x01\\x7F\""},
        {"a\x81", "\"a\\x81\""},                                            // a lead byte cut at the end
        {"\x81\x20" "b", "\"\\x81 b\""},                                    // a lead byte before no second byte
        {"x\xFD\x80\xA0y", "\"x\\xFD\\x80\\xA0y\""},                        // bytes that are no character
        {"\x85\x40" + SJ("黒"), "\"\\x85@黒\""},                             // an unassigned code, then the rest
        {"", "\"\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(testtext::Readable(c.in), c.shown) << c.shown;

    // A long text shows its beginning, never half a character.
    std::string many;
    for (int i = 0; i < 100; ++i)
        many += SJ("定石");
    EXPECT_EQ(testtext::Readable(many, 7), "\"定石定\"… (394 more bytes of 400)");
    std::ostringstream out;
    out << Shown(SJ("黒番"));
    EXPECT_EQ(out.str(), "\"黒番\"");
}

TEST(TextCompare, EqualBytesPassAndAnyByteOfDifferenceFails)
{
    EXPECT_TRUE(testtext::SameText("a", "b", SJ("定石"), SJ("定石")));
    EXPECT_TRUE(testtext::SameText("a", "b", std::string(), ""));
    // Texts that read the same but differ in one byte: NEC's and IBM's codes of the same character.
    const std::string m = FAILURE_OF(testtext::SameText("a", "b", "\xED\x40", "\xFA\x5C"));
    EXPECT_TRUE(Has(m, "first difference at byte 0")) << m;
    EXPECT_TRUE(Has(m, "ED 40")) << m;
    EXPECT_TRUE(Has(m, "FA 5C")) << m;
    const std::string m2 = FAILURE_OF(testtext::SameText("a", "b", "abc", std::string("abc\0", 4)));
    EXPECT_TRUE(Has(m2, "first difference at byte 3")) << m2;
    const std::string m3 = FAILURE_OF(testtext::SameText("a", "b", std::string("a\0b", 3), std::string("a\0c", 3)));
    EXPECT_TRUE(Has(m3, "first difference at byte 2")) << m3;
}

TEST(TextCompare, AFailureShowsTheLengthsThePlaceAndBothTextsAroundIt)
{
    const std::string head = SJ("[星]") + "\r\n9,1,19,11\r\n";
    const std::string actual = head + SJ("黒が先に打つ") + "\r\n", expected = head + SJ("白が先に打つ") + "\r\n";
    const std::string m = FAILURE_OF(testtext::SameText("saved", "wanted", actual, expected));
    EXPECT_TRUE(Has(m, "    actual: saved, " + std::to_string(actual.size()) + " bytes")) << m;
    EXPECT_TRUE(Has(m, "first difference at byte " + std::to_string(head.size()) + " (line 3, byte 1 of the line)")) << m;
    EXPECT_TRUE(Has(m, "\"[星]\\r\\n9,1,19,11\\r\\n\"|\"黒が先に打つ\\r\\n\"")) << m;
    EXPECT_TRUE(Has(m, "\"[星]\\r\\n9,1,19,11\\r\\n\"|\"白が先に打つ\\r\\n\"")) << m;
    EXPECT_FALSE(Has(m, "\\x")) << m;
    EXPECT_FALSE(Has(m, "5B")) << "no bytes when the decoded windows show the difference: " << m;

    // The two texts part inside a character (same lead byte, another second byte): the mark stands
    // before the whole character.
    const std::string m2 = FAILURE_OF(testtext::SameText("a", "b", "x" + SJ("表"), "x" + SJ("評")));
    EXPECT_TRUE(Has(m2, "first difference at byte 2")) << m2;
    EXPECT_TRUE(Has(m2, "\"x\"|\"表\"")) << m2;
    EXPECT_TRUE(Has(m2, "\"x\"|\"評\"")) << m2;

    // One text ends where the other goes on.
    const std::string m3 = FAILURE_OF(testtext::SameText("a", "b", SJ("定石"), SJ("定石集")));
    EXPECT_TRUE(Has(m3, "first difference at byte 4")) << m3;
    EXPECT_TRUE(Has(m3, "\"定石\"|\"\" (the text ends here)")) << m3;
    EXPECT_TRUE(Has(m3, "\"定石\"|\"集\"")) << m3;
}

TEST(TextCompare, TheWindowNeverCutsACharacter)
{
    // Double-byte characters with one single-byte character among them, so a window of an even number
    // of bytes would begin and end on second bytes unless its edges were moved.
    std::string a;
    for (int i = 0; i < 100; ++i)
        a += SJ("表");
    a += "y";
    for (int i = 0; i < 100; ++i)
        a += SJ("表");
    std::string b = a;
    b[211] = 'Z';   // the first byte of the sixth character after "y"
    const std::string m = FAILURE_OF(testtext::SameText("a", "b", a, b));
    EXPECT_TRUE(Has(m, "first difference at byte 211")) << m;
    EXPECT_FALSE(Has(m, "\\x")) << m;
    EXPECT_TRUE(Has(m, "  actual [186, 251): …")) << m;
    EXPECT_TRUE(Has(m, "…\"表表表表表表表y表表表表表\"|\"表表表表表表表表表表表表表表表表表表表表\"…")) << m;
    EXPECT_TRUE(Has(m, "\"|\"Z\\\\表表")) << m;   // 'Z' then the lone second byte 0x5C, then whole characters
}

TEST(TextCompare, HugeTextsFailWithAShortMessageAndLittleMemory)
{
    std::string a;
    for (int i = 0; a.size() < 4'000'000; ++i)
        a += "[C" + std::to_string(i % 7) + "]\r\n" + SJ("定石の変化") + std::to_string(i) + "\r\n";
    std::string b = a;
    b[b.size() / 2] ^= 1;
    b[b.size() - 10] ^= 1;
    const long before = PeakKilobytes();
    const std::string m = FAILURE_OF(testtext::SameText("a", "b", a, b));
    EXPECT_LT(m.size(), 2000u) << m.substr(0, 2000);
    EXPECT_TRUE(Has(m, "first difference at byte " + std::to_string(b.size() / 2))) << m;
    // A copy of either text would show as some thousands of kilobytes more.
    EXPECT_LT(PeakKilobytes() - before, static_cast<long>(a.size() / 1024 / 4)) << "kilobytes more at the peak";
}

TEST(TextCompare, LinesShowTheFirstDifferentLine)
{
    using Lines = std::vector<std::string>;
    EXPECT_TRUE(testtext::SameText("a", "b", Lines{SJ("黒"), "x"}, Lines{SJ("黒"), "x"}));

    const std::string m = FAILURE_OF(testtext::SameText("memo", "wanted", Lines{SJ("①ツケ"), SJ("②ハネ"), SJ("③ノビ")},
                                                     Lines{SJ("①ツケ"), SJ("②ハネ"), SJ("③オサエ")}));
    EXPECT_TRUE(Has(m, "first difference at line [2]")) << m;
    EXPECT_TRUE(Has(m, "[1] in both: \"②ハネ\"")) << m;
    EXPECT_TRUE(Has(m, "  actual[2]: \"③ノビ\"")) << m;
    EXPECT_TRUE(Has(m, "expected[2]: \"③オサエ\"")) << m;

    const std::string m2 = FAILURE_OF(testtext::SameText("memo", "wanted", Lines{"a"}, Lines{"a", SJ("黒"), SJ("白")}));
    EXPECT_TRUE(Has(m2, "actual: memo, 1 lines")) << m2;
    EXPECT_TRUE(Has(m2, "first difference at line [1]")) << m2;
    EXPECT_TRUE(Has(m2, "actual ends there; expected goes on with 2 more line(s):")) << m2;
    EXPECT_TRUE(Has(m2, "[1] \"黒\"")) << m2;

    // Lines that differ only in their bytes show them.
    const std::string m3 = FAILURE_OF(testtext::SameText("a", "b", Lines{"\xED\x40"}, Lines{"\xFA\x5C"}));
    EXPECT_TRUE(Has(m3, "first difference at line [0]")) << m3;
    EXPECT_TRUE(Has(m3, "ED 40")) << m3;

    std::ostringstream listed;
    listed << ShownLines(Lines{SJ("黒"), "a\r"});
    EXPECT_EQ(listed.str(), "2 lines\n  [0] \"黒\"\n  [1] \"a\\r\"");

    // A long line shows a window, as a text does.
    const std::string longLine(5000, 'a');
    const std::string m4 = FAILURE_OF(testtext::SameText("a", "b", Lines{longLine}, Lines{longLine + "b"}));
    EXPECT_LT(m4.size(), 1000u) << m4;
    EXPECT_TRUE(Has(m4, "first difference at byte 5000")) << m4;
}

TEST(TextCompare, BeginningsAndPartsOfTexts)
{
    const std::string box = SJ("ゲストモードで接続しました。\r一部の定石のみ検索可能です。");
    EXPECT_TRUE(testtext::TextStartsWith("a", "b", box, SJ("ゲストモード")));
    EXPECT_TRUE(testtext::TextStartsWith("a", "b", box, ""));
    EXPECT_TRUE(testtext::TextContains("a", "b", box, SJ("定石")));
    EXPECT_TRUE(testtext::TextContains("a", "b", box, ""));

    const std::string m = FAILURE_OF(testtext::TextStartsWith("box", "wanted", box, SJ("ゲストモードで接続します")));
    EXPECT_TRUE(Has(m, "first difference at byte 23")) << m;   // the second byte of "し" against that of "す"
    EXPECT_TRUE(Has(m, "\"ゲストモードで接続しま\"|\"した。\\r一部の")) << m;
    EXPECT_TRUE(Has(m, "\"ゲストモードで接続しま\"|\"す\"")) << m;
    const std::string m3 = FAILURE_OF(testtext::TextStartsWith("a", "b", SJ("定"), SJ("定石")));   // a prefix longer than the text
    EXPECT_TRUE(Has(m3, "first difference at byte 2")) << m3;

    const std::string m2 = FAILURE_OF(testtext::TextContains("box", "wanted", box, SJ("全ての定石")));
    EXPECT_TRUE(Has(m2, "text: box, " + std::to_string(box.size()) + " bytes: \"ゲストモードで")) << m2;
    EXPECT_TRUE(Has(m2, "part: wanted: \"全ての定石\"")) << m2;
    // A part found only across a character boundary is still a byte match: bytes are what is compared.
    EXPECT_TRUE(testtext::TextContains("a", "b", SJ("表"), "\\"));
}

TEST(TextCompare, QtTextsAreComparedExactlyAndShownLikeTheSystemsTexts)
{
    EXPECT_TRUE(testtext::SameText("a", "b", QString::fromUtf8("検索"), QString::fromUtf8("検索")));
    const std::string m = FAILURE_OF(testtext::SameText("a", "b", QString::fromUtf8("次を検索"), QString::fromUtf8("次に検索")));
    EXPECT_TRUE(Has(m, "first difference at byte 3")) << m;   // "を" and "に" share their first byte
    EXPECT_TRUE(Has(m, "\"次\"|\"を検索\"")) << m;
    // WAVE DASH and FULLWIDTH TILDE have one code page 932 form; the code units tell them apart.
    const std::string m2 = FAILURE_OF(testtext::SameText("a", "b", QString(QChar(0x301C)), QString(QChar(0xFF5E))));
    EXPECT_TRUE(Has(m2, "301C")) << m2;
    EXPECT_TRUE(Has(m2, "FF5E")) << m2;

    EXPECT_TRUE(testtext::SameText("a", "b", QStringList{"OK"}, QStringList{"OK"}));
    const std::string m3 = FAILURE_OF(testtext::SameText("a", "b", QStringList{"OK", QString::fromUtf8("キャンセル")},
                                                      QStringList{"OK", QString::fromUtf8("取消")}));
    EXPECT_TRUE(Has(m3, "first difference at line [1]")) << m3;
    EXPECT_TRUE(Has(m3, "  actual[1]: \"キャンセル\"")) << m3;
}
