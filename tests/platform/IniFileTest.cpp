#include "platform/core/Cp932.h"
#include "platform/core/Files.h"
#include "platform/core/IniFile.h"
#include "support/Unprivileged.h"
#include "support/TextCompare.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return QStringToCp932(FDir.path()) + "/" + name; }
    void Put(const char* name, const std::string& bytes) const
    {
        QFile f(FDir.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    std::string Get(const char* name) const
    {
        std::string bytes;
        return ReadWholeFileNative((FDir.path() + "/" + name).toStdString(), bytes) == TReadResult::Ok ? bytes
                                                                                                      : "<missing>";
    }
    QTemporaryDir FDir;
};

} // namespace

TEST_F(IniFileTest, ReadsRawValuesWithCaseInsensitiveNames)
{
    Put("KOV.ini", "; settings\r\n[Server]\r\nHost = example.org \r\nPath=C:\\joseki\\" + SJ("表") +
                       "\r\nQuoted=\"a\"\r\nPort=8000\r\nHex=$1F\r\nHex2=0x10\r\nBad=12x\r\n\r\n[" + SJ("定石") +
                       "]\nName=" + SJ("ソ") + "\n[server]\nHost=second\n");
    TIniFile ini(Path("KOV.ini"));
    EXPECT_EQ(ini.ReadString("server", "HOST", "d"), "example.org");
    EXPECT_SAME_TEXT(ini.ReadString("Server", "Path", "d"), "C:\\joseki\\" + SJ("表"));
    EXPECT_EQ(ini.ReadString("Server", "Quoted", "d"), "\"a\"");
    EXPECT_SAME_TEXT(ini.ReadString(SJ("定石"), "name", "d"), SJ("ソ"));
    EXPECT_EQ(ini.ReadString("Server", "Missing", "d"), "d");
    EXPECT_EQ(ini.ReadString("Nowhere", "Host", "d"), "d");
    EXPECT_EQ(ini.ReadInteger("Server", "Port", 1), 8000);
    EXPECT_EQ(ini.ReadInteger("Server", "Hex", 1), 31);
    EXPECT_EQ(ini.ReadInteger("Server", "Hex2", 1), 16);
    EXPECT_EQ(ini.ReadInteger("Server", "Bad", 1), 1);
    EXPECT_EQ(ini.ReadInteger("Server", "Host", 7), 7);
    EXPECT_SAME_TEXT(TIniFile(Path("none.ini")).ReadString("a", "b", "d"), "d");
    EXPECT_EQ(TIniFile(Path("none.ini")).ReadInteger("a", "b", -3), -3);
}

TEST_F(IniFileTest, SectionNamesFoldAsciiOnly)
{
    // ア (83 41) and ヂ (83 61) differ only by what ASCII folding would fold in a second byte.
    Put("a.ini", "[" + SJ("ア") + "]\r\nk=1\r\n");
    TIniFile ini(Path("a.ini"));
    EXPECT_SAME_TEXT(ini.ReadString(SJ("ア"), "K", "d"), "1");
    EXPECT_SAME_TEXT(ini.ReadString(SJ("ヂ"), "k", "d"), "d");
}

TEST_F(IniFileTest, SectionNamesWithABracketAsSecondByte)
{
    // The second byte of ゾ (83 5D) is the "]" byte: the name must still read and be written in place.
    Put("z.ini", "[" + SJ("ゾ") + "]\r\nk=1\r\n");
    TIniFile ini(Path("z.ini"));
    EXPECT_SAME_TEXT(ini.ReadString(SJ("ゾ"), "k", "d"), "1");
    ini.WriteString(SJ("ゾ"), "k", "2");
    EXPECT_SAME_TEXT(Get("z.ini"), "[" + SJ("ゾ") + "]\r\nk=2\r\n");
}

TEST_F(IniFileTest, WritesReachTheFileAtOnce)
{
    TIniFile writer(Path("mksearch.ini"));
    TIniFile reader(Path("mksearch.ini"));
    writer.WriteString("EditText", "FormGetNode_edIndexFileName", "C:\\data\\" + SJ("表") + ".idx");
    EXPECT_SAME_TEXT(reader.ReadString("edittext", "formgetnode_edindexfilename", ""), "C:\\data\\" + SJ("表") + ".idx");
    writer.WriteString("EditText", "Second", "");
    writer.WriteString("edittext", "FORMGETNODE_EDINDEXFILENAME", "x");
    writer.WriteInteger("Other", "N", -5);
    EXPECT_SAME_TEXT(Get("mksearch.ini"), "[EditText]\r\nFORMGETNODE_EDINDEXFILENAME=x\r\nSecond=\r\n[Other]\r\nN=-5\r\n");
    EXPECT_SAME_TEXT(reader.ReadString("EditText", "Second", "d"), "");   // an empty value is a value
    EXPECT_EQ(reader.ReadInteger("Other", "n", 0), -5);
}

