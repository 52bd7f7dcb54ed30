// The batch tool's merge of a result file into an index (MergeSearchResults), fed any result file over a
// small index built from the first bytes. The text of a result file comes from the server, which lies
// outside the program. Its lines end at LF or CR LF; a lone CR belongs to its line. Nothing throws; an entry is kept exactly when the first line naming its global
// index holds an answer of more than 3 TAB-separated fields that reads back from the index file (tried
// by writing the answer by hand as an entry's answer line and reading that file), and then carries that
// answer; every other entry is dropped, the categories all stay, and regions and moves are untouched.
// The merged index saves, and the saved file loads back whole with the same entries and answers, plain
// and scrambled alike, and saves again to the same bytes. Every answer of the file (and the first bytes
// of the file as one answer, line breaks and all) is also put to the index writer directly: the writer
// refuses exactly the answers that would not read back, leaving the old file, and writes the others so
// that they do.
#include "fuzz/FuzzSupport.h"

#include "common/ArgEx.h"
#include "index/model/IndexDB.h"
#include "platform/core/Files.h"
#include "tools/getnode.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kNames[] = {"A", "B", "\x90\xAF"};   // the last one is 星

// Entry g of the built index: a few moves, a region and, for some, an old stored answer, all from g.
void FillEntry(TIndexListItem& item, int g)
{
    for (int m = 1; m <= g % 4; ++m)
        item.FMoves.SetMove(m, MakeMoveInfo((g * 5 + m * 7) % 19 + 1, (g * 3 + m * 11) % 19 + 1, 1 + (m + 1) % 2, m, g));
    item.FRegion = TRect{g % 5, 1, 19, 11 + g % 3};
    if (g % 3 == 0)
        item.FReply = "+OLD\t-" + std::to_string(g);
}

std::vector<TMoveInfo> Chain(const TMoveList& moves)
{
    std::vector<TMoveInfo> out;
    for (PMoveArray link = moves.FHead; link != nullptr; link = link->Next)
        out.push_back(link->Info);
    return out;
}

// The lines of a result file as this harness reads them, apart from the program's splitter: a line ends
// at LF or CR LF, a lone CR is a byte of its line (one line of the file is never read as two), and a
// final line end gives no empty line after it.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
            line.clear();
        } else {
            line += text[i];
        }
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// Whether Answer, written as the answer line of an entry in a file of the writer's form, reads back as
// itself with the entry whole.
bool ReadsBack(const std::string& answer)
{
    static std::map<std::string, bool> known;
    if (known.size() > 4096)
        known.clear();
    const auto found = known.find(answer);
    if (found != known.end())
        return found->second;
    const std::string path = kovfuzz::ScratchFolder() + "one.idx";
    WriteFileAtomicNative(path, "[A]\r\n9,1,19,11\r\n" + answer + "\r\nBoard=DD,\r\nDD,B1,1,0\r\n");
    TIndexManager one;
    try {
        one.LoadFromFile(path);
    } catch (const EListError&) {
    }
    const bool back = !one.LoadIncomplete() && one.CategoryCount() == 1 && one.Categories().Strings(0) == "A" &&
                      one.TotalCount() == 1 && one.GetItem(0)->FReply == answer &&
                      one.GetItem(0)->FMoves.FLastMoveno == 1;
    known.emplace(answer, back);
    return back;
}

// The index writer on one entry carrying Answer: refused, leaving the old file, exactly when the answer
// would not read back; otherwise written so that it does.
void CheckWriterGuard(const std::string& answer)
{
    const std::string path = kovfuzz::ScratchFolder() + "guard.idx";
    const std::string old = "[A]\r\n9,1,19,11\r\n\r\nBoard=,\r\n";
    WriteFileAtomicNative(path, old);
    TIndexManager index;
    TIndexListItem* item = index.FindOrAddCategory("A")->AddEntry();
    item->FMoves.SetMove(1, MakeMoveInfo(4, 4, 1, 1, 0));
    item->FReply = answer;
    const bool carried = StoredAnswerError(answer).empty();
    FUZZ_CHECK(carried == ReadsBack(answer));
    bool refused = false;
    try {
        index.SaveToFile(path, false);
    } catch (const EIndexReplyError&) {
        refused = true;
    }
    FUZZ_CHECK(refused == !carried);
    std::string bytes;
    FUZZ_CHECK(ReadWholeFileNative(path, bytes) == TReadResult::Ok);
    if (refused) {
        FUZZ_CHECK(bytes == old);
        return;
    }
    TIndexManager back;
    back.LoadFromFile(path);
    FUZZ_CHECK(!back.LoadIncomplete() && back.TotalCount() == 1 && back.GetItem(0)->FReply == answer);
}

