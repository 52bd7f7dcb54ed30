#pragma once
// The server's joseki tree: nodes read from an SGF file, each with the position reached by replaying
// its path from the root (captures included), indexed by a position hash so that a search costs a
// handful of look-ups whatever the size of the tree.
//
// Node ids are pre-order numbers from 1 (the order of the nodes in the file). Points are 1-based
// (column, row) in the tree's own orientation; the answers send them 0-based. Texts are code page 932.
#include "platform/core/Exception.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A tree file that cannot be used (malformed SGF, an illegal move, ...).
class ETreeError : public Exception {
public:
    using Exception::Exception;
};

struct TJosekiMark {
    int X = 0, Y = 0;   // 1-based
    int Code = 0;       // character code of one single-byte character
};

struct TJosekiNode {
    int Id = 0;
    int Parent = -1;            // parent id; -1 for the root
    std::string Title;          // code page 932, line breaks written as the markup "/m"
    std::string Comment;
    bool Renumber = false;      // MN[] present: move numbering restarts here
    bool GuestOpen = false;     // the node lies in a subtree marked GUEST[1]
    int MoveColor = 0;          // 0 no move, 1 black, 2 white
    int MoveX = 0, MoveY = 0;   // the move's point; 0, 0 for a pass
    int SideToMove = 0;         // 0 black, 1 white
    std::vector<int> Children;  // ids of the children that carry a move (the candidates), in file order
    std::vector<TJosekiMark> Marks;
    std::vector<std::pair<int, int>> Erased;
    std::uint64_t Hash = 0;
    std::uint32_t StoneBegin = 0, StoneCount = 0;   // the node's stones in the tree's stone pool
};

// A position as a sorted list of stone codes: colour (0 black, 1 white) * 361 + (row - 1) * 19 + column - 1.
using TStoneCodes = std::vector<std::uint16_t>;

inline std::uint16_t StoneCode(int color01, int x, int y)
{
    return static_cast<std::uint16_t>(color01 * 361 + (y - 1) * 19 + (x - 1));
}

// Reads a board-state string ("black points,white points", two capital letters A..S per point,
// column first) into sorted stone codes. False for anything else: a missing or second ",", an odd
// number of letters, a letter outside A..S, or a point listed twice.
bool ParseBoardState(const std::string& text, TStoneCodes& stones);

struct TSearchResult {
    int NodeID = 0;   // 0 when nothing was found
    int Flags = 0;    // transform flags: 1 colours, 2 swap X and Y, 4 mirror columns, 8 mirror rows
};

class TJosekiTree {
public:
    // Limits of one node answer: at most 100 entries per list and at most 255 lines in all.
    static constexpr int MaxListEntries = 100;
    static constexpr int MaxAnswerLines = 255;

    // Builds the tree from SGF text; raises ETreeError (or ESgfError) for a tree it cannot use.
    void LoadFromSgf(const std::string& sgfText);
    void LoadFromFile(const std::string& path);

    int Count() const { return static_cast<int>(FNodes.size()); }
    // nullptr for an id outside 1..Count().
    const TJosekiNode* Node(int id) const;
    // The node's stones as sorted codes.
    TStoneCodes Stones(int id) const;

    // Finds the node whose position, mapped by the transform flags, equals stones exactly. Several
    // matches: the node whose side to move (after the flags) is side01 first, then the smallest id; for
    // that node the smallest flags without 2 that fit, else the smallest flags. guest restricts the
    // search to nodes open to guests.
    TSearchResult Search(const TStoneCodes& stones, int side01, bool guest) const;

    // The items of the node answer (without the "+"/"-" framing), starting with "NOERROR" and
    // "GETTACTICSNODE"; lists cut so that no list exceeds 100 entries and the answer 255 lines.
    std::vector<std::string> NodeAnswer(int id) const;
    // The node answer framed as it is sent; empty for an id outside 1..Count(). Every answer is framed
    // once, when the tree is loaded: a node request then costs the server a copy, so that it keeps up
    // with a client that reads although little of the answers may wait ahead of it.
    const std::string& FramedNodeAnswer(int id) const;

    // Remarks collected while loading (skipped labels, children without a move, cut lists).
    const std::vector<std::string>& Warnings() const { return FWarnings; }

private:
    std::vector<TJosekiNode> FNodes;               // index = id - 1
    std::vector<std::string> FAnswers;             // framed node answers, index = id - 1
    std::vector<std::uint16_t> FStonePool;
    // Open-addressing hash table of node ids keyed by the position hash (0 = empty slot); its size is
    // a power of two at least twice the node count, so a look-up touches one or two slots.
    std::vector<int> FSlots;
    std::uint64_t FSlotMask = 0;
    std::vector<std::string> FWarnings;

    bool SameStones(const TJosekiNode& n, const TStoneCodes& stones) const;
};

// The position hash of a set of stone codes (the same one the tree's index uses).
std::uint64_t PositionHash(const TStoneCodes& stones);

// Maps a stone code of the tree onto the user's board with the transform flags (4, then 8, then 2, and 1
// exchanging the colours), and back.
std::uint16_t TransformStone(std::uint16_t code, int flags);
std::uint16_t UntransformStone(std::uint16_t code, int flags);
