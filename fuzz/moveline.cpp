// The move line, both ways. The index reader tells a line of four fields it cannot hold from a line that
// is no move line, and of the lines it holds, one the writer gives back (apart from the normalisations,
// by the harnesses' own comparison in IndexOracle.h) from one the writer would write otherwise.
// Whatever line the index reader holds as a move, the writer writes it so that it reads back as the
// same record; and a record the index can hold is written so that it reads back as itself (a labelled
// entry as a set-up entry with its label), unless its label holds a comma or ends in a cut double-byte
// character, which no move line can carry.
#include "fuzz/FuzzSupport.h"
#include "fuzz/IndexOracle.h"

#include "board/model/movelist.h"
#include "common/ArgEx.h"
#include "index/model/IndexDB.h"
#include "platform/core/Cp932.h"

#include <string>

namespace {

void CheckLine(const std::string& line)
{
    const TMoveInfo read = LineToMoveInfo(line);
    if (CountArgs(line, ",,") != 4)
        FUZZ_CHECK(read == TMoveInfo());

    TMoveInfo kept;
    const TIndexMoveLine kind = ReadIndexMoveLine(line, kept);
    // Only a line that is not of four fields is no move line at all; one of four fields that the index
    // does not keep is one it cannot hold, which leaves a load incomplete.
    FUZZ_CHECK((kind == TIndexMoveLine::NotAMove) == (CountArgs(line, ",,") != 4));
    if (kind != TIndexMoveLine::Move && kind != TIndexMoveLine::Rewritten)
        return;
    // The index reads a line as the move-line reader does.
    FUZZ_CHECK(kept == read);
    FUZZ_CHECK(kept.MoveNo >= 0 && kept.MoveNo <= MaxIndexMoveNo);
    const std::string written = MoveInfoToLine(kept);
    if ((kind == TIndexMoveLine::Move) != indexoracle::SameMoveLine(line, written)) {
        std::fprintf(stderr, "%s is written %s\n", kovfuzz::Shown(line).c_str(), kovfuzz::Shown(written).c_str());
        FUZZ_CHECK((kind == TIndexMoveLine::Move) == indexoracle::SameMoveLine(line, written));
    }
    // What it kept, written and read again, is the same record.
    TMoveInfo again;
    FUZZ_CHECK(ReadIndexMoveLine(written, again) == TIndexMoveLine::Move);
    FUZZ_CHECK(again == kept);
    FUZZ_CHECK(MoveInfoToLine(again) == written);
}

// A label a move line can carry: no comma that the splitter would cut at, no cut character at its end.
bool Carriable(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) {
        if (text[i] == ',')
            return false;
        if (IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 == text.size())
            return false;
    }
    return true;
}

void CheckRecord(kovfuzz::TInput& in)
{
    TMoveInfo info;
    const unsigned kind = in.Below(4);
    if (kind == 0) {
        info.X = PassX;
        info.Y = PassY;
    } else if (kind == 1) {
        info.X = static_cast<int>(in.Below(3)) - 1;   // no point: -1, 0 or 1 with no row
        info.Y = info.X == 1 ? 0 : static_cast<int>(in.Below(20));
    } else {
        info.X = 1 + static_cast<int>(in.Below(19));
        info.Y = 1 + static_cast<int>(in.Below(19));
    }
    info.Color = static_cast<int>(in.Below(5));
    info.MoveNo = in.Flag() ? static_cast<int>(in.Below(MaxIndexMoveNo + 1)) : static_cast<int>(in.Word() & 0x7FFFFFFF);
    info.NodeID = static_cast<int>(in.Word());
    if (in.Flag())
        info.Text = in.Text(24);

    const std::string line = MoveInfoToLine(info);
    const TMoveInfo back = LineToMoveInfo(line);
    if (info.X < 1 || info.Y < 1) {
        // No point: a pass with the record's colour, number and node.
        FUZZ_CHECK(back == MakePassInfo(info.Color, info.MoveNo, info.NodeID));
        return;
    }
    if (info.Text.empty()) {
        FUZZ_CHECK(back == info);
        return;
    }
    if (!Carriable(info.Text)) {
        FUZZ_CHECK(back == TMoveInfo() || back.Text != info.Text);
        return;
    }
    TMoveInfo setup = info;
    setup.MoveNo = 0;
    FUZZ_CHECK(back == setup);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kovfuzz::TInput in(data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        CheckLine(text.substr(start, end - start));
        start = end + 1;
    }
    while (!in.Empty())
        CheckRecord(in);
    return 0;
}
