// The index window on an index of 20,000 entries (40 categories of 500, each entry a sequence of 12
// moves): turning a page (the eight boards built from their entries and painted) and opening the
// window on its first page (tabs, first page, boards painted, window closed again). Beside each
// figure "x_base" is its ratio to one full repaint of the main board measured in the same run. The
// opening is measured on a tenth of the index as well: "x_small" is the ratio of the two, which stays
// near 1 because nothing in the opening walks the entries.
#include "bench/BenchBoards.h"
#include "bench/BenchTiming.h"
#include "board/Goboard.h"
#include "board/Goboard2.h"
#include "board/TabControlEx.h"
#include "index/Index.h"
#include "index/model/IndexDB.h"
#include "platform/gui/Dialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using bench::BestNs;
using bench::Clock;

double MainFullRepaintNs()
{
    static const double ns = [] {
        auto b = bench::MainBoardOf100Moves(400, 420);
        return BestNs(10, 20, [&] {
            b->Redraw();
            b->Update();
        });
    }();
    return ns;
}

// An index of Categories x PerCategory entries, each a corner sequence of 12 moves in the default region.
std::unique_ptr<TIndexManager> MakeIndex(int Categories, int PerCategory)
{
    auto index = std::make_unique<TIndexManager>();
    std::uint32_t seed = 99;
    for (int c = 0; c < Categories; ++c) {
        TIndexList* list = index->FindOrAddCategory("cat" + std::to_string(c));
        for (int e = 0; e < PerCategory; ++e) {
            bench::AddRandomMoves(list->AddEntry()->FMoves, 12, seed, 9, 1, 11, 11);
        }
    }
    return index;
}

struct TWindow {
    DialogRecorder boxes;   // no box ever waits for a person
    std::unique_ptr<TFormIndex> form;
    TWindow()
    {
        form = std::make_unique<TFormIndex>();
        if (QFileInfo(QString::fromStdString(bench::SkinFolder() + "/Pal.BMP")).exists()) {
            goboard2::FreeSkin();
            goboard2::SkinMode = 0;
            form->Board(1)->SetImageFolder(bench::SkinFolder());
        }
    }
    // Opens the window on Index's first page, paints its boards and closes it.
    void Open(TIndexManager& Index)
    {
        std::string category;
        int page = 0, selected = 0;
        QTimer::singleShot(0, form.get(), [this] {
            bench::ShowExposed(*form);
            for (int i = 1; i <= 8; ++i)
                form->Board(i)->repaint();
            form->close();
        });
        form->Execute(&Index, category, page, selected);
    }
};

TWindow& Window()
{
    static TWindow w;
    return w;
}

TIndexManager& BigIndex()
{
    static std::unique_ptr<TIndexManager> index = MakeIndex(40, 500);
    return *index;
}

TIndexManager& SmallIndex()
{
    static std::unique_ptr<TIndexManager> index = MakeIndex(40, 50);
    return *index;
}

void BM_Baseline_MainBoardFullRepaint(benchmark::State& state)
{
    const double main = MainFullRepaintNs();
    bench::MeasureAgainst(state, main, [] {});
    state.counters["main_us"] = main / 1000.0;
}

// One page turn on the open window: the boards built from the page's entries and painted.
void BM_PageTurnOf20000(benchmark::State& state)
{
    TWindow& w = Window();
    TIndexManager& index = BigIndex();
    const double main = MainFullRepaintNs();
    std::string category;
    int page = 0, selected = 0;
    // The window stays open over the whole measurement.
    QTimer::singleShot(0, w.form.get(), [&] {
        bench::ShowExposed(*w.form);
        int p = 1;
        bench::MeasureAgainst(state, main, [&] {
            p = p % 60 + 1;
            w.form->ShowPage(w.form->CurrentTabName(), p);
            for (int i = 1; i <= 8; ++i)
                w.form->Board(i)->repaint();
        });
        state.counters["stone_px"] = w.form->Board(1)->StoneSize();
        state.counters["painted"] = w.form->Board(1)->HasBuffers();
        w.form->close();
    });
    w.form->Execute(&index, category, page, selected);
}

void BM_OpenFirstPage(benchmark::State& state)
{
    TWindow& w = Window();
    const double main = MainFullRepaintNs();
    // The best of rounds taken in turn on the two indexes, so a busy moment weighs on both alike.
    double small = 1e300, big = 1e300;
    for (int round = 0; round < 10; ++round) {
        small = std::min(small, BestNs(1, 3, [&] { w.Open(SmallIndex()); }));
        big = std::min(big, BestNs(1, 3, [&] { w.Open(BigIndex()); }));
    }
    bench::MeasureAgainst(state, main, [&] { w.Open(BigIndex()); });
    state.counters["x_small"] = big / small;
    state.counters["entries"] = BigIndex().TotalCount();
}

} // namespace

BENCHMARK(BM_Baseline_MainBoardFullRepaint)->Unit(benchmark::kMicrosecond)->Iterations(1);
BENCHMARK(BM_PageTurnOf20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenFirstPage)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return bench::RunWithApplication(argc, argv);
}
