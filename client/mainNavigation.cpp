// The main window's board input, the scroll handling and following the joseki tree.
#include "client/main.h"

#include "client/CacheTree.h"

#include <QComboBox>

void TForm1::CutMovesAfterCurrent()
{
    TMoveList& moves = GoBoard1->FMoves;
    for (int n = moves.FLastMoveno; n > GoBoard1->FMoveno; --n) {
        const TMoveInfo move = moves.GetMove(n);
        const int line = FNodeReplies->IndexOfName(std::to_string(move.NodeID));
        if (line >= 0)
            FNodeReplies->Delete(line);
        moves.SetMove(n, TMoveInfo{});
    }
}

void TForm1::GoBoard1Scroll(QObject*)
{
    // During start-up, before the lists exist, there is nothing to show.
    if (!FNodeReplies)
        return;

    // Numbers start again at 1 after the last branch point before the shown move.
    const int off = BranchMoveOffset(FCacheRoot, GoBoard1->FMoves, GoBoard1->FMoveno);
    if (off > 0) {
        TMngMove& cells = GoBoard1->Cells();
        for (int x = 1; x <= 19; ++x) {
            for (int y = 1; y <= 19; ++y) {
                TBoardCell cell = cells.GetCell(x, y);
                if (cell.Stone != 0 && cell.MoveNo > 0) {
                    cell.Number = cell.MoveNo - off;
                    cells.SetCell(x, y, cell);
                }
            }
        }
        GoBoard1->Redraw();
    }

    const TMoveInfo shown = GoBoard1->FMoves.GetMove(GoBoard1->FMoveno);
    TTacticsInfo info;
    ParseNode(shown.NodeID, info);
    FCurrentNode = info.NodeID;

    cbNextTurn->setCurrentIndex(GoBoard1->NextTurn() == 1 ? 0 : 1);
}
