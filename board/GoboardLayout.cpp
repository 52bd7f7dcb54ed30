// Where the board lies inside the control, with the stone bitmaps and images of its cell size.
#include "board/Goboard.h"

using namespace goboard;

void TGoBoard::UpdateLayout()
{
    const int W = Width(), H = Height();
    if (W <= 0 || H <= 0)
        return;
    FPaint.BoardImageStale = true;
    // A square of 19 x 19 whole-pixel units, whatever the number of lines; a board of other sizes has
    // cells of a fractional width.
    const boardgeom::TBoardArea area =
        boardgeom::LayoutArea(W, H, FPrintCoordinate ? boardgeom::CoordinateStrip : 0, 19, 19);
    rcBoard = area.Rect;
    const int c = boardgeom::Trunc(static_cast<double>(rcBoard.Right - rcBoard.Left) / FBoardSize);
    FStoneRect = {0, 0, c, c};
    FPaint.Resize(W, H);
    FStoneImages.Clear();
    const int g = boardskin::LayoutStoneBitmaps(FPaint.Stones, c, (SkinFlags & 2) ? &StoneTable : nullptr,
                                                StoneSizePresent, BlackStoneColor, WhiteStoneColor);
    if (g == 0)
        return;
    FCellSize = c;
    FStoneSize = g;
    // The images of dimmed stones keep the red of their files as their transparent colour.
    FStoneImages.Width = c;
    FStoneImages.Height = c;
    for (int i = 1; i <= 2; ++i) {
        TBitmap temp(c, c);
        temp.Canvas().CopyMode = cmSrcCopy;
        temp.Canvas().StretchDraw(FStoneRect, *MaskTable[g][i]);
        FStoneImages.AddMasked(temp, 0x0000FF);
    }
}

