/*
 * Board-control behaviour shared by the main and variant boards, built on the abstract hooks
 * LoadUnitSkin, UpdateLayout, PaintBoard, Geometry and ScrollBarScroll. Move changes (GotoMove,
 * Click) update FCells and set Dirty on the changed points, and RepaintChangedPoints then
 * invalidates only their squares. Painting waits for the first Paint, which loads the skin,
 * creates the buffers and lays the board out. Until then, SetBoardSize, SetBounds, RepaintPoint
 * and RepaintChangedPoints leave layout and invalidation alone.
 */
#include "board/BoardControl.h"

#include "board/BoardSkin.h"
#include "platform/core/Cp932.h"

#include <algorithm>
#include <cstdio>

namespace {

// Colour to play after move moveNo: a pass or move 0 has X <= 0 and counts as colour 0, so 1
// follows. A move of colour 2 gives 3 with PairGoFlag; without it, 3 is passed through
// StoneColorOf.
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

// The scroll link forwards every bar event to the control's own virtual ScrollBarScroll.
TBoardControl::TBoardControl(QWidget* owner)
    : TCustomControl(owner),
      FScrollLink([this](QObject* Sender, TScrollCode Code, int& Pos, const TScrollEvent& Chained) {
          ScrollBarScroll(Sender, Code, Pos, Chained);
      })
{
    NumFontName = SJ("ＭＳ ゴシック");
}

TBoardControl::~TBoardControl()
{
    FreeBuffers();
}

int TBoardControl::GetNextTurn() const
{
    return TurnAfter(FMoves, FMoveno, PairGoFlag);
}

int TBoardControl::GetNextTurn2() const
{
    return TurnAfter(FMoves, GetLastMoveno(), PairGoFlag);
}

int TBoardControl::ClampMoveno(int N) const
{
    return std::min(std::max(N, 0), GetLastMoveno());
}

void TBoardControl::GotoMove(int N)
{
    // Marks and compare flags are cleared before the replay, so the changed points are flagged
    // against the shown position.
    FMoveno = ClampMoveno(N);
    FCells.ClearFlags(cfSnapshot);
    FCells.ClearFlags(cfMark | cfCompare);
    FCells.Replay(FMoves, FMoveno);
    FCells.ClearFlags(cfCompare);
    if (FMoveno > 0) {
        TMoveInfo info;
        FMoves.GetMove(FMoveno, info);
        // Only a move on the board gets last-move mark 3; Dirty makes RepaintChangedPoints include
        // its square.
        if (info.X >= 1 && info.X <= FBoardSize) {
            TBoardCell cell;
            FCells.GetCell(info.X, info.Y, cell);
            cell.Mark = 3;
            cell.Dirty = true;
            FCells.SetCell(info.X, info.Y, cell);
        }
    }
    RepaintChangedPoints();
}

void TBoardControl::Clear()
{
    FMoveno = 0;
    FMoves.Clear();
    FCells.Clear();
    // FBoardSize is kept, and no repaint is requested here.
    FRegion = {1, 1, FBoardSize, FBoardSize};
}

void TBoardControl::SetBoardSize(int V)
{
    V = std::clamp(V, TMngMove::MinBoardSize, TMngMove::MaxBoardSize);
    // An unchanged size returns early and keeps the move list and position.
    if (V == FBoardSize)
        return;
    FBoardSize = V;
    // The cell store keeps its own copy of the size, which has to change together with FBoardSize.
    FCells.FBoardSize = V;
    FMoves.Clear();
    FMoveno = 0;
    // The clearings of TMngMove::Clear.
    FCells.ClearFlags(cfStone | cfNumbers | cfMark | cfDomain | cfHighlight | cfLabel | cfSnapshot | cfDirty |
                      cfDimmed);
    FRegion = {1, 1, V, V};
    // Before the first paint, Paint itself lays the board out.
    if (FPaint.Exist) {
        UpdateLayout();
        Invalidate();
    }
}

void TBoardControl::Click(TMouseButton Button, int cx, int cy)
{
    TBoardCell cell;
    FCells.GetCell(cx, cy, cell);
    int phase;
    // Mark 2 (question-marked stone) wins over the stone test, so such a stone reports 2, not -1.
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
        // Read again after the clearing, which may have changed this point's record.
        FCells.GetCell(cx, cy, cell);
        if (newphase == 2)
            cell.Stone = GetNextTurn();
        cell.Mark = newphase;
        cell.Dirty = true;
        FCells.SetCell(cx, cy, cell);
        FCells.ClearFlags(cfCompare);
        RepaintChangedPoints();
    } else if (newphase == 3) {
        // Appended after the last move, but its colour follows the shown move (GetNextTurn uses
        // FMoveno); SetMoveno then shows the new last move.
        FMoves.SetMove(GetLastMoveno() + 1, MakeMoveInfo(cx, cy, GetNextTurn(), 0, 0));
        SetMoveno(GetLastMoveno());
    }
}

void TBoardControl::MouseDown(TMouseButton Button, TShiftState, int X, int Y)
{
    int cx, cy;
    if (OnMouseDown && !ReadOnly && PointToCell(X, Y, cx, cy))
        Click(Button, cx, cy);
}

