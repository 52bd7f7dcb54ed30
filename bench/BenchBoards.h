#pragma once
// Boards the painting benchmarks share: random legal sequences, a board shown on the offscreen
// platform, and the main board of the window's size with 100 moves and the build's skin.
#include "board/Goboard.h"
#include "board/model/MngMove.h"

#include <QApplication>
#include <QFileInfo>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace bench {

inline std::string SkinFolder()
{
    return std::string(KOV_BIN_DIR) + "/BMP256";
}

// Appends legal moves, alternately black and white, on points of the rectangle (Left, Top) to
// (Left + Cols - 1, Top + Rows - 1) until the list holds Count moves. The same seed gives the same moves.
inline void AddRandomMoves(TMoveList& Moves, int Count, std::uint32_t& Seed, int Left = 1, int Top = 1, int Cols = 19,
                           int Rows = 19)
{
    TMngMove check;
    check.Replay(Moves, Moves.FLastMoveno);
    int color = 1;
    while (Moves.FLastMoveno < Count) {
        Seed = Seed * 1664525u + 1013904223u;
        const int x = Left + static_cast<int>((Seed >> 8) % static_cast<std::uint32_t>(Cols));
        const int y = Top + static_cast<int>((Seed >> 16) % static_cast<std::uint32_t>(Rows));
        const int no = Moves.FLastMoveno + 1;
        if (!check.PutStone(x, y, color, no, false))
            continue;
        Moves.SetMove(no, MakeMoveInfo(x, y, color, no, 0));
        color = 3 - color;
    }
}

// Shows the widget and waits until the platform has exposed it.
inline void ShowExposed(QWidget& w)
{
    w.show();
    for (int i = 0; i < 1000 && !(w.windowHandle() && w.windowHandle()->isExposed()); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A shown main board of W x H with the build's skin (discs when there is none) and 100 moves, painted once.
inline std::unique_ptr<TGoBoard> MainBoardOf100Moves(int W, int H)
{
    auto b = std::make_unique<TGoBoard>();
    if (QFileInfo(QString::fromStdString(SkinFolder() + "/Board.cfg")).exists())
        b->SetImageFolder(SkinFolder());
    b->SetBounds(0, 0, W, H);
    std::uint32_t seed = 4711;
    AddRandomMoves(b->FMoves, 100, seed);
    b->SetMoveno(100);
    ShowExposed(*b);
    b->repaint();
    return b;
}

// The main of a benchmark program with widgets: an application on the offscreen platform, then the
// benchmarks.
inline int RunWithApplication(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
