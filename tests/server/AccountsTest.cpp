// The accounts file: salted hashes only, a round trip through the file, and what it refuses.
#include "ServerFixture.h"
#include "server/Accounts.h"

#include "platform/core/Cp932.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

std::string TempPath(const char* name) { return "/tmp/joseki-accounts-" + std::to_string(::getpid()) + "-" + name; }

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
    const std::string path = TempPath("roundtrip");
    a.SaveToFile(path);

    const std::string text = ReadWholeFile(path);
    EXPECT_EQ(text.find("secret"), std::string::npos);
    EXPECT_EQ(text.find("changed"), std::string::npos);
    EXPECT_NE(text.find("花子\tpbkdf2-sha256$1000$"), std::string::npos);   // UTF-8 in the file

    TAccounts b;
    b.LoadFromFile(path);
    std::remove(path.c_str());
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
    EXPECT_THROW(a.Set("a", "", 1000), EAccountsError);
    EXPECT_THROW(a.Set("a", "p;w", 1000), EAccountsError);
    EXPECT_THROW(a.Set("a", "pw", 0), EAccountsError);

    const std::string path = TempPath("bad");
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
}
