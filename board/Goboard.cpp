// The board control: properties, the move display with its scroll bar, the turn colour and the
// mouse protocol.
#include "board/Goboard.h"

#include "platform/core/Cp932.h"
#include "platform/core/Paths.h"

#include <algorithm>

namespace {

// Clears the re-entrancy guard on every way out, also when a handler throws: a guard left set would
// make the board ignore every later move.
struct ScrollingGuard {
    bool& flag;
    explicit ScrollingGuard(bool& f) : flag(f) { flag = true; }
    ~ScrollingGuard() { flag = false; }
};

} // namespace

TGoBoard::TGoBoard(QWidget* owner) : TCustomControl(owner)
{
    NumFontName = SJ("ＭＳ ゴシック");
    if (goboard::ImageFolder.empty()) {
        goboard::ImageFolder = GetAppPath() + "images\\";
        goboard::StoneFolder = goboard::ImageFolder + "Stones\\";
    }
    Clear();
}

TGoBoard::~TGoBoard()
{
    FreeBuffers();
    // The linked bar's hook holds a guarded pointer to this board and from now on only calls the
    // handler the bar had before.
}

void TGoBoard::Clear()
{
    FMoveno = 0;
    FMoves.Clear();
    FCells.Clear();
    FRegion = {1, 1, FBoardSize, FBoardSize};
}

void TGoBoard::SetMoveno(int N)
{
    if (FScrolling)
        return;
    GotoMove(N);
    ScrollingGuard guard(FScrolling);
    if (FScrollMoveno)
        FScrollMoveno->SetParams(FMoveno, std::max(0, GetFirstMoveno() - 1), GetLastMoveno());
    if (OnScroll)
        OnScroll(this);
}

void TGoBoard::GotoMove(int N)
{
    if (N < 0)
        N = 0;
    if (N > GetLastMoveno())
        N = GetLastMoveno();
    FMoveno = N;
    FCells.ClearFlags(cfSnapshot);
    FCells.ClearFlags(cfMark | cfCompare);
    FCells.Replay(FMoves, FMoveno);
    FCells.ClearFlags(cfCompare);
    if (FMoveno > 0) {
        TMoveInfo info;
        FMoves.GetMove(FMoveno, info);
        if (info.X >= 1 && info.X <= FBoardSize) {
            TBoardCell cell;
            FCells.GetCell(info.X, info.Y, cell);
            cell.Mark = 3;
            cell.Dirty = true;
            FCells.SetCell(info.X, info.Y, cell);
        }
    }
    if (FHasBuffers)
        InvalidateChangedCells();
}

void TGoBoard::Redraw()
{
    FBoardImageStale = true;
    Invalidate();
}

namespace {

int TurnAfter(const TMoveList& moves, int moveNo, bool pairGo)
{
    TMoveInfo info;
    moves.GetMove(moveNo, info);
    int next;
    switch (info.X > 0 ? info.Color : 0) {
    case 1: next = 2; break;
    case 2: next = 3; break;
    case 3: next = 4; break;
    default: next = 1; break;
    }
    return pairGo ? next : StoneColorOf(next);
}

} // namespace

int TGoBoard::GetNextTurn() const
{
    return TurnAfter(FMoves, FMoveno, PairGoFlag);
}

int TGoBoard::GetNextTurn2() const
{
    return TurnAfter(FMoves, GetLastMoveno(), PairGoFlag);
}

void TGoBoard::SetScrollMoveno(TScrollBar* Bar)
{
    FScrollMoveno = Bar;
    if (!Bar)
        return;
    FChainedOnScroll = Bar->OnScroll;
    // The hook must never reach a freed board: once the board is gone the bar's earlier handler is
    // all that runs.
    Bar->OnScroll = [self = QPointer<TGoBoard>(this), chained = FChainedOnScroll](QObject* Sender, TScrollCode Code,
                                                                                  int& Pos) {
        if (self)
            self->ScrollBarScroll(Sender, Code, Pos);
        else if (chained)
            chained(Sender, Code, Pos);
    };
}

void TGoBoard::ScrollBarScroll(QObject* Sender, TScrollCode ScrollCode, int& ScrollPos)
{
    if (FScrolling)
        return;
    ScrollingGuard guard(FScrolling);
    GotoMove(ScrollPos);
    if (FChainedOnScroll)
        FChainedOnScroll(Sender, ScrollCode, ScrollPos);
    if (OnScroll)
        OnScroll(this);
}

void TGoBoard::SetBoardSize(int V)
{
    V = std::clamp(V, 2, 19);
    if (V == FBoardSize)
        return;
    FBoardSize = V;
    FCells.FBoardSize = V;
    FMoves.Clear();
    FMoveno = 0;
    FCells.ClearFlags(0x5FB);
    FRegion = {1, 1, V, V};
    if (FHasBuffers) {
        UpdateLayout();
        Invalidate();
    }
}

void TGoBoard::SetPrintCoordinate(bool V)
{
    FPrintCoordinate = V;
    if (FHasBuffers)
        UpdateLayout();
}

void TGoBoard::MouseDown(TMouseButton Button, TShiftState, int X, int Y)
{
    int cx, cy;
    if (!OnMouseDown || ReadOnly || !PointToCell(X, Y, cx, cy))
        return;
    TBoardCell cell;
    FCells.GetCell(cx, cy, cell);
    int phase;
    if (cell.Mark == 2)
        phase = 2;
    else if (cell.Stone != 0)
        phase = -1;
    else
        phase = cell.Mark;
    int newphase = 0;
    OnMouseDown(Button, cx, cy, phase, newphase);
    if (newphase == 1 || newphase == 2) {
        FCells.ClearFlags(cfSnapshot);
        FCells.ClearFlags(cfMark | cfCompare);
        FCells.GetCell(cx, cy, cell);
        if (newphase == 2)
            cell.Stone = GetNextTurn();
        cell.Mark = newphase;
        cell.Dirty = true;
        FCells.SetCell(cx, cy, cell);
        FCells.ClearFlags(cfCompare);
        if (FHasBuffers)
            InvalidateChangedCells();
    } else if (newphase == 3) {
        FMoves.SetMove(GetLastMoveno() + 1, MakeMoveInfo(cx, cy, GetNextTurn(), 0, 0));
        SetMoveno(GetLastMoveno());
    }
}

void TGoBoard::MouseMove(TShiftState, int X, int Y)
{
    int cx, cy;
    if (OnMouseMove && PointToCell(X, Y, cx, cy))
        OnMouseMove(cx, cy);
}
