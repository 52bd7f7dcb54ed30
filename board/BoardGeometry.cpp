#include "board/BoardGeometry.h"

#include <algorithm>

namespace boardgeom {

TBoardArea LayoutArea(int W, int H, int Strip, int Cols, int Rows)
{
    TBoardArea a;
    int unit = 0;
    if (Cols >= 1 && Rows >= 1) {
        int w = Fill(W) - Strip;
        w -= w % Cols;
        int h = Fill(H) - Strip;
        h -= h % Rows;
        unit = std::min(w / Cols, h / Rows);
    }
    // A control too small for one pixel per line lays out an area without pixels, placed where the
    // board would be centred; nothing is drawn or hit there.
    a.Unit = std::max(unit, 0);
    const int aw = a.Unit * std::max(Cols, 0), ah = a.Unit * std::max(Rows, 0);
    const int left = Strip + (W - aw - Strip) / 2;
    const int top = (H - ah - Strip) / 2;
    a.Rect = {left, top, left + aw, top + ah};
    return a;
}

TBoardGeometry::TBoardGeometry(const TRect& board, const TRect& shown) : Board(board), Shown(shown)
{
    const int cols = shown.Right - shown.Left + 1;
    dw = cols >= 1 ? static_cast<double>(board.Right - board.Left) / cols : 0;
}

TRect TBoardGeometry::CellSquare(int vx, int vy) const
{
    const int side = Trunc(dw);
    const int l = Board.Left + Trunc((vx - Shown.Left) * dw), t = Board.Top + Trunc((vy - Shown.Top) * dw);
    return {l, t, l + side, t + side};
}

TRect TBoardGeometry::CentredSquare(int vx, int vy, double f) const
{
    // The point's number within the region less 0.5, less half the side, times dw, in that order.
    const int l = Round((vx - Shown.Left + 1 - 0.5 - f / 2) * dw);
    const int t = Round((vy - Shown.Top + 1 - 0.5 - f / 2) * dw);
    const int side = Round(f * dw);
    return {Board.Left + l, Board.Top + t, Board.Left + l + side, Board.Top + t + side};
}

bool TBoardGeometry::PointAt(int X, int Y, int& vx, int& vy) const
{
    vx = 0;
    vy = 0;
    if (Empty())
        return false;
    vx = Trunc((X + dw - Board.Left) / dw) + Shown.Left - 1;
    vy = Trunc((Y + dw - Board.Top) / dw) + Shown.Top - 1;
    return Contains(vx, vy);
}

} // namespace boardgeom
