// Painting of the variant board: the main board's composition with the unit's palette image always
// drawn first, a background of its own colour (or the selection colour), a grid that ends on the
// board's edge lines and runs on half a cell where the board continues beyond the region, star points
// inside the region, and the points painted by the shared painter with this board's fixed style.
#include "board/Goboard2.h"

#include "platform/core/Cp932.h"

using namespace goboard2;
using boardgeom::Trunc;

void TGoBoard2::PaintBoard(TCanvas& Canvas)
{
    FPaint.Compose(Canvas, PaletteBitmap.get(), [this] { RenderBoardImage(); },
                   [this](TCanvas& T) {
                       if (ShowDisableRect) {
                           PaintCells(T);
                           PaintOutsideRegion(T);
                       } else {
                           PaintRegionCells(T);
                       }
                   });
}

void TGoBoard2::RenderBoardImage()
{
    TCanvas& T = FPaint.RenderTarget(*Canvas());
    T.Brush.Style = TBrushStyle::bsSolid;
    T.Brush.Color = FSelected ? SelectColor : BackColor;
    T.FillRect({0, 0, Width(), Height()});
    const boardgeom::TBoardGeometry g = Geometry();
    if (g.Empty())
        return;

    const int N = FBoardSize;
    const TRect& S = g.Shown;
    const double dw = g.dw;
    const int half = Trunc(dw / 2);
    const int Wb = rcBoard.Right - rcBoard.Left, Hb = rcBoard.Bottom - rcBoard.Top;
    boardpaint::TGridLines grid;
    grid.G = {rcBoard.Left + half, rcBoard.Top + half};
    grid.dw = dw;
    grid.Shown = S;
    grid.Y0 = S.Top == 1 ? 0 : -half;
    grid.Y1 = S.Bottom == N ? Hb - Trunc(dw) : Hb - half;
    grid.X0 = S.Left == 1 ? 0 : -half;
    grid.X1 = S.Right == N ? Wb - Trunc(dw) : Wb - half;
    grid.ColumnLabelY = Trunc((S.Bottom - S.Top) * dw + dw / 2) + 2;
    grid.RowLabelX = -20 - half;
    // The board area, not necessarily square, under the grid.
    DrawBoardLayer(T, BoardBitmap.get(), grid, 0x000000, 0xC0C0C0, FPrintCoordinate);
}

void TGoBoard2::PaintOutsideRegion(TCanvas& Target)
{
    if (ShowDisableRect)
        boardpaint::PaintOutsideRegion(Target, Width(), Height(), rcBoard, FBoardSize, FRegion);
}

boardpaint::TPointStyle TGoBoard2::PointStyle() const
{
    boardpaint::TPointStyle style = SharedPointStyle();
    // Fixed on this board: a red click frame of one pixel, squares of half a cell drawn over the
    // number, a red highlight on any stone, no "#" texts and no dimmed stones.
    style.ClickMarkColor = 0x0000FF;
    style.ClickMarkWidth = 1;
    style.DomainWidthRate = 0.5;
    style.LastMoveWidthRate = 0.4;
    style.HighlightRate = 0.5;
    style.Highlight = style.HighlightOnWhite = 0x0000FF;
    style.SquaresOverNumber = true;
    style.HashLabels = false;
    style.DimmedStones = false;
    return style;
}

void TGoBoard2::PaintCells(TCanvas& Target)
{
    const boardgeom::TBoardGeometry whole{rcBoard, {1, 1, FBoardSize, FBoardSize}};
    boardpaint::PaintPoints(Target, whole, FCells, FPaint.UpdateRgn, PointStyle(), FPaint.Stones, nullptr);
}

void TGoBoard2::PaintRegionCells(TCanvas& Target)
{
    const boardgeom::TBoardGeometry zoomed{rcBoard, FRegion};
    boardpaint::PaintPoints(Target, zoomed, FCells, FPaint.UpdateRgn, PointStyle(), FPaint.Stones, nullptr);
}
