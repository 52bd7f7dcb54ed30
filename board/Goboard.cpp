// The board control: properties, the move display with its scroll bar and its re-entrancy guard, and
// the mouse events.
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

TGoBoard::TGoBoard(QWidget* owner) : TBoardControl(owner)
{
    if (goboard::ImageFolder.empty()) {
        goboard::ImageFolder = GetAppPath() + "images\\";
        goboard::StoneFolder = goboard::ImageFolder + "Stones\\";
    }
    Clear();
}

void TGoBoard::SetMoveno(int N)
{
    if (FScrolling)
        return;
    GotoMove(N);
    ScrollingGuard guard(FScrolling);
    if (TScrollBar* bar = ScrollMoveno())
        bar->SetParams(FMoveno, std::max(0, GetFirstMoveno() - 1), GetLastMoveno());
    if (OnScroll)
        OnScroll(this);
}

void TGoBoard::ScrollBarScroll(QObject* Sender, TScrollCode ScrollCode, int& ScrollPos, const TScrollEvent& Chained)
{
    if (FScrolling)
        return;
    ScrollingGuard guard(FScrolling);
    GotoMove(ScrollPos);
    if (Chained)
        Chained(Sender, ScrollCode, ScrollPos);
    if (OnScroll)
        OnScroll(this);
}

void TGoBoard::SetPrintCoordinate(bool V)
{
    FPrintCoordinate = V;
    if (FPaint.Exist)
        UpdateLayout();
}

void TGoBoard::MouseMove(TShiftState, int X, int Y)
{
    int cx, cy;
    if (OnMouseMove && PointToCell(X, Y, cx, cy))
        OnMouseMove(cx, cy);
}
