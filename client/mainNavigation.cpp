// The main window's board input, the popup menu's stone items, the scroll handling and following the
// joseki tree.
#include "client/main.h"

#include "board/model/MngMove.h"
#include "client/CacheTree.h"
#include "platform/core/Cp932.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Memo.h"

#include <QAction>
#include <QComboBox>
#include <algorithm>
#include <vector>

namespace {

bool OnBoard(int X, int Y) { return X >= 1 && X <= 19 && Y >= 1 && Y <= 19; }

} // namespace

void TForm1::GoBoard1MouseDown(TMouseButton Button, int cx, int cy, int, int&)
{
    // The right button only tells the popup menu where it was opened.
    if (Button == mbRight) {
        FPopupX = cx;
        FPopupY = cy;
        return;
    }

    TMoveList& moves = GoBoard1->FMoves;
    if (FEditMode) {
        // Setting up the position: the moves after the one shown go first.
        CutMovesAfterCurrent();
        const TBoardCell cell = GoBoard1->Cells().GetCell(cx, cy);
        TMoveInfo move;
        if (cell.Stone == 0)
            move = MakeMoveInfo(cx, cy, GoBoard1->NextTurn(), moves.FLastMoveno + 1, 0);
        else if (cell.Stone == 1)
            move = MakeMoveInfo(cx, cy, 2, cell.MoveNo, 0);   // black turns white, keeping its number
        else
            move = MakeMoveInfo(0, 0, 0, cell.MoveNo, 0);     // a record without a point deletes the number
        moves.SetMove(move.MoveNo, move);
        GoBoard1->SetMoveno(GoBoard1->LastMoveno());
        GoBoard1->Redraw();
        return;
    }

    // Result mode: a click plays a candidate, once every node asked for has come.
    if (FPendingNodes->Count() > 0)
        return;
    const TCandidatePoint candidate = cx >= 0 && cx <= 19 && cy >= 0 && cy <= 19
                                          ? FCandidateGrid[static_cast<std::size_t>(cx)][static_cast<std::size_t>(cy)]
                                          : TCandidatePoint{};
    if (candidate.NodeID <= 0) {
        MessageDlg(SJ("現在、検索結果表示モードです。\r盤面を編集する時は、\r「盤面編集ﾓｰﾄﾞに戻る」ボタン\rをクリックしてください。"),
                   mtConfirmation, mbOK);
        return;
    }

    const bool pass = cx == 0;
    // A node may offer a candidate on a point it erased from the display: the moves still hold a stone
    // there, and a move onto it would hide that stone under another, unseen by the board and the search.
    // Such a candidate is not played, as a lone one is not followed onto a stone; the node stays shown.
    if (!pass && Position().GetCell(cx, cy).Stone != 0) {
        SetActivityStatus(SJ("候補手の位置には石があるため、この候補手は打てません。"));
        return;
    }
    SetActivityStatus(std::string());
    const int next = GoBoard1->FMoveno + 1;
    // The candidate that already is the next move keeps the moves after it: the line on the board goes
    // on from its last move, and nothing of it is played twice.
    bool lineGoesOn = false;
    if (moves.FLastMoveno >= next) {
        const TMoveInfo there = moves.GetMove(next);
        const bool samePoint = pass ? there.X == PassX && there.Y == PassY : there.X == cx && there.Y == cy;
        if (!samePoint) {
            CutMovesAfterCurrent();
            PruneCacheChildren(candidate.NodeID);
        } else {
            lineGoesOn = moves.FLastMoveno > next;
        }
    }
    moves.SetMove(next, pass ? MakePassInfo(candidate.Color, next, candidate.NodeID)
                             : MakeMoveInfo(cx, cy, candidate.Color, next, candidate.NodeID));
    GoBoard1->SetMoveno(GoBoard1->LastMoveno());

    int node = candidate.NodeID;
    if (lineGoesOn) {
        const int last = moves.GetMove(moves.FLastMoveno).NodeID;
        if (last > 0)
            node = last;
    }
    FCurrentNode = node;
    FFollow = true;
    TTacticsInfo info;
    RequestNode(node, info);
    if (info.NodeID > 0) {
        ShowNodeText(info);
        ShowCandidates(info);
        FollowNode(info);
    }
    if (FPendingNodes->Count() > 0) {
        TTacticsInfo empty;
        ParseNode(-1, empty);
        ShowNodeMarks(empty);
        edTitle->SetEditText(SJ("通信中…"));
        mmComment->SetText(std::string());
    }
}

void TForm1::btnPassClick(QObject*)
{
    int newphase = 0;
    GoBoard1MouseDown(mbLeft, 0, 0, 0, newphase);
}

void TForm1::PopupMenu1Popup(QObject*)
{
    // The stone items need a point of the board: a menu opened anywhere else has none.
    if (FPopupOffBoard || !OnBoard(FPopupX, FPopupY)) {
        FPopupX = 0;
        FPopupY = 0;
        mnPutBlack->setEnabled(false);
        mnPutWhite->setEnabled(false);
        mnDeleteStone->setEnabled(false);
        return;
    }
    // The stone items change the moves, so they go by the point as the moves make it.
    const int stone = Position().GetCell(FPopupX, FPopupY).Stone;
    mnPutBlack->setEnabled(stone != 1);
    mnPutWhite->setEnabled(stone != 2);
    mnDeleteStone->setEnabled(stone != 0);
}

