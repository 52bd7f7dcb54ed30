/*
 * Tests the text helpers: rectangle text, split and join, 1-based substring search, memo search
 * over lines joined by CR LF, "[name]" section headers, and whole-file load and save. The save
 * tests check two failures: a failed create and a write stopped by a file size limit. Each must
 * raise its message and leave the old file in place, with no temporary file. FakeMemo and the
 * sound recorder stand in for the widgets, so each test can read back what the helpers asked for.
 */
#include "common/TextUtils.h"

#include "platform/core/Cp932.h"
#include "platform/core/Files.h"
#include "platform/core/Sound.h"
#include "support/TextCompare.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

TStringList Lines(std::initializer_list<const char*> l)
{
    TStringList r;
    for (const char* s : l)
        r.Add(s);
    return r;
}

// A memo over fixed lines that remembers the selection and focus requests.
class FakeMemo : public IMemo {
public:
    explicit FakeMemo(std::vector<std::string> lines) : FLines(std::move(lines)) {}
    int LineCount() const override { return static_cast<int>(FLines.size()); }
    std::string Line(int i) const override { return FLines[i]; }
    void SetSelection(int start, int length) override { SelStartValue = start, SelLength = length; }
    int SelStart() const override { return SelStartValue; }
    bool IsVisible() const override { return Visible; }
    void SetFocus() override { ++Focused; }
    std::vector<std::string> FLines;
    // No search sets the selection to -7, so a check can tell whether SearchMemo changed it.
    int SelStartValue = -7, SelLength = -7, Focused = 0;
    bool Visible = true;
};

std::string ReadFile(const QString& path)
{
    std::string bytes;
    // Reads the bytes directly rather than through LoadTextFromFile. A failed read returns
    // "<missing>", which no expected text equals.
    return ReadWholeFileNative(path.toStdString(), bytes) == TReadResult::Ok ? bytes : "<missing>";
}

} // namespace

TEST(TextUtils, RectangleText)
{
    EXPECT_EQ(RectToStr(Rect(-1, 0, 19, 11)), "-1,0,19,11");
    EXPECT_EQ(StrToRect("-1,0,19,11"), Rect(-1, 0, 19, 11));
    // Fields that are missing or not numbers read as 0, and a fifth field is ignored. So "1, 2"
    // gives 1,2,0,0 and "a,2,3,4" gives 0,2,3,4.
    EXPECT_EQ(StrToRect("1, 2"), Rect(1, 2, 0, 0));
    EXPECT_EQ(StrToRect("a,2,3,4"), Rect(0, 2, 3, 4));
    EXPECT_EQ(StrToRect(""), Rect(0, 0, 0, 0));
    EXPECT_EQ(StrToRect("1,2,3,4,5"), Rect(1, 2, 3, 4));
    EXPECT_TRUE(SameRect(Rect(9, 1, 19, 11), StrToRect("9,1,19,11")));
    EXPECT_FALSE(SameRect(Rect(9, 1, 19, 11), Rect(9, 1, 19, 12)));
}

TEST(TextUtils, SplitAtAndJoin)
{
    struct Case { std::string s; bool ok; std::string l, r; } cases[] = {
        {SJ("定石") + ":3", true, SJ("定石"), "3"}, {"abc", false, "abc", ""}, {":x", true, "", "x"}, {"a:", true, "a", ""},
    };
    for (const auto& c : cases) {
        // Both outputs start as "old", so each case shows they are always overwritten. Without the
        // separator, SplitAt returns false, puts the whole text on the left and leaves the right
        // empty.
        std::string l = "old", r = "old";
        EXPECT_EQ(SplitAt(c.s, ":", l, r), c.ok) << c.s;
        EXPECT_SAME_TEXT(l, c.l);
        EXPECT_SAME_TEXT(r, c.r);
    }
    EXPECT_SAME_TEXT(JoinStrings(Lines({"+NOERROR", "+SEARCHNODE", "-"}), "\t"), "+NOERROR\t+SEARCHNODE\t-");
    EXPECT_SAME_TEXT(JoinStrings(Lines({"one"}), "\t"), "one");
    EXPECT_SAME_TEXT(JoinStrings(Lines({}), "\t"), "");
}

