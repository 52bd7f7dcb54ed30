#include "client/CacheTree.h"

#include "board/model/movelist.h"
#include "client/TacticsInfo.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Owns a tree for one test and frees it at the end.
struct Tree {
    TCacheTreeNode* Root = nullptr;
    ~Tree() { FreeCacheTree(Root); }
    TCacheTreeNode* Add(int id, int parent, bool renumber = false) { return AddToCacheTree(Root, id, parent, renumber); }
    TCacheTreeNode* Find(int id) { return TCacheTreeNode::FindNode(Root, id); }
};

std::vector<int> ChildIds(const TCacheTreeNode* n)
{
    std::vector<int> ids;
    for (int i = 0; i < n->FChildren.Count(); ++i)
        ids.push_back(n->FChildren.GetNode(i)->FNodeID);
    return ids;
}

}  // namespace

TEST(CacheTree, FirstNodeBecomesTheRootWhateverItsParent)
{
    Tree t;
    TTacticsInfo info;
    info.NodeID = 40;
    info.ParentID = 12;   // not in the tree, and it does not matter
    info.Renumber = true;
    TCacheTreeNode* root = AddToCacheTree(t.Root, info);
    ASSERT_EQ(root, t.Root);
    EXPECT_EQ(root->FNodeID, 40);
    EXPECT_TRUE(root->FRenumber);
    EXPECT_EQ(root->FParent, nullptr);
    EXPECT_EQ(t.Find(40), root);
    EXPECT_EQ(t.Find(12), nullptr);
    EXPECT_EQ(TCacheTreeNode::FindNode(nullptr, 40), nullptr);
}

TEST(CacheTree, OrphansWaitForTheirParentAndIdsStayUnique)
{
    Tree t;
    t.Add(1, 0);
    EXPECT_EQ(t.Add(3, 2), nullptr);   // parent 2 not visited yet: no second root
    EXPECT_EQ(t.Find(3), nullptr);
    TCacheTreeNode* two = t.Add(2, 1);
    ASSERT_NE(two, nullptr);
    TCacheTreeNode* three = t.Add(3, 2, true);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->FParent, two);

    // Present already: returned unchanged, under the same or another parent, flag as first recorded.
    EXPECT_EQ(t.Add(3, 2, false), three);
    EXPECT_EQ(t.Add(3, 1, false), three);
    EXPECT_TRUE(three->FRenumber);
    EXPECT_EQ(t.Add(1, 3), t.Root);
    EXPECT_EQ(ChildIds(t.Root), std::vector<int>({2}));
    EXPECT_EQ(ChildIds(two), std::vector<int>({3}));
}

TEST(CacheTree, FindWalksTheWholeTreeInPreOrderFromAnyNode)
{
    Tree t;
    t.Add(1, 0);
    t.Add(2, 1);
    t.Add(3, 1);
    t.Add(4, 2);
    TCacheTreeNode* five = t.Add(5, 3);
    // From a leaf: climbs to the root first, so a node in another branch is found.
    EXPECT_EQ(TCacheTreeNode::FindNode(five, 4)->FNodeID, 4);
    EXPECT_EQ(five->FindInSubtree(4), nullptr);
    // Two nodes with one id (only possible by hand): the first in pre-order wins.
    TCacheTreeNode* byHand = t.Find(2)->AddChild();
    byHand->FNodeID = 5;
    EXPECT_EQ(t.Find(5), byHand);
}

TEST(CacheTree, PruningFreesDescendantsAndKeepsTheNodeInItsPlace)
{
    Tree t;
    t.Add(1, 0);
    t.Add(2, 1);
    t.Add(3, 1);
    t.Add(4, 1);
    t.Add(5, 3);
    t.Add(6, 5);
    PruneCacheChildren(t.Root, 3);
    EXPECT_EQ(ChildIds(t.Root), std::vector<int>({2, 3, 4}));
    EXPECT_EQ(t.Find(3)->FChildren.Count(), 0);
    EXPECT_EQ(t.Find(5), nullptr);
    EXPECT_EQ(t.Find(6), nullptr);
    PruneCacheChildren(t.Root, 99);   // not in the tree: nothing
    PruneCacheChildren(nullptr, 1);
    EXPECT_EQ(ChildIds(t.Root), std::vector<int>({2, 3, 4}));
    // A pruned node takes new children again.
    EXPECT_NE(t.Add(5, 3), nullptr);
}

