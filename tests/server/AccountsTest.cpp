// The accounts file: salted hashes only, a round trip through the file, and what it refuses.
#include "ServerFixture.h"
#include "server/Accounts.h"

#include "platform/core/Cp932.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace {

void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

TEST(Accounts, SaltedHashesSurviveTheFileAndVerify)
{
    TAccounts a;
    a.Set("taro", "secret", 1000);
    a.Set(SJ("花子"), SJ("ひみつ"), 1000);
    a.Set("taro", "changed", 1000);   // replaces
    ASSERT_EQ(a.Count(), 2);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("accounts").toStdString();
    a.SaveToFile(path);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);   // the hashes are the owner's only

    const std::string text = ReadWholeFile(path);
    EXPECT_EQ(text.find("secret"), std::string::npos);
    EXPECT_EQ(text.find("changed"), std::string::npos);
    EXPECT_NE(text.find("花子\tpbkdf2-sha256$1000$"), std::string::npos);   // UTF-8 in the file

    TAccounts b;
    b.LoadFromFile(path);
    ASSERT_NE(b.Find("taro"), nullptr);
    EXPECT_TRUE(TAccounts::Verify(*b.Find("taro"), "changed"));
    EXPECT_FALSE(TAccounts::Verify(*b.Find("taro"), "secret"));
    EXPECT_FALSE(TAccounts::Verify(*b.Find("taro"), ""));
    ASSERT_NE(b.Find(SJ("花子")), nullptr);
    EXPECT_TRUE(TAccounts::Verify(*b.Find(SJ("花子")), SJ("ひみつ")));
    EXPECT_EQ(b.Find("hanako"), nullptr);
    // Two accounts with one password still differ: each has its own salt.
    TAccounts c;
    c.Set("x", "same", 1000);
    c.Set("y", "same", 1000);
    EXPECT_NE(c.Find("x")->Salt, c.Find("y")->Salt);
    EXPECT_NE(c.Find("x")->Hash, c.Find("y")->Hash);
}

TEST(Accounts, RefusesWhatTheClientCannotSendAndMalformedFiles)
{
    TAccounts a;
    EXPECT_THROW(a.Set("", "pw", 1000), EAccountsError);
    EXPECT_THROW(a.Set("a;b", "pw", 1000), EAccountsError);   // the client splits its commands at ";"
    EXPECT_THROW(a.Set("a\tb", "pw", 1000), EAccountsError);
    EXPECT_THROW(a.Set("#root", "pw", 1000), EAccountsError);   // the file would read its line as a comment
    EXPECT_NO_THROW(a.Set("a#", "pw", 1));
    EXPECT_THROW(a.Set("a", "", 1000), EAccountsError);
    EXPECT_THROW(a.Set("a", "p;w", 1000), EAccountsError);
    EXPECT_THROW(a.Set("a", "pw", 0), EAccountsError);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("accounts").toStdString();
    for (const char* bad : {"taro\tsecret\n", "taro\tpbkdf2-sha256$1000$00$zz\n", "taro\tmd5$1$00$00\n",
                            "taro\tpbkdf2-sha256$0$00$" /* no hash */ "\n"}) {
        Write(path, bad);
        EXPECT_THROW(a.LoadFromFile(path), EAccountsError) << bad;
    }
    Write(path, "# comment only\n\n");
    EXPECT_NO_THROW(a.LoadFromFile(path));
    EXPECT_EQ(a.Count(), 0);
    std::remove(path.c_str());
    EXPECT_THROW(a.LoadFromFile(path), EAccountsError);
    // A folder in the file's place is no empty list of accounts: reading it fails.
    ASSERT_TRUE(QDir(dir.path()).mkdir("accounts"));
    EXPECT_THROW(a.LoadFromFile(path), EAccountsError);
}

TEST(Accounts, LinesEndInLfCrLfOrCr)
{
    TAccounts a;
    a.Set("taro", "secret", 1000);
    a.Set("jiro", "other", 1000);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("accounts").toStdString();
    a.SaveToFile(path);
    const std::string lf = ReadWholeFile(path);
    for (const std::string eol : {"\r\n", "\r"}) {
        std::string text;
        for (char c : lf)
            text += c == '\n' ? eol : std::string(1, c);
        Write(path, text);
        TAccounts b;
        b.LoadFromFile(path);
        ASSERT_EQ(b.Count(), 2);
        ASSERT_NE(b.Find("jiro"), nullptr);
        EXPECT_TRUE(TAccounts::Verify(*b.Find("jiro"), "other"));
    }
}

TEST(Accounts, SavingReplacesTheFileForItsOwnerOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("accounts").toStdString();
    Write(path, "# an older file, readable by all\n");
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    TAccounts a;
    a.Set("taro", "secret", 1000);
    a.SaveToFile(path);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    TAccounts b;
    b.LoadFromFile(path);
    EXPECT_EQ(b.Count(), 1);
    // Nothing is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"accounts"});
    // A save that cannot be made raises and leaves nothing behind.
    EXPECT_THROW(a.SaveToFile(dir.filePath("missing/accounts").toStdString()), EAccountsError);
}

// An accounts file its user may not write, in a folder where a new file could take its place: saving
// refuses with the file's name and the reason, and the file stays as it was.
TEST(Accounts, AReadOnlyFileIsNotReplaced)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("accounts").toStdString();
    const std::string old = "# kept as it is\n";
    Write(path, old);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    ASSERT_TRUE(OpenFolderToOthers(dir.path().toStdString(), true));
    const TFileState before = FileStateOf(path);

    const std::string outcome = AsUnprivileged([&] {
        TAccounts a;
        a.Set("taro", "secret", 1000);
        try {
            a.SaveToFile(path);
            return std::string("saved");
        } catch (const EAccountsError& e) {
            return std::string(e.what());
        }
    });
    EXPECT_EQ(outcome, "cannot create the accounts file " + path + ": " + std::strerror(EACCES));
    EXPECT_EQ(before.Bytes, old);
    EXPECT_EQ(before.Mode, 0444u);
    EXPECT_EQ(FileStateOf(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"accounts"});
}

TEST(Accounts, FilesWrittenBeforeKeepWorking)
{
    // PBKDF2-HMAC-SHA256 of "password" with the salt "salt": the published test vectors for 1 and 4096
    // rounds, in the file's own format. Files made by any earlier version verify the same way.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("accounts").toStdString();
    Write(path, "# accounts\n"
                "one\tpbkdf2-sha256$1$73616c74$120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b\n"
                "many\tpbkdf2-sha256$4096$73616c74$c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a\r\n");
    TAccounts a;
    a.LoadFromFile(path);
    ASSERT_EQ(a.Count(), 2);
    EXPECT_TRUE(TAccounts::Verify(*a.Find("one"), "password"));
    EXPECT_TRUE(TAccounts::Verify(*a.Find("many"), "password"));
    EXPECT_FALSE(TAccounts::Verify(*a.Find("many"), "passwore"));
    EXPECT_EQ(TAccounts::DefaultIterations, 310000);
}