struct TExpected {
    int Global;           // the entry's global index in the built index
    std::string Answer;   // the stored answer it must carry
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kovfuzz::TInput in(data, size);
    const int categories = static_cast<int>(in.Below(4));
    std::vector<int> counts;
    for (int c = 0; c < categories; ++c)
        counts.push_back(static_cast<int>(in.Below(9)));
    const std::string text = in.Rest();

    auto build = [&](TIndexManager& index) {
        int g = 0;
        for (int c = 0; c < categories; ++c) {
            TIndexList* list = index.FindOrAddCategory(kNames[c]);
            for (int k = 0; k < counts[c]; ++k)
                FillEntry(*list->AddEntry(), g++);
        }
    };
    TIndexManager original, merged;
    build(original);
    build(merged);
    try {
        MergeSearchResults(merged, text);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "merge raised: %s\n", e.what());
        FUZZ_CHECK(!"the merge raises nothing");
    }

    // What must be left: for each entry, the first line naming its index decides.
    const std::vector<std::string> lines = Lines(text);
    std::vector<std::vector<TExpected>> expected(static_cast<std::size_t>(categories));
    for (int c = 0, g = 0; c < categories; ++c)
        for (int k = 0; k < counts[c]; ++k, ++g) {
            const std::string key = std::to_string(g) + "=";
            for (const std::string& line : lines) {
                if (line.compare(0, key.size(), key) != 0)
                    continue;
                const std::string answer = line.substr(key.size());
                if (CountArgs(answer, "\t\t") > 3 && ReadsBack(answer))
                    expected[c].push_back({g, answer});
                break;
            }
        }

    auto checkEntries = [&](const TIndexManager& index, bool fromFile) {
        FUZZ_CHECK(index.CategoryCount() == categories);
        for (int c = 0; c < categories && c < index.CategoryCount(); ++c) {
            FUZZ_CHECK(index.Categories().Strings(c) == kNames[c]);
            const TIndexList* list = index.CategoryAt(c);
            FUZZ_CHECK(list->Count() == static_cast<int>(expected[c].size()));
            for (int k = 0; k < list->Count() && k < static_cast<int>(expected[c].size()); ++k) {
                const TIndexListItem* item = list->GetItem(k);
                const TIndexListItem* was = original.GetItem(expected[c][k].Global);
                FUZZ_CHECK(item->FReply == expected[c][k].Answer);
                FUZZ_CHECK(item->FRegion == was->FRegion);
                FUZZ_CHECK(Chain(item->FMoves) == Chain(was->FMoves));
                FUZZ_CHECK(item->FBoardText == (fromFile ? FinalBoardState(was->FMoves) : std::string()));
            }
        }
    };
    checkEntries(merged, false);

    // The merged index saves plain, as the tool writes it, and the file loads back whole; so does the
    // scrambled save the main window makes of it; and what was read saves to the same bytes again.
    auto save = [](const TIndexManager& index, bool scramble) {
        const std::string path = kovfuzz::ScratchFolder() + (scramble ? "scrambled.idx" : "merged.idx");
        try {
            index.SaveToFile(path, scramble);
        } catch (const Exception& e) {
            std::fprintf(stderr, "save failed: %s\n", e.what());
            FUZZ_CHECK(!"a merged index saves");
        }
        std::string bytes;
        FUZZ_CHECK(ReadWholeFileNative(path, bytes) == TReadResult::Ok);
        return std::make_pair(path, bytes);
    };
    auto load = [](TIndexManager& index, const std::string& path) {
        try {
            index.LoadFromFile(path);
        } catch (const Exception& e) {
            std::fprintf(stderr, "load failed: %s\n", e.what());
            FUZZ_CHECK(!"a merged index loads back");
        }
        FUZZ_CHECK(!index.LoadIncomplete());
    };
    const auto [plainPath, plain] = save(merged, false);
    FUZZ_CHECK(plain.empty() || plain[0] == '[');
    TIndexManager back;
    load(back, plainPath);
    checkEntries(back, true);
    FUZZ_CHECK(save(back, false).second == plain);

    const auto [scrambledPath, scrambled] = save(merged, true);
    FUZZ_CHECK(scrambled.size() == plain.size());
    TIndexManager unscrambled;
    load(unscrambled, scrambledPath);
    checkEntries(unscrambled, true);
    FUZZ_CHECK(save(unscrambled, false).second == plain);

    // The writer's guard on the answers of the first lines, whatever their index, and on the first bytes
    // of the file taken as one answer, which may hold line breaks.
    CheckWriterGuard(text.substr(0, 48));
    int tried = 0;
    for (const std::string& line : lines) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        CheckWriterGuard(line.substr(eq + 1));
        if (++tried == 8)
            break;
    }
    return 0;
}
