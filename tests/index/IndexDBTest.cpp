#include "index/model/IndexDB.h"

#include "IndexWindowTestUtil.h"

#include "board/model/MngMove.h"
#include "common/ArgEx.h"
#include "common/TextUtils.h"
#include "platform/core/Cp932.h"
#include "platform/core/Files.h"

#include "support/TextCompare.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <random>
#include <string>
#include <vector>

using indextest::Crlf;

namespace {

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t p = 0; (p = text.find(from, p)) != std::string::npos; p += to.size())
        text.replace(p, from.size(), to);
    return text;
}

const std::string Answer = "+NOERROR\t+SEARCHNODE\t+\t+12\t-+00";

// A line of every byte below the space that does not end a line: NUL, 0x01 to 0x1F but LF and CR.
std::string ControlBytes()
{
    std::string line;
    for (int c = 0; c < 0x20; ++c)
        if (c != '\n' && c != '\r')
            line += static_cast<char>(c);
    return line;
}

// A small index in the writer's own form: a capture in "Board=", an entry without a stored answer
// carrying a labelled set-up entry, node ids, a pass and a re-read gap line, an entry without moves,
// and a category without entries between two others.
std::string Fixture()
{
    return Crlf({
        "[" + SJ("星") + "]",
        "9,1,19,11",
        Answer,
        "Board=RASB,",   // white SA was captured by SB
        "RA,B1,1,0",
        "SA,W1,2,0",
        "SB,B1,3,0",
        "[" + SJ("星") + "]",
        "10,1,19,10",
        "",
        "Board=PCPD,QC",
        "PD,B1,0,0",
        "QF,MK,A,0",
        "QC,W1,1,305",
        "YA,MK,2,0",
        "PC,B1,3,306",
        "YA,W1,4,0",
        "[" + SJ("三々") + "]",
        "[" + SJ("小目") + "]",
        "-1,0,19,11",
        Answer,
        "Board=,",
    });
}

class IndexFile : public ::testing::Test {
protected:
    QTemporaryDir dir;

    std::string PathOf(const char* name) const { return QStringToCp932(dir.filePath(name)); }

    std::string Write(const char* name, const std::string& text) const
    {
        std::string path = PathOf(name);
        SaveTextToFile(path, text);
        return path;
    }

    std::string SavedText(const TIndexManager& index, bool scramble) const
    {
        std::string path = PathOf("saved.idx");
        index.SaveToFile(path, scramble);
        return LoadTextFromFile(path);
    }

    static std::vector<std::string> Names(const TIndexManager& index)
    {
        std::vector<std::string> names;
        for (int i = 0; i < index.CategoryCount(); ++i)
            names.push_back(index.Categories().Strings(i));
        return names;
    }
};

TEST_F(IndexFile, ReadsEveryPartOfAnEntry)
{
    TIndexManager index;
    index.LoadFromFile(Write("a.idx", Fixture()));
    EXPECT_FALSE(index.LoadIncomplete());
    ASSERT_SAME_TEXT(Names(index), (std::vector<std::string>{SJ("星"), SJ("三々"), SJ("小目")}));
    EXPECT_EQ(index.TotalCount(), 3);
    EXPECT_EQ(index.CategoryAt(1)->Count(), 0);

    const TIndexListItem* capture = index.GetItem(0);
    EXPECT_EQ(capture->FRegion, (TRect{9, 1, 19, 11}));
    EXPECT_EQ(capture->FReply, Answer);
    EXPECT_EQ(capture->FBoardText, "RASB,");
    EXPECT_EQ(capture->FMoves.FLastMoveno, 3);

    // Without a stored answer the "Board=" line is not recognised, and neither it nor the empty line
    // disturbs the set-up entries.
    const TIndexListItem* plain = index.GetItem(1);
    EXPECT_EQ(plain->FRegion, (TRect{10, 1, 19, 10}));
    EXPECT_EQ(plain->FReply, "");
    EXPECT_EQ(plain->FBoardText, "");
    TMoveInfo m;
    ASSERT_TRUE(plain->FMoves.GetSetupMove(1, m));
    EXPECT_EQ(m, MakeMoveInfo(16, 4, 1, 0, 0));
    ASSERT_TRUE(plain->FMoves.GetSetupMove(2, m));
    EXPECT_SAME_TEXT(m.Text, "A");
    EXPECT_EQ(m.Color, 0);
    EXPECT_FALSE(plain->FMoves.GetSetupMove(3, m));
    EXPECT_EQ(plain->FMoves.GetMove(1), MakeMoveInfo(17, 3, 2, 1, 305));
    EXPECT_EQ(plain->FMoves.GetMove(2), MakePassInfo(0, 2, 0));
    EXPECT_EQ(plain->FMoves.GetMove(3), MakeMoveInfo(16, 3, 1, 3, 306));
    EXPECT_EQ(plain->FMoves.GetMove(4), MakePassInfo(2, 4, 0));

    const TIndexListItem* empty = index.GetItem(2);
    EXPECT_EQ(empty->FRegion, (TRect{-1, 0, 19, 11}));
    EXPECT_EQ(empty->FBoardText, ",");
    EXPECT_EQ(empty->FMoves.Count(), 0);
}

TEST_F(IndexFile, SavesAFileInTheWritersFormBackByteForByte)
{
    TIndexManager index;
    index.LoadFromFile(Write("a.idx", Fixture()));
    EXPECT_SAME_TEXT(SavedText(index, false), Fixture());

    std::string scrambled = Fixture();
    EncodeText(scrambled);
    std::string saved = SavedText(index, true);
    EXPECT_SAME_TEXT(saved, scrambled);
    EXPECT_NE(saved[0], '[');

    TIndexManager again;
    again.LoadFromFile(Write("s.idx", saved));
    EXPECT_FALSE(again.LoadIncomplete());
    EXPECT_SAME_TEXT(SavedText(again, true), scrambled);
    EXPECT_SAME_TEXT(SavedText(again, false), Fixture());
}

TEST_F(IndexFile, TakesLfAndCrLineEnds)
{
    for (const char* end : {"\n", "\r"}) {
        TIndexManager index;
        index.LoadFromFile(Write("a.idx", Replace(Fixture(), "\r\n", end)));
        EXPECT_EQ(index.TotalCount(), 3) << int(end[0]);
        EXPECT_SAME_TEXT(SavedText(index, false), Fixture()) << int(end[0]);
    }
    // A last line without its line break still counts.
    TIndexManager index;
    std::string cut = Fixture();
    index.LoadFromFile(Write("a.idx", cut.substr(0, cut.size() - 2)));
    EXPECT_SAME_TEXT(SavedText(index, false), Fixture());
}

TEST_F(IndexFile, WritesGapsEmptyListsAndRecomputedBoardText)
{
    TIndexManager index;
    TIndexListItem* item = index.FindOrAddCategory("A")->AddEntry();
    for (int n : {1, 2, 4})
        item->FMoves.SetMove(n, MakeMoveInfo(n, n, 1, n, 0));
    item->FBoardText = "stale";
    index.FindOrAddCategory("A")->AddEntry();   // no moves, no answer
    std::string expected = Crlf({"[A]", "9,1,19,11", "", "Board=AABBDD,", "AA,B1,1,0", "BB,B1,2,0", "YA,MK1,3,0",
                                 "DD,B1,4,0", "[A]", "9,1,19,11", "", "Board=,"});
    std::string saved = SavedText(index, false);
    EXPECT_SAME_TEXT(saved, expected);

    // The gap reads back as a colour-0 pass holding its number; from then on it is an ordinary line.
    TIndexManager back;
    back.LoadFromFile(Write("b.idx", saved));
    EXPECT_EQ(back.GetItem(0)->FMoves.GetMove(3), MakePassInfo(0, 3, 0));
    EXPECT_SAME_TEXT(SavedText(back, false), Replace(expected, "YA,MK1,3,0", "YA,MK,3,0"));

    TStringList lines;
    back.CategoryAt(0)->SaveToStrings("B", lines);
    EXPECT_EQ(lines.Count(), 12);
    EXPECT_EQ(lines[0], "[B]");
}