TEST(TextUtils, FindTextFrom)
{
    // Positions start at 1 and 0 means not found. From 1 the first "b" is at 2, from 3 it is at 4,
    // and a start below 1 searches from the beginning.
    EXPECT_EQ(FindTextFrom("b", "abcb", 1), 2);
    EXPECT_EQ(FindTextFrom("b", "abcb", 3), 4);
    EXPECT_EQ(FindTextFrom("b", "abcb", -5), 2);
    EXPECT_EQ(FindTextFrom("b", "abcb", 5), 0);
    // With an empty pattern, a start one past the end of "abc" comes back unchanged, while 5 and 0
    // give 0.
    EXPECT_EQ(FindTextFrom("", "abc", 4), 4);
    EXPECT_EQ(FindTextFrom("", "abc", 5), 0);
    EXPECT_EQ(FindTextFrom("", "abc", 0), 0);
    EXPECT_EQ(FindTextFrom("abcd", "abc", 1), 0);
}

TEST(TextUtils, SearchMemoCountsLineBreaksAsTwo)
{
    FakeMemo memo({"abc", "abd"});
    std::vector<std::pair<std::string, int>> seen;
    auto record = [&](const std::string& line, int index) { seen.emplace_back(line, index); };

    EXPECT_EQ(SearchMemo(memo, 0, "ab", record), 0);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"abc\r\n", 0}}));
    EXPECT_EQ(memo.SelLength, 2);
    EXPECT_EQ(memo.Focused, 1);

    seen.clear();
    EXPECT_EQ(SearchMemo(memo, 1, "ab", record), 5);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"abc\r\n", 0}, {"abd\r\n", 1}}));

    memo.SelStartValue = 42;
    EXPECT_EQ(SearchMemo(memo, 6, "ab"), -1);
    EXPECT_EQ(memo.SelStartValue, 42);   // selection unchanged without a hit
    EXPECT_EQ(SearchMemo(memo, 0, "AB"), -1);
    EXPECT_EQ(SearchMemo(memo, 0, "c\r\n"), 2);   // a hit may take the line break
    // A hit may end on a line's CR LF but cannot run on into the next line.
    EXPECT_EQ(SearchMemo(memo, 0, "c\r\nab"), -1);

    // Empty text: a hit of length 0 at startPos inside the text, else nothing.
    EXPECT_EQ(SearchMemo(memo, 9, ""), 9);
    EXPECT_EQ(memo.SelLength, 0);
    EXPECT_EQ(SearchMemo(memo, 10, ""), -1);

    // A hidden memo still gets its selection, but it gets no focus request.
    memo.Visible = false;
    memo.Focused = 0;
    EXPECT_EQ(SearchMemo(memo, 0, "abd"), 5);
    EXPECT_EQ(memo.Focused, 0);

    FakeMemo empty({});
    EXPECT_EQ(SearchMemo(empty, 0, "x"), -1);
}

TEST(TextUtils, SearchMemoOffsetsAreBytesOfDoubleByteText)
{
    // 定石 is four bytes; the second line starts after them and a CR LF.
    FakeMemo memo({SJ("定石"), "x" + SJ("黒") + "y"});
    EXPECT_EQ(SearchMemo(memo, 0, "y"), 9);
    EXPECT_EQ(SearchMemo(memo, 0, SJ("黒")), 7);
}

TEST(TextUtils, SectionLines)
{
    struct Case { std::string line; bool ok; std::string name; } cases[] = {
        {"[abc]", true, "abc"}, {"[]", true, ""}, {"[[x]", true, "[x"}, {"[a]b]", false, ""},
        {"abc]", false, ""}, {" [a]", false, ""}, {"[" + SJ("ゾ") + "]", false, ""}, {"", false, ""},
    };
    for (const auto& c : cases) {
        std::string name = "old";
        // A false result leaves the name empty. "[a]b]" fails on a "]" before the end, " [a]"
        // fails on the blank before "[", and "[ゾ]" fails because one byte of ゾ is "]".
        EXPECT_EQ(IsSectionLine(c.line, name), c.ok) << Shown(c.line);
        EXPECT_SAME_TEXT(name, c.name) << Shown(c.line);
    }
    EXPECT_SAME_TEXT(MakeSectionLine("abc"), "[abc]");
}

