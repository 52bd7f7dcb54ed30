// Start-up: time from process start to the end of the main window's first paint, for kadorum with the
// command line of ./run, beside a minimal Qt program that shows an empty window of the same size, both
// started as processes in the same run and alternately, on Qt's offscreen platform. Target: within
// 1.5 times the minimal program.
//
// Counters: "x_base" is kadorum's mean time over the minimal program's mean time; "base_ms" the latter.
// The probe copy of kadorum lives in a folder of its own beside links to the program's skin and index,
// so it starts exactly as the program does.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path BinDir = KOV_BIN_DIR;
const fs::path ProbeDir = KOV_STARTUP_PROBE_DIR;

// Wall time in milliseconds from starting program until it has ended; -1 when it did not end well.
double RunMs(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envText{"QT_QPA_PLATFORM=offscreen"};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0)
            envText.emplace_back(*e);
    std::vector<char*> env;
    for (std::string& e : envText)
        env.push_back(e.data());
    env.push_back(nullptr);

    const auto t0 = Clock::now();
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), env.data()) != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    const auto t1 = Clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

void PrepareProbeFolder()
{
    for (const char* name : {"BMP256", "kadorum.idx"}) {
        const fs::path link = ProbeDir / name;
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(link, ec)))
            fs::create_symlink(BinDir / name, link, ec);
    }
}

void Startup(benchmark::State& state)
{
    PrepareProbeFolder();
    const std::string kadorum = (ProbeDir / "kadorum").string();
    const std::string empty = (ProbeDir / "empty-window").string();
    const std::vector<std::string> args{"bench", "demo", "pw", "", "PD", "W", "0,0,708,486"};
    // Warm both (files in the page cache, fonts found) before timing.
    if (RunMs(empty, {}) < 0 || RunMs(kadorum, args) < 0) {
        state.SkipWithError("a probe did not run");
        return;
    }
    double base = 0, mine = 0;
    int n = 0;
    for (auto _ : state) {
        const double b = RunMs(empty, {});
        const double k = RunMs(kadorum, args);
        if (b < 0 || k < 0) {
            state.SkipWithError("a probe failed");
            return;
        }
        base += b;
        mine += k;
        ++n;
        state.SetIterationTime(k / 1000.0);
    }
    state.counters["base_ms"] = base / n;
    state.counters["x_base"] = mine / base;
}

} // namespace

BENCHMARK(Startup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_MAIN();