// Whatever the writer writes loads whole: the "Board=" line it writes stands in its own place in every
// entry, after a stored answer or after the empty line of an entry without one, before set-up lines,
// before numbered moves, or alone.
TEST_F(IndexFile, AFileTheWriterWroteLoadsWhole)
{
    TIndexManager index;
    TIndexList* list = index.FindOrAddCategory(SJ("星"));
    for (bool answer : {true, false})
        for (int setups : {0, 2})
            for (int moves : {0, 1, 3}) {
                TIndexListItem* item = list->AddEntry();
                if (answer)
                    item->FReply = Answer;
                for (int k = 0; k < setups; ++k)
                    item->FMoves.SetMove(0, MakeMoveInfo(3 + k, 3, 1 + k, 0, 0));
                for (int n = 1; n <= moves; ++n)
                    item->FMoves.SetMove(n, MakeMoveInfo(10 + n, 4, 2 - n % 2, n, n));
            }
    index.FindOrAddCategory(SJ("三々"));
    for (bool scramble : {false, true}) {
        SCOPED_TRACE(scramble ? "scrambled" : "plain");
        const std::string saved = SavedText(index, scramble);
        TIndexManager back;
        back.LoadFromFile(PathOf("saved.idx"));
        EXPECT_FALSE(back.LoadIncomplete());
        EXPECT_EQ(back.TotalCount(), index.TotalCount());
        EXPECT_SAME_TEXT(SavedText(back, scramble), saved);
    }
}

TEST_F(IndexFile, EmptyIndexIsAnEmptyFile)
{
    TIndexManager index;
    EXPECT_SAME_TEXT(SavedText(index, false), "");
    EXPECT_SAME_TEXT(SavedText(index, true), "");
    TIndexManager back;
    back.FindOrAddCategory("old");
    back.LoadFromFile(PathOf("saved.idx"));
    EXPECT_EQ(back.CategoryCount(), 0);
    EXPECT_FALSE(back.LoadIncomplete());
}

TEST_F(IndexFile, HeaderForms)
{
    std::string entry = Crlf({"9,1,19,11", "", "Board=,"});
    std::string text = Crlf({"[note"}) + "AA,B1,1,0\r\n"   // before the first header: ignored
                       + "[Joseki:3]\r\n" + entry + "[JOSEKI]\r\n" + entry       // one category
                       + "[" + SJ("ア") + "]\r\n" + entry + "[" + SJ("ヂ") + "]\r\n" + entry   // 83 41 / 83 61
                       + "[]\r\n" + entry + "[:x]\r\n" + entry                    // empty names: skipped
                       + "[" + SJ("ゾ") + "]\r\n" + entry;   // 0x5D trail byte: not a header at all
    TIndexManager index;
    index.LoadFromFile(Write("a.idx", text));
    EXPECT_TRUE(index.LoadIncomplete());   // the lines before the first header, of the empty names, of ゾ
    EXPECT_SAME_TEXT(Names(index), (std::vector<std::string>{"Joseki", SJ("ア"), SJ("ヂ")}));
    EXPECT_EQ(index.CategoryAt(0)->Count(), 2);
    EXPECT_EQ(index.CategoryAt(1)->Count(), 1);
    EXPECT_EQ(index.CategoryAt(2)->Count(), 1);
    EXPECT_EQ(index.TotalCount(), 4);
    EXPECT_EQ(index.FindOrAddCategory("joseki"), index.CategoryAt(0));
    EXPECT_EQ(index.CategoryCount(), 3);
}

TEST_F(IndexFile, EntriesOfOneCategoryAreGatheredInFileOrder)
{
    std::string text = Crlf({"[A]", "1,1,1,1", "", "Board=", "[B]", "2,2,2,2", "", "Board=", "[a]", "3,3,3,3", "",
                             "Board="});
    TIndexManager index;
    index.LoadFromFile(Write("a.idx", text));
    EXPECT_SAME_TEXT(Names(index), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(index.GetItem(0)->FRegion.Left, 1);
    EXPECT_EQ(index.GetItem(1)->FRegion.Left, 3);
    EXPECT_EQ(index.GetItem(2)->FRegion.Left, 2);
}

// Lines that are not move lines the index can hold are skipped without disturbing the others; the load
// then says it is incomplete, since a save would not write them again.
TEST_F(IndexFile, SkipsLinesThatAreNotMoveLines)
{
    std::string text = Crlf({"[A]", " 1, 2", Answer, "Board=x", "AA,B1,0,0", "BB,W1,0,0",
                             "hello",           // would be the empty record, deleting both set-up entries
                             "CC,B1,0,0,9",     // five fields
                             "TA,B1,1,0",       // column 20
                             "ZZ,W1,0,0", "aa,B1,2,0", ",B1,3,0", "A,B1,4,0", "AS,B1,1000,0"});
    TIndexManager index;
    index.LoadFromFile(Write("a.idx", text));
    const TIndexListItem* item = index.GetItem(0);
    EXPECT_EQ(item->FRegion, (TRect{1, 2, 0, 0}));
    EXPECT_EQ(item->FBoardText, "x");
    EXPECT_EQ(item->FMoves.Count(), 3);
    TMoveInfo m;
    EXPECT_TRUE(item->FMoves.GetSetupMove(2, m));
    EXPECT_EQ(item->FMoves.FFirstMoveno, 1000);
    EXPECT_EQ(item->FMoves.FLastMoveno, 1000);
    EXPECT_TRUE(index.LoadIncomplete());
}

// A move number gives the writer one line per number below it: a file of short lines with huge numbers
// would save as a huge file. Such a move is left out, and the load is marked incomplete so the file is
// never saved over with less than it holds.
TEST_F(IndexFile, MoveNumbersAboveTheLimitLeaveTheLoadIncomplete)
{
    std::string text;
    for (int i = 0; i < 10000; ++i)   // 200 KB that saved as 1.5 GB when each move was kept
        text += "[A]\r\n9,1,19,11\r\n\r\nBoard=,\r\nAA,B1,10000,0\r\n";
    text += Crlf({"[B]", "9,1,19,11", "", "Board=", "BB,B1,1,0", "CC,W1,1001,0", "DD,B1,999999999,0",
                  "EE,W1,1000,0"});
    TIndexManager index;
    index.LoadFromFile(Write("big.idx", text));
    EXPECT_TRUE(index.LoadIncomplete());
    ASSERT_EQ(index.TotalCount(), 10001);
    EXPECT_EQ(index.GetItem(0)->FMoves.FLastMoveno, 0);
    const TIndexListItem* kept = index.GetItem(10000);
    EXPECT_EQ(kept->FMoves.Count(), 2);
    EXPECT_EQ(kept->FMoves.FLastMoveno, 1000);

    // At the limit itself the file is whole, and an entry ending there saves one line per number.
    TIndexManager whole;
    whole.LoadFromFile(Write("limit.idx", Crlf({"[B]", "9,1,19,11", Answer, "Board=", "EE,W1,1000,0"})));
    EXPECT_FALSE(whole.LoadIncomplete());
    TStringList lines;
    whole.CategoryAt(0)->SaveToStrings("B", lines);
    EXPECT_EQ(lines.Count(), 4 + MaxIndexMoveNo);

    // Beyond it, put there by code: the save is refused and the old file stays.
    std::string path = Write("keep.idx", Fixture());
    whole.GetItem(0)->FMoves.SetMove(MaxIndexMoveNo + 1, MakeMoveInfo(1, 1, 1, 0, 0));
    EXPECT_THROW(whole.SaveToFile(path, false), Exception);
    EXPECT_SAME_TEXT(LoadTextFromFile(path), Fixture());
}

// A file holding a line that the index leaves out loads with everything else as it would without that
// line, and says it is incomplete, so that no save replaces the file with less than it holds. Each case
// puts one line into the writer's own file: among an entry's move lines, in place of a region line,
// before the first header, or in the section of an empty name.
TEST_F(IndexFile, LinesTheIndexLeavesOutLeaveTheLoadIncomplete)
{
    const std::vector<std::string> fixture = {
        "[A]", "9,1,19,11", Answer, "Board=PDQC,", "PD,B1,1,0", "QC,W1,2,0",
        "[B]", "10,1,19,10", "", "Board=DD,", "DD,B1,1,7",
    };
    struct Case {
        const char* what;
        std::size_t at;      // the line of the fixture it goes before, or takes the place of
        std::string line;
        bool replaces = false;
    };
    const Case cases[] = {
        {"column past S", 6, "ZZ,W1,2,0"},
        {"lower-case letters", 6, "pd,B1,4,0"},
        {"row and column 20", 6, "TT,W1,7,0"},
        {"column 20 of a set-up stone", 4, "TA,B1,0,0"},
        {"row 26", 11, "AZ,B1,3,0"},
        {"one letter", 11, "Q,W1,7,0"},
        {"no letter", 11, ",B1,3,0"},
        {"column 0", 11, "@A,B1,2,0"},
        {"neither the pass point nor the board", 11, "YB,W1,2,0"},
        {"text", 11, "hello"},
        {"five fields", 11, "CC,B1,0,0,9"},
        {"a stored answer without its \"-\"", 8, "+NOERROR\t+SEARCHNODE\t+0\t+100"},
        {"a header cut short by the byte \"]\" of ゾ", 6, "[" + SJ("ゾル") + "]"},
        {"a header without its \"]\"", 11, "[C"},
        {"a broken header in place of the region", 7, "[" + SJ("ゾル") + "]", true},
        {"text before the first header", 0, "note"},
        {"an empty name with lines", 6, "[]\r\n9,1,19,11\r\n\r\nBoard=,\r\nAA,B1,1,0"},
        {"an empty name before the colon", 6, "[:x]\r\n9,1,19,11"},
        // The writer writes one "Board=" line, after the region and the stored answer: one anywhere else
        // does not come back.
        {"a \"Board=\" line after the moves", 6, "Board=QQ"},
        {"a \"Board=\" line between two moves", 5, "Board=QQ"},
        {"a \"Board=\" line of four fields after the move", 11, "Board=QQ,RR,1,0"},
        {"a \"Board=\" line of Japanese text after the move", 11, "Board=" + SJ("これはメモ")},
        {"a second \"Board=\" line before the moves", 4, "Board=QQ"},
        {"a second \"Board=\" line in an entry without a stored answer", 10, "Board=DD,"},
    };
    const std::string whole = Crlf(fixture);
    TIndexManager expected;
    expected.LoadFromFile(Write("fixture.idx", whole));
    ASSERT_FALSE(expected.LoadIncomplete());
    const std::string expectedText = SavedText(expected, false);
    for (const Case& c : cases) {
        std::vector<std::string> lines = fixture;
        if (c.replaces)
            lines[c.at] = c.line;
        else
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(c.at), c.line);
        std::string text = Crlf(lines);
        if (c.at == 0) {
            // A plain file begins with "[": text before the first header stands in a scrambled one.
            EncodeText(text);
        }
        TIndexManager index;
        index.LoadFromFile(Write("case.idx", text));
        EXPECT_TRUE(index.LoadIncomplete()) << c.what;
        // Everything else is read as before: the fixture's index, the region read from the broken header
        // aside.
        const std::string saved = SavedText(index, false);
        EXPECT_SAME_TEXT(saved, c.replaces ? Replace(expectedText, "10,1,19,10", "0,0,0,0") : expectedText) << c.what;
    }
    // The file of the report: "[ゾル]" took the entry after it into the one before, whose move 1 became
    // that entry's.
    TIndexManager index;
    index.LoadFromFile(Write("zoru.idx", Crlf({"[A]", "9,1,19,11", Answer, "Board=PA,", "PA,B1,1,0", "[" + SJ("ゾル") + "]",
                                               "9,1,19,11", Answer, "Board=PD,", "PD,B1,1,0"})));
    EXPECT_TRUE(index.LoadIncomplete());
}

