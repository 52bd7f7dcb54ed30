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
    const int off = BranchMoveOffset(*GoBoard1);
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
    if (info.NodeID > 0) {
        ShowNodeText(info);
        ShowCandidates(info);
        ShowNodeMarks(info);
    }

    cbNextTurn->setCurrentIndex(GoBoard1->NextTurn() == 1 ? 0 : 1);
}

void TForm1::FollowNode(const TTacticsInfo& Info)
{
    TTacticsInfo ignored;
    for (int k = 0; k < Info.CandidateCount; ++k)
        RequestNode(Info.Candidates[static_cast<std::size_t>(k)].NodeID, ignored);
    bool follow = Info.CandidateCount == 1;
    if (follow) {
        const TTacCandidate& c = Info.Candidates[0];
        // A lone continuation off the board (only (0, 0) is the pass) is not played, nor followed.
        follow = c.X == 0 || (c.X >= 1 && c.X <= 19 && c.Y >= 1 && c.Y <= 19);
    }
    if (follow) {
        const TTacCandidate& c = Info.Candidates[0];
        TMoveList& moves = GoBoard1->FMoves;
        const int next = moves.FLastMoveno + 1;
        moves.SetMove(next, c.X == 0 ? MakePassInfo(c.Color, next, c.NodeID) : MakeMoveInfo(c.X, c.Y, c.Color, next, c.NodeID));
        GoBoard1->SetMoveno(GoBoard1->LastMoveno());
    }
    FCurrentNode = Info.NodeID;
    FFollow = follow;
}
