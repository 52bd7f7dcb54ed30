// Whole-file reading, the replacing write (temporary file, modes, links, failures), appending, and the
// one line splitter.
#include "platform/core/Cp932.h"
#include "platform/core/Files.h"
#include "platform/core/StringList.h"
#include "platform/core/TextLines.h"
#include "support/FileSizeLimit.h"
#include "support/Unprivileged.h"
#include "support/TextCompare.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class FilesTest : public ::testing::Test {
protected:
    QTemporaryDir FDir;

    std::string Native(const char* name) const { return FDir.filePath(name).toStdString(); }
    std::string Read(const char* name) const
    {
        std::string bytes;
        return ReadWholeFileNative(Native(name), bytes) == TReadResult::Ok ? bytes : "<unread>";
    }
    mode_t ModeOf(const char* name) const
    {
        struct stat st {};
        return ::stat(Native(name).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    QStringList Entries() const { return QDir(FDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden); }
};

} // namespace

TEST_F(FilesTest, ReadsWholeFilesAndTellsMissingFromUnreadable)
{
    std::string big;
    for (int i = 0; i < 300000; ++i)   // several read chunks
        big += static_cast<char>(i * 7);
    WriteFileAtomicNative(Native("big.bin"), big);
    std::string bytes = "stale";
    EXPECT_EQ(ReadWholeFileNative(Native("big.bin"), bytes), TReadResult::Ok);
    EXPECT_SAME_TEXT(bytes, big);

    WriteFileAtomicNative(Native("empty"), "");
    EXPECT_EQ(ReadWholeFileNative(Native("empty"), bytes), TReadResult::Ok);
    EXPECT_SAME_TEXT(bytes, "");

    bytes = "stale";
    EXPECT_EQ(ReadWholeFileNative(Native("missing"), bytes), TReadResult::Missing);
    EXPECT_SAME_TEXT(bytes, "");
    EXPECT_EQ(ReadWholeFileNative(Native("missing/below"), bytes), TReadResult::Missing);
    EXPECT_EQ(ReadWholeFileNative(Native("big.bin/below"), bytes), TReadResult::Missing);

    // Opened, but the read itself fails: a folder, and a file whose every read is an I/O error.
    ASSERT_TRUE(QDir(FDir.path()).mkdir("folder"));
    EXPECT_EQ(ReadWholeFileNative(Native("folder"), bytes), TReadResult::Failed);
    EXPECT_EQ(ReadWholeFileNative("/proc/self/mem", bytes), TReadResult::Failed);
    EXPECT_SAME_TEXT(bytes, "");

    // The program's path form: "\" separators and another letter case find the file.
    EXPECT_EQ(ReadWholeFile(QStringToCp932(FDir.path()) + "\\BIG.BIN", bytes), TReadResult::Ok);
    EXPECT_SAME_TEXT(bytes, big);
}

TEST_F(FilesTest, ReplacesTheTargetAndLeavesNoTemporaryFile)
{
    WriteFileAtomicNative(Native("a.idx"), "old");
    WriteFileAtomicNative(Native("a.idx"), "new bytes");
    EXPECT_SAME_TEXT(Read("a.idx"), "new bytes");
    EXPECT_SAME_TEXT(Entries(), QStringList{"a.idx"});

    // Streamed in pieces larger and smaller than the buffer.
    std::string expected;
    {
        TAtomicFile f(Native("a.idx"));
        for (int i = 0; i < 50; ++i) {
            const std::string piece(static_cast<std::size_t>(i * i * 53), static_cast<char>('a' + i % 26));
            f.Write(piece);
            expected += piece;
        }
        EXPECT_SAME_TEXT(Read("a.idx"), "new bytes");   // untouched until the commit
        f.Commit();
    }
    EXPECT_SAME_TEXT(Read("a.idx"), expected);
    EXPECT_SAME_TEXT(Entries(), QStringList{"a.idx"});

    // Given up before the commit: the target stays and the temporary file goes.
    {
        TAtomicFile f(Native("a.idx"));
        f.Write("never");
    }
    EXPECT_SAME_TEXT(Read("a.idx"), expected);
    EXPECT_SAME_TEXT(Entries(), QStringList{"a.idx"});
}