// What the writer writes, and the lines that carry nothing a save would not write again, load whole and
// save as before.
TEST_F(IndexFile, LinesTheIndexHoldsLoadWholeAndSaveAsBefore)
{
    const std::string head = Crlf({"[A]", "9,1,19,11", Answer, "Board=DD,"});
    struct Case {
        const char* what;
        std::string text;
        std::string saved;   // empty: the text itself
    };
    const Case cases[] = {
        {"an entry without a stored answer", Crlf({"[A]", "9,1,19,11", "", "Board=DD,", "DD,B1,1,0"}), ""},
        {"the writer's gap line", head + Crlf({"DD,B1,1,0", "YA,MK1,2,0", "EE,B1,3,0"}),
         head.substr(0, head.size() - 5) + Crlf({"DDEE,", "DD,B1,1,0", "YA,MK,2,0", "EE,B1,3,0"})},
        {"passes", head + Crlf({"DD,B1,1,0", "YA,W1,2,0", "YA,B2,3,4"}), ""},
        {"the corners", Crlf({"[A]", "9,1,19,11", Answer, "Board=AASS,AS", "AA,B1,0,0", "AS,W1,0,0", "SA,MK,A,0",
                              "SS,B1,1,0"}), ""},
        {"blank lines among the moves", head + Crlf({"DD,B1,1,0", "", " ", "\t", "\x1A"}), head + "DD,B1,1,0\r\n"},
        {"lines of control bytes among the moves: ESC, NUL, Ctrl-Z, 0x01 to 0x1F",
         head + Crlf({"DD,B1,1,0", "\x1B", std::string(1, '\0'), "\x1A\x1A", ControlBytes(), " \x1B\t"}),
         head + "DD,B1,1,0\r\n"},
        {"control bytes around the region's numbers",
         Crlf({"[A]", std::string("\x1B" "9\0,", 4) + "\x01" "1\x1A,\x1F" "19\x0B,\x7" "11" + ControlBytes(), Answer,
               "Board=DD,", "DD,B1,1,0"}),
         head + "DD,B1,1,0\r\n"},
        {"a bare header at the end over a blank line, as a text editor leaves it",
         head + "DD,B1,1,0\r\n[" + SJ("三々") + "]\r\n\r\n", head + "DD,B1,1,0\r\n[" + SJ("三々") + "]\r\n"},
        {"a bare header at the end over blank lines of every kind",
         head + "DD,B1,1,0\r\n[B]\r\n\r\n \r\n\n\x1B\r" + std::string(1, '\0') + "\r\n\x1A\r\n" + ControlBytes(),
         head + "DD,B1,1,0\r\n[B]\r\n"},
        {"the last header, of a category with entries, over a blank line", head + "DD,B1,1,0\r\n[a]\r\n\r\n",
         head + "DD,B1,1,0\r\n"},
        {"the \"Board=\" line after blank lines", Crlf({"[A]", "9,1,19,11", Answer, "", " ", "Board=DD,", "DD,B1,1,0"}),
         head + "DD,B1,1,0\r\n"},
        {"the \"Board=\" line of an entry without a stored answer, without its empty line",
         Crlf({"[A]", "9,1,19,11", "Board=DD,", "DD,B1,1,0"}), Crlf({"[A]", "9,1,19,11", "", "Board=DD,", "DD,B1,1,0"})},
        {"a stale text in the \"Board=\" line", Crlf({"[A]", "9,1,19,11", Answer, "Board=" + SJ("これはメモ"), "DD,B1,1,0"}),
         head + "DD,B1,1,0\r\n"},
        {"a stored answer that begins with \"[\"", Crlf({"[A]", "9,1,19,11", "[+a]-b]", "Board=DD,", "DD,B1,1,0"}), ""},
        {"a bare header", head + "DD,B1,1,0\r\n[B]\r\n", ""},
        {"a bare header of an empty name", head + "DD,B1,1,0\r\n[]\r\n\r\n", head + "DD,B1,1,0\r\n"},
        {"a header's \":\" suffix", "[A:3]\r\n" + head.substr(5) + "DD,B1,1,0\r\n", head + "DD,B1,1,0\r\n"},
        {"blanks around the region's numbers", Crlf({"[A]", " 9 ,\t1, 19 ,11\t", Answer, "Board=DD,", "DD,B1,1,0"}),
         head + "DD,B1,1,0\r\n"},
        {"the largest and smallest region numbers",
         Crlf({"[A]", "2147483647,-2147483648,0,-1", Answer, "Board=DD,", "DD,B1,1,0"}), ""},
        {"\"MK1\" in a move line, quotes around a label that needs none",
         head + Crlf({"FF,MK,\"A\",0", "DD,B1,1,0", "EE,MK1,2,0"}), head + Crlf({"FF,MK,A,0", "DD,B1,1,0", "EE,MK,2,0"})},
        {"labels that keep their quotes", head + Crlf({"FF,MK,\"12\",0", "GG,MK,\"\"x\",0", "DD,B1,1,0"}), ""},
        {"negative numbers as labels and node ids", head + Crlf({"FF,MK,-5,-7", "DD,B1,1,-2147483648"}), ""},
        {"one set-up stone twice", Crlf({"[A]", "9,1,19,11", Answer, "Board=DD,FF", "FF,W1,0,0", "FF,W1,0,0", "DD,B1,1,0"}),
         ""},
        {"move lines out of order, a set-up line last",
         Crlf({"[A]", "9,1,19,11", Answer, "Board=DD,EEFF", "EE,W1,2,0", "DD,B1,1,0", "FF,W1,0,0"}),
         Crlf({"[A]", "9,1,19,11", Answer, "Board=DD,EEFF", "FF,W1,0,0", "DD,B1,1,0", "EE,W1,2,0"})},
    };
    // A load that stops on an error is a failure of the case, said with the reader's message.
    auto load = [](TIndexManager& index, const std::string& path) {
        try {
            index.LoadFromFile(path);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the load stopped on an error: " << testtext::Readable(e.what());
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TIndexManager index;
        load(index, Write("case.idx", c.text));
        EXPECT_FALSE(index.LoadIncomplete()) << c.what;
        const std::string saved = SavedText(index, false);
        EXPECT_SAME_TEXT(saved, c.saved.empty() ? c.text : c.saved) << c.what;
        // Scrambled, with blank lines before its first header, the same.
        std::string scrambled = "\r\n \r\n" + c.text;
        EncodeText(scrambled);
        TIndexManager again;
        load(again, Write("scrambled.idx", scrambled));
        EXPECT_FALSE(again.LoadIncomplete()) << c.what;
        EXPECT_SAME_TEXT(SavedText(again, false), saved) << c.what;
    }
}

// A save writes each move number once, the region as four numbers and every field of a move line in one
// form. A file holding a line that would not come back so (a second line of one move number, a line in
// the place of the region that is no region, a field the writer writes otherwise) says it is incomplete,
// so that no save replaces it. What it holds is read as before; of two lines of one move number the
// first stays, the later one is left out as a line off the board is.
TEST_F(IndexFile, LinesASaveWouldNotGiveBackLeaveTheLoadIncomplete)
{
    const std::vector<std::string> other = {"[B]", "10,1,19,10", "", "Board=DD,", "DD,B1,1,7"};
    // The lines of an entry with a stored answer after its region line.
    auto entry = [](const std::string& region, const std::string& board, const std::vector<std::string>& moves) {
        std::vector<std::string> lines = {region, Answer, "Board=" + board};
        lines.insert(lines.end(), moves.begin(), moves.end());
        return lines;
    };
    const std::string r = "9,1,19,11";
    struct Case {
        const char* what;
        std::vector<std::string> file;   // the lines of the first entry, after its header "[A]"
        std::vector<std::string> read;   // that entry as the index then holds it, as a save writes it
    };
    const Case cases[] = {
        // Two move lines of one number.
        {"two moves numbered 1", entry(r, "PD,", {"PD,B1,1,0", "QC,W1,1,0"}), entry(r, "PD,", {"PD,B1,1,0"})},
        {"three moves numbered 2", entry(r, "PD,QC", {"PD,B1,1,0", "QC,W1,2,0", "RD,B1,2,0", "QD,W1,2,0"}),
         entry(r, "PD,QC", {"PD,B1,1,0", "QC,W1,2,0"})},
        {"one move line twice", entry(r, "PD,", {"PD,B1,1,0", "PD,B1,1,0"}), entry(r, "PD,", {"PD,B1,1,0"})},
        {"the writer's gap line and a move of its number", entry(r, ",", {"YA,MK1,1,0", "PD,B1,1,0"}),
         entry(r, ",", {"YA,MK,1,0"})},
        {"two moves numbered 2 apart", entry(r, "PD,QC", {"QC,W1,2,0", "PD,B1,1,0", "RD,B1,2,0"}),
         entry(r, "PD,QC", {"PD,B1,1,0", "QC,W1,2,0"})},
        // A line in the place of the region that is not four numbers.
        {"move lines right after the header", {"PD,B1,1,0", "QC,W1,2,0"},
         {"0,0,1,0", "", "Board=,QC", "YA,MK1,1,0", "QC,W1,2,0"}},
        {"three numbers", entry("9,1,19", "PD,", {"PD,B1,1,0"}), entry("9,1,19,0", "PD,", {"PD,B1,1,0"})},
        {"five numbers", entry("9,1,19,11,5", "PD,", {"PD,B1,1,0"}), entry(r, "PD,", {"PD,B1,1,0"})},
        {"a plus sign", entry("+9,1,19,11", "PD,", {"PD,B1,1,0"}), entry(r, "PD,", {"PD,B1,1,0"})},
        {"a leading zero", entry("09,1,19,11", "PD,", {"PD,B1,1,0"}), entry(r, "PD,", {"PD,B1,1,0"})},
        {"minus zero", entry("-0,1,19,11", "PD,", {"PD,B1,1,0"}), entry("0,1,19,11", "PD,", {"PD,B1,1,0"})},
        {"a number too large", entry("99999999999,1,19,11", "PD,", {"PD,B1,1,0"}),
         entry("0,1,19,11", "PD,", {"PD,B1,1,0"})},
        {"letters after a number", entry("9,1,19,11x", "PD,", {"PD,B1,1,0"}), entry("9,1,19,0", "PD,", {"PD,B1,1,0"})},
        {"semicolons", entry("9;1;19;11", "PD,", {"PD,B1,1,0"}), entry("0,0,0,0", "PD,", {"PD,B1,1,0"})},
        {"a blank line", entry("", "PD,", {"PD,B1,1,0"}), entry("0,0,0,0", "PD,", {"PD,B1,1,0"})},
        {"a \"Board=\" line", {"Board=PD,", "PD,B1,1,0"}, {"0,0,0,0", "", "Board=PD,", "PD,B1,1,0"}},
        // Fields that the writer writes otherwise.
        {"a node id too large", entry(r, "PD,QC", {"PD,B1,1,0", "QC,W1,2,99999999999"}),
         entry(r, "PD,QC", {"PD,B1,1,0", "QC,W1,2,1215752191"})},
        {"letters after a node id", entry(r, "PD,QC", {"PD,B1,1,0", "QC,W1,2,42abc"}),
         entry(r, "PD,QC", {"PD,B1,1,0", "QC,W1,2,42"})},
        {"no node id", entry(r, "PD,QC", {"PD,B1,1,0", "QC,W1,2,"}), entry(r, "PD,QC", {"PD,B1,1,0", "QC,W1,2,0"})},
        {"a blank before the node id", entry(r, "PD,QC", {"PD,B1,1,0", "QC,W1,2, 42"}),
         entry(r, "PD,QC", {"PD,B1,1,0", "QC,W1,2,42"})},
        {"a node id with a leading zero", entry(r, "PD,QC", {"PD,B1,1,0", "QC,W1,2,042"}),
         entry(r, "PD,QC", {"PD,B1,1,0", "QC,W1,2,42"})},
        {"minus zero as node id", entry(r, "PD,QC", {"PD,B1,1,0", "QC,W1,2,-0"}),
         entry(r, "PD,QC", {"PD,B1,1,0", "QC,W1,2,0"})},
        {"a plus sign before the move number", entry(r, "PD,QC", {"PD,B1,1,0", "QC,W1,+2,0"}),
         entry(r, "PD,QC", {"PD,B1,1,0", "QC,W1,2,0"})},
        {"a leading zero in the move number", entry(r, "PD,QC", {"PD,B1,1,0", "QC,W1,02,0"}),
         entry(r, "PD,QC", {"PD,B1,1,0", "QC,W1,2,0"})},
        {"blanks around the move number", entry(r, "PD,QC", {"PD,B1,1,0", "QC,W1, 2 ,0"}),
         entry(r, "PD,QC", {"PD,B1,1,0", "QC,W1,2,0"})},
        {"no move number", entry(r, "PD,QC", {"PD,B1,1,0", "QC,W1,,0"}), entry(r, "PD,QC", {"QC,W1,0,0", "PD,B1,1,0"})},
        {"minus zero as move number", entry(r, "PD,QC", {"PD,B1,1,0", "QC,W1,-0,0"}),
         entry(r, "PD,QC", {"QC,W1,0,0", "PD,B1,1,0"})},
        {"an empty quoted label", entry(r, "PD,QC", {"PD,B1,1,0", "QC,W1,\"\",0"}),
         entry(r, "PD,QC", {"QC,W1,0,0", "PD,B1,1,0"})},
        {"a label without its closing quote", entry(r, "PD,", {"QF,MK,\"AB,0", "PD,B1,1,0"}),
         entry(r, "PD,", {"QF,MK,A,0", "PD,B1,1,0"})},
        {"a point of three letters", entry(r, "PD,QC", {"PD,B1,1,0", "QCX,W1,2,0"}),
         entry(r, "PD,QC", {"PD,B1,1,0", "QC,W1,2,0"})},
        {"a colour of one letter", entry(r, "PD,QC", {"PD,B1,1,0", "QC,W,2,0"}),
         entry(r, "PD,QC", {"PD,B1,1,0", "QC,W1,2,0"})},
        {"the colour field of a gap line for a stone", entry(r, "PD,QC", {"PD,B1,1,0", "QC,W11,2,0"}),
         entry(r, "PD,QC", {"PD,B1,1,0", "QC,W1,2,0"})},
        {"an unknown colour", entry(r, "PD,QC", {"PD,B1,1,0", "QC,X2,2,0"}),
         entry(r, "PD,QC", {"PD,B1,1,0", "QC,W1,2,0"})},
        {"no colour", entry(r, "PD,", {"PD,B1,1,0", "QC,,2,0"}), entry(r, "PD,", {"PD,B1,1,0", "QC,MK,2,0"})},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = {"[A]"};
        lines.insert(lines.end(), c.file.begin(), c.file.end());
        lines.insert(lines.end(), other.begin(), other.end());
        TIndexManager index;
        index.LoadFromFile(Write("case.idx", Crlf(lines)));
        EXPECT_TRUE(index.LoadIncomplete()) << c.what;
        std::vector<std::string> read = {"[A]"};
        read.insert(read.end(), c.read.begin(), c.read.end());
        read.insert(read.end(), other.begin(), other.end());
        EXPECT_SAME_TEXT(SavedText(index, false), Crlf(read)) << c.what;
    }
}

// The save is written in pieces; a scrambled save is the scrambled text of the plain one however the
// pieces fall.
TEST_F(IndexFile, StreamedSavesMatchTheWholeText)
{
    TIndexManager index;
    index.LoadFromFile(Write("a.idx", Fixture()));
    for (int i = 0; i < 3000; ++i) {   // several pieces
        TIndexListItem* item = index.FindOrAddCategory("C" + std::to_string(i % 7))->AddEntry();
        item->FReply = Answer + std::string(static_cast<std::size_t>(i % 50), 'x');
        for (int n = 1; n <= i % 30; ++n)
            item->FMoves.SetMove(n, MakeMoveInfo(1 + n % 19, 1 + (n * 7 + i) % 19, 2 - n % 2, n, i));
    }
    std::string plain = SavedText(index, false);
    EXPECT_GT(plain.size(), 300000u);
    std::string scrambled = SavedText(index, true);
    std::string expected = plain;
    EncodeText(expected);
    EXPECT_SAME_TEXT(scrambled, expected);
    TIndexManager back;
    back.LoadFromFile(PathOf("saved.idx"));
    EXPECT_FALSE(back.LoadIncomplete());
    EXPECT_EQ(back.TotalCount(), index.TotalCount());
    EXPECT_SAME_TEXT(SavedText(back, false), plain);
}

TEST_F(IndexFile, TruncatedSectionKeepsWhatWasReadAndRaises)
{
    std::string head = Crlf({"[A]", "9,1,19,11", Answer, "Board=,"});
    // A blank line right under a header reads as the region line of an entry cut short, when more of the
    // file follows it.
    for (const std::string& broken : {Crlf({"[B]", "9,1,19,11"}), Crlf({"[B]", "9,1,19,11", Answer}), Crlf({"[B]", ""}),
                                      Crlf({"[B]", "\x1B"})}) {
        SCOPED_TRACE(testtext::Readable(broken));
        TIndexManager index;
        std::string path = Write("a.idx", head + broken + head);
        EXPECT_THROW(index.LoadFromFile(path), EListError);
        EXPECT_TRUE(index.LoadIncomplete());
        EXPECT_FALSE(index.LoadUnreadable());   // read, but not to its end
        EXPECT_SAME_TEXT(Names(index), (std::vector<std::string>{"A", "B"}));
        EXPECT_EQ(index.TotalCount(), 1);

        // A later complete load clears the flag.
        index.LoadFromFile(Write("b.idx", Fixture()));
        EXPECT_FALSE(index.LoadIncomplete());
    }
}

// The file's last header is a bare one only when every line under it is blank (a text editor's line at
// the end of a file whose last category is empty). When a line that is not blank follows the blank ones,
// the section is an entry, read as any other: the blank line where its region belongs leaves the load
// incomplete, and the entry is in the index.
TEST_F(IndexFile, TheLastHeaderIsBareOnlyWhenEveryLineUnderItIsBlank)
{
    const std::string head = Crlf({"[A]", "9,1,19,11", Answer, "Board=DD,", "DD,B1,1,0"});
    struct Case {
        const char* what;
        std::vector<std::string> last;   // the lines under the last header "[B]"
        std::vector<std::string> saved;  // its entry as a save writes it
    };
    const Case cases[] = {
        {"a blank line, then an entry", {"", "9,1,19,11", Answer, "Board=PD,", "PD,B1,1,0"},
         {"0,0,0,0", "", "Board=PD,", "PD,B1,1,0"}},
        {"blank lines of every kind, then a move line", {"", "\x1B", " ", ControlBytes(), "PD,B1,1,0"},
         {"0,0,0,0", "", "Board=PD,", "PD,B1,1,0"}},
        {"a blank line, then text", {"", "note"}, {"0,0,0,0", "", "Board=,"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = {"[B]"};
        lines.insert(lines.end(), c.last.begin(), c.last.end());
        TIndexManager index;
        index.LoadFromFile(Write("last.idx", head + Crlf(lines)));
        EXPECT_TRUE(index.LoadIncomplete());
        EXPECT_EQ(index.TotalCount(), 2);
        std::vector<std::string> saved = {"[B]"};
        saved.insert(saved.end(), c.saved.begin(), c.saved.end());
        EXPECT_SAME_TEXT(SavedText(index, false), head + Crlf(saved));
    }
}

TEST_F(IndexFile, MissingEmptyAndUnreadableFiles)
{
    TIndexManager index;
    index.FindOrAddCategory("kept")->AddEntry();
    index.LoadFromFile(PathOf("missing.idx"));
    EXPECT_EQ(index.TotalCount(), 1);
    EXPECT_FALSE(index.LoadIncomplete());

    index.LoadFromFile(Write("empty.idx", ""));
    EXPECT_EQ(index.CategoryCount(), 0);
    EXPECT_FALSE(index.LoadIncomplete());

    // A folder exists under the name but reads as nothing.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.idx"));
    index.FindOrAddCategory("kept");
    index.LoadFromFile(PathOf("folder.idx"));
    EXPECT_EQ(index.CategoryCount(), 0);
    EXPECT_TRUE(index.LoadIncomplete());
    EXPECT_TRUE(index.LoadUnreadable());

    // A missing file leaves the flags as the last load left them.
    index.LoadFromFile(PathOf("missing.idx"));
    EXPECT_TRUE(index.LoadIncomplete());
    EXPECT_TRUE(index.LoadUnreadable());
    index.Clear();
    EXPECT_FALSE(index.LoadIncomplete());
    EXPECT_FALSE(index.LoadUnreadable());
    // Any load of a file that exists sets them anew.
    index.LoadFromFile(PathOf("folder.idx"));
    index.LoadFromFile(PathOf("empty.idx"));
    EXPECT_FALSE(index.LoadIncomplete());
    EXPECT_FALSE(index.LoadUnreadable());

}

// A file that gives no category is the empty index. It is read whole when the save of the empty index,
// the empty file, loses nothing but what a save normalises: blank lines, and headers of an empty name
// over blank lines. Anything else in it leaves the load incomplete.
TEST_F(IndexFile, AFileWithoutACategoryIsReadWholeWhenItHoldsNothingButBlankLines)
{
    struct Case {
        const char* what;
        std::string text;
        bool incomplete;
    };
    const Case cases[] = {
        {"one line end", "\r\n", false},
        {"one LF", "\n", false},
        {"one CR", "\r", false},
        {"two line ends", "\r\n\r\n", false},
        {"lines of control bytes", "\x1B\r\n" + std::string(1, '\0') + "\r\n\x1A\r\n" + ControlBytes(), false},
        {"an empty name", "[]\r\n", false},
        {"empty names over blank lines", "[]\r\n\r\n[:x]\r\n\x1B\r\n", false},
        {"an empty name over an entry", Crlf({"[]", "9,1,19,11", "", "Board=,"}), true},
        {"an empty name over a blank line, then an entry", Crlf({"[]", "", "9,1,19,11"}), true},
        // Does not begin with "[", so it is taken as scrambled and unscrambles into nothing useful.
        {"a plain file after a line end", "\r\n" + Fixture(), true},
        {"a blank and a line end", " \r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TIndexManager index;
        index.FindOrAddCategory("old");
        index.LoadFromFile(Write("none.idx", c.text));
        EXPECT_EQ(index.CategoryCount(), 0);
        EXPECT_EQ(index.LoadIncomplete(), c.incomplete);
        EXPECT_FALSE(index.LoadUnreadable());
        EXPECT_SAME_TEXT(SavedText(index, false), "");
    }
}

TEST_F(IndexFile, SaveErrorsPropagate)
{
    TIndexManager index;
    index.FindOrAddCategory("A")->AddEntry();
    EXPECT_THROW(index.SaveToFile(QStringToCp932(dir.filePath("no/such/folder/x.idx")), false), Exception);
}

// A name the file cannot carry is refused where it is added, so it never reaches a save: the file of
// "A" and "ゾーン" used to read back as one category whose entry had lost its move 1.
TEST_F(IndexFile, CategoryNamesThatWouldNotReadBackAreRefused)
{
    TIndexManager index;
    index.FindOrAddCategory("A")->AddEntry()->FMoves.SetMove(1, MakeMoveInfo(4, 4, 1, 1, 0));
    try {
        index.FindOrAddCategory(SJ("ゾーン"));
        ADD_FAILURE() << "added";
    } catch (const EIndexNameError& e) {
        EXPECT_SAME_TEXT(e.Message(), SJ("分類名「ゾーン」には「ゾ」を使えません（「]」「:」と、ゾ・転・江のように2バイト目が「]」に"
                                  "なる文字は目次ファイルから読み戻せません）"));
    }
    EXPECT_EQ(index.CategoryCount(), 1);

    TIndexManager back;
    back.LoadFromFile(Write("a.idx", SavedText(index, false)));
    EXPECT_FALSE(back.LoadIncomplete());
    ASSERT_SAME_TEXT(Names(back), std::vector<std::string>{"A"});
    ASSERT_EQ(back.TotalCount(), 1);
    EXPECT_EQ(back.GetItem(0)->FMoves.GetMove(1), MakeMoveInfo(4, 4, 1, 1, 0));

    for (const std::string& bad : {std::string("]"), std::string("a]"), std::string(":"), std::string("a:3"),
                                    SJ("転"), SJ("江"), std::string("a\r"), std::string("\nb"),
                                    std::string("\x83:"), std::string("\x83\r")}) {
        EXPECT_THROW(index.FindOrAddCategory(bad), EIndexNameError) << testing::PrintToString(bad);
        EXPECT_FALSE(CategoryNameError(bad).empty());
    }
    EXPECT_SAME_TEXT(CategoryNameError("a\nb"), SJ("分類名に改行は使えません"));
    EXPECT_EQ(index.FindOrAddCategory(""), nullptr);
    EXPECT_EQ(index.CategoryCount(), 1);
}

// The rule is exact over every name of one and two bytes: a name is accepted exactly when it reads back
// from a saved file as that name.
TEST_F(IndexFile, EveryAcceptedNameReadsBackAndEveryRefusedOneWouldNot)
{
    std::vector<std::string> names;
    for (int a = 0; a < 256; ++a) {
        names.emplace_back(1, static_cast<char>(a));
        if (IsLeadByte(static_cast<unsigned char>(a)))
            for (int b = 0; b < 256; ++b)
                names.push_back(std::string{static_cast<char>(a), static_cast<char>(b)});
    }
    TIndexManager index;
    std::vector<std::string> accepted, refused;
    for (const std::string& name : names) {
        if (CategoryNameError(name).empty()) {
            if (index.FindOrAddCategory(name)->Count() == 0) {   // "a" and "A" are one category
                index.FindOrAddCategory(name)->AddEntry();
                accepted.push_back(name);
            }
        } else {
            EXPECT_THROW(index.FindOrAddCategory(name), EIndexNameError);
            refused.push_back(name);
        }
    }
    TIndexManager back;
    back.LoadFromFile(Write("all.idx", SavedText(index, false)));
    EXPECT_FALSE(back.LoadIncomplete());
    EXPECT_SAME_TEXT(Names(back), accepted);
    EXPECT_EQ(back.TotalCount(), static_cast<int>(accepted.size()));

    // Each refused name, written by hand as the only category of a file, does not come back as itself.
    ASSERT_EQ(refused.size(), 4u + 60u * 4u);   // "]", ":", CR, LF alone and after each lead byte
    for (std::size_t i = 0; i < refused.size(); ++i) {
        const std::string& name = refused[i];
        const std::string path = PathOf("one") + std::to_string(i) + ".idx";   // a plain write: no flushing
        ASSERT_TRUE(AppendToFile(path, "[" + name + "]\r\n9,1,19,11\r\n\r\nBoard=,\r\n"));
        TIndexManager one;
        one.LoadFromFile(path);
        EXPECT_NE(Names(one), std::vector<std::string>{name}) << testing::PrintToString(name);
    }
}

// A stored answer is the line after the region, recognised by holding a "+" and a "-". One the file
// could not carry is refused by the save before the file is touched: written as it was, an answer
// without "-" was lost on reading (and the "Board=" text with it), one holding a line break came back
// cut, and one shaped like "[...]" came back as a new category that swallowed the entry's lines.
TEST_F(IndexFile, StoredAnswersThatWouldNotReadBackAreRefusedAtSave)
{
    const std::string path = Write("old.idx", Fixture());
    for (const std::string& bad : {std::string("+NOERROR\t+SEARCHNODE\t+0\t+100"), std::string("-NOERROR\t-0"),
                                    std::string("+NOERROR\r\n-0"), std::string("+NOERROR\n-0"),
                                    std::string("+NOERROR\r-0"), std::string("[+NOERROR\t+SEARCHNODE\t-0]"),
                                    std::string("[+-]"), std::string("x")}) {
        TIndexManager index;
        TIndexListItem* item = index.FindOrAddCategory("A")->AddEntry();
        item->FMoves.SetMove(1, MakeMoveInfo(4, 4, 1, 1, 0));
        item->FReply = bad;
        EXPECT_FALSE(StoredAnswerError(bad).empty()) << testing::PrintToString(bad);
        EXPECT_THROW(index.SaveToFile(path, false), EIndexReplyError) << testing::PrintToString(bad);
        EXPECT_SAME_TEXT(LoadTextFromFile(path), Fixture()) << testing::PrintToString(bad);
    }
    TIndexManager index;
    index.FindOrAddCategory("A")->AddEntry()->FReply = Answer;
    index.FindOrAddCategory("A")->AddEntry()->FReply = "+NOERROR\t+0";
    try {
        index.SaveToFile(path, true);
        ADD_FAILURE() << "saved";
    } catch (const EIndexReplyError& e) {
        EXPECT_SAME_TEXT(e.Message(), SJ("分類 A の 2 番目の手順の回答は目次ファイルに保存できません（保存済みの回答には「+」と「-」の"
                                  "両方が要ります）"));
    }
    EXPECT_SAME_TEXT(StoredAnswerError("a\nb-+"), SJ("保存済みの回答に改行は使えません"));
    EXPECT_EQ(StoredAnswerError(""), "");   // no answer at all
    // Near misses that do read back: a "]" that is not the first, "[" not first, a "-" before the "+".
    for (const std::string& good : {std::string("[+a]-b]"), std::string("x[+a-b]"), std::string("[+a-b"),
                                     std::string("-a+"), std::string("+-"), std::string("+NOERROR\t-0\t")}) {
        TIndexManager index;
        TIndexListItem* item = index.FindOrAddCategory("A")->AddEntry();
        item->FMoves.SetMove(1, MakeMoveInfo(4, 4, 1, 1, 0));
        item->FReply = good;
        index.SaveToFile(path, false);
        TIndexManager back;
        back.LoadFromFile(path);
        EXPECT_FALSE(back.LoadIncomplete());
        ASSERT_SAME_TEXT(Names(back), std::vector<std::string>{"A"}) << testing::PrintToString(good);
        ASSERT_EQ(back.TotalCount(), 1);
        EXPECT_EQ(back.GetItem(0)->FReply, good);
        EXPECT_EQ(back.GetItem(0)->FBoardText, "DD,");
    }
}

// The rule is exact over every answer of up to four characters made of the bytes that matter: an answer
// is accepted exactly when, written by hand as the answer line of an entry, it reads back as itself.
TEST_F(IndexFile, EveryAcceptedAnswerReadsBackAndEveryRefusedOneWouldNot)
{
    const std::string alphabet = std::string("+-[]\r\n\ta") + '\x83';   // 0x83: a lead byte
    std::vector<std::string> answers{""};
    for (std::size_t from = 0, length = 1; length <= 4; ++length) {
        const std::size_t to = answers.size();
        for (std::size_t i = from; i < to; ++i)
            for (char c : alphabet)
                answers.push_back(answers[i] + c);
        from = to;
    }
    // One file written plainly over and over: a flushed write each time, or a new file each time in one
    // folder, makes the thousands of rounds slow.
    const std::string path = PathOf("one.idx");
    int accepted = 0;
    for (const std::string& answer : answers) {
        DeleteFile(path);
        ASSERT_TRUE(AppendToFile(path, "[A]\r\n9,1,19,11\r\n" + answer + "\r\nBoard=DD,\r\nDD,B1,1,0\r\n"));
        TIndexManager one;
        try {
            one.LoadFromFile(path);
        } catch (const EListError&) {
        }
        const bool readsBack = !one.LoadIncomplete() && Names(one) == std::vector<std::string>{"A"} &&
                               one.TotalCount() == 1 && one.GetItem(0)->FReply == answer &&
                               one.GetItem(0)->FMoves.FLastMoveno == 1;
        EXPECT_EQ(StoredAnswerError(answer).empty(), readsBack) << testing::PrintToString(answer);
        accepted += readsBack ? 1 : 0;
    }
    EXPECT_GT(accepted, 100);
}

TEST(IndexManager, GlobalIndexAndRemoval)
{
    TIndexManager index;
    EXPECT_EQ(index.FindOrAddCategory(""), nullptr);
    EXPECT_EQ(index.CategoryCount(), 0);
    TIndexList* a = index.FindOrAddCategory("A");
    TIndexList* b = index.FindOrAddCategory("B");
    TIndexListItem* a0 = a->AddEntry();
    TIndexListItem* a1 = a->AddEntry();
    TIndexListItem* b0 = b->AddEntry();
    EXPECT_EQ(a0->FRegion, DefaultIndexRegion);
    EXPECT_EQ(index.TotalCount(), 3);
    EXPECT_EQ(index.GetItem(-1), nullptr);
    EXPECT_EQ(index.GetItem(0), a0);
    EXPECT_EQ(index.GetItem(1), a1);
    EXPECT_EQ(index.GetItem(2), b0);
    EXPECT_EQ(index.GetItem(3), nullptr);

    TIndexListItem stranger;
    index.RemoveItem(&stranger);
    index.RemoveItem(nullptr);
    EXPECT_EQ(index.TotalCount(), 3);

    index.RemoveItem(b0);
    EXPECT_EQ(index.CategoryCount(), 2);   // the category stays, empty
    EXPECT_EQ(b->Count(), 0);
    index.RemoveItem(a0);
    EXPECT_EQ(index.GetItem(0), a1);

    EXPECT_THROW(a->Delete(1), EListError);
    EXPECT_THROW(a->Delete(-1), EListError);
    EXPECT_EQ(a->Count(), 1);
    EXPECT_EQ(a->GetItem(1), nullptr);
    a->Delete(0);
    EXPECT_EQ(index.TotalCount(), 0);
}

TEST(IndexManager, CategoryNamesFoldOnlyAsciiOutsideDoubleByteCharacters)
{
    EXPECT_EQ(FoldCategoryName("AbC"), "abc");
    EXPECT_SAME_TEXT(FoldCategoryName(SJ("ア")), SJ("ア"));   // 83 41: the trail byte stays
    EXPECT_SAME_TEXT(FoldCategoryName(SJ("アB")), SJ("ア") + "b");
    TIndexManager index;
    TIndexList* first = index.FindOrAddCategory(SJ("星") + "Abc");
    EXPECT_EQ(index.FindOrAddCategory(SJ("星") + "aBC"), first);
    EXPECT_SAME_TEXT(index.Categories().Strings(0), SJ("星") + "Abc");
    EXPECT_NE(index.FindOrAddCategory(SJ("ヂ")), index.FindOrAddCategory(SJ("ア")));
    EXPECT_EQ(index.CategoryCount(), 3);
}

TEST(IndexManager, FindCategoryOnlyLooksUp)
{
    TIndexManager index;
    TIndexList* first = index.FindOrAddCategory("Abc");
    EXPECT_EQ(index.FindCategory("aBC"), first);
    EXPECT_EQ(index.FindCategory("abd"), nullptr);
    EXPECT_EQ(index.FindCategory(""), nullptr);
    EXPECT_EQ(index.FindCategory(SJ("ゾ")), nullptr);   // a name no category can have: no error either
    EXPECT_EQ(index.CategoryCount(), 1);
}

TEST(IndexList, LoadEntryDeletesTheLinesItRecognises)
{
    TIndexList list;
    TStringList lines;
    for (const char* s : {"9,1,19,11", "+a-", "Board=AA,", "AA,B1,1,0"})
        lines.Add(s);
    list.LoadEntry(lines);
    ASSERT_EQ(lines.Count(), 1);
    EXPECT_EQ(lines[0], "AA,B1,1,0");
    EXPECT_EQ(list.GetItem(0)->FBoardText, "AA,");
    EXPECT_EQ(list.GetItem(0)->FMoves.Count(), 1);

    TStringList none;
    list.LoadEntry(none);
    EXPECT_EQ(list.Count(), 1);

    TStringList cut;
    cut.Add("1,2,3,4");
    EXPECT_THROW(list.LoadEntry(cut), EListError);
    EXPECT_EQ(list.Count(), 1);
    // The lines it took in before it found the section cut short are gone as well.
    EXPECT_EQ(cut.Count(), 0);
    TStringList cutAfterAnswer;
    cutAfterAnswer.Add("1,2,3,4");
    cutAfterAnswer.Add("+a-");
    try {
        list.LoadEntry(cutAfterAnswer);
        ADD_FAILURE();
    } catch (const EListError& e) {
        EXPECT_SAME_TEXT(e.Message(), SJ("リストのインデックスが範囲を超えています (0)"));
    }
    EXPECT_EQ(cutAfterAnswer.Count(), 0);
    EXPECT_EQ(list.Count(), 1);
}

// The region line has a fast path for the writer's own form; every other form reads as StrToRect reads it.
TEST(IndexList, RegionLinesReadAsTheRectangleText)
{
    for (const char* line : {"9,1,19,11", "-1,0,19,11", "1, 2", "a,2,3,4", "", "1,2,3,4,5", "+1,2,3,4", "-,1,2,3",
                             "1,2,3", "1234567890,1,1,1", " 9,1,19,11", "9,1,19,11 ", "-0,0,0,0"}) {
        TIndexList list;
        TStringList lines;
        lines.Add(line);
        lines.Add("");
        list.LoadEntry(lines);
        EXPECT_EQ(list.GetItem(0)->FRegion, StrToRect(line)) << line;
    }
}

// The writer replays every entry of a file into one scratch board; each "Board=" text must be the
// position of that entry alone, as a board of its own gives it: nothing of the entry before (stones,
// labelled set-up points, captures) may show. The entries hold captures of one or more groups, suicides,
// pair-Go colours, labelled set-up entries, passes and points off the board.
TEST(IndexBoardState, EveryEntryAsOnABoardOfItsOwn)
{
    std::mt19937 rng(11);
    TIndexList list;
    std::vector<std::string> expected;
    int captures = 0;
    for (int round = 0; round < 3000; ++round) {
        TMoveList& moves = list.AddEntry()->FMoves;
        int setups = static_cast<int>(rng() % 4), count = static_cast<int>(rng() % 40);
        auto point = [&](TMoveInfo& m) {
            // Mostly a crowded 4 x 4 corner so that groups meet; now and then off the board or a pass.
            int r = static_cast<int>(rng() % 20);
            if (r == 0)
                m.X = 25, m.Y = 1;
            else if (r == 1)
                m.X = 20, m.Y = 2;
            else
                m.X = 16 + static_cast<int>(rng() % 4), m.Y = 1 + static_cast<int>(rng() % 4);
        };
        for (int k = 0; k < setups; ++k) {
            TMoveInfo m;
            point(m);
            m.Color = static_cast<int>(rng() % 6);
            if (rng() % 3 == 0)
                m.Text = std::string(1, 'A');
            moves.SetMove(0, m);
        }
        for (int n = 1; n <= count; ++n) {
            TMoveInfo m;
            point(m);
            m.Color = rng() % 10 == 0 ? static_cast<int>(rng() % 6) : 2 - n % 2;
            moves.SetMove(n, m);
        }
        TMngMove own;
        own.Replay(moves, moves.FLastMoveno);
        captures += own.GetCaptures(1) + own.GetCaptures(2);
        expected.push_back("Board=" + BoardStateString(own));
        ASSERT_EQ(FinalBoardState(moves), BoardStateString(own)) << round;
    }
    EXPECT_GT(captures, 500);   // the cases above did capture

    TStringList lines;
    list.SaveToStrings("c", lines);
    std::vector<std::string> written;
    for (int i = 0; i < lines.Count(); ++i)
        if (lines[i].compare(0, 6, "Board=") == 0)
            written.push_back(lines[i]);
    EXPECT_SAME_TEXT(written, expected);
}

// Whether the writer's line gives back a file's move line field by field, apart from the colour field
// "MK1" written "MK" and the quotation marks around a label.
bool WriterGivesBack(const std::string& line, const std::string& written)
{
    TArgv a(",,"), b(",,");
    a.SetArg(0, line);
    b.SetArg(0, written);
    auto unquoted = [](std::string f) {
        return f.size() >= 2 && f.front() == '"' && f.back() == '"' ? f.substr(1, f.size() - 2) : f;
    };
    return a.FCount == 4 && b.FCount == 4 && a.GetArg(1) == b.GetArg(1) &&
           (a.GetArg(2) == b.GetArg(2) || (a.GetArg(2) == "MK1" && b.GetArg(2) == "MK")) &&
           unquoted(a.GetArg(3)) == unquoted(b.GetArg(3)) && a.GetArg(4) == b.GetArg(4);
}

// The index reads move lines on a fast path of its own; whatever it keeps must be exactly what the
// move-line reader gives, and it must keep every line that reader places on the board or at the pass.
// It tells a line the writer gives back from one it would write otherwise.
TEST(IndexMoveLine, AgreesWithTheMoveLineReader)
{
    std::vector<std::string> lines = {
        "DP,B1,12,305", "YA,MK1,9,0", "YA,W1,7,0", "CC,W1,0,0", "JJ,MK,A,0", "DP,W21,3, 42abc", "DP,B1,+3,1",
        "DP,B1, 3 ,1", "DP,B1,-5,1", "DP,B1,\"A\",1", "DP,B1,007,0", "DPX,B2,1,0", "DP,,1,", "DP,B1,1234567890,0",
        "DP,B1,1,12345678901", "S" + SJ("表") + ",B1,1,0", "DP,B1," + SJ("表") + ",0", "YA,B1,1000,0",
        "YA,B1,1001,0", "AS,MK,0,0", "SA,WW,2,--3"};
    std::mt19937 rng(7);
    const std::string alphabet = "ABSTYa,,,-+\"0123 9\x95\x5C";
    for (int i = 0; i < 20000; ++i) {
        std::string s;
        int len = static_cast<int>(rng() % 14);
        for (int k = 0; k < len; ++k)
            s += alphabet[rng() % alphabet.size()];
        lines.push_back(s);
    }
    for (const auto& line : lines) {
        TMoveInfo expected = LineToMoveInfo(line);
        bool placed = CountArgs(line, ",,") == 4 &&
                      ((expected.X >= 1 && expected.X <= 19 && expected.Y >= 1 && expected.Y <= 19) ||
                       (expected.X == 25 && expected.Y == 1));
        TIndexMoveLine kind = CountArgs(line, ",,") != 4                         ? TIndexMoveLine::NotAMove
                              : !placed                                          ? TIndexMoveLine::OffTheBoard
                              : expected.MoveNo > MaxIndexMoveNo                 ? TIndexMoveLine::BeyondLimit
                              : WriterGivesBack(line, MoveInfoToLine(expected)) ? TIndexMoveLine::Move
                                                                                 : TIndexMoveLine::Rewritten;
        TMoveInfo got;
        ASSERT_EQ(ReadIndexMoveLine(line, got), kind) << Shown(line);
        if (kind == TIndexMoveLine::Move || kind == TIndexMoveLine::Rewritten) {
            ASSERT_EQ(got, expected) << Shown(line);
        }
    }
}

TEST(SampleIndex, LoadsAndSavesBackUnchanged)
{
    std::string path = std::string(KOV_SOURCE_DIR) + "/data/joseki.idx";
    std::string text = LoadTextFromFile(path);
    ASSERT_FALSE(text.empty());
    TIndexManager index;
    index.LoadFromFile(path);
    EXPECT_FALSE(index.LoadIncomplete());
    ASSERT_EQ(index.CategoryCount(), 4);
    EXPECT_SAME_TEXT(index.Categories().Strings(0), SJ("星"));
    EXPECT_SAME_TEXT(index.Categories().Strings(1), SJ("小目"));
    EXPECT_SAME_TEXT(index.Categories().Strings(2), SJ("高目・目外し"));
    EXPECT_SAME_TEXT(index.Categories().Strings(3), SJ("三々"));
    EXPECT_EQ(index.TotalCount(), 14);
    for (int i = 0; i < index.TotalCount(); ++i) {
        const TIndexListItem* item = index.GetItem(i);
        EXPECT_GT(item->FMoves.FLastMoveno, 0) << i;
        EXPECT_EQ(item->FRegion, DefaultIndexRegion) << i;
    }
    QTemporaryDir dir;
    std::string out = QStringToCp932(dir.filePath("out.idx"));
    index.SaveToFile(out, false);
    EXPECT_SAME_TEXT(LoadTextFromFile(out), text);
}

} // namespace
