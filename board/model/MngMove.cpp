#include "board/model/MngMove.h"

#include "common/ArgEx.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace {

// Room for the part of a signature before the label: four numbers of at most 11 characters and the
// highlight digit, each followed by a colon.
constexpr std::size_t SignatureHeadMax = 4 * 12 + 2;

// Writes "Stone:MoveNo:Mark:Domain:Highlight:" into Head and returns its length; the label follows it.
// The board controls take and compare a signature of every point on every change of the shown move,
// so this builds no temporary texts.
std::size_t WriteSignatureHead(const TBoardCell& Cell, char (&Head)[SignatureHeadMax])
{
    char* p = Head;
    char* const end = Head + SignatureHeadMax;
    for (int v : {Cell.Stone, Cell.MoveNo, Cell.Mark, Cell.Domain}) {
        p = std::to_chars(p, end, v).ptr;
        *p++ = ':';
    }
    *p++ = Cell.Highlight ? '1' : '0';
    *p++ = ':';
    return static_cast<std::size_t>(p - Head);
}

bool SignatureEquals(const TBoardCell& Cell, const std::string& Signature)
{
    char head[SignatureHeadMax];
    const std::size_t len = WriteSignatureHead(Cell, head);
    return Signature.size() == len + Cell.Label.size() && std::memcmp(Signature.data(), head, len) == 0 &&
           Signature.compare(len, std::string::npos, Cell.Label) == 0;
}

void AssignSignature(const TBoardCell& Cell, std::string& Signature)
{
    char head[SignatureHeadMax];
    const std::size_t len = WriteSignatureHead(Cell, head);
    Signature.assign(head, len);
    Signature.append(Cell.Label);
}

} // namespace

std::string CellSignature(const TBoardCell& Cell)
{
    std::string s;
    AssignSignature(Cell, s);
    return s;
}

namespace {

// N - V + 1 without signed overflow, whatever V is: the mapping makes no range test.
int Flip(int n, int v)
{
    return static_cast<int>(static_cast<std::uint32_t>(n) - static_cast<std::uint32_t>(v) + 1u);
}

} // namespace

TMngMove::TMngMove()
{
    Clear();
}

const TBoardCell& TMngMove::EmptyCell()
{
    static const TBoardCell empty;
    return empty;
}

void TMngMove::Clear()
{
    ClearFlags(cfStone | cfNumbers | cfMark | cfDomain | cfHighlight | cfLabel | cfSnapshot | cfDirty |
               cfDimmed);   // 0x5FB
}

void TMngMove::GetCell(int X, int Y, TBoardCell& Cell) const
{
    Cell = CellAt(X, Y);
}

TBoardCell TMngMove::GetCell(int X, int Y) const
{
    return CellAt(X, Y);
}

const TBoardCell& TMngMove::CellAt(int X, int Y) const
{
    return OnBoard(X, Y) ? FPoints[X][Y] : EmptyCell();
}

void TMngMove::SetCell(int X, int Y, const TBoardCell& Cell)
{
    if (!OnBoard(X, Y))
        return;
    FPoints[X][Y] = Cell;
    StoneChanged(X, Y);
    FUsed.Add(X, Y);
    if (Cell.CapturedNo != 0)
        FCapturedSet.Add(X, Y);
}

void TMngMove::EnsureGrid(int N)
{
    if (FGridSize == N)
        return;
    FGrid.fill(GridWall);
    for (int x = 1; x <= N; ++x)
        for (int y = 1; y <= N; ++y)
            FGrid[GridIndex(x, y)] = static_cast<std::int8_t>(StoneColorOf(FPoints[x][y].Stone));
    FGridSize = N;
}

void TMngMove::StoneChanged(int X, int Y)
{
    // Points beyond the size the grid was built for are wall there; a later size change rebuilds it.
    if (X <= FGridSize && Y <= FGridSize)
        FGrid[GridIndex(X, Y)] = static_cast<std::int8_t>(StoneColorOf(FPoints[X][Y].Stone));
}

