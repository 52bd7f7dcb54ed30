/*
 * Holds one board's position in a 20 x 20 array of point records indexed from 1, with every access
 * bounded by Size() and OnBoard(). Replay clears stones, numbers, labels and dimming, then feeds
 * the set-up entries and the moves up to UpTo to PutStone. PutStone flood-fills the groups beside
 * the new stone on a walled work grid, removes those left without liberties and refuses a
 * non-capturing move without one. ClearFlags with cfCompare and cfSnapshot marks as Dirty each
 * point whose CellSignature changed since the last snapshot. MapPoint and UnmapPoint undo each
 * other.
 */
#include "board/MngMove.h"

#include "common/ArgEx.h"

#include <cstdint>

// The fields are joined in a fixed order with the label last, so a colon inside a label cannot
// shift the fields before it. Example: a stone of code 1 played as move 12, with no mark, no
// domain, no highlight and no label, gives "1:12:0:0:0:".
std::string CellSignature(const TBoardCell& Cell)
{
    std::string s;
    s.reserve(16 + Cell.Label.size());
    s += std::to_string(Cell.Stone);
    s += ':';
    s += std::to_string(Cell.MoveNo);
    s += ':';
    s += std::to_string(Cell.Mark);
    s += ':';
    s += std::to_string(Cell.Domain);
    s += ':';
    s += Cell.Highlight ? '1' : '0';
    s += ':';
    s += Cell.Label;
    return s;
}

namespace {

// N - V + 1 without signed overflow, whatever V is: the mapping makes no range test.
int Flip(int n, int v)
{
    // Unsigned subtraction wraps instead of overflowing, and the conversion back to int restores
    // the signed result. Example: n = 19 and v = 4 give 16; v = 1 gives 19, and v = 19 gives 1.
    return static_cast<int>(static_cast<std::uint32_t>(n) - static_cast<std::uint32_t>(v) + 1u);
}

} // namespace

TMngMove::TMngMove()
{
    // Clear also stores each point's empty signature as its snapshot, so a first compare marks
    // only the points changed since construction.
    Clear();
}

int TMngMove::Size() const
{
    return FBoardSize < MinBoardSize ? MinBoardSize : FBoardSize > MaxBoardSize ? MaxBoardSize : FBoardSize;
}

bool TMngMove::OnBoard(int X, int Y) const
{
    const int n = Size();
    return X >= 1 && X <= n && Y >= 1 && Y <= n;
}

const TBoardCell& TMngMove::EmptyCell()
{
    static const TBoardCell empty;
    return empty;
}

void TMngMove::Clear()
{
    // cfNumber and cfCompare are left out because cfNumbers already zeroes Number. The snapshot is
    // taken after the other clearings in the same pass, so it records the signature of an emptied
    // point.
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
    if (OnBoard(X, Y))
        FPoints[X][Y] = Cell;
}

void TMngMove::ClearFlags(TClearFlags Flags)
{
    // Runs over all 19 x 19 points whatever the size, so points outside the current board are
    // reset too.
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
            // The comparison and the snapshot follow the content clearings, so both see the
            // cleared point, and the comparison uses the old snapshot before it is replaced.
            // Example: a point that gained a stone of code 1 gives "1:..." against "0:...", so
            // Dirty becomes true and the new signature is stored.
            if (Flags & (cfCompare | cfSnapshot)) {
                std::string sig = CellSignature(c);
                if (Flags & cfCompare)
                    c.Dirty = sig != c.Snapshot;
                if (Flags & cfSnapshot)
                    c.Snapshot = std::move(sig);
            }
            if (Flags & cfDimmed)
                c.Dimmed = false;
        }
    }
}

