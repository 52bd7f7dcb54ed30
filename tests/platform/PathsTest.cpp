#include "platform/core/Cp932.h"
#include "platform/core/Paths.h"
#include "support/TextCompare.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {
void Touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// The folder of the running executable as the kernel names it, with the separator.
std::string ExecutableFolder()
{
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf);
    if (n <= 0)
        return {};
    const std::string exe(buf, static_cast<std::size_t>(n));
    return exe.substr(0, exe.rfind('/') + 1);
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const char* const kReportAppPath = "KOV_REPORT_APP_PATH";
} // namespace

// The program finds KOV.ini, its index and its skin through this folder, wherever it was started from
// and whatever the folder is called.
TEST(Paths, AppPathIsTheExecutableFolderWithASeparator)
{
    // Run as the copy below: only report what the program sees.
    if (const char* report = std::getenv(kReportAppPath)) {
        std::ofstream(report, std::ios::binary) << GetAppPath();
        return;
    }

    // Started from another folder: the working folder is not the program's.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    const std::string here = GetAppPath();
    QDir::setCurrent(before);
    ASSERT_FALSE(ExecutableFolder().empty());
    EXPECT_SAME_TEXT(here, ExecutableFolder());

    // This program again, from a folder with a Japanese name: the folder comes as code page 932 text.
    const QString folder = elsewhere.path() + QString::fromUtf8("/定石 フォルダ");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString copy = folder + "/" + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (::link(QCoreApplication::applicationFilePath().toLocal8Bit().constData(), copy.toLocal8Bit().constData()) != 0) {
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), copy));   // another file system
    }
    const std::string reportFile = elsewhere.filePath("report").toStdString();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kReportAppPath, QString::fromStdString(reportFile));
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(elsewhere.path());
    child.start(copy, {"--gtest_filter=Paths.AppPathIsTheExecutableFolderWithASeparator"});
    ASSERT_TRUE(child.waitForFinished(60000)) << child.errorString().toStdString();
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    EXPECT_SAME_TEXT(ReadBytes(reportFile), elsewhere.path().toStdString() + "/" + SJ("定石 フォルダ") + "/");
}

TEST(Paths, NativePathMatchesComponentsWithoutCase)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("BMP256/Stones");
    Touch(dir.path() + "/BMP256/Pal.BMP");
    Touch(dir.path() + "/BMP256/Stones/Stn01B.BMP");
    const std::string base = QStringToCp932(dir.path());

    const std::string native = dir.path().toStdString();
    EXPECT_EQ(NativePath(base + "\\bmp256\\pal.bmp"), native + "/BMP256/Pal.BMP");
    EXPECT_EQ(NativePath(base + "/BMP256\\stones\\STN01B.bmp"), native + "/BMP256/Stones/Stn01B.BMP");
    EXPECT_EQ(NativePath(base + "\\bmp256\\"), native + "/BMP256/");
    // Missing components stay as written, below an existing folder that is still matched.
    EXPECT_EQ(NativePath(base + "\\bmp256\\New\\x.bmp"), native + "/BMP256/New/x.bmp");
    EXPECT_EQ(NativePath(""), "");
}

TEST(Paths, NativePathDecodesBeforeTurningBackslashes)
{
    // The second byte of 表 is 0x5C: it must survive as part of the character.
    QTemporaryDir dir;
    const std::string name = SJ("表ソ.txt");
    Touch(dir.path() + "/" + Cp932ToQString(name));
    EXPECT_SAME_TEXT(NativePath(QStringToCp932(dir.path()) + "\\" + name), dir.path().toStdString() + "/表ソ.txt");
}

TEST(Paths, AppFileNameAndChangedExtension)
{
    EXPECT_EQ(Cp932ToQString(GetAppFileName()), QCoreApplication::applicationFilePath());
    EXPECT_TEXT_STARTS_WITH(GetAppFileName(), GetAppPath());
    const struct {
        std::string name, ext, expected;
    } cases[] = {
        {"/opt/k/kadorum", ".map", "/opt/k/kadorum.map"},
        {"C:\\p\\app.exe", ".map", "C:\\p\\app.map"},
        {"a.b\\c", ".idx", "a.b\\c.idx"},
        {"a.b/c", ".idx", "a.b/c.idx"},
        {"x.tar.gz", ".idx", "x.tar.idx"},
        {"", ".map", ".map"},
        {SJ("表.a") + "b", ".idx", SJ("表") + ".idx"},   // 表 ends in 0x5C: not a separator
        {SJ("ソフト"), ".map", SJ("ソフト") + ".map"},
    };
    for (const auto& c : cases)
        EXPECT_SAME_TEXT(ChangeFileExt(c.name, c.ext), c.expected) << Shown(c.name);
}

TEST(Paths, AFolderListedOnceFindsItsFilesAsNativePathDoes)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Stones/Sub");
    Touch(dir.path() + "/Stones/Stn01B.BMP");
    Touch(dir.path() + "/Stones/stn02b.bmp");
    Touch(dir.path() + "/Stones/STN02B.BMP");   // the exact name wins over a match without case
    QFile::link(dir.path() + "/Stones/nowhere", dir.path() + "/Stones/Stn03B.BMP");
    const std::string base = QStringToCp932(dir.path()) + "\\stones\\";
    const TFolderFiles files(base);
    const std::string native = dir.path().toStdString() + "/Stones/";
    for (const char* name : {"Stn01B.BMP", "stn01b.bmp", "stn02b.bmp", "STN02B.BMP", "Stn02B.BMP"}) {
        EXPECT_SAME_TEXT(files.Find(name), NativePath(base + name)) << name;
        EXPECT_FALSE(files.Find(name).empty()) << name;
    }
    EXPECT_SAME_TEXT(files.Find("STN02B.BMP"), native + "STN02B.BMP");
    EXPECT_SAME_TEXT(files.Find("stn02b.bmp"), native + "stn02b.bmp");
    // Folders, links that lead nowhere and missing names are no files.
    EXPECT_SAME_TEXT(files.Find("Sub"), "");
    EXPECT_SAME_TEXT(files.Find("Stn03B.BMP"), "");
    EXPECT_SAME_TEXT(files.Find("Stn04B.BMP"), "");
    EXPECT_SAME_TEXT(TFolderFiles(base + "missing\\").Find("Stn01B.BMP"), "");
}
