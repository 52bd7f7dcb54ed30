// The index file. Any file loads without a crash (a section cut short raises, and the load is then
// marked incomplete); a load that did not raise is whole exactly when it gave a category and every line
// of the file is accounted for (blank, a header of a name, a region, stored answer or "Board=" line, or a
// move line the index keeps), so a whole load never drops a line that a save would not write again;
// whatever was loaded saves, and a saved file always loads back whole, with the same categories,
// entries, regions, stored answers and moves (a missing move number comes back as the writer's gap
// record); from then on load and save are a fixed point; and a scrambled save loads the same as the
// plain one.
#include "fuzz/FuzzSupport.h"

#include "common/ArgEx.h"
#include "common/TextUtils.h"
#include "index/model/IndexDB.h"
#include "platform/core/Files.h"
#include "platform/core/TextLines.h"

#include <string>
#include <vector>

namespace {

std::string ReadBack(const std::string& path)
{
    std::string bytes;
    FUZZ_CHECK(ReadWholeFileNative(path, bytes) == TReadResult::Ok);
    return bytes;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    WriteFileAtomicNative(path, bytes);
}

// The moves as they come back from a file: every number from 1 to the last present, a missing one as
// the writer's gap record (a colour-0 pass of that number).
std::vector<TMoveInfo> AsSaved(const TMoveList& moves)
{
    std::vector<TMoveInfo> out;
    PMoveArray link = moves.FHead;
    for (; link != nullptr && link->Info.MoveNo == 0; link = link->Next)
        out.push_back(link->Info);
    for (int n = 1; n <= moves.FLastMoveno; ++n) {
        if (link != nullptr && link->Info.MoveNo == n) {
            out.push_back(link->Info);
            link = link->Next;
        } else {
            out.push_back(MakePassInfo(0, n, 0));
        }
    }
    return out;
}

std::vector<TMoveInfo> Chain(const TMoveList& moves)
{
    std::vector<TMoveInfo> out;
    for (PMoveArray link = moves.FHead; link != nullptr; link = link->Next)
        out.push_back(link->Info);
    return out;
}

// b is a as a file carries it.
void CheckLoadedBack(const TIndexManager& a, const TIndexManager& b)
{
    FUZZ_CHECK(!b.LoadIncomplete());
    FUZZ_CHECK(a.CategoryCount() == b.CategoryCount());
    for (int c = 0; c < a.CategoryCount() && c < b.CategoryCount(); ++c) {
        FUZZ_CHECK(a.Categories().Strings(c) == b.Categories().Strings(c));
        const TIndexList* la = a.CategoryAt(c);
        const TIndexList* lb = b.CategoryAt(c);
        FUZZ_CHECK(la->Count() == lb->Count());
        for (int k = 0; k < la->Count() && k < lb->Count(); ++k) {
            const TIndexListItem* ia = la->GetItem(k);
            const TIndexListItem* ib = lb->GetItem(k);
            FUZZ_CHECK(ia->FRegion == ib->FRegion);
            FUZZ_CHECK(ia->FReply == ib->FReply);
            FUZZ_CHECK(Chain(ib->FMoves) == AsSaved(ia->FMoves));
            // The "Board=" text read back is the position the writer replayed, for an entry with a
            // stored answer; without one the reader never reaches that line.
            FUZZ_CHECK(ib->FBoardText == (ib->FReply.empty() ? std::string() : FinalBoardState(ib->FMoves)));
        }
    }
}

bool Blank(std::string_view line)
{
    for (char c : line)
        if (static_cast<unsigned char>(c) > ' ')
            return false;
    return true;
}

// Whether every line of a file's text is accounted for: blank; a header whose name (up to its first
// ":") is not empty, and the region line, stored answer and "Board=" line of its entry where the entry
// has them; or, after those, a move line the index keeps, a blank line or a "Board=" line (which an
// entry without a stored answer holds there). A region line that begins with "[" is a broken header.
bool EveryLineAccountedFor(std::string text)
{
    if (!text.empty() && text[0] != '[')
        DecodeText(text);
    const std::vector<std::string_view> lines = SplitLines(text);
    std::size_t i = 0;
    std::string_view name;
    for (; i < lines.size() && !IsSectionLine(lines[i], name); ++i)
        if (!Blank(lines[i]))
            return false;
    while (i < lines.size()) {
        IsSectionLine(lines[i], name);
        std::size_t end = i + 1;
        std::string_view other;
        while (end < lines.size() && !IsSectionLine(lines[end], other))
            ++end;
        std::size_t k = i + 1;
        if (name.substr(0, name.find(':')).empty()) {
            for (; k < end; ++k)
                if (!Blank(lines[k]))
                    return false;
        } else if (k < end) {
            if (!lines[k].empty() && lines[k][0] == '[')
                return false;
            ++k;
            if (k < end && lines[k].find('+') != std::string_view::npos && lines[k].find('-') != std::string_view::npos)
                ++k;
            for (; k < end; ++k) {
                TMoveInfo info;
                if (ReadIndexMoveLine(lines[k], info) != TIndexMoveLine::Move && !Blank(lines[k]) &&
                    lines[k].substr(0, 6) != "Board=")
                    return false;
            }
        }
        i = end;
    }
    return true;
}

void Save(const TIndexManager& index, const std::string& path, bool scramble)
{
    try {
        index.SaveToFile(path, scramble);
    } catch (const Exception& e) {
        std::fprintf(stderr, "save failed: %s\n", e.what());
        FUZZ_CHECK(!"a loaded index saves");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& dir = kovfuzz::ScratchFolder();
    const std::string input = dir + "input.idx", plain = dir + "plain.idx", again = dir + "again.idx",
                      scrambled = dir + "scrambled.idx";
    WriteFile(input, std::string(reinterpret_cast<const char*>(data), size));

    TIndexManager loaded;
    try {
        loaded.LoadFromFile(input);
        const std::string text(reinterpret_cast<const char*>(data), size);
        FUZZ_CHECK(loaded.LoadIncomplete() == (size != 0 && (loaded.CategoryCount() == 0 || !EveryLineAccountedFor(text))));
    } catch (const EListError&) {
        // A section cut short: what was read before it stays, and the load says it is incomplete.
        FUZZ_CHECK(loaded.LoadIncomplete());
    }
    if (size == 0)
        FUZZ_CHECK(!loaded.LoadIncomplete() && loaded.CategoryCount() == 0);

    Save(loaded, plain, false);
    TIndexManager round1;
    round1.LoadFromFile(plain);
    CheckLoadedBack(loaded, round1);

    // From the second round on nothing changes: the same file, the same index. (The first save may
    // differ from the second: a missing move number is written as the empty record, which reads back as
    // a colour-0 pass and is written as such from then on.)
    Save(round1, again, false);
    const std::string second = ReadBack(again);
    TIndexManager round2;
    round2.LoadFromFile(again);
    CheckLoadedBack(round1, round2);
    Save(round2, plain, false);
    FUZZ_CHECK(ReadBack(plain) == second);
    for (int i = 0; i < round1.TotalCount(); ++i)
        FUZZ_CHECK(round1.GetItem(i)->FBoardText == round2.GetItem(i)->FBoardText ||
                   round1.GetItem(i)->FReply.empty());

    // Scrambled: the same bytes once unscrambled, and the same index.
    Save(round2, scrambled, true);
    std::string unscrambled = ReadBack(scrambled);
    FUZZ_CHECK(unscrambled.empty() || unscrambled[0] != '[');
    DecodeText(unscrambled);
    FUZZ_CHECK(unscrambled == second);
    TIndexManager fromScrambled;
    fromScrambled.LoadFromFile(scrambled);
    CheckLoadedBack(round2, fromScrambled);
    Save(fromScrambled, again, false);
    FUZZ_CHECK(ReadBack(again) == second);
    return 0;
}