TEST_F(FilesTest, FileModes)
{
    // Asked for: the accounts file is the owner's alone, whatever the umask and the old file's mode.
    WriteFileAtomicNative(Native("accounts"), "x");
    ASSERT_EQ(::chmod(Native("accounts").c_str(), 0644), 0);
    WriteFileAtomicNative(Native("accounts"), "secret", 0600);
    EXPECT_EQ(ModeOf("accounts"), 0600u);

    // Kept: a replaced file keeps its mode, not the temporary file's 0600.
    ASSERT_EQ(::chmod(Native("accounts").c_str(), 0640), 0);
    WriteFileAtomicNative(Native("accounts"), "again");
    EXPECT_EQ(ModeOf("accounts"), 0640u);

    // New: what any new file gets under the umask.
    const mode_t saved = ::umask(027);
    WriteFileAtomicNative(Native("new.ini"), "x");
    ::umask(saved);
    EXPECT_EQ(ModeOf("new.ini"), 0640u);
}

TEST_F(FilesTest, ALinkedTargetIsReplacedWhereTheLinkPoints)
{
    WriteFileAtomicNative(Native("real.ini"), "old");
    ASSERT_EQ(::symlink(Native("real.ini").c_str(), Native("link.ini").c_str()), 0);
    WriteFileAtomicNative(Native("link.ini"), "new");
    struct stat st {};
    ASSERT_EQ(::lstat(Native("link.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_SAME_TEXT(Read("real.ini"), "new");
}

TEST_F(FilesTest, FailuresKeepTheOldFile)
{
    try {
        WriteFileAtomicNative(Native("no/such/folder/x"), "x");
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.ErrorCode(), ENOENT);
        EXPECT_SAME_TEXT(e.Message(), SJ("ファイル ") + Native("no/such/folder/x") + SJ(" を作成できません"));
    }
    try {
        WriteFileAtomic(QStringToCp932(FDir.path()) + "\\no\\x", "x");
        FAIL() << "no error";
    } catch (const EFCreateError& e) {   // the program's form of the name, as it was given
        EXPECT_SAME_TEXT(e.Message(), SJ("ファイル ") + QStringToCp932(FDir.path()) + "\\no\\x" + SJ(" を作成できません"));
    }

    // A folder in the target's place, or no name at all: no file can be made there, said at once; the
    // folder stays and nothing is left behind.
    ASSERT_TRUE(QDir(FDir.path()).mkpath("taken/inside"));
    try {
        WriteFileAtomicNative(Native("taken"), "x");
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_SAME_TEXT(e.Message(), SJ("ファイル ") + Native("taken") + SJ(" を作成できません"));
    }
    EXPECT_THROW(WriteFileAtomicNative(Native("taken") + "/", "x"), EFCreateError);
    EXPECT_TRUE(QFileInfo(FDir.filePath("taken/inside")).isDir());
    EXPECT_SAME_TEXT(Entries(), QStringList{"taken"});
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(FDir.path()));
    try {
        WriteFileAtomic("", "x");
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_SAME_TEXT(e.Message(), SJ("ファイル  を作成できません"));
    }
    QDir::setCurrent(cwd);
    EXPECT_SAME_TEXT(Entries(), QStringList{"taken"});
}

namespace {

// What one write did, told as text.
std::string Outcome(const std::function<void()>& Write)
{
    try {
        Write();
        return "written";
    } catch (const EFCreateError& e) {
        return "EFCreateError " + std::to_string(e.ErrorCode()) + ": " + e.Message();
    } catch (const Exception& e) {
        return "other error: " + e.Message();
    }
}

std::string CreateError(int errorCode, const std::string& name)
{
    return "EFCreateError " + std::to_string(errorCode) + ": " + SJ("ファイル ") + name + SJ(" を作成できません");
}

} // namespace

// A folder the writer may not write to (as an ordinary user: root would write anywhere).
TEST_F(FilesTest, AReadOnlyFolderKeepsTheOldFile)
{
    ASSERT_TRUE(QDir(FDir.path()).mkdir("ro"));
    const std::string folder = Native("ro");
    const std::string target = folder + "/keep.txt";
    WriteFileAtomicNative(target, "old");
    ASSERT_TRUE(OpenFolderToOthers(FDir.path().toStdString(), false));
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);

    EXPECT_SAME_TEXT(AsUnprivileged([&] { return Outcome([&] { WriteFileAtomicNative(target, "new"); }); }),
              CreateError(EACCES, target));
    ::chmod(folder.c_str(), 0755);
    EXPECT_SAME_TEXT(Read("ro/keep.txt"), "old");
    EXPECT_SAME_TEXT(QDir(FDir.filePath("ro")).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.txt"});
}

// A file the writer may not write to, in a folder where it could make a new file and rename it over the
// old one: the file's own mode says no, as it does to a write into the file itself. Asked through a
// link too, which the write follows, and with a mode of the writer's own choosing.
TEST_F(FilesTest, AReadOnlyFileIsKeptThoughItsFolderIsWritable)
{
    const std::string target = Native("keep.idx");
    ASSERT_EQ(::symlink(target.c_str(), Native("link.idx").c_str()), 0);
    ASSERT_TRUE(OpenFolderToOthers(FDir.path().toStdString(), true));

    const std::string programName = QStringToCp932(FDir.path()) + "\\KEEP.IDX";
    const struct {
        const char* what;
        std::function<void()> write;
        std::string name;   // in the message
    } cases[] = {
        {"native path", [&] { WriteFileAtomicNative(target, "new"); }, target},
        {"through a link", [&] { WriteFileAtomicNative(Native("link.idx"), "new"); }, Native("link.idx")},
        {"a mode of its own", [&] { WriteFileAtomicNative(target, "new", 0600); }, target},
        {"program path", [&] { WriteFileAtomic(programName, "new"); }, programName},
        {"streamed", [&] { TAtomicFile f(target); f.Write("new"); f.Commit(); }, target},
    };
    for (const auto& c : cases) {
        ::unlink(target.c_str());
        WriteFileAtomicNative(target, "old bytes\r\n");
        ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
        const TFileState before = FileStateOf(target);
        EXPECT_EQ(before.Mode, 0444u);
        EXPECT_SAME_TEXT(AsUnprivileged([&] { return Outcome(c.write); }), CreateError(EACCES, c.name)) << c.what;
        EXPECT_EQ(FileStateOf(target), before) << c.what;
        EXPECT_SAME_TEXT(Entries(), (QStringList{"keep.idx", "link.idx"})) << c.what;
    }

    // Root may write any file, so it may replace this one too; the file keeps its mode.
    if (::geteuid() == 0) {
        WriteFileAtomicNative(target, "root's");
        EXPECT_SAME_TEXT(Read("keep.idx"), "root's");
        EXPECT_EQ(ModeOf("keep.idx"), 0444u);
    }
}

// Deleting: a file the user may not write is kept, as a read-only file is; one the user may write goes,
// and so does a link, whatever it points to.
TEST_F(FilesTest, AReadOnlyFileIsNotDeleted)
{
    const std::string base = QStringToCp932(FDir.path());
    WriteFileAtomicNative(Native("ro.txt"), "kept");
    WriteFileAtomicNative(Native("rw.txt"), "gone");
    ASSERT_EQ(::chmod(Native("ro.txt").c_str(), 0444), 0);
    ASSERT_EQ(::chmod(Native("rw.txt").c_str(), 0666), 0);
    ASSERT_EQ(::symlink(Native("ro.txt").c_str(), Native("link.txt").c_str()), 0);
    ASSERT_TRUE(OpenFolderToOthers(FDir.path().toStdString(), true));
    const std::string deleted = AsUnprivileged([&] {
        std::string result;
        for (const char* name : {"/ro.txt", "/rw.txt", "/link.txt", "/missing.txt"})
            result += std::string(name) + (DeleteFile(base + name) ? " deleted " : " kept ");
        return result;
    });
    EXPECT_EQ(deleted, "/ro.txt kept /rw.txt deleted /link.txt deleted /missing.txt kept ");
    EXPECT_SAME_TEXT(Read("ro.txt"), "kept");
    EXPECT_SAME_TEXT(Entries(), QStringList{"ro.txt"});
}

// Whether a write may replace a file is told before writing, by the rules the write follows: the file's
// own mode (through a link too), and the rights on its folder, for a new file as well. Root may replace
// any file; nothing is replaced in a folder.
TEST_F(FilesTest, TellsWhetherAFileMayBeReplaced)
{
    ASSERT_TRUE(QDir(FDir.path()).mkdir("rw"));
    ASSERT_TRUE(QDir(FDir.path()).mkdir("ro"));
    for (const char* name : {"rw/ro.txt", "rw/rw.txt", "ro/rw.txt"})
        WriteFileAtomicNative(Native(name), "x");
    ASSERT_EQ(::chmod(Native("rw/ro.txt").c_str(), 0444), 0);
    ASSERT_EQ(::chmod(Native("rw/rw.txt").c_str(), 0666), 0);
    ASSERT_EQ(::chmod(Native("ro/rw.txt").c_str(), 0666), 0);
    ASSERT_EQ(::symlink(Native("rw/ro.txt").c_str(), Native("rw/link.txt").c_str()), 0);
    // Links to writable files across the two folders: the file is replaced in the folder it lies in.
    ASSERT_EQ(::symlink(Native("ro/rw.txt").c_str(), Native("rw/to-ro.txt").c_str()), 0);
    ASSERT_EQ(::symlink(Native("rw/rw.txt").c_str(), Native("ro/to-rw.txt").c_str()), 0);
    ASSERT_TRUE(OpenFolderToOthers(FDir.path().toStdString(), false));
    ASSERT_TRUE(OpenFolderToOthers(Native("rw"), true));
    ASSERT_TRUE(OpenFolderToOthers(Native("ro"), false));
    const char* const names[] = {"rw/rw.txt",    "rw/new.txt",   "rw/ro.txt", "rw/link.txt", "rw/to-ro.txt",
                                 "ro/to-rw.txt", "ro/rw.txt",    "ro/new.txt", "rw"};
    const auto ask = [&] {
        std::string result;
        for (const char* name : names)
            result += std::string(name) + (MayReplaceFileNative(Native(name)) ? " yes " : " no ");
        return result;
    };
    EXPECT_EQ(AsUnprivileged(ask), "rw/rw.txt yes rw/new.txt yes rw/ro.txt no rw/link.txt no rw/to-ro.txt no "
                                   "ro/to-rw.txt yes ro/rw.txt no ro/new.txt no rw no ");
    EXPECT_TRUE(MayReplaceFile(QStringToCp932(FDir.path()) + "\\RW\\RW.TXT"));
    if (::geteuid() == 0) {
        EXPECT_EQ(ask(), "rw/rw.txt yes rw/new.txt yes rw/ro.txt yes rw/link.txt yes rw/to-ro.txt yes ro/to-rw.txt yes "
                         "ro/rw.txt yes ro/new.txt yes rw no ");
    }
}

// A link whose file does not exist yet is written as a link to an existing file is: the new file is made
// where the link points (a relative link from the link's folder, a chain of links to its end), the links
// stay, and whether it may be made is a question of that folder. Each link lies in a folder the user may
// write exactly when the folder it points into is not, so judging by the wrong folder shows.
TEST_F(FilesTest, ADanglingLinkIsWrittenWhereItPoints)
{
    for (const char* folder : {"open", "shut", "files", "ro"})
        ASSERT_TRUE(QDir(FDir.path()).mkdir(folder));
    const struct {
        const char* link;
        std::string points;   // what the link holds
        const char* lands;    // where the file is made
    } cases[] = {
        {"shut/abs.idx", Native("files/abs.idx"), "files/abs.idx"},
        {"shut/rel.idx", "../files/rel.idx", "files/rel.idx"},
        {"shut/chain.idx", "hop.idx", "files/chain.idx"},   // shut/hop.idx leads on
        {"open/abs.idx", Native("ro/abs.idx"), "ro/abs.idx"},
        {"open/rel.idx", "../ro/rel.idx", "ro/rel.idx"},
    };
    for (const auto& c : cases)
        ASSERT_EQ(::symlink(c.points.c_str(), Native(c.link).c_str()), 0) << c.link;
    ASSERT_EQ(::symlink("../files/chain.idx", Native("shut/hop.idx").c_str()), 0);
    ASSERT_TRUE(OpenFolderToOthers(FDir.path().toStdString(), false));
    for (const char* folder : {"open", "files"})
        ASSERT_TRUE(OpenFolderToOthers(Native(folder), true));
    for (const char* folder : {"shut", "ro"})
        ASSERT_TRUE(OpenFolderToOthers(Native(folder), false));

    const std::string said = AsUnprivileged([&] {
        std::string result;
        for (const auto& c : cases) {
            result += std::string(c.link) + (MayReplaceFileNative(Native(c.link)) ? " yes, " : " no, ");
            result += Outcome([&] { WriteFileAtomicNative(Native(c.link), "new"); }) + "\n";
        }
        return result;
    });
    EXPECT_SAME_TEXT(said, "shut/abs.idx yes, written\nshut/rel.idx yes, written\nshut/chain.idx yes, written\n"
                           "open/abs.idx no, " + CreateError(EACCES, Native("open/abs.idx")) + "\n"
                           "open/rel.idx no, " + CreateError(EACCES, Native("open/rel.idx")) + "\n");
    for (const auto& c : cases) {
        EXPECT_SAME_TEXT(LinkText(Native(c.link)), c.points) << c.link << " is no longer the link it was";
        EXPECT_SAME_TEXT(Read(c.lands), std::string(c.lands).starts_with("ro/") ? "<unread>" : "new") << c.lands;
    }
    EXPECT_SAME_TEXT(LinkText(Native("shut/hop.idx")), "../files/chain.idx");
    EXPECT_SAME_TEXT(QDir(FDir.filePath("open")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden),
                     (QStringList{"abs.idx", "rel.idx"}));
    EXPECT_SAME_TEXT(QDir(FDir.filePath("ro")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden),
                     QStringList{});
}

TEST_F(FilesTest, AppendsAndTellsWhetherAFileExists)
{
    const std::string path = QStringToCp932(FDir.path()) + "/log.txt";
    EXPECT_FALSE(FileExists(path));
    EXPECT_TRUE(AppendToFile(path, "a\r\n"));
    EXPECT_TRUE(AppendToFile(path, "b\r\n"));
    EXPECT_SAME_TEXT(Read("log.txt"), "a\r\nb\r\n");
    EXPECT_TRUE(FileExists(QStringToCp932(FDir.path()) + "\\LOG.TXT"));
    EXPECT_TRUE(FileExists(QStringToCp932(FDir.path())));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(AppendToFile(QStringToCp932(FDir.path()) + "/no/log.txt", "x"));
    // Only a folder is a folder, under any letter case too.
    EXPECT_TRUE(DirectoryExists(QStringToCp932(FDir.path())));
    EXPECT_FALSE(DirectoryExists(path));
    ASSERT_TRUE(QDir(FDir.path()).mkdir("Sub"));
    EXPECT_TRUE(DirectoryExists(QStringToCp932(FDir.path()) + "\\sub"));
    EXPECT_FALSE(DirectoryExists(QStringToCp932(FDir.path()) + "/none"));
    EXPECT_FALSE(DirectoryExists(""));
}

// A disk that fills up in the middle of an append: the file keeps exactly the bytes it had, so a file
// that grows by lines only ever holds whole ones, and a new file that got nothing is not left behind.
// Once there is room again, the next append adds its line whole.
TEST_F(FilesTest, AnAppendThatFailsPartWayLeavesTheFileAsItWas)
{
    const std::string path = QStringToCp932(FDir.path()) + "/results.txt";
    const std::string failing = "1=+NOERROR\t+SEARCHNODE\t+0\t+101\t-0\r\n", next = "2=+NOERROR\t-0\r\n";
    const struct {
        const char* what;
        bool existed;
        std::string before;
        off_t room;   // bytes the failing append may add
    } cases[] = {
        {"part of the line fits", true, "0=+NOERROR\t-0\r\n", 15},
        {"nothing fits", true, "0=+NOERROR\t-0\r\n", 0},
        {"an empty file", true, "", 15},
        {"a new file", false, "", 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(Native("results.txt").c_str());
        if (c.existed)
            WriteFileAtomicNative(Native("results.txt"), c.before);
        bool appended;
        {
            const TFileSizeLimit limit(static_cast<off_t>(c.before.size()) + c.room);
            ASSERT_TRUE(limit.Ok());
            appended = AppendToFile(path, failing);
        }
        EXPECT_FALSE(appended);
        EXPECT_SAME_TEXT(Read("results.txt"), c.existed ? c.before : "<unread>");
        EXPECT_TRUE(AppendToFile(path, next));
        EXPECT_SAME_TEXT(Read("results.txt"), c.before + next);
    }
}

TEST(TextLines, LineEnds)
{
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"\r\n", {""}},
        {"\n\r", {"", ""}},              // LF then CR: two line ends
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\n", {"a", ""}},
        {"\x95\r\n", {"\x95"}},          // a cut double-byte character does not hide the line end
        {std::string("a\0b\nc", 5), {std::string("a\0b", 3), "c"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (std::string_view line : SplitLines(c.text))
            got.emplace_back(line);
        EXPECT_SAME_TEXT(got, c.lines) << testing::PrintToString(c.text);
        TStringList list;
        list.SetText(c.text);
        std::vector<std::string> fromList;
        for (int i = 0; i < list.Count(); ++i)
            fromList.push_back(list[i]);
        EXPECT_SAME_TEXT(fromList, c.lines) << testing::PrintToString(c.text);
    }
}

TEST(Files, DeleteAndSameFile)
{
    QTemporaryDir dir;
    const std::string base = QStringToCp932(dir.path());
    ASSERT_TRUE(AppendToFile(base + "/a.idx", "x"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("sub"));
    ASSERT_EQ(::symlink((dir.path() + "/a.idx").toLocal8Bit().constData(), (dir.path() + "/link.idx").toLocal8Bit().constData()), 0);
    EXPECT_TRUE(SameFile(base + "/a.idx", base + "/a.idx"));
    EXPECT_TRUE(SameFile(base + "/a.idx", base + "\\A.IDX"));          // another spelling of the name
    EXPECT_TRUE(SameFile(base + "/a.idx", base + "/sub/../a.idx"));
    EXPECT_TRUE(SameFile(base + "/link.idx", base + "/a.idx"));        // a link to it
    EXPECT_FALSE(SameFile(base + "/a.idx", base + "/b.idx"));          // one missing
    EXPECT_TRUE(SameFile(base + "/new.txt", base + "/./new.txt"));     // neither exists: the same path
    EXPECT_FALSE(SameFile(base + "/new.txt", base + "/other.txt"));
    EXPECT_FALSE(SameFile("", ""));

    EXPECT_TRUE(DeleteFile(base + "\\A.idx"));
    EXPECT_FALSE(FileExists(base + "/a.idx"));
    EXPECT_FALSE(DeleteFile(base + "/a.idx"));
    EXPECT_SAME_TEXT(FOpenErrorMessage("x.txt"), SJ("ファイル x.txt は開けません"));
}
