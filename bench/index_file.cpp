// Loading and saving the joseki index file: a generated index of 20,000 entries in 20 categories
// (about 9 MB), plain and scrambled, against a baseline measured in the same run: reading the same
// file and splitting it into lines. Each figure carries its ratio to that baseline ("x_base"); the
// targets are a load within 3x and a save within 5x. A second index of 20,000 one-entry categories
// shows that the loader and the category lookup stay linear, and a third of one entry with 200,000
// set-up lines that adding set-up entries does too. The save is a stream: its heap peak is reported
// beside the file size. The heap peak of a load is counted by
// the allocation hooks below.
#include "common/ArgEx.h"
#include "common/TextUtils.h"
#include "index/model/IndexDB.h"
#include "platform/core/Cp932.h"
#include "platform/core/TextLines.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

// ---- heap accounting: live bytes and their peak, for the memory figure ----------------------------
namespace {
std::atomic<long long> gLive{0};
std::atomic<long long> gPeak{0};

void* CountedAlloc(std::size_t n)
{
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr)
        throw std::bad_alloc();
    long long live = gLive += static_cast<long long>(malloc_usable_size(p));
    long long peak = gPeak.load(std::memory_order_relaxed);
    while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
    }
    return p;
}

void CountedFree(void* p) noexcept
{
    if (p == nullptr)
        return;
    gLive -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
} // namespace

void* operator new(std::size_t n) { return CountedAlloc(n); }
void* operator new[](std::size_t n) { return CountedAlloc(n); }
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedFree(p); }

namespace {

using Clock = std::chrono::steady_clock;

// Files of this run, in a folder of its own that goes with the run: two runs at once never share one.
std::string TempPath(const char* name)
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    return QStringToCp932(dir.filePath(name));
}

// A plausible entry: 12 to 20 moves on distinct points of the upper-right region, alternating
// colours, server node ids, and a stored answer of the size the server gives.
void FillEntry(TIndexListItem& item, std::mt19937& rng)
{
    int moves = 12 + static_cast<int>(rng() % 9);
    std::vector<int> points;
    for (int x = 9; x <= 19; ++x)
        for (int y = 1; y <= 11; ++y)
            points.push_back(x * 100 + y);
    std::shuffle(points.begin(), points.end(), rng);
    for (int n = 1; n <= moves; ++n)
        item.FMoves.SetMove(n, MakeMoveInfo(points[n] / 100, points[n] % 100, 2 - n % 2, n,
                                            static_cast<int>(rng() % 900000) + 1000));
    item.FReply = "+NOERROR\t+SEARCHNODE\t+" + std::to_string(rng() % 10) + "\t+" + std::to_string(rng() % 99999) +
                  "\t+" + std::to_string(rng() % 16);
    while (item.FReply.size() < 150)
        item.FReply += "\t+" + std::to_string(rng() % 1000000);
    item.FReply += "\t-0";
}

struct Files {
    std::string plain, scrambled, single, setup;
};

const Files& GeneratedFiles()
{
    static Files files = [] {
        Files f;
        f.plain = TempPath("index.idx");
        f.scrambled = TempPath("index_s.idx");
        f.single = TempPath("single.idx");
        std::mt19937 rng(2024);
        TIndexManager index;
        for (int c = 0; c < 20; ++c) {
            TIndexList* list = index.FindOrAddCategory(SJ("分類") + std::to_string(c + 1));
            for (int e = 0; e < 1000; ++e)
                FillEntry(*list->AddEntry(), rng);
        }
        index.SaveToFile(f.plain, false);
        index.SaveToFile(f.scrambled, true);

        TIndexManager single;
        for (int c = 0; c < 20000; ++c)
            FillEntry(*single.FindOrAddCategory("Cat" + std::to_string(c))->AddEntry(), rng);
        single.SaveToFile(f.single, false);

        // One entry of 200,000 set-up lines (about 2.2 MB), read and written as a file from outside
        // might be.
        f.setup = TempPath("setup.idx");
        std::string text = "[A]\r\n9,1,19,11\r\n\r\nBoard=,\r\n";
        for (int i = 0; i < 200000; ++i)
            text += MoveInfoToLine(MakeMoveInfo(1 + i % 19, 1 + (i / 19) % 19, 1 + i % 2, 0, 0)) + "\r\n";
        SaveTextToFile(f.setup, text);
        return f;
    }();
    return files;
}

