#pragma once
// How a Go move is held everywhere in the program: board points, colour codes, the move record, the
// move list that holds one sequence, and the one-line text form of a move record (the move line of the
// index file).
//
// Board point: column X and row Y, both 1-based, column first, in the board's own orientation. A pass
// is the point (25, 1), written "YA"; X = 0 marks a record that holds no move.
//
// Colour code: 0 none (a label or mark without a stone), 1 black, 2 white, 3 second black player,
// 4 second white player (pair Go). Outside pair Go 3 counts as black and 4 as white.
#include <string>

constexpr int PassX = 25;
constexpr int PassY = 1;

// The move record, a plain value.
struct TMoveInfo {
    int X = 0;          // column 1..19; 25 with Y = 1 is a pass; 0 means no move
    int Y = 0;          // row 1..19
    int Color = 0;      // colour code 0..4
    int MoveNo = 0;     // 0 for a set-up entry placed before move 1, otherwise the move number
    std::string Text;   // label of a set-up entry; empty for moves
    int NodeID = 0;     // server node the move came from; 0 when none

    friend bool operator==(const TMoveInfo&, const TMoveInfo&) = default;
};

// Every number 0, the text empty.
void ClearMoveInfo(TMoveInfo& Info);
void MakeMoveInfo(int X, int Y, int Color, int MoveNo, int NodeID, TMoveInfo& Info);
void MakePassInfo(int Color, int MoveNo, int NodeID, TMoveInfo& Info);
// The same, returning the record.
TMoveInfo MakeMoveInfo(int X, int Y, int Color, int MoveNo, int NodeID);
TMoveInfo MakePassInfo(int Color, int MoveNo, int NodeID);

// 1 and 3 give 1, 2 and 4 give 2, anything else 0.
int StoneColorOf(int Color);
// 1 gives 2, 2 gives 1, anything else 0 (3 and 4 included: reduce with StoneColorOf first).
int OpponentOf(int Color);

// One link of the list's chain.
struct TMoveArray {
    TMoveInfo Info;
    TMoveArray* Next = nullptr;
};
using PMoveArray = TMoveArray*;

// One sequence: the set-up entries (move number 0) first, in the order they were added, then the
// numbered moves in strictly ascending order, at most one per number (gaps allowed). Every entry has
// X > 0 and Y > 0.
//
// The three F fields are public so that boards, the index file and the batch tool can read them as
// the rest of the program expects; only the operations below change them.
class TMoveList {
public:
    TMoveList() = default;
    TMoveList(const TMoveList& other);
    TMoveList& operator=(const TMoveList& other);
    TMoveList(TMoveList&& other) noexcept;
    TMoveList& operator=(TMoveList&& other) noexcept;
    virtual ~TMoveList();

    PMoveArray FHead = nullptr;   // first link; nullptr when empty. Read only.
    int FFirstMoveno = 0;         // smallest move number of 1 or more; 0 when there is none. Read only.
    int FLastMoveno = 0;          // largest move number; 0 when there is none. Read only.

    // Frees every link; both move numbers become 0.
    void Clear();
    // Info := the entry with that number (MoveNo 0: the last set-up entry); otherwise the empty record
    // carrying MoveNo, so X = 0 tells that there is no such move.
    void GetMove(int MoveNo, TMoveInfo& Info) const;
    TMoveInfo GetMove(int MoveNo) const;
    // The one operation that adds, replaces and deletes. MoveNo < 0 takes the number from Info.
    // Info.X > 0 stores (rejected when Info.Y <= 0), Info.X <= 0 deletes; MoveNo 0 addresses the
    // whole set-up block (a delete removes every set-up entry).
    void SetMove(int MoveNo, const TMoveInfo& Info);
    // Deletes the last entry in chain order whose point is (X, Y); later moves keep their numbers.
    void RemoveAt(int X, int Y);
    // The K-th set-up entry (K below 1 counts as 1); False and Info untouched when there are fewer.
    bool GetSetupMove(int K, TMoveInfo& Info) const;
    // The list becomes a copy of Source. Assigning a list to itself changes nothing.
    void Assign(const TMoveList& Source);
    // The list becomes a copy of the chain starting at First (each link stored with SetMove). A chain
    // that is this list's own, or a part of it, is read completely before anything is freed.
    void AssignChain(PMoveArray First);

    // Number of links (set-up entries and moves).
    int Count() const;

private:
    PMoveArray FTail = nullptr;        // last link, so appending a move needs no walk
    PMoveArray FSetupTail = nullptr;   // last set-up link, so adding a set-up entry needs no walk either

    void Swap(TMoveList& other) noexcept;
    void RecountNumbers();
    void FreeChain() noexcept;
};

// The move line: "DP,B1,12,305" for move 12, black, at (4, 16), from node 305.
std::string MoveInfoToLine(const TMoveInfo& Info);
// Never fails: a line that does not split into exactly four fields gives the all-zero record.
void LineToMoveInfo(const std::string& Line, TMoveInfo& Info);
TMoveInfo LineToMoveInfo(const std::string& Line);

// The two characters of a colour code in a move line: "MK", "B1", "W1", "B2", "W2"; empty for any
// other code.
std::string ColorCodeText(int Color);
