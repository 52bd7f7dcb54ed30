#pragma once
// The position of one board: 19 x 19 point records for a board of size 2 to 19, the prisoners of each
// side, stone placement with captures and the refusal of suicide, replay of a move list, the flags
// from which the board controls decide what to repaint, and the view symmetry that maps points between
// the board's own orientation and the one on screen. Also the board-state string of a position.
#include "board/movelist.h"

#include <array>
#include <cstdint>
#include <string>

// The record of one point, a plain value.
struct TBoardCell {
    int Stone = 0;        // colour code of the stone on the point; 0 empty
    int MoveNo = 0;       // move number of that stone; 0 for a set-up stone
    int Number = 0;       // number drawn on the stone; 0 draws none
    int CapturedNo = 0;   // move number of the stone the latest placement removed from here; else 0
    std::string Label;    // text drawn on the point, with label markup
    int Mark = 0;         // 0 none, 1 click mark, 2 question mark, 3 last-move mark
    int Domain = 0;       // territory square: 0 none, 1 dark, other positive values light
    bool Highlight = false;
    bool Dirty = false;   // the point must be repainted
    std::string Snapshot; // the cell signature at the last snapshot
    bool Dimmed = false;  // the stone is drawn from the board's image list

    friend bool operator==(const TBoardCell&, const TBoardCell&) = default;
};

// The visible state of a point whose change calls for a repaint: "Stone:MoveNo:Mark:Domain:Highlight:Label".
// Number, CapturedNo and Dimmed are not part of it.
std::string CellSignature(const TBoardCell& Cell);

// Rotation of the view, applied before the mirroring.
enum TMapAngle : std::uint8_t { mapaNone = 0, mapaLeft = 1, mapaRight = 2, mapa180 = 3 };

// Mirroring of the view: a set of the two bits below, {} being 0.
using TMapMirror = std::uint8_t;
constexpr TMapMirror mapmVertical = 1;     // rows flipped
constexpr TMapMirror mapmHorizontal = 2;   // columns flipped

// The clearings of TMngMove::ClearFlags, applied to each point in the order listed.
using TClearFlags = std::uint16_t;
constexpr TClearFlags cfStone = 0x1;       // Stone := 0
constexpr TClearFlags cfNumbers = 0x2;     // MoveNo := 0, Number := 0
constexpr TClearFlags cfNumber = 0x4;      // Number := 0
constexpr TClearFlags cfMark = 0x8;        // Mark := 0
constexpr TClearFlags cfDomain = 0x10;     // Domain := 0
constexpr TClearFlags cfHighlight = 0x20;  // Highlight := false
constexpr TClearFlags cfLabel = 0x40;      // Label := empty
constexpr TClearFlags cfDirty = 0x100;     // Dirty := false
constexpr TClearFlags cfCompare = 0x200;   // Dirty := signature differs from Snapshot
constexpr TClearFlags cfSnapshot = 0x80;   // Snapshot := signature (after cfCompare)
constexpr TClearFlags cfDimmed = 0x400;    // Dimmed := false

class TMngMove {
public:
    static constexpr int MaxBoardSize = 19;
    static constexpr int MinBoardSize = 2;

    TMngMove();

    // Board size N. The board controls write it directly (clamped to 2..19) and then clear the points;
    // the points outside 1..N never show.
    int FBoardSize = MaxBoardSize;
    // Prisoners since the last replay: [1] taken by black, [2] taken by white ([0] unused).
    std::array<int, 3> FCaptures{0, 0, 0};
    bool PrintNumber = true;       // when false a replay clears every drawn number
    TMapMirror MapMirror = 0;
    TMapAngle MapAngle = mapaNone;

    // Every point empty, its snapshot taken and its Dirty flag cleared; prisoners unchanged.
    void Clear();

    // A copy of the point; the empty cell when X or Y lies outside 1..N.
    void GetCell(int X, int Y, TBoardCell& Cell) const;
    TBoardCell GetCell(int X, int Y) const;
    // The point itself without a copy (the shared empty cell off the board).
    const TBoardCell& CellAt(int X, int Y) const;
    // Stores the whole record; ignored outside 1..N.
    void SetCell(int X, int Y, const TBoardCell& Cell);
    static const TBoardCell& EmptyCell();

    // Applies the selected clearings to every point of the full 19 x 19 array.
    void ClearFlags(TClearFlags Flags);

    // Rebuilds the position of Moves after move UpTo: set-up entries, then moves up to UpTo. Refused
    // placements (a pass, an occupied point, colour 0, a suicide, off the board) place nothing.
    void Replay(const TMoveList& Moves, int UpTo);
    // Places one stone with captures; False (nothing placed) off the board, for colour 0, on an
    // occupied point and for a suicide that captures nothing. With TestOnly nothing changes.
    bool PutStone(int X, int Y, int Color, int MoveNo, bool TestOnly);

    // Colour codes 1 and 3: prisoners taken by black; 2 and 4: by white; anything else 0.
    int GetCaptures(int Color) const;

    // Board point to view point, and back (exact inverse). No range tests.
    void MapPoint(int& X, int& Y) const;
    void UnmapPoint(int& X, int& Y) const;

    // Board size, the N x N points of that size, prisoners and the three view settings of Source;
    // points outside the new size are left as they are.
    void CopyFrom(const TMngMove& Source);

private:
    int Size() const;   // FBoardSize kept to 2..19 for every use
    bool OnBoard(int X, int Y) const;

    // FPoints[X][Y] for X and Y in 1..19; index 0 is unused.
    std::array<std::array<TBoardCell, MaxBoardSize + 1>, MaxBoardSize + 1> FPoints;
};

// The two letters of a point, column first ("A" = 1 .. "S" = 19).
std::string PointToLetters(int X, int Y);

// Black stone points, ",", white stone points; each colour row by row from row 1, by column within a
// row; only the codes 1 and 2 are listed; the view symmetry plays no part. The empty board gives ",".
std::string BoardStateString(const TMngMove& Board);
