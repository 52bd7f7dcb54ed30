/*
 * Builds and edits move records, and keeps one sequence of them in a singly linked chain owned by
 * TMoveList, with set-up entries (number 0) first and numbered moves after them in ascending
 * order. SetMove adds, replaces and deletes by number, and RemoveAt deletes by point. Both keep
 * FTail and FSetupTail pointing into the chain and keep the first and last move numbers current,
 * and RecountNumbers rebuilds those numbers after a deletion. Copies are built in a separate list
 * and swapped in, so the old chain is freed only once the new one is complete. The move-line
 * functions write a record as four comma-separated fields and read such a line back.
 */
#include "board/model/movelist.h"

#include "common/ArgEx.h"
#include "platform/core/Cp932.h"

#include <utility>

void ClearMoveInfo(TMoveInfo& Info)
{
    Info = TMoveInfo{};
}

void MakeMoveInfo(int X, int Y, int Color, int MoveNo, int NodeID, TMoveInfo& Info)
{
    Info.X = X;
    Info.Y = Y;
    Info.Color = Color;
    Info.MoveNo = MoveNo;
    // A reused record must not keep a label from an earlier entry.
    Info.Text.clear();
    Info.NodeID = NodeID;
}

void MakePassInfo(int Color, int MoveNo, int NodeID, TMoveInfo& Info)
{
    MakeMoveInfo(PassX, PassY, Color, MoveNo, NodeID, Info);
}

TMoveInfo MakeMoveInfo(int X, int Y, int Color, int MoveNo, int NodeID)
{
    TMoveInfo info;
    MakeMoveInfo(X, Y, Color, MoveNo, NodeID, info);
    return info;
}

TMoveInfo MakePassInfo(int Color, int MoveNo, int NodeID)
{
    return MakeMoveInfo(PassX, PassY, Color, MoveNo, NodeID);
}

int StoneColorOf(int Color)
{
    switch (Color) {
    case 1:
    case 3:
        return 1;
    case 2:
    case 4:
        return 2;
    default:
        return 0;
    }
}

