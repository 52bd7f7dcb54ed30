// The move list against a plain model: set-up entries in a vector, numbered moves in a map. Every
// operation the program uses, in any order, and after each one the chain, both move numbers and every
// reading agree with the model.
#include "fuzz/FuzzSupport.h"

#include "board/model/movelist.h"

#include <climits>
#include <map>
#include <vector>

namespace {

// A plain model of the move list: set-up entries kept in their order of arrival, numbered moves at
// most one per number, so the list's chain is the set-ups followed by the moves in rising number.
struct TModel {
    std::vector<TMoveInfo> Setups;
    std::map<int, TMoveInfo> Moves;

    void Set(int moveNo, TMoveInfo info)
    {
        // A negative number defers to the record's own number; e.g. Set(-1, a record numbered 3 at
        // 2,2) stores it as move 3, and if that is negative too nothing changes.
        if (moveNo < 0)
            moveNo = info.MoveNo;
        if (moveNo < 0)
            return;
        info.MoveNo = moveNo;
        // A record with a point is stored only with a row as well; number 0 appends a set-up
        // entry, any other number replaces what that number held.
        if (info.X > 0) {
            if (info.Y <= 0)
                return;
            if (moveNo == 0)
                Setups.push_back(info);
            else
                Moves[moveNo] = info;
        } else if (moveNo == 0) {
            Setups.clear();
        } else {
            Moves.erase(moveNo);
        }
    }

    void RemoveAt(int x, int y)
    {
        // The highest-numbered move on the point goes first; a set-up entry is removed only when
        // no numbered move stands there, and then the last one on that point.
        for (auto it = Moves.rbegin(); it != Moves.rend(); ++it)
            if (it->second.X == x && it->second.Y == y) {
                Moves.erase(it->first);
                return;
            }
        for (auto it = Setups.rbegin(); it != Setups.rend(); ++it)
            if (it->X == x && it->Y == y) {
                // std::next(it).base() is the forward iterator of the element it points at, so
                // exactly that set-up entry is erased.
                Setups.erase(std::next(it).base());
                return;
            }
    }

