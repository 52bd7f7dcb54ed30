#pragma once
// The board control of the main window: shows one position of a board of 2 to 19 lines from its own
// move list, steps through the moves, reports clicks and mouse moves in board points (view symmetry
// undone), and drives a linked scroll bar that shows and changes the shown move number.
//
// The skin (folder, colours, board, background and stone images) is shared by every board of this
// unit; each board keeps its own paint buffers, made at its first paint.
#include "board/BoardControl.h"
#include "board/BoardSkin.h"
#include "platform/gui/ImageList.h"

#include <array>
#include <functional>
#include <string>

using TGoBoardMouseMoveEvent = std::function<void(int cx, int cy)>;

// The unit-wide skin of the Goboard unit.
namespace goboard {
using boardskin::BitmapPtr;
using boardskin::MaxStoneSize;

extern std::string ImageFolder;         // code page 932, ends in "\"
extern std::string StoneFolder;         // ImageFolder + "Stones\"
extern TColor BoardLineColor;           // grid and star points
extern TColor CoordinateColor;          // coordinate labels
extern int SkinFlags;                   // bit 0 board/background images allowed, bit 1 skin stones; only cleared
extern bool HasPalette;
extern bool HasBackground;
extern bool SkinLoaded;
extern BitmapPtr PaletteBitmap;
extern BitmapPtr BoardBitmap;
extern BitmapPtr BackgroundBitmap;
// [N][1] black image, [2] white image, [3] black mask, [4] white mask; index 0 unused.
extern boardskin::TStoneTable StoneTable;
// [N][1] black, [2] white image with its red background as loaded: StoneTable's loaded images.
struct TMaskTable {
    boardskin::TAsLoadedSet& operator[](int N) { return StoneTable.AsLoaded(N); }
};
extern TMaskTable MaskTable;

// A size is usable only when every one of its six bitmaps exists: a size left half loaded by a
// failed load is never drawn.
bool StoneSizePresent(int N);

void InitSkinTables();
void FreeSkinTables();
} // namespace goboard

class TGoBoard : public TBoardControl {
    Q_OBJECT
public:
    explicit TGoBoard(QWidget* owner = nullptr);

    // Published properties of this board besides the shared ones.
    TColor ClickMarkColor = 0x0000FF;
    int ClickMarkWidth = 1;
    double LastMoveWidthRate = 0.4;
    double GetDomainWidthRate() const { return FDomainWidthRate; }
    void SetDomainWidthRate(double v) { FDomainWidthRate = v; }

    TGoBoardMouseMoveEvent OnMouseMove;

    bool PrintCoordinate() const { return FPrintCoordinate; }
    // A new layout at once once the board has been painted; it shows at the next paint.
    void SetPrintCoordinate(bool V);

    // Shows move N and raises OnScroll; a call made while OnScroll (or the bar's hook) runs is dropped.
    void SetMoveno(int N) override;
    void SetImageFolder(const std::string& Folder);

    int CellSize() const { return FCellSize; }
    const TImageList& StoneImages() const { return FStoneImages; }

    // The unit's skin images, loaded once per folder.
    static void LoadSkinImages();
    static void UnloadSkinImages();

protected:
    void LoadUnitSkin() override { LoadSkinImages(); }
    void UpdateLayout() override;
    void PaintBoard(TCanvas& Canvas) override;
    boardgeom::TBoardGeometry Geometry() const override { return {rcBoard, {1, 1, FBoardSize, FBoardSize}}; }
    void ScrollBarScroll(QObject* Sender, TScrollCode ScrollCode, int& ScrollPos, const TScrollEvent& Chained) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;

    void RenderBoardImage();
    void PaintOutsideRegion(TCanvas& Target);
    void PaintCells(TCanvas& Target);

private:
    double FDomainWidthRate = 0.5;
    bool FPrintCoordinate = false;
    bool FScrolling = false;
    TImageList FStoneImages;
};