void TMngMove::ClearFlags(TClearFlags Flags)
{
    for (int x = 1; x <= MaxBoardSize; ++x) {
        for (int y = 1; y <= MaxBoardSize; ++y) {
            TBoardCell& c = FPoints[x][y];
            if (Flags & cfStone)
                c.Stone = 0;
            if (Flags & cfNumbers) {
                c.MoveNo = 0;
                c.Number = 0;
            }
            if (Flags & cfNumber)
                c.Number = 0;
            if (Flags & cfMark)
                c.Mark = 0;
            if (Flags & cfDomain)
                c.Domain = 0;
            if (Flags & cfHighlight)
                c.Highlight = false;
            if (Flags & cfLabel)
                c.Label.clear();
            if (Flags & cfDirty)
                c.Dirty = false;
            if (Flags & cfCompare)
                c.Dirty = !SignatureEquals(c, c.Snapshot);
            if (Flags & cfSnapshot)
                AssignSignature(c, c.Snapshot);
            if (Flags & cfDimmed)
                c.Dimmed = false;
        }
    }
    if ((Flags & cfStone) && FGridSize != 0) {
        for (int x = 1; x <= FGridSize; ++x)
            std::memset(&FGrid[GridIndex(x, 1)], 0, static_cast<std::size_t>(FGridSize));
    }
    constexpr TClearFlags replayed = cfStone | cfNumbers | cfLabel | cfDimmed;
    if ((Flags & replayed) == replayed)
        FUsed.Clear();
}

void TMngMove::Replay(const TMoveList& Moves, int UpTo)
{
    // ClearFlags(cfStone | cfNumbers | cfLabel | cfDimmed) on the full 19 x 19 array: every other point
    // holds those fields empty already.
    FUsed.Take(MaxBoardSize, [this](int x, int y) {
        TBoardCell& c = FPoints[x][y];
        c.Stone = 0;
        c.MoveNo = 0;
        c.Number = 0;
        c.Label.clear();
        c.Dimmed = false;
        StoneChanged(x, y);
    });
    FCaptures = {0, 0, 0};

    PMoveArray p = Moves.FHead;
    for (; p && p->Info.MoveNo == 0; p = p->Next) {
        const TMoveInfo& m = p->Info;
        if (m.Text.empty()) {
            PutStone(m.X, m.Y, m.Color, 0, false);
        } else if (OnBoard(m.X, m.Y)) {
            // A labelled set-up entry is drawn as given, with no test of colour or liberties.
            FPoints[m.X][m.Y].Stone = m.Color;
            FPoints[m.X][m.Y].Label = m.Text;
            StoneChanged(m.X, m.Y);
            FUsed.Add(m.X, m.Y);
        }
    }
    // The numbered entries ascend, so the walk stops at the first one past UpTo.
    for (; p && p->Info.MoveNo <= UpTo; p = p->Next)
        PutStone(p->Info.X, p->Info.Y, p->Info.Color, p->Info.MoveNo, false);

    if (!PrintNumber)
        FUsed.Visit(MaxBoardSize, [this](int x, int y) { FPoints[x][y].Number = 0; });   // ClearFlags(cfNumber)
}

int TMngMove::CollectGroup(int Start, int Color, std::uint16_t* Group, bool& Free)
{
    static constexpr int Step[4] = {-1, 1, -GridSide, GridSide};
    // Group doubles as the work list: the stones found so far, walked in order, each added once.
    int size = 0;
    Free = false;
    FVisited[Start] = FVisitStamp;
    Group[size++] = static_cast<std::uint16_t>(Start);
    for (int i = 0; i < size; ++i) {
        const int p = Group[i];
        for (int d = 0; d < 4; ++d) {
            const int q = p + Step[d];
            const int g = FGrid[q];
            if (g == 0) {
                Free = true;
            } else if (g == Color && FVisited[q] != FVisitStamp) {
                FVisited[q] = FVisitStamp;
                Group[size++] = static_cast<std::uint16_t>(q);
            }
        }
    }
    return size;
}

