// Node answers as the client reads them (client/TacticsInfo: ParseNodeReply), under all 16 transform
// flags. Any answer reads without a crash; every transform gives the same node (ids, texts, counts),
// with each point and colour the transform of the untransformed one, and undoing the transform gives the
// untransformed point back. A point on the board stays on it; a pass stays a pass. No list holds more
// than 100 entries, and every candidate is black or white.
#include "fuzz/FuzzSupport.h"

#include "client/TacticsInfo.h"

#include <string>

namespace {

void Undo(int flags, int& x, int& y)
{
    if (x == 0)
        return;
    if (flags & tfSwapXY)
        std::swap(x, y);
    if (flags & tfMirrorY)
        y = 20 - y;
    if (flags & tfMirrorX)
        x = 20 - x;
}

bool OnBoard(int x, int y) { return x >= 1 && x <= 19 && y >= 1 && y <= 19; }

void CheckPoint(int flags, int x0, int y0, int x, int y)
{
    int tx = x0, ty = y0;
    TransformPoint(flags, tx, ty);
    FUZZ_CHECK(tx == x && ty == y);
    if (x0 == 0)
        FUZZ_CHECK(x == 0 && y == 0);
    if (OnBoard(x0, y0)) {
        FUZZ_CHECK(OnBoard(x, y));
        Undo(flags, x, y);
        FUZZ_CHECK(x == x0 && y == y0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kovfuzz::TInput in(data, size);
    static const int kIds[] = {1, 7, 0, -1, 2147483647};
    const int id = kIds[in.Below(5)];
    const std::string reply = in.Rest();

    static TTacticsInfo plain, mapped;   // large records: kept, not rebuilt on the stack every run
    const bool usable = ParseNodeReply(id, reply, 0, plain);
    FUZZ_CHECK(usable == plain.HasNode());
    FUZZ_CHECK(usable ? plain.NodeID == id : plain.NodeID == -1);
    for (const int count : {plain.CandidateCount, plain.MarkCount, plain.EraseCount})
        FUZZ_CHECK(count >= 0 && count <= TTacticsInfo::MaxEntries);
    if (!usable)
        FUZZ_CHECK(plain.CandidateCount == 0 && plain.MarkCount == 0 && plain.EraseCount == 0);
    for (int k = 0; k < plain.MarkCount; ++k)
        FUZZ_CHECK(plain.Marks[k].Text.compare(0, 2, "@2") == 0 && plain.Marks[k].Text.size() >= 3);
    // Every candidate is a stone that can be played: black or white.
    for (int k = 0; k < plain.CandidateCount; ++k)
        FUZZ_CHECK(plain.Candidates[k].Color == 1 || plain.Candidates[k].Color == 2);

    for (int flags = 0; flags < 16; ++flags) {
        FUZZ_CHECK(ParseNodeReply(id, reply, flags, mapped) == usable);
        FUZZ_CHECK(mapped.NodeID == plain.NodeID && mapped.ParentID == plain.ParentID);
        FUZZ_CHECK(mapped.Title == plain.Title && mapped.Comment == plain.Comment);
        FUZZ_CHECK(mapped.Renumber == plain.Renumber);
        FUZZ_CHECK(mapped.CandidateCount == plain.CandidateCount && mapped.MarkCount == plain.MarkCount &&
                   mapped.EraseCount == plain.EraseCount);
        for (int k = 0; k < plain.CandidateCount; ++k) {
            const TTacCandidate& a = plain.Candidates[k];
            const TTacCandidate& b = mapped.Candidates[k];
            FUZZ_CHECK(a.NodeID == b.NodeID);
            CheckPoint(flags, a.X, a.Y, b.X, b.Y);
            int color = a.Color;
            TransformColor(flags, color);
            FUZZ_CHECK(b.Color == color);
            if (a.Color == 1 || a.Color == 2)
                FUZZ_CHECK(b.Color == ((flags & tfSwapColors) ? 3 - a.Color : a.Color));
        }
        for (int k = 0; k < plain.MarkCount; ++k) {
            FUZZ_CHECK(mapped.Marks[k].Text == plain.Marks[k].Text);
            CheckPoint(flags, plain.Marks[k].X, plain.Marks[k].Y, mapped.Marks[k].X, mapped.Marks[k].Y);
        }
        for (int k = 0; k < plain.EraseCount; ++k)
            CheckPoint(flags, plain.Erased[k].X, plain.Erased[k].Y, mapped.Erased[k].X, mapped.Erased[k].Y);
    }
    return 0;
}