void TBoardControl::Redraw()
{
    // The flag makes the next paint render the board image again before composing.
    FPaint.BoardImageStale = true;
    Invalidate();
}

void TBoardControl::RepaintPoint(int X, int Y)
{
    if (!FPaint.Exist)
        return;
    const boardgeom::TBoardGeometry g = Geometry();
    // X and Y are checked against the shown region as board points; RepaintSquare maps them to the
    // view.
    if (g.Empty() || X < g.Shown.Left || X > g.Shown.Right || Y < g.Shown.Top || Y > g.Shown.Bottom)
        return;
    InvalidateRect(boardgeom::RepaintSquare(g, FCells, X, Y));
}

void TBoardControl::CreateBuffers()
{
    FPaint.Create(Width(), Height());
}

void TBoardControl::FreeBuffers()
{
    FPaint.Free();
}

void TBoardControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (!FPaint.Exist)
        return;
    // Drops the pending update region and invalidates the whole new client area, so the next paint
    // covers everything after UpdateLayout.
    ValidateRect({0, 0, AWidth, AHeight});
    InvalidateRect({0, 0, AWidth, AHeight});
    UpdateLayout();
}

void TBoardControl::Paint()
{
    // First paint: skin first, then buffers, then the layout that uses both. Later paints hand the
    // update region to PaintBoard.
    if (!FPaint.Exist) {
        LoadUnitSkin();
        CreateBuffers();
        UpdateLayout();
    } else {
        FPaint.UpdateRgn = UpdateRegion();
    }
    PaintBoard(*Canvas());
    if (FShowDebug) {
        char text[32];
        // Debug overlay of the last cell and stone sizes, e.g. "24,22".
        std::snprintf(text, sizeof text, "%d,%d", FCellSize, FStoneSize);
        Canvas()->TextOut(0, 0, text);
    }
}

void TBoardControl::RepaintChangedPoints()
{
    if (FPaint.Exist)
        boardgeom::ForEachChangedSquare(Geometry(), FCells, [this](const TRect& r) { InvalidateRect(r); });
}

bool TBoardControl::PointToCell(int X, int Y, int& cx, int& cy) const
{
    const bool inside = Geometry().PointAt(X, Y, cx, cy);
    // Turns the view point back into a board point; cx and cy are set even when the pixel is off
    // the board.
    FCells.UnmapPoint(cx, cy);
    return inside;
}

void TBoardControl::ChangeSkinFolder(std::string& UnitFolder, const std::string& Folder, const char* DebugFile,
                                     const std::function<void()>& Reload)
{
    const std::string F = boardskin::NormalizeFolder(Folder);
    if (boardskin::SameFolder(F, UnitFolder))
        return;
    UnitFolder = F;
    // The debug flag is set before Reload, and the buffers are freed whether Reload succeeds or
    // throws, so the next paint lays out afresh.
    FShowDebug = boardskin::FileThere(F + DebugFile);
    try {
        Reload();
    } catch (...) {
        FreeBuffers();
        throw;
    }
    FreeBuffers();
}

boardpaint::TPointStyle TBoardControl::SharedPointStyle() const
{
    boardpaint::TPointStyle style;
    style.BoardColor = BoardColor;
    style.LastMoveColor = LastMoveColor;
    style.NumFontName = NumFontName;
    style.NumFontStyle = NumFontStyle;
    style.NumFontHeightR = NumFontHeightR;
    return style;
}

void TBoardControl::DrawBoardLayer(TCanvas& T, const TBitmap* Image, const boardpaint::TGridLines& Grid,
                                   TColor LineColor, TColor LabelColor, bool Labels)
{
    if (Image && !Image->Empty()) {
        T.CopyMode = cmSrcCopy;
        T.StretchDraw(rcBoard, *Image);
    } else {
        T.Brush.Style = TBrushStyle::bsSolid;
        T.Brush.Color = BoardColor;
        T.FillRect(rcBoard);
    }
    // Label texts are built once, on the first draw, and reused afterwards.
    if (FColumnLabels.empty()) {
        FColumnLabels = boardpaint::ColumnLabelText();
        FRowLabels = boardpaint::RowLabelText();
    }
    T.Pen.Color = LineColor;
    T.Pen.Width = 1;
    T.Font.Color = LabelColor;
    T.Font.Height = 16;
    T.Font.Style = fsBold;
    T.Font.Name = SJ("ＭＳ ゴシック");
    T.Brush.Style = TBrushStyle::bsClear;
    std::string H, V;
    boardpaint::ViewLabels(FCells, FBoardSize, FColumnLabels, FRowLabels, H, V);
    boardpaint::DrawGrid(T, Grid, H, V, Labels);
    // Star points: discs of diameter 2 x rad + 1 centred on the line crossings.
    T.Pen.Width = 1;
    T.Brush.Style = TBrushStyle::bsSolid;
    T.Brush.Color = LineColor;
    boardpaint::DrawStarPoints(T, Grid, FBoardSize);
}