    std::vector<TMoveInfo> Chain() const
    {
        std::vector<TMoveInfo> chain = Setups;
        for (const auto& [no, info] : Moves)
            chain.push_back(info);
        return chain;
    }
};

void CheckSame(const TMoveList& list, const TModel& model)
{
    const std::vector<TMoveInfo> chain = model.Chain();
    std::size_t n = 0;
    for (PMoveArray p = list.FHead; p != nullptr; p = p->Next, ++n) {
        FUZZ_CHECK(n < chain.size());
        FUZZ_CHECK(p->Info == chain[n]);
    }
    FUZZ_CHECK(n == chain.size());
    FUZZ_CHECK(list.Count() == static_cast<int>(chain.size()));
    // An empty map must give 0 for both numbers; otherwise the lowest and highest numbers held.
    FUZZ_CHECK(list.FFirstMoveno == (model.Moves.empty() ? 0 : model.Moves.begin()->first));
    FUZZ_CHECK(list.FLastMoveno == (model.Moves.empty() ? 0 : model.Moves.rbegin()->first));
}

// What GetMove gives back for a number the list does not hold: a blank record carrying only that
// number.
TMoveInfo Empty(int moveNo)
{
    TMoveInfo info;
    info.MoveNo = moveNo;
    return info;
}

void CheckReadings(const TMoveList& list, const TModel& model, kovfuzz::TInput& in)
{
    // Numbers run from -2 to 21, so negatives, 0, held numbers and numbers past the last are all
    // read.
    const int moveNo = static_cast<int>(in.Below(24)) - 2;
    TMoveInfo got = list.GetMove(moveNo);
    if (moveNo == 0)
        FUZZ_CHECK(got == (model.Setups.empty() ? Empty(0) : model.Setups.back()));
    else if (auto it = model.Moves.find(moveNo); moveNo > 0 && it != model.Moves.end())
        FUZZ_CHECK(got == it->second);
    else
        FUZZ_CHECK(got == Empty(moveNo));

    // k of -1, 0 and 1 all read the first set-up entry; setup starts as a marker record so a miss
    // must leave it unchanged.
    const int k = static_cast<int>(in.Below(8)) - 1;
    TMoveInfo setup = MakeMoveInfo(7, 7, 7, 7, 7);
    const std::size_t index = static_cast<std::size_t>(k < 1 ? 1 : k);
    const bool found = list.GetSetupMove(k, setup);
    FUZZ_CHECK(found == (index <= model.Setups.size()));
    FUZZ_CHECK(setup == (found ? model.Setups[index - 1] : MakeMoveInfo(7, 7, 7, 7, 7)));
}

TMoveInfo Record(kovfuzz::TInput& in)
{
    TMoveInfo info;
    // Few points, so entries meet on them; a pass; no point; no row.
    static const int kX[] = {1, 2, 3, 19, PassX, 0, -1, 4};
    static const int kY[] = {1, 2, 3, 19, 0, -1, 1, 2};
    info.X = kX[in.Below(8)];
    info.Y = kY[in.Below(8)];
    info.Color = static_cast<int>(in.Below(6)) - 1;
    static const int kNo[] = {0, 1, 2, 3, 5, 9, 10, -1, INT_MAX, 1000};
    info.MoveNo = kNo[in.Below(10)];
    info.NodeID = static_cast<int>(in.Below(4));
    if (in.Below(4) == 0)
        info.Text = std::string(1, static_cast<char>('A' + in.Below(3)));
    return info;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kovfuzz::TInput in(data, size);
    TMoveList list;
    TModel model;
    int steps = 0;
    // The step cap bounds a run even when the input keeps yielding operations.
    while (!in.Empty() && steps++ < 2000) {
        switch (in.Below(10)) {
        case 0: case 1: case 2: case 3: {   // SetMove under a number of its own or the record's
            static const int kNo[] = {-1, 0, 1, 2, 3, 4, 7, 10, INT_MAX, -5};
            // FLastMoveno + 1 is used only below INT_MAX, so the next number cannot overflow.
            const int moveNo = in.Flag() && list.FLastMoveno < INT_MAX ? list.FLastMoveno + 1 : kNo[in.Below(10)];
            const TMoveInfo info = Record(in);
            list.SetMove(moveNo, info);
            model.Set(moveNo, info);
            break;
        }
        case 4: {   // take back the last move, as the windows do
            list.SetMove(list.FLastMoveno, TMoveInfo());
            // With no numbered move held the model uses number 0, which is what FLastMoveno reads
            // for an empty map.
            model.Set(model.Moves.empty() ? 0 : model.Moves.rbegin()->first, TMoveInfo());
            break;
        }
        case 5: {
            const TMoveInfo info = Record(in);
            list.RemoveAt(info.X, info.Y);
            model.RemoveAt(info.X, info.Y);
            break;
        }
        case 6:
            // Clearing only one time in four lets the list grow between clears.
            if (in.Below(4) == 0) {
                list.Clear();
                model = TModel();
            }
            break;
        case 7: {   // copies: Assign, AssignChain from another list and from itself, the copy operations
            TMoveList copy;
            copy.Assign(list);
            CheckSame(copy, model);
            TMoveList chained;
            // The target already holds a move, so AssignChain must replace its contents, not add
            // to them.
            chained.SetMove(1, MakeMoveInfo(5, 5, 1, 1, 0));
            chained.AssignChain(list.FHead);
            CheckSame(chained, model);
            // Self-assignment by either form must leave the list as it was, which the check after
            // the switch confirms.
            list.Assign(list);
            list.AssignChain(list.FHead);
            TMoveList assigned = copy;
            CheckSame(assigned, model);
            break;
        }
        default:
            CheckReadings(list, model, in);
            break;
        }
        CheckSame(list, model);
    }
    return 0;
}
