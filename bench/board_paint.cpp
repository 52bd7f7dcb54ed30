// Painting the main board: a full repaint of a 19-line board with 100 stones (board image rendered
// again and every point drawn), and the repaint after showing one move more (only the changed points'
// squares). Each figure carries its ratio ("x_base") to a baseline measured in the same run: filling
// an image of the control's size and copying it to another, the least any full repaint costs.
//
// The index window's page: eight variant boards zoomed to the sample index's entries, each repainted
// whole (board image and points), as at every page turn; "x_main" is its ratio to one full repaint of
// the main board measured in the same run.
#include "board/Goboard.h"
#include "board/Goboard2.h"
#include "index/model/IndexDB.h"

#include <QApplication>
#include <QFileInfo>
#include <QWindow>
#include "bench/BenchBoards.h"
#include "bench/BenchTiming.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::BestNs;
using bench::Clock;
constexpr int W = 400, H = 420;   // the main window's board area

void FillAndCopy()
{
    static TBitmap a(W, H), b(W, H);
    static std::uint32_t colour = 0;
    a.Canvas().Brush.Color = ++colour & 0xFFFFFF;
    a.Canvas().FillRect({0, 0, W, H});
    b.Canvas().CopyMode = cmSrcCopy;
    b.Canvas().Draw(0, 0, a);
    benchmark::DoNotOptimize(b.Image().constBits());
}

double BaselineNs()
{
    static const double ns = BestNs(20, 50, FillAndCopy);
    return ns;
}

template <class F>
void Measure(benchmark::State& state, F&& body)
{
    bench::MeasureAgainst(state, BaselineNs(), std::forward<F>(body));
}

// A shown board with the build's skin (discs when there is none) and 100 moves, painted once.
TGoBoard& Board()
{
    static std::unique_ptr<TGoBoard> board = bench::MainBoardOf100Moves(W, H);
    return *board;
}

void BM_Baseline_FillAndCopy(benchmark::State& state)
{
    Measure(state, FillAndCopy);
}

void BM_FullRepaint(benchmark::State& state)
{
    TGoBoard& b = Board();
    Measure(state, [&] {
        b.Redraw();
        b.Update();
    });
    state.counters["stone_px"] = b.StoneSize();
}

void BM_OneMoveRepaint(benchmark::State& state)
{
    TGoBoard& b = Board();
    int shown = 100;
    std::size_t rects = 0;
    Measure(state, [&] {
        shown = shown == 100 ? 99 : 100;
        b.ClearInvalidatedRects();
        b.SetMoveno(shown);
        rects = b.InvalidatedRects().size();
        b.Update();
    });
    state.counters["rects"] = static_cast<double>(rects);
}

double MainFullRepaintNs()
{
    static const double ns = BestNs(10, 20, [] {
        TGoBoard& b = Board();
        b.Redraw();
        b.Update();
    });
    return ns;
}

// The eight thumbnails of one index page (189 x 181 each, as the index window lays them out), with the
// build's skin, showing the sample index's first eight entries zoomed to their regions.
std::vector<std::unique_ptr<TGoBoard2>>& IndexPage()
{
    static std::vector<std::unique_ptr<TGoBoard2>> boards = [] {
        std::vector<std::unique_ptr<TGoBoard2>> page;
        TIndexManager index;
        index.LoadFromFile(std::string(KOV_SOURCE_DIR) + "/data/joseki.idx");
        const std::string skin = bench::SkinFolder();
        for (int i = 0; i < 8; ++i) {
            auto b = std::make_unique<TGoBoard2>();
            if (QFileInfo(QString::fromStdString(skin + "/Pal.BMP")).exists())
                b->SetImageFolder(skin);
            b->ShowDisableRect = false;
            b->SetPrintCoordinate(false);
            b->SetBounds(0, 0, 189, 181);
            if (TIndexListItem* item = index.GetItem(i % std::max(1, index.TotalCount()))) {
                b->FMoves.AssignChain(item->FMoves.FHead);
                b->SetRegion(item->FRegion);
            }
            b->SetMoveno(b->LastMoveno());
            bench::ShowExposed(*b);
            b->repaint();
            page.push_back(std::move(b));
        }
        return page;
    }();
    return boards;
}

void BM_IndexPageOfEightZoomedBoards(benchmark::State& state)
{
    auto& page = IndexPage();
    const double main = MainFullRepaintNs();
    const auto t0 = Clock::now();
    std::int64_t n = 0;
    Measure(state, [&] {
        for (auto& b : page) {
            b->Redraw();
            b->Update();
        }
        ++n;
    });
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / static_cast<double>(n);
    state.counters["x_main"] = ns / main;
    state.counters["main_us"] = main / 1000.0;
    state.counters["stone_px"] = page[0]->StoneSize();
}

} // namespace

BENCHMARK(BM_Baseline_FillAndCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneMoveRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IndexPageOfEightZoomedBoards)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return bench::RunWithApplication(argc, argv);
}
