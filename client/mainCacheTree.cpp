// The main window's tree of the nodes visited since the search: where move numbering starts again.
#include "client/main.h"

#include "client/CacheTree.h"

TCacheTreeNode* TForm1::AddToCacheTree(const TTacticsInfo& Info) { return ::AddToCacheTree(FCacheRoot, Info); }

void TForm1::PruneCacheChildren(int NodeID) { ::PruneCacheChildren(FCacheRoot, NodeID); }

int TForm1::BranchMoveOffset(const TGoBoard& Board) const
{
    return ::BranchMoveOffset(FCacheRoot, Board.FMoves, Board.FMoveno);
}
