#pragma once
// The variant board control of the index window and the sequence editor. A twin of the main board
// (same move list and board state, move display, click protocol and scroll event) that shows a region
// of the board: zoomed to fill the control, or as the whole board with the outside of the region
// tinted. It can fill its background with a selection colour, plays a sound when the shown move
// advances by exactly one, its mouse-move event carries the sender, and its move display has no
// re-entrancy guard: a move shown from inside its scroll event raises the event again, nested.
//
// The skin of this unit is its own, shared by every variant board and separate from the main board's:
// with "pal.bmp" in the folder the palette, the board image and the stone images of the even sizes
// (the odd sizes are their copies one pixel larger); without it, for the rest of the run, drawn discs
// and a plain board.
#include "board/BoardControl.h"
#include "board/BoardSkin.h"

#include <functional>
#include <string>

namespace goboard2 {

// The pointer over a board point: the board, then the point.
using TGoBoardMouseMoveEvent = std::function<void(QObject* Sender, int cx, int cy)>;

using boardskin::BitmapPtr;

extern std::string ImageFolder;   // code page 932, ends in "\"
// Exists exactly while the unit's skin is loaded; empty when the skin has no palette image.
extern BitmapPtr PaletteBitmap;
extern BitmapPtr BoardBitmap;     // none when the skin has no board image
// 0: skin images on; 2: no images (drawn stones, plain board). Set to 2 when a folder without "pal.bmp"
// is loaded, and never back while the program runs.
extern int SkinMode;
// Below 1 the board image is cached, below 2 painting goes through a back buffer.
constexpr int BufferMode = 0;
extern boardskin::TStoneTable StoneTable;

// A size counts only when all four of its images loaded.
bool StoneSizePresent(int N);
// Frees the skin images and forgets the folder (program end, and tests).
void FreeSkin();

} // namespace goboard2

class TGoBoard2 : public TBoardControl {
    Q_OBJECT
public:
    explicit TGoBoard2(QWidget* owner = nullptr);

    // Published properties of this board besides the shared ones.
    TColor SelectColor = 0xFF0000;
    // True: the whole board with the outside of the region tinted; False: zoomed to the region. Read at
    // the next layout and paint.
    bool ShowDisableRect = true;

    goboard2::TGoBoardMouseMoveEvent OnMouseMove;

    bool PrintCoordinate() const { return FPrintCoordinate; }
    // Only stores the value: it shows from the next layout (first paint, bounds, region, board size or
    // skin folder).
    void SetPrintCoordinate(bool V) { FPrintCoordinate = V; }
    bool Selected() const { return FSelected; }
    // The background is SelectColor instead of BackColor; a change renders the board image again.
    void SetSelected(bool V);
    const std::string& StoneSoundFileName() const { return FStoneSoundFileName; }
    // Keeps the name when the file exists, else the empty text (no sound).
    void SetStoneSoundFileName(const std::string& Name);

    // Shows move N, sets the linked bar to (N, 0, LastMoveno) and raises OnScroll, every time: a call
    // from inside OnScroll runs in full and raises OnScroll again, nested.
    void SetMoveno(int N) override;
    // Deletes the last entry of the list at the point; the shown move stays within the list. Nothing is
    // repainted: callers show a move next.
    void DeleteMoveAt(int X, int Y);
    // Repaints the points whose Dirty flag is set.
    void RefreshCells() { RepaintChangedPoints(); }
    // Empties every label (the points are flagged for repainting; nothing is repainted yet).
    void ClearMarks();

    // The unit's skin folder: a new folder frees this board's buffers and loads the skin at once.
    void SetImageFolder(const std::string& Folder);
    static const std::string& GetImageFolder() { return goboard2::ImageFolder; }
    static void LoadSkinImages();
    static void UnloadSkinImages();

    // The region, kept within the board's edges, and a new layout once the board has been painted.
    void SetRegion(const TRect& R);
    bool InRegion(int X, int Y) const;
    // The whole board in whole-board mode, else the region.
    TRect GetShownRegion() const;
    // The shown columns (1 in place of 0), the board area's width and the cell size it gives.
    int RegionColumns() const;
    int BoardWidth() const { return rcBoard.Right - rcBoard.Left; }
    double CellSize() const { return static_cast<double>(BoardWidth()) / RegionColumns(); }
    // A new layout and a repaint of the whole control, once the board has been painted.
    void Relayout();

    // The region; windows read and write it directly and then lay out or repaint.
    using TBoardControl::FRegion;

    int CellPixels() const { return FCellSize; }

protected:
    void LoadUnitSkin() override { LoadSkinImages(); }
    void UpdateLayout() override;
    void PaintBoard(TCanvas& Canvas) override;
    boardgeom::TBoardGeometry Geometry() const override { return {rcBoard, GetShownRegion()}; }
    void ScrollBarScroll(QObject* Sender, TScrollCode ScrollCode, int& ScrollPos, const TScrollEvent& Chained) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;

    void RenderBoardImage();
    void PaintOutsideRegion(TCanvas& Target);
    void PaintCells(TCanvas& Target);
    void PaintRegionCells(TCanvas& Target);

private:
    void GotoMove(int N);
    void CalcBoardRect();
    boardpaint::TPointStyle PointStyle() const;

    bool FPrintCoordinate = true;
    bool FSelected = false;
    std::string FStoneSoundFileName;
};
