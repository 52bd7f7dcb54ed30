#include "client/CommentMarkup.h"

#include "platform/core/Cp932.h"
#include "support/TextCompare.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string Expand(const char* utf8, int flags, const std::string& label = std::string())
{
    return ExpandMarkup(Utf8ToCp932(utf8), label, flags);
}

}  // namespace

// Every marked word under all 16 flags. Flag 2 (columns and rows exchanged) changes no word, so each
// row holds for the flags with and without 2.
TEST(CommentMarkup, EveryWordUnderEveryTransform)
{
    const char* text = "*黒|*白|*左上|*右上|*左下|*右下|*上|*下|*左|*右";
    struct Row {
        int flags;
        const char* expected;
    };
    const std::vector<Row> rows{
        {0, "黒|白|左上|右上|左下|右下|上|下|左|右"},  {1, "白|黒|左上|右上|左下|右下|上|下|左|右"},
        {4, "黒|白|右上|左上|右下|左下|上|下|右|左"},  {5, "白|黒|右上|左上|右下|左下|上|下|右|左"},
        {8, "黒|白|左下|右下|左上|右上|下|上|左|右"},  {9, "白|黒|左下|右下|左上|右上|下|上|左|右"},
        {12, "黒|白|右下|左下|右上|左上|下|上|右|左"}, {13, "白|黒|右下|左下|右上|左上|下|上|右|左"},
    };
    for (const Row& r : rows) {
        for (int flags : {r.flags, r.flags | 2}) {
            SCOPED_TRACE(flags);
            EXPECT_SAME_TEXT(Expand(text, flags), Utf8ToCp932(r.expected));
        }
    }
}

TEST(CommentMarkup, ExamplesAsAPlayerReadsThem)
{
    struct Case {
        const char* text;
        int flags;
        const char* expected;
    };
    const std::vector<Case> cases{
        {"*黒が*左上にかかる", 5, "白が右上にかかる"},
        {"*黒が*左上にかかる", 2, "黒が左上にかかる"},
        {"*右下の*下辺", 8, "右上の上辺"},
        {"*上辺から*左辺へ", 12, "下辺から右辺へ"},
        {"黒白左上", 15, "黒白左上"},                  // words without "*" are plain text
        {"*石を取る*", 0, "*石を取る*"},               // "*" before no word stays
        {"*黒*白", 1, "白黒"},                          // a word written by one step is never changed again
        {"一行目/m二行目/m/m", 0, "一行目\r\n二行目\r\n\r\n"},
        {"/", 0, "/"},
        {"*/m黒", 1, "*\r\n黒"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_SAME_TEXT(Expand(c.text, c.flags), Utf8ToCp932(c.expected));
    }
}

// Move references: with an empty label (titles and node texts) only the colour word follows the flags;
// a hovered candidate's label replaces the whole reference.
TEST(CommentMarkup, MoveReferencesTakeTheLabel)
{
    const std::string label = SJ("③");
    EXPECT_SAME_TEXT(Expand("*黒１は好手", 0), SJ("黒１は好手"));
    EXPECT_SAME_TEXT(Expand("*黒１は好手", 1), SJ("白１は好手"));
    EXPECT_SAME_TEXT(Expand("*黒１は好手", 1, label), SJ("③は好手"));
    EXPECT_SAME_TEXT(Expand("*白１、*黒1、*白1", 0, label), SJ("③、③、③"));
    EXPECT_SAME_TEXT(Expand("*黒２と*黒１", 1, label), SJ("白２と③"));
    EXPECT_SAME_TEXT(Expand("*黒11", 0, label), SJ("③1"));
    EXPECT_EQ(Expand("", 15, label), "");
}

TEST(CommentMarkup, HelpAndLongTextsPassByteForByte)
{
    // Text without markup comes back unchanged, whatever its bytes: 表 and ソ end in 0x5C, ー and ポ hold
    // bytes that look like ASCII letters.
    const std::string plain = SJ("表ソー＊ポ★①⑳ｶﾅ\\x") + std::string("\x83\x2f", 2);
    EXPECT_SAME_TEXT(ExpandMarkup(plain, SJ("①"), 15), plain);
}

TEST(CommentMarkup, ReplaceNeverMatchesInsideADoubleByteCharacter)
{
    // 0x83 0x6D is one character whose second byte is "m".
    const std::string s = std::string("\x83\x6D", 2) + "m";
    EXPECT_SAME_TEXT(ReplaceAll932(s, "m", "X"), std::string("\x83\x6D", 2) + "X");
    EXPECT_EQ(ReplaceAll932("aaa", "aa", "a"), "aa");   // replaced text is not scanned again
    EXPECT_EQ(ReplaceAll932("abc", "", "x"), "abc");
    // A lead byte cut at the end of the text stays.
    EXPECT_SAME_TEXT(ReplaceAll932("x\x83", "x", "yy"), "yy\x83");
}