int OpponentOf(int Color)
{
    return Color == 1 ? 2 : Color == 2 ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------------
// TMoveList

TMoveList::TMoveList(const TMoveList& other)
{
    Assign(other);
}

TMoveList& TMoveList::operator=(const TMoveList& other)
{
    Assign(other);
    return *this;
}

TMoveList::TMoveList(TMoveList&& other) noexcept
{
    // The members start from their initialisers (null links, zero numbers), so the swap leaves
    // other as an empty list.
    Swap(other);
}

TMoveList& TMoveList::operator=(TMoveList&& other) noexcept
{
    if (this != &other) {
        // The temporary takes this list's old chain and frees it when it goes out of scope, so
        // other is left empty rather than holding the old links.
        TMoveList gone(std::move(*this));
        Swap(other);
    }
    return *this;
}

TMoveList::~TMoveList()
{
    FreeChain();
}

void TMoveList::Swap(TMoveList& other) noexcept
{
    std::swap(FHead, other.FHead);
    std::swap(FTail, other.FTail);
    std::swap(FSetupTail, other.FSetupTail);
    std::swap(FFirstMoveno, other.FFirstMoveno);
    std::swap(FLastMoveno, other.FLastMoveno);
}

// Each link's Next is read before the link is freed. The move numbers stay as they were; Clear
// resets them.
void TMoveList::FreeChain() noexcept
{
    PMoveArray p = FHead;
    while (p) {
        PMoveArray next = p->Next;
        delete p;
        p = next;
    }
    FHead = nullptr;
    FTail = nullptr;
    FSetupTail = nullptr;
}

void TMoveList::Clear()
{
    FreeChain();
    FFirstMoveno = 0;
    FLastMoveno = 0;
}

// Called after a deletion, which may have removed the first or last number. For example, deleting
// 9 from moves 3, 5, 9 leaves FLastMoveno 5.
void TMoveList::RecountNumbers()
{
    FFirstMoveno = 0;
    FLastMoveno = 0;
    for (PMoveArray p = FHead; p; p = p->Next) {
        const int n = p->Info.MoveNo;
        if (n >= 1 && FFirstMoveno == 0)
            FFirstMoveno = n;   // numbered entries ascend, so the first one found is the smallest
        if (n > FLastMoveno)
            FLastMoveno = n;
    }
}

void TMoveList::GetMove(int MoveNo, TMoveInfo& Info) const
{
    ClearMoveInfo(Info);
    Info.MoveNo = MoveNo;
    // Move 0 gives the last set-up entry, or the empty record when there is none.
    if (MoveNo == 0) {
        if (FSetupTail)
            Info = FSetupTail->Info;
        return;
    }
    // Negative numbers and numbers past the last move return the empty record without a walk.
    if (MoveNo < 1 || MoveNo > FLastMoveno)
        return;
    // Numbers ascend, so the walk stops once it passes MoveNo. Asking for 4 in the moves 3, 5
    // stops at 5 with no match.
    for (PMoveArray p = FSetupTail ? FSetupTail->Next : FHead; p && p->Info.MoveNo <= MoveNo; p = p->Next) {
        if (p->Info.MoveNo == MoveNo) {
            Info = p->Info;
            return;
        }
    }
}

TMoveInfo TMoveList::GetMove(int MoveNo) const
{
    TMoveInfo info;
    GetMove(MoveNo, info);
    return info;
}

void TMoveList::SetMove(int MoveNo, const TMoveInfo& Info)
{
    if (MoveNo < 0) {
        MoveNo = Info.MoveNo;
        if (MoveNo < 0)
            return;
    }
    // X > 0 stores and anything else deletes. A store with a bad row changes nothing, not even the
    // bounds.
    const bool store = Info.X > 0;
    if (store && Info.Y <= 0)
        return;
    // Only stores widen the bounds here; deletions recount them. A set-up entry (number 0) leaves
    // both bounds as they are.
    if (store) {
        if (MoveNo > FLastMoveno)
            FLastMoveno = MoveNo;
        if (MoveNo >= 1 && (FFirstMoveno == 0 || FFirstMoveno > MoveNo))
            FFirstMoveno = MoveNo;
    }

    if (MoveNo == 0) {
        if (store) {
            // After the last set-up entry, before the first numbered one.
            PMoveArray* link = FSetupTail ? &FSetupTail->Next : &FHead;
            auto* added = new TMoveArray{Info, *link};
            // The stored number is forced to 0, whatever Info carries.
            added->Info.MoveNo = 0;
            *link = added;
            FSetupTail = added;
            if (!added->Next)
                FTail = added;
        } else {
            // A delete at number 0 removes every leading entry numbered 0, which is the whole
            // set-up block.
            while (FHead && FHead->Info.MoveNo == 0) {
                PMoveArray gone = FHead;
                FHead = gone->Next;
                delete gone;
            }
            FSetupTail = nullptr;
            if (!FHead)
                FTail = nullptr;
        }
        return;
    }

    // Appending after the last entry is the usual call; it needs no walk.
    if (store && (!FTail || FTail->Info.MoveNo < MoveNo)) {
        auto* added = new TMoveArray{Info, nullptr};
        // The number comes from MoveNo, not from Info.MoveNo.
        added->Info.MoveNo = MoveNo;
        if (FTail)
            FTail->Next = added;
        else
            FHead = added;
        FTail = added;
        return;
    }

    // Numbered moves follow the set-up block, so the walk starts after it.
    PMoveArray prev = FSetupTail;
    PMoveArray* link = FSetupTail ? &FSetupTail->Next : &FHead;
    // The walk stops at the first entry whose number is MoveNo or more.
    while (*link && (*link)->Info.MoveNo < MoveNo) {
        prev = *link;
        link = &prev->Next;
    }
    PMoveArray found = *link;
    // An exact match is replaced in place, keeping its position, or is unlinked on a delete.
    if (found && found->Info.MoveNo == MoveNo) {
        if (store) {
            found->Info = Info;
            found->Info.MoveNo = MoveNo;
        } else {
            *link = found->Next;
            // prev can be the last set-up entry, or nullptr when the list becomes empty.
            if (FTail == found)
                FTail = prev;
            delete found;
            RecountNumbers();
        }
    } else if (store) {
        auto* added = new TMoveArray{Info, found};
        added->Info.MoveNo = MoveNo;
        *link = added;
        if (!found)
            FTail = added;
    }
}

void TMoveList::RemoveAt(int X, int Y)
{
    PMoveArray* matchLink = nullptr;
    PMoveArray matchPrev = nullptr;
    PMoveArray prev = nullptr;
    // The whole chain is walked, set-up entries included, and the last match wins.
    for (PMoveArray* link = &FHead; *link; link = &(*link)->Next) {
        if ((*link)->Info.X == X && (*link)->Info.Y == Y) {
            matchLink = link;
            matchPrev = prev;
        }
        prev = *link;
    }
    if (!matchLink)
        return;
    PMoveArray gone = *matchLink;
    *matchLink = gone->Next;
    if (FTail == gone)
        FTail = matchPrev;
    if (FSetupTail == gone)
        FSetupTail = matchPrev;   // set-up entries come first: the one before is one too, or none
    delete gone;
    RecountNumbers();
}

bool TMoveList::GetSetupMove(int K, TMoveInfo& Info) const
{
    if (K < 1)
        K = 1;
    int k = 0;
    // Counting stops at the first numbered entry.
    for (PMoveArray p = FHead; p && p->Info.MoveNo == 0; p = p->Next) {
        if (++k == K) {
            Info = p->Info;
            return true;
        }
    }
    return false;
}

void TMoveList::Assign(const TMoveList& Source)
{
    if (&Source == this)
        return;
    // Build the copy aside first, so a failed allocation leaves this list as it was.
    TMoveList copy;
    // link always points at the copy's last Next field, so each new link is appended in source
    // order.
    PMoveArray* link = &copy.FHead;
    for (PMoveArray p = Source.FHead; p; p = p->Next) {
        *link = new TMoveArray{p->Info, nullptr};
        copy.FTail = *link;
        // The set-up tail is found by identity with the source's link and carried over by
        // position.
        if (p == Source.FSetupTail)
            copy.FSetupTail = *link;
        link = &(*link)->Next;
    }
    copy.FFirstMoveno = Source.FFirstMoveno;
    copy.FLastMoveno = Source.FLastMoveno;
    // After the swap, the copy's destructor frees this list's old chain.
    Swap(copy);
}

void TMoveList::AssignChain(PMoveArray First)
{
    // Read the whole chain before freeing anything: it may be this list's own.
    TMoveList copy;
    // Each link passes through SetMove's rules. Two links numbered 5 leave the later one, and a
    // link with X <= 0 deletes instead of storing.
    for (PMoveArray p = First; p; p = p->Next)
        copy.SetMove(p->Info.MoveNo, p->Info);
    Swap(copy);
}

int TMoveList::Count() const
{
    int n = 0;
    for (PMoveArray p = FHead; p; p = p->Next)
        ++n;
    return n;
}

// ---------------------------------------------------------------------------------------------------
// Move line

std::string ColorCodeText(int Color)
{
    // Each code takes two characters, starting at 2 × Color: code 2 starts at offset 4 and gives
    // "W1".
    static const char codes[] = "MKB1W1B2W2";
    if (Color < 0 || Color > 4)
        return std::string();
    return std::string(codes + 2 * Color, 2);
}

std::string MoveInfoToLine(const TMoveInfo& Info)
{
    const std::string color = ColorCodeText(Info.Color);
    if (Info.X < 1 || Info.Y < 1)
        return "YA," + color + "1," + std::to_string(Info.MoveNo) + "," + std::to_string(Info.NodeID);
    std::string line{CoordToLetter(Info.X), CoordToLetter(Info.Y)};
    line += "," + color + ",";
    // An empty label writes the move number in the third field; a label takes its place.
    if (Info.Text.empty())
        line += std::to_string(Info.MoveNo);
    else if (Info.Text[0] == '"' || StrToIntDef(Info.Text, -1) >= 0)
        // Unquoted, the reader would take this label for something else: one that begins with a quotation
        // mark would lose its first and last characters, and one that reads as a number of 0 or more would
        // come back as that move number. Between quotation marks, which the reader takes off, it comes back.
        line += '"' + Info.Text + '"';
    else
        line += Info.Text;
    line += "," + std::to_string(Info.NodeID);
    return line;
}

void LineToMoveInfo(const std::string& Line, TMoveInfo& Info)
{
    // Clearing first means every early return leaves the all-zero record.
    ClearMoveInfo(Info);
    TArgv argv(",,");
    argv.SetArg(0, Line);
    if (argv.FCount != 4)
        return;

    // A missing letter counts as code 0, so it reads as -64 (which the move list rejects).
    const std::string point = argv.GetArg(1);
    Info.X = point.size() >= 1 ? LetterToCoord(point[0]) : -64;
    Info.Y = point.size() >= 2 ? LetterToCoord(point[1]) : -64;

    const std::string color = argv.GetArg(2);
    // A first character of B or W gives 1 or 2, and a second character '2' adds 2, so "W2" gives 4
    // and "MK" gives 0.
    if (!color.empty() && color[0] == 'B')
        Info.Color = 1;
    else if (!color.empty() && color[0] == 'W')
        Info.Color = 2;
    if (color.size() >= 2 && color[1] == '2')
        Info.Color += 2;

    const std::string third = argv.GetArg(3);
    // A number of 0 or more is the move number, and the label stays empty.
    const int number = StrToIntDef(third, -1);
    if (number >= 0) {
        Info.MoveNo = number;
    } else if (!third.empty() && third[0] == '"') {
        // A quoted label: the quotes go, the last one taken as a whole character.
        std::size_t end = third.size();
        // For the field "ab" in quotation marks (4 bytes), the last byte starts a character, so
        // end becomes 3 and the label is "ab". When the last byte does not start a character, two
        // bytes are dropped. A lone quotation mark gives an empty label.
        if (end >= 2)
            end -= IsCharBoundary(third, end - 1) ? 1 : 2;
        Info.Text = end > 1 ? third.substr(1, end - 1) : std::string();
    } else {
        Info.Text = third;
    }

    Info.NodeID = StrToIntLoose(argv.GetArg(4));
}

TMoveInfo LineToMoveInfo(const std::string& Line)
{
    TMoveInfo info;
    LineToMoveInfo(Line, info);
    return info;
}