// Freeing through the parent's list and freeing a node directly both leave the list without it, and
// nothing is freed twice (the sanitizer build watches this).
TEST(CacheTree, FreeingANodeEitherWayLeavesItsParentConsistent)
{
    Tree t;
    t.Add(1, 0);
    t.Add(2, 1);
    TCacheTreeNode* three = t.Add(3, 1);
    t.Add(4, 1);
    t.Add(7, 3);
    delete three;   // directly: leaves its parent's list
    EXPECT_EQ(ChildIds(t.Root), std::vector<int>({2, 4}));
    EXPECT_EQ(t.Find(7), nullptr);
    t.Root->FChildren.Delete(0);   // through the list
    EXPECT_EQ(ChildIds(t.Root), std::vector<int>({4}));
    t.Root->FChildren.Delete(5);   // out of range: nothing
    EXPECT_EQ(t.Root->FChildren.GetNode(5), nullptr);

    TCacheTreeNode* four = t.Find(4);
    t.Root->RemoveChild(four);   // detached, not freed
    EXPECT_EQ(t.Root->FChildren.Count(), 0);
    EXPECT_EQ(four->FParent, nullptr);
    delete four;
}

TEST(CacheTree, FreeingTheTreeEmptiesIt)
{
    Tree t;
    t.Add(1, 0);
    for (int id = 2; id < 2000; ++id)   // a long line of single continuations
        ASSERT_NE(t.Add(id, id - 1), nullptr);
    EXPECT_EQ(t.Find(1999)->FParent->FNodeID, 1998);
    FreeCacheTree(t.Root);
    EXPECT_EQ(t.Root, nullptr);
    t.Add(50, 7);   // the next node parsed is the new root
    EXPECT_EQ(t.Root->FNodeID, 50);
}

namespace {

// Moves 1..n on distinct points, carrying the given node ids (0: none).
TMoveList Moves(const std::vector<int>& nodeIds)
{
    TMoveList list;
    for (std::size_t i = 0; i < nodeIds.size(); ++i) {
        int no = static_cast<int>(i) + 1;
        list.SetMove(no, MakeMoveInfo(1 + no % 19, 1 + no / 19, 1 + (no + 1) % 2, no, nodeIds[i]));
    }
    return list;
}

}  // namespace

TEST(CacheTree, NoVisitedNodeNoOffset)
{
    Tree t;
    TMoveList moves = Moves({0, 0, 10, 11, 12});
    for (int shown = -1; shown <= 7; ++shown)
        EXPECT_EQ(BranchMoveOffset(t.Root, moves, shown), 0) << shown;
}

// Three stones set up, the search finds node 10 at move 3; its candidates 11 and 12 were both parsed,
// the user played 12 at move 4 and followed 13 and 14 below it.
TEST(CacheTree, OffsetRestartsNumberingAfterTheLastBranch)
{
    Tree t;
    t.Add(10, 0);
    t.Add(11, 10);
    t.Add(12, 10);
    t.Add(13, 12);
    t.Add(14, 13);
    t.Add(15, 14);
    TMoveList moves = Moves({0, 0, 10, 12, 13, 14, 15});
    struct Case {
        int shown, offset;
    };
    for (const Case& c : std::vector<Case>{{7, 3}, {6, 3}, {5, 3}, {4, 3}, {3, 0}, {1, 0}, {0, 0}, {9, 3}}) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(BranchMoveOffset(t.Root, moves, c.shown), c.offset);
    }

    // A renumber flag counts without siblings, at its own move.
    t.Find(14)->FRenumber = true;
    EXPECT_EQ(BranchMoveOffset(t.Root, moves, 7), 5);
    EXPECT_EQ(BranchMoveOffset(t.Root, moves, 6), 5);
    EXPECT_EQ(BranchMoveOffset(t.Root, moves, 5), 3);

    // Pruning the branch's sibling leaves node 12 without siblings: numbering falls back to 14's flag
    // and, before it, to nothing.
    t.Find(10)->FChildren.Delete(0);
    EXPECT_EQ(BranchMoveOffset(t.Root, moves, 5), 0);
    EXPECT_EQ(BranchMoveOffset(t.Root, moves, 7), 5);

    // A move whose node is not in the tree is passed over.
    TMoveList unknown = Moves({0, 0, 10, 12, 77, 78});
    t.Add(11, 10);
    EXPECT_EQ(BranchMoveOffset(t.Root, unknown, 6), 3);
}

// The node found at move 0 (a set-up entry carries it) and a branch there: -1, which renumbers nothing.
TEST(CacheTree, BranchAtTheSetUpEntryGivesMinusOne)
{
    Tree t;
    t.Add(5, 0);
    t.Add(6, 5);
    t.Add(7, 5);
    TMoveList moves;
    TMoveInfo setup = MakeMoveInfo(4, 4, 1, 0, 0);
    setup.Text = "";
    moves.SetMove(0, setup);
    moves.SetMove(0, MakeMoveInfo(16, 4, 2, 0, 7));   // the last set-up entry stands for move 0
    EXPECT_EQ(BranchMoveOffset(t.Root, moves, 0), -1);
    moves.SetMove(1, MakeMoveInfo(3, 3, 1, 1, 0));
    EXPECT_EQ(BranchMoveOffset(t.Root, moves, 1), -1);
    moves.SetMove(2, MakeMoveInfo(3, 4, 2, 2, 6));
    EXPECT_EQ(BranchMoveOffset(t.Root, moves, 2), 1);
}
