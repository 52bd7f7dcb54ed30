#include "client/CommentMarkup.h"

#include "board/model/MngMove.h"
#include "client/TacticsInfo.h"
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

// The host application may show the board turned (mirrored, rotated or both); a direction word then
// names the side that the user sees on screen. Derived from the geometry alone: a word's direction is
// the step between two points of the server's board, both points go through the search's flags as a
// node's points do and then through the view's own point mapping, and the word expected is the name of
// the step between the two points on screen. Every view the command line can give, with flags that
// leave the words, mirror them, exchange the axes, and all at once. The colour words follow flag 1 only.
TEST(CommentMarkup, EveryWordUnderEveryViewNamesTheSideTheUserSees)
{
    struct Word {
        const char* text;
        int dx, dy;   // columns to the right, rows downwards
    };
    const std::vector<Word> words{
        {"左上", -1, -1}, {"右上", 1, -1}, {"左下", -1, 1}, {"右下", 1, 1},
        {"上", 0, -1},    {"下", 0, 1},    {"左", -1, 0},   {"右", 1, 0},
    };
    struct View {
        std::string name;   // as the command line writes it
        TMapAngle angle;
        TMapMirror mirror;
    };
    std::vector<View> views;
    const std::vector<std::pair<const char*, TMapMirror>> mirrors{
        {"", 0}, {"V", mapmVertical}, {"H", mapmHorizontal}, {"HV", mapmVertical | mapmHorizontal}};
    const std::vector<std::pair<const char*, TMapAngle>> angles{
        {"", mapaNone}, {"270", mapaLeft}, {"90", mapaRight}, {"180", mapa180}};
    for (const auto& m : mirrors)
        for (const auto& a : angles)
            views.push_back({std::string(m.first) + "," + a.first, a.second, m.second});

    auto seen = [&](const Word& w, int flags, const View& v) -> std::string {
        TMngMove board;
        board.MapAngle = v.angle;
        board.MapMirror = v.mirror;
        int x0 = 10, y0 = 10, x1 = 10 + w.dx, y1 = 10 + w.dy;
        TransformPoint(flags, x0, y0);
        TransformPoint(flags, x1, y1);
        board.MapPoint(x0, y0);
        board.MapPoint(x1, y1);
        for (const Word& named : words)
            if (named.dx == x1 - x0 && named.dy == y1 - y0)
                return named.text;
        ADD_FAILURE() << "no word for the step " << x1 - x0 << "," << y1 - y0 << " on screen";
        return "?";
    };
    // One text per view and flags: each marked word after its own plain name, which no step changes, so
    // a difference shows which word went wrong (under "H," the text "左上:*左上辺" reads "左上:右上辺").
    for (const View& v : views) {
        for (int flags : {0, 1, 4, 8, 2, 14, 15}) {
            std::string text = "黒:*黒|白:*白", expected = (flags & 1) ? "黒:白|白:黒" : "黒:黒|白:白";
            for (const Word& w : words) {
                text += std::string("|") + w.text + ":*" + w.text + "辺";
                expected += std::string("|") + w.text + ":" + seen(w, flags, v) + "辺";
            }
            EXPECT_SAME_TEXT(ExpandMarkup(Utf8ToCp932(text), std::string(), flags, v.angle, v.mirror),
                             Utf8ToCp932(expected))
                << "under the flags " << flags << " on a board shown \"" << v.name << "\"";
        }
    }
}

// The cases a player meets: the joseki's white extension on the server's right side, on a board shown
// as the host application asks.
TEST(CommentMarkup, ATurnedBoardReadsAsThePlayerSeesIt)
{
    struct Case {
        int flags;
        TMapAngle angle;
        TMapMirror mirror;
        const char* expected;
    };
    const std::vector<Case> cases{
        {0, mapaNone, mapmHorizontal, "白は左辺に開いて、黒は右上"},       // "H,": the board seen in a mirror
        {0, mapaRight, 0, "白は下辺に開いて、黒は右上"},                    // ",90": turned clockwise
        {0, mapaLeft, 0, "白は上辺に開いて、黒は左下"},                     // ",270"
        {0, mapa180, 0, "白は左辺に開いて、黒は右下"},                      // ",180"
        {0, mapaNone, mapmVertical, "白は右辺に開いて、黒は左下"},          // "V,": up and down exchanged
        {4, mapaNone, mapmHorizontal, "白は右辺に開いて、黒は左上"},        // the search's mirror undone by the view's
        {14, mapaLeft, mapmHorizontal, "白は右辺に開いて、黒は左上"},       // mirrored over a diagonal, and back
    };
    for (const Case& c : cases)
        EXPECT_SAME_TEXT(ExpandMarkup(SJ("*白は*右辺に開いて、*黒は*左上"), std::string(), c.flags, c.angle, c.mirror),
                         SJ(c.expected))
            << "under the flags " << c.flags << ", angle " << int(c.angle) << ", mirror " << int(c.mirror);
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
