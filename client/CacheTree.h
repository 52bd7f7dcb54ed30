#pragma once
// The tree of the server nodes visited during one search, with the found node as its root. It tells the
// board where move numbering starts again: at the last move, counted back from the shown one, whose node
// carries the renumber flag or has visited siblings.
#include <vector>

class TMoveList;
struct TTacticsInfo;
class TCacheTreeNode;

// The children of a node, in the order they were added. The list owns them: deleting an entry or
// clearing or destroying the list frees the node objects, each taken out of the list before it is freed.
class TCacheTreeNodes {
public:
    TCacheTreeNodes() = default;
    TCacheTreeNodes(const TCacheTreeNodes&) = delete;
    TCacheTreeNodes& operator=(const TCacheTreeNodes&) = delete;
    ~TCacheTreeNodes();

    int Count() const { return static_cast<int>(FItems.size()); }
    TCacheTreeNode* GetNode(int Index) const;   // nullptr for an index out of range
    int IndexOf(const TCacheTreeNode* Node) const;
    void Add(TCacheTreeNode* Node);
    void Delete(int Index);   // frees the node
    void Clear();             // frees every node
    // Takes Node out of the list without freeing it; false when the list does not hold it.
    bool Extract(const TCacheTreeNode* Node);

private:
    std::vector<TCacheTreeNode*> FItems;
};

class TCacheTreeNode {
public:
    TCacheTreeNode() = default;
    TCacheTreeNode(const TCacheTreeNode&) = delete;
    TCacheTreeNode& operator=(const TCacheTreeNode&) = delete;
    // Frees the whole subtree, then leaves the parent's children list.
    virtual ~TCacheTreeNode();

    // A new child at the end of the children; the caller fills in its id and flag.
    TCacheTreeNode* AddChild();
    // Takes Child out of the children (without freeing it) and detaches it from this node.
    void RemoveChild(TCacheTreeNode* Child);
    // The first node with that id in a pre-order walk of this subtree; nullptr when none.
    TCacheTreeNode* FindInSubtree(int NodeID);
    // The node with that id anywhere in the tree that holds Start; nullptr when Start is nullptr.
    static TCacheTreeNode* FindNode(TCacheTreeNode* Start, int NodeID);

    TCacheTreeNodes FChildren;
    TCacheTreeNode* FParent = nullptr;   // not owned; nullptr at the root and once detached
    int FNodeID = 0;
    bool FRenumber = false;   // as the node's first parse gave it
};

// Records a parsed node in the tree rooted at Root: an empty tree takes it as its root (whatever its
// parent); a node already present is returned unchanged; a node whose parent is not in the tree is not
// added (nullptr); otherwise it becomes the parent's last child.
TCacheTreeNode* AddToCacheTree(TCacheTreeNode*& Root, int NodeID, int ParentID, bool Renumber);
TCacheTreeNode* AddToCacheTree(TCacheTreeNode*& Root, const TTacticsInfo& Info);
// Frees every descendant of the node with that id and keeps the node; nothing when it is not in the tree.
void PruneCacheChildren(TCacheTreeNode* Root, int NodeID);
// Frees the whole tree; Root becomes nullptr.
void FreeCacheTree(TCacheTreeNode*& Root);
// The move-number offset for the shown move Moveno of Moves: the number of the move before the last
// move at or before Moveno whose node is in the tree and carries the renumber flag or has siblings;
// -1 when that is the last set-up entry (move 0); 0 when there is none.
int BranchMoveOffset(TCacheTreeNode* Root, const TMoveList& Moves, int Moveno);
