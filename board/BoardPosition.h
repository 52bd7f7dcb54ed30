#pragma once
// What both board controls do with their position: each owns a move list and a board state, shows one
// move number of the list (replaying it into the points with captures and marking the last move), knows
// whose turn it is, and answers a click with the same phase / newphase protocol. The controls add their
// own move display on top (the main board guards it against re-entry, the variant board plays a sound).
#include "board/model/MngMove.h"
#include "board/model/movelist.h"
#include "platform/gui/CustomControl.h"

#include <functional>

// A click on the board: cx, cy a board point in the board's own orientation; phase the point's mark,
// or -1 for a stone without question mark; the handler may set newphase (1 click mark, 2 question-
// marked stone, 3 play).
using TGoBoardMouseEvent = std::function<void(TMouseButton Button, int cx, int cy, int phase, int& newphase)>;

class TBoardPosition {
public:
    TBoardPosition() = default;
    TBoardPosition(const TBoardPosition&) = delete;
    TBoardPosition& operator=(const TBoardPosition&) = delete;
    virtual ~TBoardPosition() = default;

    bool PairGoFlag = false;
    bool ReadOnly = false;
    TGoBoardMouseEvent OnMouseDown;

    int BoardSize() const { return FBoardSize; }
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

    // Shows move N, with the board's own notifications.
    virtual void SetMoveno(int N) = 0;

    // Fields that windows use directly.
    int FMoveno = 0;
    TMngMove FCells;
    TMoveList FMoves;

protected:
    // Repaints the points whose Dirty flag is set, once the board has its paint buffers.
    virtual void RepaintChangedPoints() = 0;

    // N kept within 0..LastMoveno.
    int ClampMoveno(int N) const;
    // Shows move N in the points: snapshot, marks cleared, replay up to N with captures, the changed
    // points flagged, the last-move mark on the move's point (none for a pass, a missing entry or move 0),
    // and the changed points repainted.
    void GotoMove(int N);
    // Move 0, no moves, no stones.
    void ClearPosition();
    // A new number of lines (clamped to 2..19): the moves and the stones go. False when it is unchanged.
    bool ChangeBoardSize(int V);
    // The click protocol at board point (cx, cy), once the board has found the point: the handler is
    // asked with the point's phase; newphase 1 or 2 puts a click mark or a question-marked stone there
    // (all other marks go), 3 appends a move after the last one in the colour after the shown move and
    // shows it.
    void Click(TMouseButton Button, int cx, int cy);

    int FBoardSize = 19;
};
