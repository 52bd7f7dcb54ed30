/*
 * Keeps a board's position: a move list, the shown move number and the point state replayed from
 * it. The turn helpers derive the next colour from one move entry, GotoMove rebuilds the points
 * for a move number and marks its stone, and Click turns a mouse press into a mark, a
 * question-marked stone or an appended move. Both repaint through RepaintChangedPoints, and a
 * played move is shown through SetMoveno, each supplied by the board.
 */
#include "board/BoardPosition.h"

#include <algorithm>

namespace {

int TurnAfter(const TMoveList& moves, int moveNo, bool pairGo)
{
    TMoveInfo info;
    moves.GetMove(moveNo, info);
    int next;
    // A pass (X of 0) or an entry with no point counts as colour 0, so the turn after it starts
    // again at 1.
    switch (info.X > 0 ? info.Color : 0) {
    case 1: next = 2; break;
    case 2: next = 3; break;
    case 3: next = 4; break;
    default: next = 1; break;
    }
    return pairGo ? next : StoneColorOf(next);
}

} // namespace

int TBoardPosition::GetNextTurn() const
{
    return TurnAfter(FMoves, FMoveno, PairGoFlag);
}

int TBoardPosition::GetNextTurn2() const
{
    return TurnAfter(FMoves, GetLastMoveno(), PairGoFlag);
}

int TBoardPosition::ClampMoveno(int N) const
{
    return std::min(std::max(N, 0), GetLastMoveno());
}

void TBoardPosition::GotoMove(int N)
{
    // Clamping keeps N in 0..LastMoveno, so moving past either end shows the first or last
    // position.
    FMoveno = ClampMoveno(N);
    FCells.ClearFlags(cfSnapshot);
    FCells.ClearFlags(cfMark | cfCompare);
    FCells.Replay(FMoves, FMoveno);
    FCells.ClearFlags(cfCompare);
    if (FMoveno > 0) {
        TMoveInfo info;
        FMoves.GetMove(FMoveno, info);
        // The last-move mark is set only when the move lands on the board; a pass leaves no mark.
        if (info.X >= 1 && info.X <= FBoardSize) {
            TBoardCell cell;
            FCells.GetCell(info.X, info.Y, cell);
            cell.Mark = 3;
            cell.Dirty = true;
            FCells.SetCell(info.X, info.Y, cell);
        }
    }
    RepaintChangedPoints();
}

void TBoardPosition::ClearPosition()
{
    FMoveno = 0;
    FMoves.Clear();
    FCells.Clear();
}

bool TBoardPosition::ChangeBoardSize(int V)
{
    // The requested size is clamped first, so a value out of range may still equal the current
    // size and change nothing.
    V = std::clamp(V, TMngMove::MinBoardSize, TMngMove::MaxBoardSize);
    if (V == FBoardSize)
        return false;
    FBoardSize = V;
    FCells.FBoardSize = V;
    FMoves.Clear();
    FMoveno = 0;
    // The clearings of TMngMove::Clear.
    FCells.ClearFlags(cfStone | cfNumbers | cfMark | cfDomain | cfHighlight | cfLabel | cfSnapshot | cfDirty |
                      cfDimmed);
    return true;
}

void TBoardPosition::Click(TMouseButton Button, int cx, int cy)
{
    TBoardCell cell;
    FCells.GetCell(cx, cy, cell);
    int phase;
    // A question mark wins over the stone under it, so a question-marked stone reports 2 rather
    // than -1.
    if (cell.Mark == 2)
        phase = 2;
    else if (cell.Stone != 0)
        phase = -1;
    else
        phase = cell.Mark;
    int newphase = 0;
    OnMouseDown(Button, cx, cy, phase, newphase);
    // All marks are cleared before the new one is set, so at most this one click mark or question
    // mark remains.
    if (newphase == 1 || newphase == 2) {
        FCells.ClearFlags(cfSnapshot);
        FCells.ClearFlags(cfMark | cfCompare);
        FCells.GetCell(cx, cy, cell);
        if (newphase == 2)
            cell.Stone = GetNextTurn();
        cell.Mark = newphase;
        cell.Dirty = true;
        FCells.SetCell(cx, cy, cell);
        FCells.ClearFlags(cfCompare);
        RepaintChangedPoints();
    } else if (newphase == 3) {
        // The move goes after the last entry in the colour after the shown move, then the board
        // jumps to it through SetMoveno.
        FMoves.SetMove(GetLastMoveno() + 1, MakeMoveInfo(cx, cy, GetNextTurn(), 0, 0));
        SetMoveno(GetLastMoveno());
    }
}