// The baseline: read the whole file and split it into lines.
std::size_t ReadAndSplit(const std::string& path)
{
    std::string text = LoadTextFromFile(path);
    std::vector<std::string> lines;
    ForEachLine(text, [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines.size();
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// The baseline of this run for one file: the best of several rounds.
double BaselineSeconds(const std::string& path)
{
    double best = 1e9;
    for (int i = 0; i < 7; ++i) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(ReadAndSplit(path));
        best = std::min(best, Seconds(t0, Clock::now()));
    }
    return best;
}

// Runs body once per iteration and reports the best iteration against the baseline of the file that
// the body reads or writes, measured just before.
template <class Body>
void Measured(benchmark::State& state, const std::string& path, Body&& body)
{
    double base = BaselineSeconds(path);
    double best = 1e9;
    for (auto _ : state) {
        auto t0 = Clock::now();
        body();
        best = std::min(best, Seconds(t0, Clock::now()));
    }
    long long bytes = static_cast<long long>(LoadTextFromFile(path).size());
    state.counters["base_ms"] = base * 1e3;
    state.counters["best_ms"] = best * 1e3;
    state.counters["x_base"] = best / base;
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
}

void BM_Baseline_ReadAndSplitLines(benchmark::State& state)
{
    const std::string& path = GeneratedFiles().plain;
    Measured(state, path, [&] { benchmark::DoNotOptimize(ReadAndSplit(path)); });
}

void BM_Load(benchmark::State& state, bool scrambled)
{
    const std::string& path = scrambled ? GeneratedFiles().scrambled : GeneratedFiles().plain;
    Measured(state, path, [&] {
        TIndexManager index;
        index.LoadFromFile(path);
        if (index.TotalCount() != 20000 || index.LoadIncomplete())
            state.SkipWithError("the generated index did not read back whole");
    });
}

void BM_Save(benchmark::State& state, bool scrambled)
{
    TIndexManager index;
    index.LoadFromFile(GeneratedFiles().plain);
    std::string out = TempPath("out.idx");
    Measured(state, GeneratedFiles().plain, [&] { index.SaveToFile(out, scrambled); });
    std::remove(out.c_str());
}

void BM_LoadPlain(benchmark::State& state) { BM_Load(state, false); }
void BM_LoadScrambled(benchmark::State& state) { BM_Load(state, true); }
void BM_SavePlain(benchmark::State& state) { BM_Save(state, false); }
void BM_SaveScrambled(benchmark::State& state) { BM_Save(state, true); }

// 20,000 categories of one entry each: the header lookup must not grow with the number of categories.
void BM_LoadOneEntryCategories(benchmark::State& state)
{
    Measured(state, GeneratedFiles().single, [] {
        TIndexManager index;
        index.LoadFromFile(GeneratedFiles().single);
        if (index.CategoryCount() != 20000)
            std::abort();
    });
}

// One entry of 200,000 set-up lines: each set-up entry is added in constant time, so the load stays
// within a small factor of reading the file (it took 41 s when each addition walked the earlier ones).
void BM_LoadSetupEntry(benchmark::State& state)
{
    Measured(state, GeneratedFiles().setup, [] {
        TIndexManager index;
        index.LoadFromFile(GeneratedFiles().setup);
        if (index.TotalCount() != 1 || index.GetItem(0)->FMoves.Count() != 200000)
            std::abort();
    });
}

void BM_FindOrAddCategory(benchmark::State& state)
{
    std::vector<std::string> names;
    for (int i = 0; i < state.range(0); ++i)
        names.push_back(SJ("分類") + "Name" + std::to_string(i));
    for (auto _ : state) {
        TIndexManager index;
        for (const auto& n : names)
            benchmark::DoNotOptimize(index.FindOrAddCategory(n));
        for (const auto& n : names)   // every lookup again, now finding
            benchmark::DoNotOptimize(index.FindOrAddCategory(n));
    }
    state.SetComplexityN(state.range(0));
}

// The heap peak while loading the 20,000-entry index, and what the loaded index keeps.
void BM_LoadMemory(benchmark::State& state)
{
    for (auto _ : state) {
        long long before = gLive.load();
        gPeak.store(before);
        auto* index = new TIndexManager;
        index->LoadFromFile(GeneratedFiles().plain);
        long long peak = gPeak.load() - before;
        long long kept = gLive.load() - before;
        delete index;
        state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
        state.counters["kept_MB"] = static_cast<double>(kept) / 1e6;
    }
}

// The heap peak while saving the 20,000-entry index: the save is a stream, so the peak stays near the
// size of one piece of the stream whatever the size of the file ("file_MB" beside it).
void BM_SaveMemory(benchmark::State& state, bool scrambled)
{
    TIndexManager index;
    index.LoadFromFile(GeneratedFiles().plain);
    std::string out = TempPath("mem.idx");
    for (auto _ : state) {
        long long before = gLive.load();
        gPeak.store(before);
        index.SaveToFile(out, scrambled);
        state.counters["peak_MB"] = static_cast<double>(gPeak.load() - before) / 1e6;
    }
    state.counters["file_MB"] = static_cast<double>(LoadTextFromFile(out).size()) / 1e6;
    std::remove(out.c_str());
}

void BM_SaveMemoryPlain(benchmark::State& state) { BM_SaveMemory(state, false); }
void BM_SaveMemoryScrambled(benchmark::State& state) { BM_SaveMemory(state, true); }

} // namespace

BENCHMARK(BM_Baseline_ReadAndSplitLines)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LoadPlain)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LoadScrambled)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SavePlain)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SaveScrambled)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LoadOneEntryCategories)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FindOrAddCategory)->RangeMultiplier(4)->Range(1250, 20000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_LoadMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadSetupEntry)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaveMemoryPlain)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SaveMemoryScrambled)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
