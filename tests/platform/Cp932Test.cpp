#include "platform/core/Cp932.h"
#include "support/TextCompare.h"

#include <gtest/gtest.h>

TEST(Cp932, CharBoundaryNeverFallsOnATrailByte)
{
    const std::string s = "\x95\x5C" "a\x83\x41";   // 表 a ア
    EXPECT_TRUE(IsCharBoundary(s, 0));
    EXPECT_FALSE(IsCharBoundary(s, 1));
    EXPECT_TRUE(IsCharBoundary(s, 2));
    EXPECT_TRUE(IsCharBoundary(s, 3));
    EXPECT_FALSE(IsCharBoundary(s, 4));
    EXPECT_TRUE(IsCharBoundary(s, 5));
}

TEST(Cp932, RoundTripKeepsCircledNumbersAndBackslash)
{
    const QString text = QString::fromUtf8("表①⑳\\ｱ漢字");
    std::string bytes = QStringToCp932(text);
    EXPECT_SAME_TEXT(bytes.substr(0, 4), std::string("\x95\x5C\x87\x40"));
    EXPECT_SAME_TEXT(Cp932ToQString(bytes), text);
}

TEST(Cp932, InvalidOrCutSequencesBecomeReplacementAndTheRestSurvives)
{
    struct Case { std::string in; QString out; } cases[] = {
        {std::string("a\x81"), QString::fromUtf8("a\uFFFD")},                 // lead byte cut at the end
        {std::string("\x81\x20" "b"), QString::fromUtf8("\uFFFD b")},       // lead byte, invalid trail
        {std::string("x\xFD" "y"), QString::fromUtf8("x\uFFFDy")},          // byte that is no character
    };
    for (const auto& c : cases)
        EXPECT_SAME_TEXT(Cp932ToQString(c.in), c.out);
}

TEST(Cp932, UnmappableCharactersBecomeQuestionMarks)
{
    EXPECT_SAME_TEXT(QStringToCp932(QString::fromUtf8("a😀b")), "a?b");
}

// A conversion can tell that it lost characters, which a literal "?" is not.
TEST(Cp932, AConversionTellsWhetherItLostCharacters)
{
    struct Case {
        QString in;
        std::string out;
        bool lost;
    } cases[] = {
        {QString::fromUtf8("a?b"), "a?b", false},
        {QString::fromUtf8("表①ｱ"), SJ("表①ｱ"), false},
        {QString(), "", false},
        {QString::fromUtf8("a😀b"), "a?b", true},
        {QString::fromUtf8("한"), "?", true},                 // Korean: no code page 932 form
        {QString::fromUtf8("定石") + QChar(0xD800), SJ("定石") + "?", true},   // a lone surrogate half
    };
    for (const Case& c : cases) {
        bool lost = !c.lost;
        EXPECT_SAME_TEXT(QStringToCp932(c.in, lost), c.out) << c.in.toStdString();
        EXPECT_EQ(lost, c.lost) << c.in.toStdString();
    }
}

TEST(Cp932, MalformedUtf8BecomesOneQuestionMarkPerBadSequenceAndTheRestSurvives)
{
    const std::string hyo = SJ("表");   // 0x95 0x5C
    struct Case { std::string in, out; } cases[] = {
        {"a\xE3" "bc", "a?bc"},                      // lead byte of three, followed by ASCII
        {"\xE3\x81" "x", "?x"},                      // two of three bytes, then ASCII
        {"\xE8\xA1" "表", "?" + hyo},                // two of three bytes, then a good character
        {"表\xE8" "表", hyo + "?" + hyo},            // a lone lead byte between good characters
        {"\xC3", "?"},                              // cut at the end
        {"ab\xF0\x9F\x98", "ab?"},                  // four-byte sequence cut at the end
        {"\x80" "a\xBF", "?a?"},                    // stray continuation bytes
        {"\xC0\xAF" "/", "?\?/"},                     // overlong slash
        {"\xE0\x80\xAF" "z", "???z"},                // overlong, three bytes
        {"\xED\xA0\x80" "z", "???z"},                // a surrogate half
        {"\xF4\x90\x80\x80" "z", "????z"},           // beyond U+10FFFF
        {"\xF5z\xFF\xFE" "x", "?z??x"},              // bytes that never occur in UTF-8
        {"a😀b\xE3" "表", "a?b?" + hyo},              // unmappable character, then a malformed one
        {"①\xE2\x91" "②", "\x87\x40?\x87\x41"},     // the partial sequence of a circled number
    };
    for (const Case& c : cases)
        EXPECT_SAME_TEXT(Utf8ToCp932(c.in), c.out) << ::testing::PrintToString(c.in);
}

TEST(Cp932, LiteralHelperConvertsOnceAndKeepsTheSameObject)
{
    const std::string& a = SJ("黒");
    EXPECT_EQ(a, std::string("\x8D\x95"));
    EXPECT_EQ(&a, &SJ("黒"));
}