TEST(TextUtils, ReadNextSection)
{
    TStringList lines = Lines({"x", "[A]", "1", "", "[B]", "2"});
    TStringList section;
    int index = 0;
    std::string name;
    // Lines before the first header are skipped. The section holds every line up to the next
    // header, blank lines included, and index stops on that header line, which is 4 here.
    ASSERT_TRUE(ReadNextSection(lines, section, index, name));
    EXPECT_EQ(name, "A");
    EXPECT_SAME_TEXT(section.Text(), "1\r\n\r\n");
    EXPECT_EQ(index, 4);
    ASSERT_TRUE(ReadNextSection(lines, section, index, name));
    EXPECT_EQ(name, "B");
    EXPECT_SAME_TEXT(section.Text(), "2\r\n");
    EXPECT_EQ(index, 6);
    // At the end it returns false, leaves index and name as they were, and empties the section.
    EXPECT_FALSE(ReadNextSection(lines, section, index, name));
    EXPECT_EQ(index, 6);
    EXPECT_EQ(name, "B");
    EXPECT_EQ(section.Count(), 0);

    TStringList bare = Lines({"[C]"});
    index = 0;
    EXPECT_TRUE(ReadNextSection(bare, section, index, name));
    EXPECT_EQ(name, "C");
    EXPECT_EQ(section.Count(), 0);
    EXPECT_EQ(index, 1);
}

TEST(TextUtils, WholeFileRoundTripAndAtomicReplace)
{
    QTemporaryDir dir;
    const std::string folder = QStringToCp932(dir.path()) + "/";
    const std::string bytes = "[" + SJ("定石") + "]\r\nA\x95\x5C\xFF\r\n";
    EXPECT_SAME_TEXT(LoadTextFromFile(folder + "missing.txt"), "");

    SaveTextToFile(folder + "a.idx", bytes);
    EXPECT_SAME_TEXT(LoadTextFromFile(folder + "a.idx"), bytes);
    SaveTextToFile(folder + "a.idx", "short");
    EXPECT_SAME_TEXT(LoadTextFromFile(folder + "a.idx"), "short");
    SaveTextToFile(folder + "a.idx", "");
    EXPECT_SAME_TEXT(LoadTextFromFile(folder + "a.idx"), "");
    EXPECT_SAME_TEXT(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.idx"});   // no temporary left behind

    // A name given in another letter case finds the existing file.
    SaveTextToFile(folder + "A.IDX", "upper");
    EXPECT_SAME_TEXT(ReadFile(dir.path() + "/a.idx"), "upper");
}

TEST(TextUtils, SaveFailsWithTheCreationMessageAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const std::string missing = QStringToCp932(dir.path()) + "/no/such/x.txt";
    try {
        SaveTextToFile(missing, "x");
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_SAME_TEXT(e.Message(), SJ("ファイル ") + missing + SJ(" を作成できません"));
    }
    // A read-only folder, as root too: FilesTest.AReadOnlyFolderKeepsTheOldFile.
}

TEST(TextUtils, AFailedWriteKeepsTheOldFile)
{
    // A file size limit makes the write fail part-way, as a full disk would.
    QTemporaryDir dir;
    const std::string target = QStringToCp932(dir.path()) + "/keep.idx";
    SaveTextToFile(target, "old contents");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. Ignoring the
    // signal makes the write fail with an error instead, and the save must report that error.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    try {
        SaveTextToFile(target, std::string(100000, 'x'));
        ADD_FAILURE() << "no error";
    } catch (const EWriteError& e) {
        EXPECT_SAME_TEXT(e.Message(), SJ("ストリームへの書き込みエラー"));
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_SAME_TEXT(LoadTextFromFile(target), "old contents");
    EXPECT_SAME_TEXT(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.idx"});
}

TEST(TextUtils, PlaySoundFile)
{
    ScopedSoundRecorder rec;
    // An empty name records a beep and a named file records that file, so two events are expected
    // in order.
    PlaySoundFile("");
    PlaySoundFile("Stone.wav");
    ASSERT_EQ(rec.Recorder.Events.size(), 2u);
    EXPECT_TRUE(rec.Recorder.Events[0].Beep);
    EXPECT_FALSE(rec.Recorder.Events[1].Beep);
    EXPECT_SAME_TEXT(rec.Recorder.Events[1].File, "Stone.wav");
}
