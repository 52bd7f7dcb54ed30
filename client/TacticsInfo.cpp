#include "client/TacticsInfo.h"

#include "common/ArgEx.h"
#include "common/LineProtocol.h"

#include <algorithm>

namespace {

// 32-bit wrap-around, as the numbers of an answer far off the board would behave in a register.
int Wrap(std::int64_t v) { return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v))); }

// The answer's lines, addressed in 64 bits so that header places computed from hostile counts never
// overflow; every place outside 1..256 reads as the empty line.
class TReplyItems {
public:
    explicit TReplyItems(const std::string& reply) : FArgs(AnswerItems(reply)) {}

    std::string Item(std::int64_t index) const
    {
        if (index < 1 || index > TArgv::MaxArgs)
            return std::string();
        return FArgs.GetArg(static_cast<int>(index));
    }

    // The line without its leading framing character.
    std::string Text(std::int64_t index) const
    {
        std::string s = Item(index);
        return s.empty() ? s : s.substr(1);
    }

    // The line after its framing character, at most 99 characters, as a whole decimal number; -1 when
    // it is none.
    int Number(std::int64_t index) const { return StrToIntDef(Text(index).substr(0, 99), -1); }

    // The line after its framing character (at most 99 characters) as two comma-separated numbers,
    // each 0 when it is none.
    void Pair(std::int64_t index, int& a, int& b) const
    {
        TArgv fields(",,");
        fields.SetArg(0, Text(index).substr(0, 99));
        a = fields.GetArgInt(1);
        b = fields.GetArgInt(2);
    }

    // The whole line, whose framing character is the number's sign; 0 when it is no number.
    int Signed(std::int64_t index) const { return StrToIntDef(Item(index), 0); }

private:
    TArgv FArgs;
};

// The places of a list: its header, then rows of rowLength lines each. Returns the place of the next
// header. With the header's place in 1..256 and counts of 32 bits, every place stays far inside 64 bits.
template <typename ReadRow>
std::int64_t ReadList(const TReplyItems& items, std::int64_t header, int& count, ReadRow readRow)
{
    int given = 0, rowLength = 0;
    items.Pair(header, given, rowLength);
    count = std::clamp(given, 0, TTacticsInfo::MaxEntries);
    for (int k = 0; k < count; ++k)
        readRow(k, header + 1 + static_cast<std::int64_t>(k) * rowLength);
    return header + 1 + static_cast<std::int64_t>(std::max(given, 0)) * rowLength;
}

}  // namespace

void TTacticsInfo::Clear()
{
    NodeID = -1;
    ParentID = -1;
    Title.clear();
    Comment.clear();
    Renumber = false;
    CandidateCount = 0;
    for (int k = 0; k < MarkCount; ++k)
        Marks[k] = TTacMark();
    MarkCount = 0;
    EraseCount = 0;
}

void TransformPoint(int flags, int& X, int& Y)
{
    if (X == 0) {
        Y = 0;
        return;
    }
    if (flags & tfMirrorX)
        X = Wrap(20 - static_cast<std::int64_t>(X));
    if (flags & tfMirrorY)
        Y = Wrap(20 - static_cast<std::int64_t>(Y));
    if (flags & tfSwapXY)
        SwapInt(X, Y);
}

void TransformColor(int flags, int& Color)
{
    if (flags & tfSwapColors)
        Color = Wrap(3 - static_cast<std::int64_t>(Color));
}

bool ParseNodeReply(int NodeID, const std::string& Reply, int Transform, TTacticsInfo& Info)
{
    Info.Clear();
    // An id of 0 or below can never name a node: treating it as one would make the record look
    // unanswered to every caller and ask the server again for ever.
    if (NodeID <= 0)
        return false;
    TReplyItems items(Reply);
    if (items.Item(2) != "+GETTACTICSNODE")
        return false;

    Info.NodeID = NodeID;
    int a = 0, b = 0;
    items.Pair(3, a, b);
    Info.ParentID = items.Number(4);
    Info.Title = items.Text(5);
    Info.Comment = items.Text(6);
    Info.Renumber = items.Item(7) == "+1";

    auto point = [&](std::int64_t place, int& x, int& y) {
        x = Wrap(static_cast<std::int64_t>(items.Number(place)) + 1);
        y = Wrap(static_cast<std::int64_t>(items.Number(place + 1)) + 1);
        TransformPoint(Transform, x, y);
    };

    std::int64_t h1 = static_cast<std::int64_t>(a) * b + 4;
    std::int64_t h2 = ReadList(items, h1, Info.CandidateCount, [&](int k, std::int64_t row) {
        TTacCandidate& c = Info.Candidates[k];
        c.NodeID = items.Number(row);
        point(row + 1, c.X, c.Y);
        // 0 black, 1 white; any other value reads as black, as one that is no number does: a candidate
        // of another colour code would be played as a move that places no stone.
        c.Color = items.Signed(row + 3) == 1 ? 2 : 1;
        TransformColor(Transform, c.Color);
    });
    std::int64_t h3 = ReadList(items, h2, Info.MarkCount, [&](int k, std::int64_t row) {
        TTacMark& m = Info.Marks[k];
        point(row, m.X, m.Y);
        unsigned code = static_cast<unsigned>(items.Signed(row + 2)) & 0xFFu;
        m.Text = "@2" + ToFullWidth(std::string(1, static_cast<char>(code)));
    });
    ReadList(items, h3, Info.EraseCount, [&](int k, std::int64_t row) {
        TTacPoint& e = Info.Erased[k];
        point(row, e.X, e.Y);
    });
    return true;
}