void TForm1::mnPutBWClick(QObject* Sender)
{
    const auto* item = qobject_cast<const QAction*>(Sender);
    if (!item || !OnBoard(FPopupX, FPopupY))
        return;
    const int tag = item->data().toInt();
    CutMovesAfterCurrent();
    const TBoardCell cell = Position().GetCell(FPopupX, FPopupY);
    const int x = tag == 0 ? 0 : FPopupX;
    const int y = tag == 0 ? 0 : FPopupY;
    // A stone keeps its number: its colour changes in place, or the number is deleted.
    const int number = cell.Stone == 0 ? GoBoard1->LastMoveno() + 1 : cell.MoveNo;
    GoBoard1->FMoves.SetMove(number, MakeMoveInfo(x, y, tag, number, 0));
    GoBoard1->SetMoveno(GoBoard1->LastMoveno());
    GoBoard1->Redraw();
}

TMngMove TForm1::Position() const
{
    TMngMove position;
    position.CopyFrom(GoBoard1->Cells());
    position.Replay(GoBoard1->FMoves, GoBoard1->FMoveno);
    return position;
}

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
    }
    // A point is repainted when what it shows changed, and its drawn number is not part of that: when the
    // numbers moved, every stone is painted again.
    const int drawn = std::max(off, 0);
    if (drawn != FDrawnOffset)
        GoBoard1->Redraw();
    FDrawnOffset = drawn;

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

bool TForm1::RequestAndPlayLone(const TTacticsInfo& Info)
{
    TTacticsInfo ignored;
    for (int k = 0; k < Info.CandidateCount; ++k)
        RequestNode(Info.Candidates[static_cast<std::size_t>(k)].NodeID, ignored);
    if (Info.CandidateCount != 1)
        return false;
    const TTacCandidate& c = Info.Candidates[0];
    // A lone continuation off the board (only (0, 0) is the pass) is not played, nor followed.
    if (c.X != 0 && !OnBoard(c.X, c.Y))
        return false;
    TMoveList& moves = GoBoard1->FMoves;
    if (c.X != 0) {
        // Nor one onto a stone: the move would place nothing and mark a stone already there as the
        // last move. The position is the moves' own; a node's erased points clear the display only.
        TMngMove position;
        position.CopyFrom(GoBoard1->Cells());
        position.Replay(moves, moves.FLastMoveno);
        if (position.CellAt(c.X, c.Y).Stone != 0)
            return false;
    }
    const int next = moves.FLastMoveno + 1;
    moves.SetMove(next, c.X == 0 ? MakePassInfo(c.Color, next, c.NodeID) : MakeMoveInfo(c.X, c.Y, c.Color, next, c.NodeID));
    GoBoard1->SetMoveno(GoBoard1->LastMoveno());
    return true;
}

bool TForm1::NodePlayedBefore(int NodeID) const
{
    // The move just played carries the node once; another move with it means the line came round.
    int carried = 0;
    for (PMoveArray p = GoBoard1->FMoves.FHead; p; p = p->Next)
        carried += p->Info.NodeID == NodeID;
    return carried > 1;
}

void TForm1::FollowNode(const TTacticsInfo& Info)
{
    // A line of single continuations goes on as each answer arrives (the dispatcher). An answer held
    // already never arrives again, so such a line goes on here, as the answer's arrival would have
    // carried it.
    //
    // A line that comes round to a node it played before ends there: that node's move is played once
    // more and the node becomes the current one, but it is not followed again, which would only repeat
    // the loop onto stones already on the board. The nodes of earlier calls are on the board as moves,
    // so a loop closes the same way whether its answers were held or arrived one by one.
    TTacticsInfo node = Info;
    std::vector<int> followed;
    bool stepped = false;
    for (;;) {
        followed.push_back(node.NodeID);
        const bool played = RequestAndPlayLone(node);
        FCurrentNode = node.NodeID;
        FFollow = played;
        if (!played)
            break;
        const int nextID = node.Candidates[0].NodeID;
        TTacticsInfo next;
        ParseNode(nextID, next);
        const bool comesRound =
            nextID > 0 && (std::find(followed.begin(), followed.end(), nextID) != followed.end() || NodePlayedBefore(nextID));
        if (comesRound) {
            FFollow = false;
            if (next.NodeID > 0) {
                FCurrentNode = next.NodeID;
                ShowCandidates(next);
                stepped = true;
            }
            break;
        }
        if (next.NodeID <= 0)
            break;   // asked for: its answer carries the line on
        ShowCandidates(next);
        node = next;
        stepped = true;
    }
    if (stepped) {
        TTacticsInfo current;
        ParseNode(FCurrentNode, current);
        ShowNodeText(current);
    }
}
