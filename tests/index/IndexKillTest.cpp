// The index file survives a process killed while it saves: whenever the saving process dies, the file
// is the old index or the new one, whole, and loads completely.
#include "index/model/IndexDB.h"
#include "platform/core/Files.h"
#include "support/TextCompare.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

extern char** environ;

namespace {

// The saving process, killed and reaped whatever happens to the test.
class TSaveLoop {
public:
    TSaveLoop(const std::string& file, int entries, bool refs)
    {
        int out[2];
        if (::pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string count = std::to_string(entries);
        char* argv[] = {const_cast<char*>(KOV_INDEX_SAVE_LOOP), const_cast<char*>(file.c_str()),
                        const_cast<char*>(count.c_str()), const_cast<char*>(refs ? "refs" : nullptr), nullptr};
        if (posix_spawn(&FPid, KOV_INDEX_SAVE_LOOP, &actions, nullptr, argv, environ) != 0)
            FPid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        FOut = out[0];
    }
    TSaveLoop(const TSaveLoop&) = delete;
    TSaveLoop& operator=(const TSaveLoop&) = delete;
    ~TSaveLoop()
    {
        Kill();
        if (FOut >= 0)
            ::close(FOut);
    }

    bool Running() const { return FPid > 0; }

    // The next line the process prints; empty when none comes within the time.
    std::string NextLine(int timeoutMs = 20000)
    {
        std::string line;
        for (;;) {
            pollfd p{FOut, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0)
                return std::string();
            char c;
            if (::read(FOut, &c, 1) != 1)
                return std::string();
            if (c == '\n')
                return line;
            line += c;
        }
    }

    // SIGKILL and reap; true when the process died of the signal (it never ends by itself).
    bool Kill()
    {
        if (FPid <= 0)
            return false;
        ::kill(FPid, SIGKILL);
        int status = 0;
        const bool reaped = ::waitpid(FPid, &status, 0) == FPid;
        FPid = -1;
        return reaped && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    pid_t FPid = -1;
    int FOut = -1;
};

std::string Bytes(const std::string& path)
{
    std::string bytes;
    return ReadWholeFileNative(path, bytes) == TReadResult::Ok ? bytes : "<unread>";
}

} // namespace

TEST(IndexFileKill, AKilledSaveLeavesTheOldFileOrTheNewOneWhole)
{
    QTemporaryDir dir;
    const std::string file = dir.filePath("joseki.idx").toStdString();
    const int entries = 2000;   // about 0.8 MB
    std::mt19937 rng(2024);
    std::string a, b;
    int sawA = 0, sawB = 0, midSave = 0;
    int temporaries = 0;
    for (int round = 0; round < 20; ++round) {
        TSaveLoop loop(file, entries, round == 0);
        ASSERT_TRUE(loop.Running());
        ASSERT_SAME_TEXT(loop.NextLine(), "ready");
        if (a.empty()) {
            a = Bytes(file + ".A");
            b = Bytes(file + ".B");
            ASSERT_GT(a.size(), 500000u);
            ASSERT_NE(a, b);
        }
        // Let up to two saves finish, then kill at a random moment of the next one: within the time
        // the last save took (some milliseconds to tens of milliseconds with its flushes).
        auto last = std::chrono::steady_clock::now();
        auto saveTime = std::chrono::microseconds(20000);
        for (int saved = 1 + static_cast<int>(rng() % 2); saved > 0; --saved) {
            ASSERT_SAME_TEXT(loop.NextLine(), "saved");
            auto now = std::chrono::steady_clock::now();
            saveTime = std::chrono::duration_cast<std::chrono::microseconds>(now - last);
            last = now;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % (saveTime.count() + 1)));
        ASSERT_TRUE(loop.Kill());

        const std::string now = Bytes(file);
        const bool isA = now == a, isB = now == b;
        ASSERT_TRUE(isA || isB) << "round " << round << ": the file is neither index (" << now.size() << " bytes)";
        (isA ? sawA : sawB)++;
        // A save killed before its rename leaves its temporary file beside the target.
        const int left = static_cast<int>(QDir(dir.path()).entryList({"joseki.idx.??????"}, QDir::Files).size());
        midSave += left > temporaries;
        temporaries = left;
        TIndexManager index;
        index.LoadFromFile(file);
        EXPECT_FALSE(index.LoadIncomplete());
        EXPECT_EQ(index.TotalCount(), entries);
    }
    // Both indexes were met, and kills fell inside saves, not only between them.
    EXPECT_GT(sawA, 0);
    EXPECT_GT(sawB, 0);
    EXPECT_GT(midSave, 0);
    std::printf("the file was A %d and B %d times; %d kills fell inside a save\n", sawA, sawB, midSave);
}