TEST_F(IniFileTest, NewKeysGoAfterTheSectionsLastLine)
{
    Put("b.ini", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    TIniFile ini(Path("b.ini"));
    ini.WriteString("a", "z", "3");
    EXPECT_SAME_TEXT(Get("b.ini"), "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n");
}

TEST_F(IniFileTest, AnUnreadableFileIsNeverReplaced)
{
    // A folder in the file's place cannot be read as a file: the write fails instead of clobbering it.
    QDir(FDir.path()).mkdir("dir.ini");
    TIniFile ini(Path("dir.ini"));
    EXPECT_THROW(ini.WriteString("S", "K", "V"), EIniFileException);
    EXPECT_TRUE(QFileInfo(FDir.path() + "/dir.ini").isDir());
}

TEST_F(IniFileTest, AFileThatCannotBeReadToItsEndIsNeverReplaced)
{
    // It opens, but reading it fails: it reads as missing, and no write replaces it with what little
    // could be seen.
    ASSERT_EQ(::symlink("/proc/self/mem", (FDir.path() + "/mem.ini").toLocal8Bit().constData()), 0);
    TIniFile ini(Path("mem.ini"));
    EXPECT_EQ(ini.ReadString("S", "K", "default"), "default");
    EXPECT_THROW(ini.WriteString("S", "K", "V"), EIniFileException);
    EXPECT_TRUE(QFileInfo(FDir.path() + "/mem.ini").isSymLink());
}

// A line break in a section, key or value would end the line and start another (even a section
// header), and a name that reads back as another name could change another key: such writes are
// refused, with the write error, and the file stays as it was.
TEST_F(IniFileTest, LineBreaksAndNamesThatDoNotReadBackAreRefused)
{
    const std::string before = "[A]\r\nx=1\r\n";
    Put("c.ini", before);
    TIniFile ini(Path("c.ini"));
    const struct {
        std::string section, key, value;
    } cases[] = {
        {"A", "x", "2\r\n[B]\r\ny=3"}, {"A", "x", "2\n"}, {"A", "x", "\r"}, {"A", "y\nz", "1"},
        {"A\r\n[C", "x", "1"},           {"A]\n[B", "k", "v"},
        // Names that would read back as other names, so the write could change another key.
        {"A]B", "k", "v"}, {" A", "k", "v"}, {"A\t", "k", "v"}, {"A\x81", "k", "v"},
        {"A", "x=y", "v"}, {"A", "[B", "v"}, {"A", "k ", "v"},
    };
    for (const auto& c : cases) {
        try {
            ini.WriteString(c.section, c.key, c.value);
            ADD_FAILURE() << "written: " << testing::PrintToString(c.value);
        } catch (const EIniFileException& e) {
            EXPECT_SAME_TEXT(e.Message(), Path("c.ini") + SJ(" に書き込めません"));
        }
        EXPECT_SAME_TEXT(Get("c.ini"), before);
    }
    EXPECT_EQ(ini.ReadString("B", "y", "none"), "none");
    ini.WriteString("A", "x", "2 words\t");   // other control characters are plain bytes of the value
    EXPECT_SAME_TEXT(Get("c.ini"), "[A]\r\nx=2 words\t\r\n");
}

// A settings file the user may not write, in a folder where a new file could take its place, is not
// replaced: the write fails as any failed write does and the file stays as it was.
TEST_F(IniFileTest, AReadOnlyFileIsKept)
{
    const std::string old = "[Config]\r\nHost=example.org\r\n";
    Put("KOV.ini", old);
    const std::string native = (FDir.path() + "/KOV.ini").toStdString();
    ASSERT_EQ(::chmod(native.c_str(), 0444), 0);
    ASSERT_TRUE(OpenFolderToOthers(FDir.path().toStdString(), true));
    const TFileState before = FileStateOf(native);
    const std::string outcome = AsUnprivileged([&] {
        TIniFile ini(Path("KOV.ini"));
        try {
            ini.WriteString("Config", "Port", "7000");
            return std::string("written");
        } catch (const EIniFileException& e) {
            return e.Message();
        }
    });
    EXPECT_SAME_TEXT(outcome, Path("KOV.ini") + SJ(" に書き込めません"));
    EXPECT_SAME_TEXT(before.Bytes, old);
    EXPECT_EQ(before.Mode, 0444u);
    EXPECT_EQ(FileStateOf(native), before);
}

TEST_F(IniFileTest, AFailedWriteNamesTheFile)
{
    const std::string name = Path("missing-folder/KOV.ini");
    TIniFile ini(name);
    try {
        ini.WriteString("S", "K", "V");
        FAIL() << "no error";
    } catch (const EIniFileException& e) {
        EXPECT_SAME_TEXT(e.Message(), name + SJ(" に書き込めません"));
    }
}
