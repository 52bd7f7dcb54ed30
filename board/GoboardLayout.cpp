// Where the board lies inside the control, the paint buffers, the repaint of changed points, the
// paint entry and the mapping of pixels to board points.
#include "board/Goboard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace goboard;

void TGoBoard::UpdateLayout()
{
    const int W = Width(), H = Height();
    if (W <= 0 || H <= 0)
        return;
    FBoardImageStale = true;
    const int strip = FPrintCoordinate ? 14 : 0;
    // The largest whole number below 0.98 x the smaller side (0.98 as a double lies just below 0.98).
    const int S0 = (98 * std::min(W, H) - 1) / 100;
    int S = S0 - strip;
    S = S - S % 19;
    // A control too small for any cell lays out an empty board rather than a negative one.
    if (S < 0)
        S = 0;
    const int left = strip + (W - S - strip) / 2;
    const int top = (H - S - strip) / 2;
    rcBoard = {left, top, left + S, top + S};
    const int c = static_cast<int>(std::trunc(static_cast<double>(S) / FBoardSize));
    FStoneRect = {0, 0, c, c};
    if (FBuffer)
        FBuffer->SetSize(W, H);
    if (FBoardImage)
        FBoardImage->SetSize(W, H);
    FStoneImages.Clear();
    if (c < 1) {
        for (int i = 1; i <= 4; ++i)
            if (FStoneBitmaps[i])
                FStoneBitmaps[i]->SetSize(0, 0);
        return;
    }

    // The stone image size: the size of the cell when present, else the nearest present size, the
    // larger one at equal distance.
    int g = 0;
    if (SkinFlags & 2) {
        const int f = std::min(c, MaxStoneSize);
        if (StoneSizePresent(f)) {
            g = f;
        } else {
            for (int d = 1; d <= MaxStoneSize && g == 0; ++d) {
                if (f + d >= 2 && f + d <= MaxStoneSize && StoneSizePresent(f + d))
                    g = f + d;
                else if (f - d >= 2 && f - d <= MaxStoneSize && StoneSizePresent(f - d))
                    g = f - d;
            }
        }
    }

    if (g == 0) {
        // Discs, when the skin has no usable stone images.
        for (int i = 1; i <= 4; ++i) {
            if (!FStoneBitmaps[i])
                continue;
            TBitmap& b = *FStoneBitmaps[i];
            b.SetSize(c, c);
            TCanvas& cv = b.Canvas();
            cv.Brush.Style = TBrushStyle::bsSolid;
            cv.Brush.Color = i <= 2 ? 0x000000 : 0xFFFFFF;
            cv.FillRect(FStoneRect);
            cv.Brush.Color = i == 2 ? WhiteStoneColor : BlackStoneColor;
            cv.Ellipse(FStoneRect);
        }
        return;
    }

    FCellSize = c;
    FStoneSize = g;
    FStoneImages.Width = c;
    FStoneImages.Height = c;
    for (int i = 1; i <= 4; ++i) {
        if (FStoneBitmaps[i]) {
            TBitmap& b = *FStoneBitmaps[i];
            b.SetSize(c, c);
            b.Canvas().CopyMode = cmSrcCopy;
            b.Canvas().StretchDraw(FStoneRect, *StoneTable[g][i]);
        }
        if (i <= 2) {
            TBitmap temp(c, c);
            temp.Canvas().CopyMode = cmSrcCopy;
            temp.Canvas().StretchDraw(FStoneRect, *MaskTable[g][i]);
            FStoneImages.AddMasked(temp, 0x0000FF);
        }
    }
}

void TGoBoard::CreateBuffers()
{
    for (int i = 1; i <= 4; ++i)
        FStoneBitmaps[i] = std::make_unique<TBitmap>();
    FBoardImage = std::make_unique<TBitmap>();
    FBuffer = std::make_unique<TBitmap>();
    FUpdateRgn = QRegion(0, 0, Width(), Height());
    FHasBuffers = true;
    FBoardImageStale = true;
}

void TGoBoard::FreeBuffers()
{
    for (int i = 1; i <= 4; ++i)
        FStoneBitmaps[i].reset();
    FBoardImage.reset();
    FBuffer.reset();
    FUpdateRgn = QRegion();
    FHasBuffers = false;
}

void TGoBoard::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (!FHasBuffers)
        return;
    ValidateRect({0, 0, AWidth, AHeight});
    InvalidateRect({0, 0, AWidth, AHeight});
    UpdateLayout();
}

void TGoBoard::Paint()
{
    if (!FHasBuffers) {
        LoadSkinImages();
        CreateBuffers();
        UpdateLayout();
    } else {
        FUpdateRgn = UpdateRegion();
    }
    PaintBoard(*Canvas());
    if (FShowDebug) {
        char text[32];
        std::snprintf(text, sizeof text, "%d,%d", FCellSize, FStoneSize);
        Canvas()->TextOut(0, 0, text);
    }
}

void TGoBoard::InvalidateChangedCells()
{
    if (LayoutEmpty())
        return;
    const double dw = static_cast<double>(rcBoard.Right - rcBoard.Left) / FBoardSize;
    const int side = static_cast<int>(std::trunc(dw)) + 4;
    for (int y = 1; y <= FBoardSize; ++y) {
        for (int x = 1; x <= FBoardSize; ++x) {
            if (!FCells.CellAt(x, y).Dirty)
                continue;
            int vx = x, vy = y;
            FCells.MapPoint(vx, vy);
            const int l = rcBoard.Left + static_cast<int>(std::trunc((vx - 1) * dw)) - 2;
            const int t = rcBoard.Top + static_cast<int>(std::trunc((vy - 1) * dw)) - 2;
            InvalidateRect({l, t, l + side, t + side});
        }
    }
}

bool TGoBoard::PointToCell(int X, int Y, int& cx, int& cy) const
{
    cx = 0;
    cy = 0;
    // No cell to hit on a board without a layout or too small for one.
    if (LayoutEmpty())
        return false;
    const double dw = static_cast<double>(rcBoard.Right - rcBoard.Left) / FBoardSize;
    cx = static_cast<int>(std::trunc((X + dw - rcBoard.Left) / dw));
    cy = static_cast<int>(std::trunc((Y + dw - rcBoard.Top) / dw));
    const bool inside = cx >= 1 && cx <= FBoardSize && cy >= 1 && cy <= FBoardSize;
    FCells.UnmapPoint(cx, cy);
    return inside;
}
