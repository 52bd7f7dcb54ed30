/*
 * Keeps a tree of node objects in which each node owns its children through a TCacheTreeNodes list
 * and holds a plain pointer back to its parent. Freeing works from both sides: a node's destructor
 * frees its children first and then asks its parent to drop it, while the children list takes an
 * entry out before freeing it. Lookups climb to the root and then search the whole tree depth
 * first. AddToCacheTree grows the tree from node and parent ids. BranchMoveOffset walks a move
 * list backwards, looking up each move's node to find where numbering starts again.
 */
#include "client/CacheTree.h"

#include "board/model/movelist.h"
#include "client/TacticsInfo.h"

#include <algorithm>

TCacheTreeNodes::~TCacheTreeNodes() { Clear(); }

TCacheTreeNode* TCacheTreeNodes::GetNode(int Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    return FItems[static_cast<std::size_t>(Index)];
}

int TCacheTreeNodes::IndexOf(const TCacheTreeNode* Node) const
{
    auto it = std::find(FItems.begin(), FItems.end(), Node);
    // Pointers are compared by identity; -1 when the node is not listed.
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

// The list takes ownership; no check for duplicates is made.
void TCacheTreeNodes::Add(TCacheTreeNode* Node) { FItems.push_back(Node); }

void TCacheTreeNodes::Delete(int Index)
{
    TCacheTreeNode* node = GetNode(Index);
    if (!node)
        return;
    // Out of the list first: the node's destructor asks its parent to remove it again.
    FItems.erase(FItems.begin() + Index);
    delete node;
}

void TCacheTreeNodes::Clear()
{
    // Deleting from the end means no remaining entry has to shift.
    while (!FItems.empty())
        Delete(Count() - 1);
}

bool TCacheTreeNodes::Extract(const TCacheTreeNode* Node)
{
    int i = IndexOf(Node);
    if (i < 0)
        return false;
    // Only the first occurrence is removed; RemoveChild repeats the call.
    FItems.erase(FItems.begin() + i);
    return true;
}

TCacheTreeNode::~TCacheTreeNode()
{
    // Each child's destructor calls this node's RemoveChild, which finds nothing because Delete
    // has already taken the child out.
    FChildren.Clear();
    if (FParent)
        FParent->RemoveChild(this);
}

TCacheTreeNode* TCacheTreeNode::AddChild()
{
    auto* child = new TCacheTreeNode;
    child->FParent = this;
    FChildren.Add(child);
    return child;
}

void TCacheTreeNode::RemoveChild(TCacheTreeNode* Child)
{
    if (!Child)
        return;
    // Repeats until every entry for Child is gone.
    while (FChildren.Extract(Child)) {
    }
    Child->FParent = nullptr;
}

TCacheTreeNode* TCacheTreeNode::FindInSubtree(int NodeID)
{
    // An explicit stack: a long line of single continuations must not exhaust the call stack.
    std::vector<TCacheTreeNode*> stack{this};
    while (!stack.empty()) {
        TCacheTreeNode* node = stack.back();
        stack.pop_back();
        if (node->FNodeID == NodeID)
            return node;
        // Children are pushed in reverse so that the first child is popped first, which gives
        // pre-order.
        for (int i = node->FChildren.Count() - 1; i >= 0; --i)
            stack.push_back(node->FChildren.GetNode(i));
    }
    return nullptr;
}

TCacheTreeNode* TCacheTreeNode::FindNode(TCacheTreeNode* Start, int NodeID)
{
    if (!Start)
        return nullptr;
    while (Start->FParent)
        Start = Start->FParent;
    return Start->FindInSubtree(NodeID);
}

TCacheTreeNode* AddToCacheTree(TCacheTreeNode*& Root, int NodeID, int ParentID, bool Renumber)
{
    // An empty tree takes the node as its root, whatever ParentID is.
    if (!Root) {
        Root = new TCacheTreeNode;
        Root->FNodeID = NodeID;
        Root->FRenumber = Renumber;
        return Root;
    }
    TCacheTreeNode* parent = TCacheTreeNode::FindNode(Root, ParentID);
    // A node already present is returned even when its parent is not in the tree.
    if (TCacheTreeNode* existing = TCacheTreeNode::FindNode(Root, NodeID))
        return existing;
    if (!parent)
        return nullptr;
    TCacheTreeNode* node = parent->AddChild();
    node->FNodeID = NodeID;
    node->FRenumber = Renumber;
    return node;
}

TCacheTreeNode* AddToCacheTree(TCacheTreeNode*& Root, const TTacticsInfo& Info)
{
    return AddToCacheTree(Root, Info.NodeID, Info.ParentID, Info.Renumber);
}

void PruneCacheChildren(TCacheTreeNode* Root, int NodeID)
{
    if (TCacheTreeNode* node = TCacheTreeNode::FindNode(Root, NodeID))
        node->FChildren.Clear();
}

void FreeCacheTree(TCacheTreeNode*& Root)
{
    // The root has no parent, so its destructor frees the whole tree and removes it from no list.
    delete Root;
    Root = nullptr;
}

int BranchMoveOffset(TCacheTreeNode* Root, const TMoveList& Moves, int Moveno)
{
    TMoveInfo move;
    // Numbers past the list's last move hold no move, so the walk starts at the last one at most.
    for (int n = std::min(Moveno, Moves.FLastMoveno); n >= 0; --n) {
        Moves.GetMove(n, move);
        // Moves without a node id are skipped.
        if (move.NodeID <= 0)
            continue;
        TCacheTreeNode* node = TCacheTreeNode::FindNode(Root, move.NodeID);
        if (!node)
            continue;
        // The count includes the node itself, so more than 1 means it has a sibling. The root
        // counts as having none.
        int siblings = node->FParent ? node->FParent->FChildren.Count() : 0;
        // With shown move 12 and move 9's node flagged, the offset is 8. A hit at move 0, the last
        // set-up entry, gives -1.
        if (node->FRenumber || siblings > 1)
            return n - 1;
    }
    return 0;
}
