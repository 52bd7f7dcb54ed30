#pragma once
// Where a board lies inside its control and which pixels belong to which point, for both board
// controls. A board shows a rectangle of view points, its shown region: the whole board on the main
// board and on a variant board in whole-board mode, the entry's region on a zoomed variant board. Every
// formula is written once against that region, so for the whole board it is the plain board formula
// (the region's offset is then 1).
#include "board/model/MngMove.h"
#include "platform/core/Types.h"

#include <cmath>

namespace boardgeom {

inline int Trunc(double v)
{
    return static_cast<int>(std::trunc(v));
}

// Round half to even, as the board painters round.
inline int Round(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

// The largest whole number below 0.98 x n: the share of a control's side given to the board and its
// coordinate strip. (0.98 as a double lies just below 0.98, so a multiple of 50 gives one less than
// 0.98 x n.)
inline int Fill(int n)
{
    return (98 * n - 1) / 100;
}

// The coordinate strip left of and below the board.
constexpr int CoordinateStrip = 14;

// The block of Cols x Rows square cells of Unit whole pixels that fits a control of W x H with its
// strip, centred with the strip: Unit is the largest size for which both the width and the height
// (each rounded down to a multiple of the cells on its side) hold the cells. Unit below 1 (the control
// is too small, or Cols or Rows is below 1) gives an empty area: Unit 0 and a rectangle without pixels.
struct TBoardArea {
    TRect Rect;
    int Unit = 0;
};
TBoardArea LayoutArea(int W, int H, int Strip, int Cols, int Rows);

// The pixel geometry of one laid-out board.
struct TBoardGeometry {
    TRect Board;        // the board area in client pixels (rcBoard)
    TRect Shown;        // the shown region in view points, bounds included
    double dw = 0;      // the cell size: the area's width over the region's columns

    TBoardGeometry() = default;
    TBoardGeometry(const TRect& board, const TRect& shown);

    bool Empty() const { return dw < 1 || Shown.Right < Shown.Left || Shown.Bottom < Shown.Top; }
    bool Contains(int vx, int vy) const
    {
        return vx >= Shown.Left && vx <= Shown.Right && vy >= Shown.Top && vy <= Shown.Bottom;
    }
    // The square of a view point, Trunc(dw) wide, right and bottom edges excluded.
    TRect CellSquare(int vx, int vy) const;
    // A square of relative side f centred on the view point's square (the last-move, territory and
    // highlight squares).
    TRect CentredSquare(int vx, int vy, double f) const;
    // The view point under a pixel: column k + 1 of the region holds the pixels from Left + k x dw up
    // to, not including, Left + (k + 1) x dw. True when it lies in the shown region; vx, vy are set
    // either way (0 and 0 on an empty layout).
    bool PointAt(int X, int Y, int& vx, int& vy) const;
};

// What a change of board point (X, Y) repaints: the square of its view point with a 2-pixel margin,
// which holds a stone and a label of one character.
inline TRect RepaintSquare(const TBoardGeometry& g, const TMngMove& Cells, int X, int Y)
{
    Cells.MapPoint(X, Y);
    const TRect q = g.CellSquare(X, Y);
    return {q.Left - 2, q.Top - 2, q.Right + 2, q.Bottom + 2};
}

// Calls Fn(rect) for the square, with a 2-pixel margin, of every point of the shown region whose
// Dirty flag is set: rows outer, columns inner, in board points mapped to the view. The region is
// taken in board points as well (the boards never rotate a zoomed region).
template <class Fn>
void ForEachChangedSquare(const TBoardGeometry& g, const TMngMove& Cells, Fn&& fn)
{
    if (g.Empty())
        return;
    for (int y = g.Shown.Top; y <= g.Shown.Bottom; ++y) {
        for (int x = g.Shown.Left; x <= g.Shown.Right; ++x) {
            if (!Cells.CellAt(x, y).Dirty)
                continue;
            fn(RepaintSquare(g, Cells, x, y));
        }
    }
}

} // namespace boardgeom
