// The region of a variant board and where its board area lies in the control (whole board or zoomed),
// with the stone bitmaps of its cell size.
#include "board/Goboard2.h"

#include <algorithm>

using namespace goboard2;

void TGoBoard2::SetRegion(const TRect& R)
{
    FRegion = {std::max(1, R.Left), std::max(1, R.Top), std::min(FBoardSize, R.Right), std::min(FBoardSize, R.Bottom)};
    Relayout();
}

bool TGoBoard2::InRegion(int X, int Y) const
{
    return X >= FRegion.Left && X <= FRegion.Right && Y >= FRegion.Top && Y <= FRegion.Bottom;
}

TRect TGoBoard2::GetShownRegion() const
{
    return ShowDisableRect ? TRect{1, 1, FBoardSize, FBoardSize} : FRegion;
}

int TGoBoard2::RegionColumns() const
{
    const TRect S = GetShownRegion();
    const int cols = S.Right - S.Left + 1;
    return cols == 0 ? 1 : cols;
}

void TGoBoard2::CalcBoardRect()
{
    const int strip = FPrintCoordinate ? boardgeom::CoordinateStrip : 0;
    int c;
    if (ShowDisableRect) {
        // As the main board: a square of 19 x 19 whole-pixel units whatever the number of lines.
        rcBoard = boardgeom::LayoutArea(Width(), Height(), strip, 19, 19).Rect;
        c = boardgeom::Trunc(static_cast<double>(BoardWidth()) / FBoardSize);
    } else {
        // The width and the height are fitted separately, so a wide region fills a wide control. A
        // region upside down or a control too small for it gives an empty area.
        const boardgeom::TBoardArea area = boardgeom::LayoutArea(
            Width(), Height(), strip, FRegion.Right - FRegion.Left + 1, FRegion.Bottom - FRegion.Top + 1);
        rcBoard = area.Rect;
        c = area.Unit;
    }
    FStoneRect = {0, 0, c, c};
}

void TGoBoard2::UpdateLayout()
{
    if (Width() <= 0 || Height() <= 0)
        return;
    FPaint.BoardImageStale = true;
    CalcBoardRect();
    FPaint.Resize(Width(), Height());
    const int c = FStoneRect.Right;
    const int g = boardskin::LayoutStoneBitmaps(FPaint.Stones, c, SkinMode < 2 ? &StoneTable : nullptr,
                                                StoneSizePresent, BlackStoneColor, WhiteStoneColor);
    if (g > 0) {
        FCellSize = c;
        FStoneSize = g;
    }
}

void TGoBoard2::Relayout()
{
    if (!FPaint.Exist)
        return;
    UpdateLayout();
    Invalidate();
}

