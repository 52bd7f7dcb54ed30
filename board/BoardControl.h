#pragma once
// What the two board controls (the main board and the variant board) share. Each owns a move list
// and a board state, shows one move number of the list (replaying it into the points with captures
// and marking the last move), knows whose turn it is, answers a click with the same phase / newphase
// protocol, links a scroll bar, and paints from the paint cycle through its own buffers: the first
// paint loads its unit's skin, creates the buffers and lays the board out; afterwards bounds and board
// size changes lay it out again, and a move change repaints only the changed points. The controls add
// their own move display, skin, layout and painting on top.
#include "board/BoardGeometry.h"
#include "board/BoardPainter.h"
#include "board/ScrollLink.h"
#include "board/model/MngMove.h"
#include "board/model/movelist.h"
#include "platform/gui/CustomControl.h"
#include "platform/gui/ScrollBar.h"

#include <functional>
#include <string>

// A click on the board: cx, cy a board point in the board's own orientation; phase the point's mark,
// or -1 for a stone without question mark; the handler may set newphase (1 click mark, 2 question-
// marked stone, 3 play).
using TGoBoardMouseEvent = std::function<void(TMouseButton Button, int cx, int cy, int phase, int& newphase)>;

class TBoardControl : public TCustomControl {
    Q_OBJECT
public:
    explicit TBoardControl(QWidget* owner);
    ~TBoardControl() override;

    // Published properties both boards have (plain values: setting one repaints nothing; the colours
    // reach the board image when it is rendered again, the stone colours at the next layout).
    TColor BackColor = 0x008000;        // around the board
    TColor BoardColor = 0x0080FF;       // the board when the skin has no board image
    TColor BlackStoneColor = 0x000000;  // drawn stones, without skin stone images
    TColor WhiteStoneColor = 0xFFFFFF;
    TColor LastMoveColor = 0x0000FF;
    std::string NumFontName;            // "ＭＳ ゴシック"
    TFontStyles NumFontStyle = 0;
    double NumFontHeightR = 1.0;
    bool PairGoFlag = false;
    bool ReadOnly = false;
    TGoBoardMouseEvent OnMouseDown;
    TNotifyEvent OnScroll;

    int BoardSize() const { return FBoardSize; }
    // 2..19 (clamped): a new size empties the move list and the position and shows the whole board.
    void SetBoardSize(int V);
    int GetLastMoveno() const { return FMoves.FLastMoveno; }
    int GetFirstMoveno() const { return FMoves.FFirstMoveno; }
    int LastMoveno() const { return GetLastMoveno(); }
    int FirstMoveno() const { return GetFirstMoveno(); }
    // The colour to play after the shown move, and after the last move of the list: 1 gives 2, 2 gives
    // 3, 3 gives 4, anything else 1; reduced to black and white unless PairGoFlag.
    int GetNextTurn() const;
    int GetNextTurn2() const;
    int NextTurn() const { return GetNextTurn(); }
    int NextTurn2() const { return GetNextTurn2(); }
    TMngMove& Cells() { return FCells; }
    const TMngMove& Cells() const { return FCells; }
    // The region in board points, bounds included; always the whole board on the main board.
    const TRect& Region() const { return FRegion; }

    // Move 0, no moves, no stones, the whole board as region; nothing is repainted.
    void Clear();
    // Shows move N, with the board's own notifications.
    virtual void SetMoveno(int N) = 0;
    // Renders the board image again and repaints the whole control.
    void Redraw();
    // Repaints board point (X, Y) after its record was changed in place (a label or a stone set or
    // taken away by the window): its square with the margin a move's repaint gives a changed point.
    // The board image is kept; nothing happens before the first paint, which paints everything.
    void RepaintPoint(int X, int Y);
    TCanvas* GetCanvas() { return Canvas(); }
    TScrollBar* ScrollMoveno() const { return FScrollLink.Bar(); }
    // Links the bar that shows the move number (see TScrollLink); nullptr only forgets it.
    void SetScrollMoveno(TScrollBar* Bar) { FScrollLink.SetBar(Bar); }
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    // The board point under a pixel (the view symmetry undone); true when it lies on the shown board or
    // region. Nothing is hit before the first layout or on a layout too small for the board.
    bool PointToCell(int X, int Y, int& cx, int& cy) const;