void TMngMove::Replay(const TMoveList& Moves, int UpTo)
{
    // Mark, Domain, Highlight, Dirty and Snapshot survive the replay, so the repaint comparison
    // still sees what the replay changed.
    ClearFlags(cfStone | cfNumbers | cfLabel | cfDimmed);   // 0x443
    FCaptures = {0, 0, 0};

    PMoveArray p = Moves.FHead;
    for (; p && p->Info.MoveNo == 0; p = p->Next) {
        const TMoveInfo& m = p->Info;
        if (m.Text.empty()) {
            // An unlabelled set-up stone goes through PutStone, so it is refused on an occupied
            // point or as a suicide, and it can capture.
            PutStone(m.X, m.Y, m.Color, 0, false);
        } else if (OnBoard(m.X, m.Y)) {
            // A labelled set-up entry is drawn as given, with no test of colour or liberties.
            FPoints[m.X][m.Y].Stone = m.Color;
            FPoints[m.X][m.Y].Label = m.Text;
        }
    }
    // The numbered entries ascend, so the walk stops at the first one past UpTo.
    for (; p && p->Info.MoveNo <= UpTo; p = p->Next)
        PutStone(p->Info.X, p->Info.Y, p->Info.Color, p->Info.MoveNo, false);

    // Only Number is cleared; MoveNo stays, so the signatures still carry the move numbers.
    if (!PrintNumber)
        ClearFlags(cfNumber);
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

    // The work grid: the board's reduced colours inside a wall on every side. Every position that is
    // not a point of this board (row and column 0, and N+1 up to 20) is wall, never a liberty.
    constexpr int G = MaxBoardSize + 2;
    constexpr std::int8_t Wall = 3;
    // The same pass forgets which stones the previous placement removed.
    std::int8_t grid[G][G];
    // The whole 21 x 21 grid is walled first, which leaves a wall around the board and past size
    // N. The neighbours of an edge point therefore stay in range and read as wall.
    for (int x = 0; x < G; ++x)
        for (int y = 0; y < G; ++y)
            grid[x][y] = Wall;
    for (int x = 1; x <= n; ++x) {
        for (int y = 1; y <= n; ++y) {
            TBoardCell& c = FPoints[x][y];
            grid[x][y] = static_cast<std::int8_t>(StoneColorOf(c.Stone));
            if (!TestOnly)
                c.CapturedNo = 0;
        }
    }
    // The trial stone is on the grid before any scan, so an opponent group whose last liberty was
    // (X, Y) is found without one.
    grid[X][Y] = static_cast<std::int8_t>(own);

    // This array is shared by every collect call of this placement, so an opponent group that
    // touches the new stone on two sides is collected and counted only once.
    bool visited[G][G] = {};
    struct Pt {
        std::int8_t x, y;
    };
    Pt stack[MaxBoardSize * MaxBoardSize];
    Pt group[MaxBoardSize * MaxBoardSize];
    static constexpr int DX[4] = {0, 0, -1, 1};
    static constexpr int DY[4] = {-1, 1, 0, 0};

    // Collects the group of `color` that holds (sx, sy) into `group`; returns its size, and whether
    // it has a liberty in `free`.
    auto collect = [&](int sx, int sy, int color, bool& free) {
        // This is an iterative depth-first walk: an empty neighbour counts as a liberty, while
        // walls and the other colour end that branch.
        int top = 0, size = 0;
        free = false;
        visited[sx][sy] = true;
        stack[top++] = Pt{static_cast<std::int8_t>(sx), static_cast<std::int8_t>(sy)};
        while (top > 0) {
            const Pt p = stack[--top];
            group[size++] = p;
            for (int d = 0; d < 4; ++d) {
                const int nx = p.x + DX[d], ny = p.y + DY[d];
                const int g = grid[nx][ny];
                if (g == 0)
                    free = true;
                else if (g == color && !visited[nx][ny]) {
                    visited[nx][ny] = true;
                    stack[top++] = Pt{static_cast<std::int8_t>(nx), static_cast<std::int8_t>(ny)};
                }
            }
        }
        return size;
    };

    int captured = 0;
    for (int d = 0; d < 4; ++d) {
        const int nx = X + DX[d], ny = Y + DY[d];
        if (grid[nx][ny] != opp || visited[nx][ny])
            continue;
        bool free = false;
        const int size = collect(nx, ny, opp, free);
        if (free)
            continue;
        captured += size;
        if (TestOnly)
            continue;
        // Each removed point keeps the removed stone's move number in CapturedNo, which is 0 for a
        // set-up stone. Mark, Domain and Highlight stay on the emptied point.
        for (int i = 0; i < size; ++i) {
            TBoardCell& c = FPoints[group[i].x][group[i].y];
            c.Stone = 0;
            c.CapturedNo = c.MoveNo;
            c.MoveNo = 0;
            c.Number = 0;
            c.Label.clear();
        }
    }

    // A capture always frees a liberty, so only a move that captures nothing is tested. At this
    // point visited holds only opponent points, so the walk of the own group is complete.
    if (captured == 0) {
        bool free = false;
        collect(X, Y, own, free);
        if (!free)
            return false;   // suicide
    }

    // Number equals MoveNo, so a set-up stone (0) draws no number. The prisoners are counted for
    // the mover's reduced colour.
    if (!TestOnly) {
        TBoardCell& c = FPoints[X][Y];
        c.Stone = Color;
        c.MoveNo = MoveNo;
        c.Number = MoveNo;
        FCaptures[own] += captured;
    }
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
    // The rotation comes first, then the mirroring. Example on 19 lines with mapaLeft and
    // mapmVertical: (3, 5) rotates to (5, 17), and the row flip makes it (5, 3).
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
    // Undoes MapPoint in reverse order, mirrors first and then the inverse rotation. Example with
    // mapaLeft alone: (5, 17) gives X = 20 - 17 = 3 and Y = 5.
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
    for (int x = 1; x <= n; ++x)
        for (int y = 1; y <= n; ++y)
            FPoints[x][y] = Source.FPoints[x][y];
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
    std::string black, white;
    for (int y = 1; y <= TMngMove::MaxBoardSize; ++y) {
        for (int x = 1; x <= TMngMove::MaxBoardSize; ++x) {
            // All 19 x 19 points are scanned, but CellAt returns the empty cell outside the
            // board's size, so stones stored there are never listed.
            const int stone = Board.CellAt(x, y).Stone;
            if (stone == 1)
                black += PointToLetters(x, y);
            else if (stone == 2)
                white += PointToLetters(x, y);
        }
    }
    return black + "," + white;
}
