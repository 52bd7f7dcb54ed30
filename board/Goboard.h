#pragma once
// The board control of the main window: shows one position of a board of 2 to 19 lines from its own
// move list, steps through the moves, reports clicks and mouse moves in board points (view symmetry
// undone), and drives a linked scroll bar that shows and changes the shown move number.
//
// The skin (folder, colours, board, background and stone images) is shared by every board of this
// unit; each board keeps its own paint buffers, made at its first paint.
#include "board/BoardGeometry.h"
#include "board/BoardPainter.h"
#include "board/BoardPosition.h"
#include "board/BoardSkin.h"
#include "board/ScrollLink.h"
#include "platform/gui/CustomControl.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/ScrollBar.h"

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
// [N][1] black, [2] white image with its red background as loaded.
extern std::array<std::array<BitmapPtr, 3>, MaxStoneSize + 2> MaskTable;

// A size is usable only when every one of its six bitmaps exists: a size left half loaded by a
// failed load is never drawn.
bool StoneSizePresent(int N);

void InitSkinTables();
void FreeSkinTables();
} // namespace goboard

class TGoBoard : public TCustomControl, public TBoardPosition {
    Q_OBJECT
public:
    explicit TGoBoard(QWidget* owner = nullptr);
    ~TGoBoard() override;

    // Published properties (plain values: setting one repaints nothing).
    TColor BackColor = 0x008000;
    TColor BoardColor = 0x0080FF;
    TColor BlackStoneColor = 0x000000;
    TColor WhiteStoneColor = 0xFFFFFF;
    TColor LastMoveColor = 0x0000FF;
    TColor ClickMarkColor = 0x0000FF;
    int ClickMarkWidth = 1;
    std::string NumFontName;            // "ＭＳ ゴシック"
    TFontStyles NumFontStyle = 0;
    double NumFontHeightR = 1.0;
    double LastMoveWidthRate = 0.4;
    double GetDomainWidthRate() const { return FDomainWidthRate; }
    void SetDomainWidthRate(double v) { FDomainWidthRate = v; }

    TGoBoardMouseMoveEvent OnMouseMove;
    TNotifyEvent OnScroll;

    void SetBoardSize(int V);
    bool PrintCoordinate() const { return FPrintCoordinate; }
    void SetPrintCoordinate(bool V);
    TScrollBar* ScrollMoveno() const { return FScrollLink.Bar(); }
    void SetScrollMoveno(TScrollBar* Bar) { FScrollLink.SetBar(Bar); }

    void Clear();
    // Shows move N and raises OnScroll; a call made while OnScroll (or the bar's hook) runs is dropped.
    void SetMoveno(int N) override;
    void Redraw();
    void SetImageFolder(const std::string& Folder);
    TCanvas* GetCanvas() { return Canvas(); }
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

    // Layout and buffers, read by tests and the painters.
    const TRect& BoardRect() const { return rcBoard; }
    const TRect& StoneRect() const { return FStoneRect; }
    int CellSize() const { return FCellSize; }
    int StoneSize() const { return FStoneSize; }
    bool HasBuffers() const { return FPaint.Exist; }
    const TBitmap* BackBuffer() const { return FPaint.Buffer.get(); }
    const TBitmap* BoardImage() const { return FPaint.BoardImage.get(); }
    const TBitmap* StoneBitmap(int i) const { return FPaint.Stones[static_cast<std::size_t>(i)].get(); }
    const TImageList& StoneImages() const { return FStoneImages; }
    bool ShowDebug() const { return FShowDebug; }
    const TRect& Region() const { return FRegion; }
    bool PointToCell(int X, int Y, int& cx, int& cy) const;

    // The unit's skin images, loaded once per folder.
    static void LoadSkinImages();
    static void UnloadSkinImages();

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void RepaintChangedPoints() override;

    void PaintBoard(TCanvas& Canvas);
    void RenderBoardImage();
    void PaintOutsideRegion(TCanvas& Target);
    void PaintCells(TCanvas& Target);

private:
    void ScrollBarScroll(QObject* Sender, TScrollCode ScrollCode, int& ScrollPos, const TScrollEvent& Chained);
    void UpdateLayout();
    void CreateBuffers();
    void FreeBuffers();
    // The whole board is the shown region of this control.
    boardgeom::TBoardGeometry Geometry() const { return {rcBoard, {1, 1, FBoardSize, FBoardSize}}; }

    double FDomainWidthRate = 0.5;
    bool FPrintCoordinate = false;
    bool FScrolling = false;
    boardpaint::TPaintBuffers FPaint;
    TImageList FStoneImages;
    TRect rcBoard;
    TRect FStoneRect;
    TRect FRegion;
    bool FShowDebug = false;
    int FCellSize = 0;
    int FStoneSize = 0;
    TScrollLink FScrollLink;
    std::string FColumnLabels;
    std::string FRowLabels;
};
