// The index file. Any file loads without a crash (a section cut short raises, and the load is then
// marked incomplete). A load that did not raise is incomplete exactly when its save does not give back
// every line of the file, apart from the normalisations a save makes: the harness decides that by its
// own comparison of the file's lines with the saved lines (IndexOracle.h), never by asking the reader.
// Whatever was loaded saves, and a saved file always loads back whole, with the same categories,
// entries, regions, stored answers and moves (a missing move number comes back as the writer's gap
// record); from then on load and save are a fixed point; and a scrambled save loads the same as the
// plain one.
#include "fuzz/FuzzSupport.h"
#include "fuzz/IndexOracle.h"

#include "common/ArgEx.h"
#include "index/model/IndexDB.h"
#include "platform/core/Files.h"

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
    bool raised = false;
    try {
        loaded.LoadFromFile(input);
    } catch (const EListError&) {
        // A section cut short: what was read before it stays, and the load says it is incomplete.
        raised = true;
        FUZZ_CHECK(loaded.LoadIncomplete());
    }
    if (size == 0)
        FUZZ_CHECK(!loaded.LoadIncomplete() && loaded.CategoryCount() == 0);

    Save(loaded, plain, false);
    const std::string first = ReadBack(plain);
    if (!raised) {
        const std::string text(reinterpret_cast<const char*>(data), size);
        const bool comesBack = indexoracle::EveryLineComesBack(text, first);
        if (loaded.LoadIncomplete() == comesBack) {
            std::fprintf(stderr, "the load says %s, but the save %s every line\nsaved: %s\n",
                         loaded.LoadIncomplete() ? "incomplete" : "whole", comesBack ? "gives back" : "does not give back",
                         kovfuzz::Shown(first).c_str());
            FUZZ_CHECK(loaded.LoadIncomplete() != comesBack);
        }
    }
    TIndexManager round1;
    round1.LoadFromFile(plain);
    CheckLoadedBack(loaded, round1);

    // From the second round on nothing changes: the same file, the same index. (The first save may
    // differ from the second: a missing move number is written as the empty record, which reads back as
    // a colour-0 pass and is written as such from then on.)
    Save(round1, again, false);
    const std::string second = ReadBack(again);
    // The writer's own file comes back whole by the harness's account too.
    FUZZ_CHECK(indexoracle::EveryLineComesBack(first, second));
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
