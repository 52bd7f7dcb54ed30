// Painting of the board: the cached board image (background, board square, grid, coordinates and
// star points) and the points of the update region, composed in the back buffer and copied to the
// screen.
#include "board/Goboard.h"

#include "platform/core/Cp932.h"

using namespace goboard;
using boardgeom::Trunc;

void TGoBoard::PaintBoard(TCanvas& Canvas)
{
    FPaint.Compose(Canvas, HasPalette ? PaletteBitmap.get() : nullptr, [this] { RenderBoardImage(); },
                   [this](TCanvas& T) {
                       PaintCells(T);
                       PaintOutsideRegion(T);
                   });
}

void TGoBoard::RenderBoardImage()
{
    TCanvas& T = FPaint.RenderTarget(*Canvas());
    const int W = Width(), H = Height();

    // Background. A tile without pixels counts as missing (it could never cover the control).
    const bool tile = HasBackground && BackgroundBitmap && BackgroundBitmap->Width() >= 1 &&
                      BackgroundBitmap->Height() >= 1;
    if (tile) {
        T.CopyMode = cmSrcCopy;
        const int w = BackgroundBitmap->Width(), h = BackgroundBitmap->Height();
        for (int y = 0; y < H; y += h)
            for (int x = 0; x < W; x += w)
                T.Draw(x, y, *BackgroundBitmap);
    } else {
        HasBackground = false;
        T.Brush.Style = TBrushStyle::bsSolid;
        T.Brush.Color = BackColor;
        T.FillRect({0, 0, W, H});
    }
    const boardgeom::TBoardGeometry g = Geometry();
    if (g.Empty())
        return;

    // Board square, grid and coordinate labels: every line runs the same length L, from the first line to the last.
    const int N = FBoardSize;
    const double dw = g.dw;
    const int L = Trunc((N - 1) * dw);
    boardpaint::TGridLines grid;
    grid.G = {rcBoard.Left + Trunc(dw / 2), rcBoard.Top + Trunc(dw / 2)};
    grid.dw = dw;
    grid.Shown = g.Shown;
    grid.X1 = grid.Y1 = L;
    grid.ColumnLabelY = Trunc(dw / 2) + L + 2;
    grid.RowLabelX = -20 - Trunc(dw / 2);
    DrawBoardLayer(T, BoardBitmap.get(), grid, BoardLineColor, CoordinateColor, FPrintCoordinate);
}

void TGoBoard::PaintOutsideRegion(TCanvas& Target)
{
    boardpaint::PaintOutsideRegion(Target, Width(), Height(), rcBoard, FBoardSize, FRegion);
}

void TGoBoard::PaintCells(TCanvas& Target)
{
    boardpaint::TPointStyle style = SharedPointStyle();
    style.ClickMarkColor = ClickMarkColor;
    style.ClickMarkWidth = ClickMarkWidth;
    style.DomainWidthRate = FDomainWidthRate;
    style.LastMoveWidthRate = LastMoveWidthRate;
    boardpaint::PaintPoints(Target, Geometry(), FCells, FPaint.UpdateRgn, style, FPaint.Stones, &FStoneImages);
}
