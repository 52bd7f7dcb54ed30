#pragma once
// The board control of the main window: shows one position of a board of 2 to 19 lines from its own
// move list, steps through the moves, reports clicks and mouse moves in board points (view symmetry
// undone), and drives a linked scroll bar that shows and changes the shown move number.
//
// The skin (folder, colours, board, background and stone images) is shared by every board of this
// unit; each board keeps its own paint buffers, made at its first paint.
#include "board/model/MngMove.h"
#include "board/model/movelist.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/CustomControl.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/ScrollBar.h"

#include <QPointer>
#include <QRegion>
#include <array>
#include <functional>
#include <memory>
#include <string>

// A click on the board: cx, cy a board point in the board's own orientation; phase the point's mark,
// or -1 for a stone without question mark; the handler may set newphase (1 click mark, 2 question-
// marked stone, 3 play).
using TGoBoardMouseEvent = std::function<void(TMouseButton Button, int cx, int cy, int phase, int& newphase)>;
using TGoBoardMouseMoveEvent = std::function<void(int cx, int cy)>;

// The unit-wide skin of the Goboard unit.
namespace goboard {
constexpr int MaxStoneSize = 99;
using BitmapPtr = std::unique_ptr<TBitmap>;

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
extern std::array<std::array<BitmapPtr, 5>, MaxStoneSize + 2> StoneTable;
// [N][1] black, [2] white image with its red background as loaded.
extern std::array<std::array<BitmapPtr, 3>, MaxStoneSize + 2> MaskTable;

// A size is usable only when every one of its six bitmaps exists: a size left half loaded by a
// failed load is never drawn.
bool StoneSizePresent(int N);

void InitSkinTables();
void FreeSkinTables();

// The label texts of the coordinates, code page 932.
const std::string& ColumnLabelText();   // "ＡＢＣＤＥＦＧＨＪＫＬＭＮＯＰＱＲＳＴ"
const std::string& RowLabelText();      // "１２３４５６７８９10111213141516171819"
// The 2-byte pairs of S in reverse order; an odd last byte is dropped.
void ReversePairs(const std::string& S, std::string& R);
std::string ReversePairs(const std::string& S);
} // namespace goboard

// Text helpers of the point painters (shared with the variant board): both use the target's current
// font and brush; a clear brush draws only the glyphs, a solid one fills the text cell too.
// Centred: the top-left of the text cell at (Left + (width - w) div 2, Top + (height - h) div 2).
void DrawCenteredText(TCanvas& Target, const TRect& R, const std::string& Text);
// Vertical draws top to bottom, glyphs turned clockwise, with a font of 9/10 of the current cell
// height, placed as the Windows painters placed it.
void DrawLabelText(TCanvas& Target, const TRect& R, const std::string& Text, bool Vertical);

class TGoBoard : public TCustomControl {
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
    bool PairGoFlag = false;
    bool ReadOnly = false;
    double LastMoveWidthRate = 0.4;
    double GetDomainWidthRate() const { return FDomainWidthRate; }
    void SetDomainWidthRate(double v) { FDomainWidthRate = v; }

    TGoBoardMouseEvent OnMouseDown;
    TGoBoardMouseMoveEvent OnMouseMove;
    TNotifyEvent OnScroll;

    int BoardSize() const { return FBoardSize; }
    void SetBoardSize(int V);
    bool PrintCoordinate() const { return FPrintCoordinate; }
    void SetPrintCoordinate(bool V);
    TScrollBar* ScrollMoveno() const { return FScrollMoveno; }
    void SetScrollMoveno(TScrollBar* Bar);
    int GetLastMoveno() const { return FMoves.FLastMoveno; }
    int GetFirstMoveno() const { return FMoves.FFirstMoveno; }
    int LastMoveno() const { return GetLastMoveno(); }
    int FirstMoveno() const { return GetFirstMoveno(); }
    int GetNextTurn() const;
    int GetNextTurn2() const;
    int NextTurn() const { return GetNextTurn(); }
    int NextTurn2() const { return GetNextTurn2(); }
    TMngMove& Cells() { return FCells; }

    void Clear();
    void SetMoveno(int N);
    void Redraw();
    void SetImageFolder(const std::string& Folder);
    TCanvas* GetCanvas() { return Canvas(); }
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

    // Fields that windows use directly.
    int FMoveno = 0;
    TMngMove FCells;
    TMoveList FMoves;

    // Layout and buffers, read by tests and the painters.
    const TRect& BoardRect() const { return rcBoard; }
    const TRect& StoneRect() const { return FStoneRect; }
    int CellSize() const { return FCellSize; }
    int StoneSize() const { return FStoneSize; }
    bool HasBuffers() const { return FHasBuffers; }
    const TBitmap* BackBuffer() const { return FBuffer.get(); }
    const TBitmap* BoardImage() const { return FBoardImage.get(); }
    const TBitmap* StoneBitmap(int i) const { return FStoneBitmaps[static_cast<std::size_t>(i)].get(); }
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

    // Painting steps, virtual in no sense but separate so the text calls can be observed by tests
    // through the canvas.
    void PaintBoard(TCanvas& Canvas);
    void RenderBoardImage();
    void PaintOutsideRegion(TCanvas& Target);
    void PaintCells(TCanvas& Target);

private:
    void GotoMove(int N);
    void ScrollBarScroll(QObject* Sender, TScrollCode ScrollCode, int& ScrollPos);
    void UpdateLayout();
    void CreateBuffers();
    void FreeBuffers();
    void InvalidateChangedCells();
    void PaintCell(TCanvas& T, int X, int Y, int px, int py, double dw, double numH);
    bool LayoutEmpty() const { return rcBoard.Right - rcBoard.Left < FBoardSize; }

    double FDomainWidthRate = 0.5;
    bool FPrintCoordinate = false;
    int FBoardSize = 19;
    bool FScrolling = false;
    bool FHasBuffers = false;           // the buffers and the update region exist
    QRegion FUpdateRgn;
    std::unique_ptr<TBitmap> FBuffer;
    std::unique_ptr<TBitmap> FBoardImage;
    std::array<std::unique_ptr<TBitmap>, 5> FStoneBitmaps;   // [1..4]
    TImageList FStoneImages;
    TRect rcBoard;
    TRect FStoneRect;
    TRect FRegion;
    bool FBoardImageStale = true;
    bool FShowDebug = false;
    int FCellSize = 0;
    int FStoneSize = 0;
    QPointer<TScrollBar> FScrollMoveno;
    TScrollEvent FChainedOnScroll;
    std::string FColumnLabels;
    std::string FRowLabels;
};
