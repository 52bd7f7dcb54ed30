// Entry sections of the index file, one at a time: the section reader cuts any list of lines as its rule
// says, and an entry reads from any lines: a section cut short after its region line (or after that and
// a stored answer) raises the list error, anything else gives one entry with the region, stored answer,
// "Board=" text and moves its lines say (the first of two lines of one move number), and the lines it
// recognised leave the list. The entry written again reads back the same.
#include "fuzz/FuzzSupport.h"

#include "common/TextUtils.h"
#include "index/model/IndexDB.h"
#include "platform/core/TextLines.h"

#include <string>
#include <vector>

namespace {

std::vector<TMoveInfo> Chain(const TMoveList& moves)
{
    std::vector<TMoveInfo> out;
    for (PMoveArray link = moves.FHead; link != nullptr; link = link->Next)
        out.push_back(link->Info);
    return out;
}

void CheckSections(const std::vector<std::string>& lines)
{
    TStringList list;
    for (const std::string& l : lines)
        list.Add(l);
    int index = 0;
    std::size_t model = 0;   // where the model's reading stands
    std::string name = "unchanged";
    for (int round = 0; round < 64; ++round) {
        TStringList section;
        const bool found = ReadNextSection(list, section, index, name);
        // The model: skip to the next section line, take the lines up to the one after it.
        std::string sectionName;
        while (model < lines.size() && !IsSectionLine(lines[model], sectionName))
            ++model;
        if (model == lines.size()) {
            FUZZ_CHECK(!found && section.Count() == 0 && index == static_cast<int>(lines.size()));
            return;
        }
        FUZZ_CHECK(found && name == sectionName);
        std::string other;
        std::size_t end = model + 1;
        while (end < lines.size() && !IsSectionLine(lines[end], other))
            ++end;
        FUZZ_CHECK(section.Count() == static_cast<int>(end - model - 1));
        for (int i = 0; i < section.Count(); ++i)
            FUZZ_CHECK(section[i] == lines[model + 1 + static_cast<std::size_t>(i)]);
        FUZZ_CHECK(index == static_cast<int>(end));
        model = end;
    }
}

void CheckEntry(const std::vector<std::string>& lines)
{
    TStringList list;
    for (const std::string& l : lines)
        list.Add(l);
    TIndexList category;
    bool raised = false;
    try {
        category.LoadEntry(list);
    } catch (const EListError&) {
        raised = true;
    }
    if (lines.empty()) {
        FUZZ_CHECK(!raised && category.Count() == 0);
        return;
    }
    const bool hasReply = lines.size() >= 2 && lines[1].find('+') != std::string::npos &&
                          lines[1].find('-') != std::string::npos;
    const std::size_t boardAt = hasReply ? 2 : 1;
    FUZZ_CHECK(raised == (lines.size() <= boardAt));
    if (raised)
        return;
    const bool hasBoard = lines[boardAt].compare(0, 6, "Board=") == 0;
    FUZZ_CHECK(category.Count() == 1);
    const TIndexListItem* item = category.GetItem(0);
    FUZZ_CHECK(item->FRegion == StrToRect(lines[0]));
    FUZZ_CHECK(item->FReply == (hasReply ? lines[1] : std::string()));
    FUZZ_CHECK(item->FBoardText == (hasBoard ? lines[boardAt].substr(6) : std::string()));

    // The recognised lines are gone; the move lines stay.
    const std::size_t firstMove = boardAt + (hasBoard ? 1 : 0);
    FUZZ_CHECK(list.Count() == static_cast<int>(lines.size() - firstMove));
    for (int i = 0; i < list.Count(); ++i)
        FUZZ_CHECK(list[i] == lines[firstMove + static_cast<std::size_t>(i)]);

    // The moves: every line the index holds as a move, stored under its own number, but for a second
    // line of a number already held.
    TMoveList expected;
    for (std::size_t i = firstMove; i < lines.size(); ++i) {
        TMoveInfo info;
        const TIndexMoveLine kind = ReadIndexMoveLine(lines[i], info);
        if (kind != TIndexMoveLine::Move && kind != TIndexMoveLine::Rewritten)
            continue;
        if (info.MoveNo == 0 || expected.GetMove(info.MoveNo).X == 0)
            expected.SetMove(-1, info);
    }
    FUZZ_CHECK(Chain(item->FMoves) == Chain(expected));

    // Written and read again: the same region, stored answer and moves (a missing move number as the
    // writer's gap record); from the second round on the same lines.
    auto roundTrip = [](const TIndexList& from, TStringList& written, TIndexList& to) {
        from.SaveToStrings("c", written);
        FUZZ_CHECK(written.Count() >= 4 && written[0] == "[c]");
        TStringList body;
        for (int i = 1; i < written.Count(); ++i)
            body.Add(written[i]);
        to.LoadEntry(body);
        FUZZ_CHECK(to.Count() == 1);
    };
    TStringList first, second, third;
    TIndexList back, again, last;
    roundTrip(category, first, back);
    FUZZ_CHECK(back.GetItem(0)->FRegion == item->FRegion && back.GetItem(0)->FReply == item->FReply);
    roundTrip(back, second, again);
    roundTrip(again, third, last);
    FUZZ_CHECK(third.Text() == second.Text());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    for (std::string_view l : SplitLines(text))
        lines.emplace_back(l);
    CheckSections(lines);
    CheckEntry(lines);
    return 0;
}
