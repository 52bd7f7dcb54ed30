#pragma once
// The position of one board: 19 x 19 point records for a board of size 2 to 19, the prisoners of each
// side, stone placement with captures and the refusal of suicide, replay of a move list, the flags
// from which the board controls decide what to repaint, and the view symmetry that maps points between
// the board's own orientation and the one on screen. Also the board-state string of a position.
#include "board/model/movelist.h"

#include <array>
#include <bit>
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
    friend std::string BoardStateString(const TMngMove& Board);

    // Side of the work grid: the 19 x 19 points inside a one-point wall.
    static constexpr int GridSide = MaxBoardSize + 2;
    static constexpr int GridIndex(int X, int Y) { return X * GridSide + Y; }

    // A set of points of the 19 x 19 array, so that walking it costs the points in it rather than the
    // whole board.
    struct TPointSet {
        std::array<std::uint32_t, MaxBoardSize + 1> Rows{};   // bit X of Rows[Y]: the point (X, Y)
        std::uint32_t AnyRow = 0;                             // bit Y: Rows[Y] may be non-zero

        void Add(int X, int Y)
        {
            Rows[Y] |= 1u << X;
            AnyRow |= 1u << Y;
        }
        void Clear()
        {
            Rows.fill(0);
            AnyRow = 0;
        }
        // Fn(X, Y) for each point with X and Y in 1..N, row by row from row 1 and by column within a row.
        template <class Fn>
        void Visit(int N, Fn&& fn) const
        {
            const std::uint32_t inside = ((1u << N) - 1u) << 1;   // bits 1..N
            for (std::uint32_t rows = AnyRow & inside; rows != 0; rows &= rows - 1) {
                const int y = std::countr_zero(rows);
                for (std::uint32_t bits = Rows[y] & inside; bits != 0; bits &= bits - 1)
                    fn(std::countr_zero(bits), y);
            }
        }
        // The same, and those points leave the set; points beyond N stay.
        template <class Fn>
        void Take(int N, Fn&& fn)
        {
            const std::uint32_t inside = ((1u << N) - 1u) << 1;
            for (std::uint32_t rows = AnyRow & inside; rows != 0; rows &= rows - 1) {
                const int y = std::countr_zero(rows);
                std::uint32_t bits = Rows[y] & inside;
                Rows[y] &= ~bits;
                if (Rows[y] == 0)
                    AnyRow &= ~(1u << y);
                for (; bits != 0; bits &= bits - 1)
                    fn(std::countr_zero(bits), y);
            }
        }
    };

    int Size() const   // FBoardSize kept to 2..19 for every use
    {
        return FBoardSize < MinBoardSize ? MinBoardSize : FBoardSize > MaxBoardSize ? MaxBoardSize : FBoardSize;
    }
    bool OnBoard(int X, int Y) const
    {
        const int n = Size();
        return X >= 1 && X <= n && Y >= 1 && Y <= n;
    }
    // Builds the work grid afresh when it was built for another board size (FBoardSize is written
    // directly by the board controls) or not at all.
    void EnsureGrid(int N);
    // Brings the work grid's copy of the point's stone in step after its Stone changed.
    void StoneChanged(int X, int Y);
    // Collects the group of Color that holds the grid position Start into Group; returns its size and
    // in Free whether it has a liberty. Every stone is visited once per placement (visit stamps).
    int CollectGroup(int Start, int Color, std::uint16_t* Group, bool& Free);

    // FPoints[X][Y] for X and Y in 1..19; index 0 is unused.
    std::array<std::array<TBoardCell, MaxBoardSize + 1>, MaxBoardSize + 1> FPoints;

    // The placement rules judge captures and liberties on this compact copy of the stones rather than
    // on the point records, and every path that changes a point's Stone keeps it in step: the reduced
    // colour (0 empty, 1, 2) of each point of a board of FGridSize, and GridWall at every other
    // position (row and column 0, and N+1 up to 20), which is neither a stone nor a liberty.
    static constexpr std::int8_t GridWall = 3;
    std::array<std::int8_t, GridSide * GridSide> FGrid{};
    int FGridSize = 0;   // the board size FGrid was built for; 0 when it must be built
    // Every point that may hold a Stone, MoveNo, Number, Label or Dimmed other than its empty value (all
    // that a replay clears): a replay clears and the board-state string reads only these.
    TPointSet FUsed;
    // Every point that may hold a CapturedNo other than 0: a placement clears only these.
    TPointSet FCapturedSet;
    // Visit marks of the group walk: a position is visited in the current placement when it holds
    // FVisitStamp, so no clearing is needed between placements.
    std::array<std::uint32_t, GridSide * GridSide> FVisited{};
    std::uint32_t FVisitStamp = 0;
};

// The two letters of a point, column first ("A" = 1 .. "S" = 19).
std::string PointToLetters(int X, int Y);

// Black stone points, ",", white stone points; each colour row by row from row 1, by column within a
// row; only the codes 1 and 2 are listed; the view symmetry plays no part. The empty board gives ",".
std::string BoardStateString(const TMngMove& Board);
