// Where the board lies inside the control, the paint buffers, the repaint of changed points, the
// paint entry and the mapping of pixels to board points.
#include "board/Goboard.h"

#include <cstdio>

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
    if (c < 1) {
        for (int i = 1; i <= 4; ++i)
            if (FPaint.Stones[i])
                FPaint.Stones[i]->SetSize(0, 0);
        return;
    }
    const int g = (SkinFlags & 2) ? boardskin::ChooseStoneSize(c, StoneSizePresent) : 0;
    if (g == 0) {
        // Discs, when the skin has no usable stone images.
        boardskin::MakeStoneBitmaps(FPaint.Stones, c, nullptr, BlackStoneColor, WhiteStoneColor);
        return;
    }
    FCellSize = c;
    FStoneSize = g;
    boardskin::MakeStoneBitmaps(FPaint.Stones, c, &StoneTable[g], BlackStoneColor, WhiteStoneColor);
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

void TGoBoard::CreateBuffers()
{
    FPaint.Create(Width(), Height());
}

void TGoBoard::FreeBuffers()
{
    FPaint.Free();
}

void TGoBoard::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (!FPaint.Exist)
        return;
    ValidateRect({0, 0, AWidth, AHeight});
    InvalidateRect({0, 0, AWidth, AHeight});
    UpdateLayout();
}

void TGoBoard::Paint()
{
    if (!FPaint.Exist) {
        LoadSkinImages();
        CreateBuffers();
        UpdateLayout();
    } else {
        FPaint.UpdateRgn = UpdateRegion();
    }
    PaintBoard(*Canvas());
    if (FShowDebug) {
        char text[32];
        std::snprintf(text, sizeof text, "%d,%d", FCellSize, FStoneSize);
        Canvas()->TextOut(0, 0, text);
    }
}

void TGoBoard::RepaintChangedPoints()
{
    if (FPaint.Exist)
        boardgeom::ForEachChangedSquare(Geometry(), FCells, [this](const TRect& r) { InvalidateRect(r); });
}

bool TGoBoard::PointToCell(int X, int Y, int& cx, int& cy) const
{
    const bool inside = Geometry().PointAt(X, Y, cx, cy);
    FCells.UnmapPoint(cx, cy);
    return inside;
}
