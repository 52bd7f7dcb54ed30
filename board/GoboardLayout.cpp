// Where the board lies inside the control, with the stone bitmaps and images of its cell size.
#include "board/Goboard.h"

#include "platform/gui/Dialogs.h"

#include <QTimer>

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
    // The stone files this cell needs are read now. One that does not load leaves the sizes below it,
    // and its error is shown from the event loop, so this layout and the paint that made it finish.
    if (SkinFlags & 2) {
        if (const std::exception_ptr failure = boardskin::ReadStonesFor(c, StoneTable, StoneSizePresent))
            QTimer::singleShot(0, this, [failure] { GuardEvent([&] { std::rethrow_exception(failure); }); });
    }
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

