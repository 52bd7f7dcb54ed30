#pragma once
// The painting that both board controls share: the paint buffers and the composition of one paint
// (cached board image, points of the update region, copy to the screen), the grid with its coordinate
// labels and star points, the tint outside the shown region, and the one point painter, told by a
// style record where the two boards paint a point differently.
#include "board/BoardGeometry.h"
#include "board/BoardSkin.h"
#include "board/model/MngMove.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/ImageList.h"

#include <QRegion>
#include <functional>
#include <string>

// Text helpers of the point painters: both use the target's current font and brush; a clear brush
// draws only the glyphs, a solid one fills the text cell too.
// Centred: the top-left of the text cell at (Left + (width - w) div 2, Top + (height - h) div 2).
void DrawCenteredText(TCanvas& Target, const TRect& R, const std::string& Text);
// Vertical draws top to bottom, glyphs turned clockwise, with a font of 9/10 of the current cell
// height, placed as the Windows painters placed it.
void DrawLabelText(TCanvas& Target, const TRect& R, const std::string& Text, bool Vertical);

namespace boardpaint {

// The buffers of one board, made at its first paint: the back buffer and the cached board image of the
// control's size, the four stone bitmaps of the cell size, and the area being repainted.
struct TPaintBuffers {
    boardskin::BitmapPtr Buffer;
    boardskin::BitmapPtr BoardImage;
    boardskin::TStoneSet Stones;   // [1..4]
    QRegion UpdateRgn;
    bool Exist = false;            // the buffers and the update region exist
    bool BoardImageStale = true;   // the board image is rendered again at the next paint

    // New buffers (the sizes come from the layout that follows); the whole control is to be painted.
    void Create(int W, int H);
    void Free();
    // The layout's control size for the back buffer and the board image.
    void Resize(int W, int H);
    // Where the board image is rendered: the cached image, else the back buffer, else the control.
    TCanvas& RenderTarget(TCanvas& Control);
    // One paint: Palette drawn first when there is one, the board image rendered when stale and copied,
    // Points drawing the update region's points (and any tint), the back buffer copied to the control.
    // Outside the update region the buffer holds the bare board, and the screen keeps what it showed.
    void Compose(TCanvas& Control, const TBitmap* Palette, const std::function<void()>& Render,
                 const std::function<void(TCanvas&)>& Points);
};

// The coordinate label texts, code page 932, one 2-byte pair a line.
const std::string& ColumnLabelText();   // "ＡＢＣＤＥＦＧＨＪＫＬＭＮＯＰＱＲＳＴ"
const std::string& RowLabelText();      // "１２３４５６７８９10111213141516171819"
// The 2-byte pairs of S in reverse order; an odd last byte is dropped.
std::string ReversePairs(const std::string& S);
// The labels below the board (H, pair k at the k-th vertical line from the left) and left of it (V,
// pair k at the k-th horizontal line from the top) for an N-line board, following its view rotation and
// then its mirroring, so each names the board coordinate of the line beside it.
void ViewLabels(const TMngMove& Cells, int N, const std::string& Columns, const std::string& Rows, std::string& H,
                std::string& V);

// The grid of the shown region, drawn with the target's pen, and its labels with the target's font
// and brush. Positions are relative to the grid origin G, the first line crossing. Vertical line i
// (0-based, drawn from the last) stands at Trunc(i x dw) and runs from Y0 to Y1 (end excluded), its
// label, pair Shown.Left + i of H, at (x - 8, ColumnLabelY); horizontal line j likewise from X0 to X1,
// its label, pair Shown.Top + j of V, at (RowLabelX, y - 8).
struct TGridLines {
    TPoint G;
    double dw = 0;
    TRect Shown;
    int X0 = 0, X1 = 0, Y0 = 0, Y1 = 0;
    int ColumnLabelY = 0, RowLabelX = 0;
};
void DrawGrid(TCanvas& T, const TGridLines& Grid, const std::string& H, const std::string& V, bool Labels);
// The star points of an N-line board that lie in the shown region (all of them for the whole board),
// each at its own line crossing: a disc of radius Round(3 x dw x 0.04) in the target's pen and brush.
void DrawStarPoints(TCanvas& T, const TGridLines& Grid, int N);

// ORs $C0C040 onto the strips of the control outside Region (board points of an N-line board whose
// square is Board); a region of the whole board changes nothing.
void PaintOutsideRegion(TCanvas& Target, int W, int H, const TRect& Board, int N, const TRect& Region);

// How a board paints its points.
struct TPointStyle {
    TColor BoardColor = 0x0080FF;      // the cell behind a label on an empty point
    TColor LastMoveColor = 0x0000FF;
    TColor ClickMarkColor = 0x0000FF;
    int ClickMarkWidth = 1;
    std::string NumFontName;
    TFontStyles NumFontStyle = 0;
    double NumFontHeightR = 1.0;
    double DomainWidthRate = 0.5;
    double LastMoveWidthRate = 0.4;
    double HighlightRate = 0.54;
    TColor HighlightOnWhite = 0xFF0000;   // highlight square on a white stone
    TColor Highlight = 0xFFFF00;          // on a black stone or an empty point
    bool SquaresOverNumber = false;       // territory and highlight squares drawn after the number
    bool HashLabels = true;               // a label "#text" draws its text like a move number
    bool DimmedStones = true;             // a dimmed stone comes faded from the image list
};

// Every point of the shown region whose square meets Update, rows outer and columns inner, in board
// points mapped to the view: its stone (mask, then image), marks, number, squares and label. Stones
// are the bitmaps of the cell size; Dimmed the image list of dimmed stones (or nullptr).
void PaintPoints(TCanvas& T, const boardgeom::TBoardGeometry& Geometry, const TMngMove& Cells, const QRegion& Update,
                 const TPointStyle& Style, const boardskin::TStoneSet& Stones, const TImageList* Dimmed);

} // namespace boardpaint