bool TMngMove::PutStone(int X, int Y, int Color, int MoveNo, bool TestOnly)
{
    if (!OnBoard(X, Y))
        return false;
    const int own = StoneColorOf(Color);
    if (own == 0 || FPoints[X][Y].Stone != 0)
        return false;
    const int opp = OpponentOf(own);
    const int n = Size();
    EnsureGrid(n);

    // A placement forgets which stones the previous one removed, on every point of the board (also
    // when it turns out to be a suicide).
    if (!TestOnly)
        FCapturedSet.Take(n, [this](int x, int y) { FPoints[x][y].CapturedNo = 0; });

    if (++FVisitStamp == 0) {   // after 2^32 placements: start the marks afresh
        FVisited.fill(0);
        FVisitStamp = 1;
    }
    // Neighbours in the order (X, Y - 1), (X, Y + 1), (X - 1, Y), (X + 1, Y).
    static constexpr int Step[4] = {-1, 1, -GridSide, GridSide};
    const int at = GridIndex(X, Y);
    FGrid[at] = static_cast<std::int8_t>(own);

    // Every neighbouring enemy group without a liberty is taken; liberties are judged on the position
    // before any of them is removed, and a group reached again from a later neighbour is skipped.
    std::uint16_t taken[MaxBoardSize * MaxBoardSize];
    int captured = 0;
    for (int d = 0; d < 4; ++d) {
        const int q = at + Step[d];
        if (FGrid[q] != opp || FVisited[q] == FVisitStamp)
            continue;
        bool free = false;
        const int size = CollectGroup(q, opp, taken + captured, free);
        if (!free)
            captured += size;   // kept in the list; a group with a liberty is overwritten by the next
    }

    if (captured == 0) {
        // An empty neighbour is a liberty of the new stone's group already; only without one is the
        // whole group walked.
        bool free = FGrid[at - 1] == 0 || FGrid[at + 1] == 0 || FGrid[at - GridSide] == 0 ||
                    FGrid[at + GridSide] == 0;
        if (!free)
            CollectGroup(at, own, taken, free);
        if (!free) {
            FGrid[at] = 0;   // suicide
            return false;
        }
    }
    if (TestOnly) {
        FGrid[at] = 0;
        return true;
    }

    for (int i = 0; i < captured; ++i) {
        const int p = taken[i];
        const int x = p / GridSide, y = p % GridSide;
        FGrid[p] = 0;
        TBoardCell& c = FPoints[x][y];
        c.Stone = 0;
        c.CapturedNo = c.MoveNo;
        c.MoveNo = 0;
        c.Number = 0;
        c.Label.clear();
        if (c.CapturedNo != 0)
            FCapturedSet.Add(x, y);
    }
    TBoardCell& c = FPoints[X][Y];
    c.Stone = Color;
    c.MoveNo = MoveNo;
    c.Number = MoveNo;
    FUsed.Add(X, Y);
    FCaptures[own] += captured;
    return true;
}

int TMngMove::GetCaptures(int Color) const
{
    const int side = StoneColorOf(Color);
    return side == 0 ? 0 : FCaptures[side];
}

void TMngMove::MapPoint(int& X, int& Y) const
{
    const int n = Size();
    const int x = X, y = Y;
    switch (MapAngle) {
    case mapaLeft:
        X = y;
        Y = Flip(n, x);
        break;
    case mapaRight:
        X = Flip(n, y);
        Y = x;
        break;
    case mapa180:
        X = Flip(n, x);
        Y = Flip(n, y);
        break;
    default:
        break;
    }
    if (MapMirror & mapmVertical)
        Y = Flip(n, Y);
    if (MapMirror & mapmHorizontal)
        X = Flip(n, X);
}

void TMngMove::UnmapPoint(int& X, int& Y) const
{
    const int n = Size();
    if (MapMirror & mapmHorizontal)
        X = Flip(n, X);
    if (MapMirror & mapmVertical)
        Y = Flip(n, Y);
    const int x = X, y = Y;
    switch (MapAngle) {
    case mapaLeft:
        X = Flip(n, y);
        Y = x;
        break;
    case mapaRight:
        X = y;
        Y = Flip(n, x);
        break;
    case mapa180:
        X = Flip(n, x);
        Y = Flip(n, y);
        break;
    default:
        break;
    }
}

void TMngMove::CopyFrom(const TMngMove& Source)
{
    if (&Source == this)
        return;
    FBoardSize = Source.FBoardSize;
    const int n = Size();
    for (int x = 1; x <= n; ++x) {
        for (int y = 1; y <= n; ++y) {
            FPoints[x][y] = Source.FPoints[x][y];
            FUsed.Add(x, y);
            if (FPoints[x][y].CapturedNo != 0)
                FCapturedSet.Add(x, y);
        }
    }
    FGridSize = 0;   // built afresh at the next placement
    FCaptures = Source.FCaptures;
    PrintNumber = Source.PrintNumber;
    MapMirror = Source.MapMirror;
    MapAngle = Source.MapAngle;
}

std::string PointToLetters(int X, int Y)
{
    return std::string{CoordToLetter(X), CoordToLetter(Y)};
}

std::string BoardStateString(const TMngMove& Board)
{
    // Only the points that may hold a stone are read, in the string's order: row by row, by column
    // within a row. Both colours are gathered into buffers of the largest size, then joined once.
    constexpr int Points = TMngMove::MaxBoardSize * TMngMove::MaxBoardSize;
    char black[2 * Points], white[2 * Points];
    std::size_t nb = 0, nw = 0;
    Board.FUsed.Visit(Board.Size(), [&](int x, int y) {
        const int stone = Board.FPoints[x][y].Stone;
        if (stone == 1) {
            black[nb++] = CoordToLetter(x);
            black[nb++] = CoordToLetter(y);
        } else if (stone == 2) {
            white[nw++] = CoordToLetter(x);
            white[nw++] = CoordToLetter(y);
        }
    });
    std::string s;
    s.reserve(nb + 1 + nw);
    s.append(black, nb);
    s += ',';
    s.append(white, nw);
    return s;
}
