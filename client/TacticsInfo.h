#pragma once
// One node of the server's joseki tree as the main window uses it: the record a node answer is read
// into, and the reader itself. Node answers are kept as received text and read again at every use, with
// the transform flags of the search that found them, so the points and colours land on the user's board.
#include <array>
#include <cstdint>
#include <string>

// A continuation of the node: the node it leads to, its point on the user's board (1..19 each; (0, 0) is
// a pass) and its colour code there (1 black, 2 white).
struct TTacCandidate {
    int NodeID = 0;
    int X = 0;
    int Y = 0;
    int Color = 0;
};

// A text to write on a point: "@2" followed by one full-width character (drawn red by the board).
struct TTacMark {
    int X = 0;
    int Y = 0;
    std::string Text;
};

// A point whose stone and label the display clears.
struct TTacPoint {
    int X = 0;
    int Y = 0;
};

// Transform flags of a search answer: how a point or colour of the server's node maps onto the user's
// board. Points take 4, then 8, then 2.
enum : int {
    tfSwapColors = 1,    // black and white exchanged
    tfSwapXY = 2,        // columns and rows exchanged
    tfMirrorX = 4,       // columns mirrored: X := 20 - X
    tfMirrorY = 8,       // rows mirrored: Y := 20 - Y
};

// A parsed node answer: a plain value, copied by assignment. Each list holds at most 100 entries; the
// counts tell how many are in use (entry k of the answer is element k - 1 here).
struct TTacticsInfo {
    static constexpr int MaxEntries = 100;

    int NodeID = -1;       // the id the answer was stored under; -1 when no usable answer is stored
    int ParentID = -1;     // -1 when the answer names no parent
    std::string Title;     // still with comment markup
    std::string Comment;   // still with comment markup
    bool Renumber = false; // move numbering starts again at this node
    int CandidateCount = 0;
    int MarkCount = 0;
    int EraseCount = 0;
    std::array<TTacCandidate, MaxEntries> Candidates;
    std::array<TTacMark, MaxEntries> Marks;
    std::array<TTacPoint, MaxEntries> Erased;

    // The empty record again (node id -1, no texts, three empty lists), keeping the strings' storage.
    void Clear();
    bool HasNode() const { return NodeID > 0; }
};

// Maps a point of the server's node onto the user's board. A pass (X = 0) becomes (0, 0) and is
// never mapped. Wraps around in 32 bits for points far off the board instead of overflowing.
void TransformPoint(int flags, int& X, int& Y);
// Maps a colour code: flag 1 exchanges 1 and 2 (C := 3 - C).
void TransformColor(int flags, int& Color);

// Reads a stored node answer (its lines, each with its leading "+" or "-", joined by TAB) into Info.
// True with Info holding the node when the answer is usable; false with the empty record when NodeID is
// 0 or below, or the answer's second line is not "+GETTACTICSNODE" (no answer stored reads as empty).
// Counts above 100 fill the 100 entries of a list and still place the following header where the
// answer's own counts put it; lines outside 1..256 read as empty.
bool ParseNodeReply(int NodeID, const std::string& Reply, int Transform, TTacticsInfo& Info);
