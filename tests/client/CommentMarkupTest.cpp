#include "client/CommentMarkup.h"

#include "platform/core/Cp932.h"
#include "support/TextCompare.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string Expand(const char* utf8, int flags, const std::string& label = std::string())
{
    return ExpandMarkup(Utf8ToCp932(utf8), label, flags);
}

}  // namespace

// Every marked word under all 16 flags, against what the geometry of the board makes of it. A
// direction word names a direction on the board, columns counted to the right and rows downwards; the
// word a comment should read is the name of that direction carried over to the user's board exactly as
// a point is: columns mirrored (4), then rows (8), then columns and rows exchanged (2). The colour words
// exchange under 1.
TEST(CommentMarkup, EveryWordUnderEveryTransformNamesWhereItPointsOnTheUsersBoard)
{
    struct Word {
        const char* text;
        int dx, dy;   // 0, 0: a colour word
    };
    const std::vector<Word> words{
        {"黒", 0, 0},    {"白", 0, 0},    {"左上", -1, -1}, {"右上", 1, -1}, {"左下", -1, 1},
        {"右下", 1, 1},  {"上", 0, -1},   {"下", 0, 1},     {"左", -1, 0},   {"右", 1, 0},
    };
    auto onUsersBoard = [&](const Word& w, int flags) -> std::string {
        if (w.dx == 0 && w.dy == 0) {
            const bool black = (std::string(w.text) == "黒") != ((flags & 1) != 0);
            return black ? "黒" : "白";
        }
        int dx = w.dx, dy = w.dy;
        if (flags & 4)
            dx = -dx;
        if (flags & 8)
            dy = -dy;
        if (flags & 2)
            std::swap(dx, dy);
        for (const Word& named : words)
            if (named.dx == dx && named.dy == dy && (dx != 0 || dy != 0))
                return named.text;
        ADD_FAILURE() << "no word for the direction " << dx << "," << dy;
        return "?";
    };
    for (int flags = 0; flags < 16; ++flags) {
        std::string all, allExpected;
        for (const Word& w : words) {
            EXPECT_SAME_TEXT(Expand((std::string("*") + w.text + "辺").c_str(), flags),
                             Utf8ToCp932(onUsersBoard(w, flags) + "辺"))
                << "\"*" << w.text << "辺\" under the flags " << flags;
            all += std::string("*") + w.text + "|";
            allExpected += onUsersBoard(w, flags) + "|";
        }
        // All in one text: a word written by one step is never changed by a later one.
        EXPECT_SAME_TEXT(Expand(all.c_str(), flags), Utf8ToCp932(allExpected)) << "under the flags " << flags;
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
        {"*黒が*左上にかかる", 2, "黒が左上にかかる"},   // the corner on the diagonal stays
        {"*上辺から*右下へ", 2, "左辺から右下へ"},
        {"*白は*右辺に二間開いて", 14, "白は上辺に二間開いて"},   // mirrored over the upper right diagonal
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
        EXPECT_SAME_TEXT(Expand(c.text, c.flags), Utf8ToCp932(c.expected)) << "under the flags " << c.flags;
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
