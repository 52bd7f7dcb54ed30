// The board model: replaying a long game with many captures into a board state, and writing the
// board-state string of the final position. The boards replay their move list on every change of the
// shown move (and the scroll bar walks a whole game), the index writer and the batch tool replay every
// entry once. Each figure carries its ratio ("x_base") to a baseline measured in the same run:
// copying the same move list with TMoveList::Assign, which touches every move once without any board.
#include "board/model/MngMove.h"
#include "board/model/movelist.h"

#include "bench/BenchTiming.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace {

using bench::BestNs;
using bench::Clock;

// A game of `moves` legal moves, black and white alternating, played mostly in one 9 x 9 corner so
// that groups keep being captured, with a fixed pseudo-random sequence.
TMoveList MakeGame(int moves)
{
    TMoveList game;
    TMngMove board;
    std::uint32_t seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
    };
    int color = 1;
    for (int tries = 0; game.FLastMoveno < moves && tries < moves * 100; ++tries) {
        const bool corner = next(10) < 8;
        const int x = corner ? 1 + next(9) : 1 + next(19);
        const int y = corner ? 1 + next(9) : 1 + next(19);
        const int no = game.FLastMoveno + 1;
        if (!board.PutStone(x, y, color, no, false))
            continue;
        game.SetMove(no, MakeMoveInfo(x, y, color, 0, 0));
        color = 3 - color;
    }
    return game;
}

const TMoveList& Game()
{
    static const TMoveList game = MakeGame(400);
    return game;
}

// Nanoseconds of one run of body, the best of `rounds` timed batches.
double BaselineNs()
{
    static const double ns = BestNs(20, 200, [] {
        TMoveList copy;
        copy.Assign(Game());
        benchmark::DoNotOptimize(copy.FHead);
    });
    return ns;
}

template <class F>
void Measure(benchmark::State& state, F&& body)
{
    bench::MeasureAgainst(state, BaselineNs(), std::forward<F>(body));
}

void BM_Baseline_CopyMoveList(benchmark::State& state)
{
    Measure(state, [] {
        TMoveList copy;
        copy.Assign(Game());
        benchmark::DoNotOptimize(copy.FHead);
    });
    state.counters["moves"] = Game().FLastMoveno;
}

void BM_ReplayLongGame(benchmark::State& state)
{
    TMngMove board;
    Measure(state, [&] {
        board.Replay(Game(), Game().FLastMoveno);
        benchmark::DoNotOptimize(board.FCaptures);
    });
    state.counters["moves"] = Game().FLastMoveno;
    state.counters["captured"] = board.GetCaptures(1) + board.GetCaptures(2);
}

// What scrolling through the whole game costs: one replay per shown move, with the board's
// snapshot before and comparison after.
void BM_ReplayEveryMove(benchmark::State& state)
{
    TMngMove board;
    const int last = Game().FLastMoveno;
    Measure(state, [&] {
        for (int upTo = 0; upTo <= last; ++upTo) {
            board.ClearFlags(cfSnapshot);
            board.Replay(Game(), upTo);
            board.ClearFlags(cfCompare);
        }
        benchmark::DoNotOptimize(board.FCaptures);
    });
    state.counters["replays"] = last + 1;
}

void BM_BoardStateString(benchmark::State& state)
{
    TMngMove board;
    board.Replay(Game(), Game().FLastMoveno);
    std::size_t length = 0;
    Measure(state, [&] {
        const std::string s = BoardStateString(board);
        length = s.size();
        benchmark::DoNotOptimize(s.data());
    });
    state.counters["chars"] = static_cast<double>(length);
}

// The index writer's road for one entry: a scratch board, a replay of the whole sequence, the string.
void BM_ScratchReplayAndString(benchmark::State& state)
{
    Measure(state, [] {
        TMngMove scratch;
        scratch.Replay(Game(), Game().FLastMoveno);
        const std::string s = BoardStateString(scratch);
        benchmark::DoNotOptimize(s.data());
    });
}

// The index writer's road for a whole file: one scratch board for every entry, each entry a short
// joseki of 16 moves. The figure is per entry.
void BM_IndexEntryOnReusedBoard(benchmark::State& state)
{
    static const TMoveList entry = MakeGame(16);
    TMngMove scratch;
    Measure(state, [&] {
        scratch.Replay(entry, entry.FLastMoveno);
        const std::string s = BoardStateString(scratch);
        benchmark::DoNotOptimize(s.data());
    });
    state.counters["moves"] = entry.FLastMoveno;
}

} // namespace

BENCHMARK(BM_Baseline_CopyMoveList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplayLongGame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplayEveryMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardStateString)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScratchReplayAndString)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IndexEntryOnReusedBoard)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
