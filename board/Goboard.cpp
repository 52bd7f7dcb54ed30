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

TGoBoard::TGoBoard(QWidget* owner)
    : TCustomControl(owner),
      FScrollLink([this](QObject* Sender, TScrollCode Code, int& Pos, const TScrollEvent& Chained) {
          ScrollBarScroll(Sender, Code, Pos, Chained);
      })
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
}

void TGoBoard::Clear()
{
    ClearPosition();
    FRegion = {1, 1, FBoardSize, FBoardSize};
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

void TGoBoard::Redraw()
{
    FPaint.BoardImageStale = true;
    Invalidate();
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

void TGoBoard::SetBoardSize(int V)
{
    if (!ChangeBoardSize(V))
        return;
    FRegion = {1, 1, FBoardSize, FBoardSize};
    if (FPaint.Exist) {
        UpdateLayout();
        Invalidate();
    }
}

void TGoBoard::SetPrintCoordinate(bool V)
{
    FPrintCoordinate = V;
    if (FPaint.Exist)
        UpdateLayout();
}

void TGoBoard::MouseDown(TMouseButton Button, TShiftState, int X, int Y)
{
    int cx, cy;
    if (OnMouseDown && !ReadOnly && PointToCell(X, Y, cx, cy))
        Click(Button, cx, cy);
}

void TGoBoard::MouseMove(TShiftState, int X, int Y)
{
    int cx, cy;
    if (OnMouseMove && PointToCell(X, Y, cx, cy))
        OnMouseMove(cx, cy);
}