    // Fields that windows use directly.
    int FMoveno = 0;
    TMngMove FCells;
    TMoveList FMoves;

    // Layout and buffers, read by tests.
    const TRect& BoardRect() const { return rcBoard; }
    const TRect& StoneRect() const { return FStoneRect; }
    int StoneSize() const { return FStoneSize; }
    bool HasBuffers() const { return FPaint.Exist; }
    const TBitmap* BackBuffer() const { return FPaint.Buffer.get(); }
    const TBitmap* BoardImage() const { return FPaint.BoardImage.get(); }
    const TBitmap* StoneBitmap(int i) const { return FPaint.Stones[static_cast<std::size_t>(i)].get(); }
    bool ShowDebug() const { return FShowDebug; }

protected:
    // The parts each control has its own way.
    virtual void LoadUnitSkin() = 0;                              // its unit's skin images, once
    virtual void UpdateLayout() = 0;                              // board area, cell size, stone bitmaps
    virtual void PaintBoard(TCanvas& Canvas) = 0;                 // the composition of one paint
    virtual boardgeom::TBoardGeometry Geometry() const = 0;       // board area and shown region
    virtual void ScrollBarScroll(QObject* Sender, TScrollCode Code, int& Pos, const TScrollEvent& Chained) = 0;

    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

    // N kept within 0..LastMoveno.
    int ClampMoveno(int N) const;
    // Shows move N in the points: snapshot, marks cleared, replay up to N with captures, the changed
    // points flagged, the last-move mark on the move's point (none for a pass, a missing entry or move 0),
    // and the changed points repainted.
    void GotoMove(int N);
    // Repaints the points whose Dirty flag is set, once the buffers exist.
    void RepaintChangedPoints();
    // Sets the unit's skin folder UnitFolder: nothing when Folder names it already (blanks, a final
    // "\" and letter case aside). Otherwise the folder, this board's debug flag (DebugFile in it),
    // Reload (the unit's settings and images, at once) and this board's buffers freed, so its next paint
    // lays it out again; a failing Reload still frees them and its error is raised on.
    void ChangeSkinFolder(std::string& UnitFolder, const std::string& Folder, const char* DebugFile,
                          const std::function<void()>& Reload);
    // The point style of the shared properties (board and last-move colour, number font); the rest as
    // the style record's defaults.
    boardpaint::TPointStyle SharedPointStyle() const;
    // The board on the board image: the board area (rcBoard) with Image stretched over it or filled
    // with BoardColor, grid lines in LineColor, coordinate labels (when Labels) in LabelColor, bold
    // "ＭＳ ゴシック" of 16 pixels without background, and star points in LineColor.
    void DrawBoardLayer(TCanvas& T, const TBitmap* Image, const boardpaint::TGridLines& Grid, TColor LineColor,
                        TColor LabelColor, bool Labels);
    void CreateBuffers();
    void FreeBuffers();

    int FBoardSize = 19;
    TRect FRegion{1, 1, 19, 19};
    boardpaint::TPaintBuffers FPaint;
    TRect rcBoard;
    TRect FStoneRect;
    bool FShowDebug = false;
    int FCellSize = 0;     // the cell and stone sizes of the last layout with skin stones (size overlay)
    int FStoneSize = 0;
    std::string FColumnLabels;
    std::string FRowLabels;

private:
    // The click protocol at board point (cx, cy): the handler is asked with the point's phase; newphase
    // 1 or 2 puts a click mark or a question-marked stone there (all other marks go), 3 appends a move
    // after the last one in the colour after the shown move and shows it.
    void Click(TMouseButton Button, int cx, int cy);

    TScrollLink FScrollLink;
};
