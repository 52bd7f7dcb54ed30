// The batch tool's road from the server's bytes to stored answers: any byte stream from the server, in
// pieces, is cut into answers by the tool's message reader (with a small limit, so some are cut), the
// k-th answer is appended to a result file for entry k (AppendResult, as the tool writes it), and the
// file is merged into an index (MergeSearchResults). The server lies outside the program, so its lines
// may hold any byte but LF, CRs included.
//
// An answer's own text is its lines without their LF, and without a CR just before it, joined by TAB.
// An answer is appended exactly when it arrived whole and its own text holds no CR (a result line holding
// one would read as two lines in a text reader), and otherwise the outcome says which of the two kept it
// out; an appended answer gives the file exactly the line "k=" + its text + CR LF, so the file is the
// lines of the appended answers in order and nothing else. After the merge,
// every entry kept carries exactly its own answer, and an entry is kept exactly when its answer was
// appended, has more than 3 TAB-separated fields and is one the index file carries; no entry ever
// carries another entry's answer.
#include "fuzz/FuzzSupport.h"

#include "common/ArgEx.h"
#include "common/LineProtocol.h"
#include "index/model/IndexDB.h"
#include "platform/core/Files.h"
#include "tools/getnode.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const kNames[] = {"A", "B"};

// Entry g of the built index: one move of its own, so that every entry is told apart by its moves, and
// for some an old stored answer that the merge must replace.
void FillEntry(TIndexListItem& item, int g)
{
    item.FMoves.SetMove(1, MakeMoveInfo(g % 19 + 1, g / 19 + 1, 1, 1, 0));
    if (g % 3 == 0)
        item.FReply = "+OLD\t+x\t+y\t-" + std::to_string(g);
}

// The answer's own text: its lines, each without its LF and one CR before it, joined by TAB.
std::string OwnText(const std::string& message)
{
    std::string text;
    std::string line;
    bool first = true;
    for (char c : message) {
        if (c != '\n') {
            line += c;
            continue;
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        text += (first ? "" : "\t") + line;
        first = false;
        line.clear();
    }
    FUZZ_CHECK(line.empty());   // the reader hands out whole lines only
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kovfuzz::TInput in(data, size);
    const std::size_t limit = 8 + in.Below(600);
    const int entries = static_cast<int>(in.Below(13));
    const std::size_t piece = in.Below(64);   // 0: the stream in one piece
    const std::string stream = in.Rest();

    // The server's bytes, cut into answers as they arrive.
    TMessageReader reader(limit);
    std::vector<TMessageReader::TMessage> answers;
    auto drain = [&] {
        TMessageReader::TMessage m;
        while (reader.Next(m))
            answers.push_back(m);
    };
    for (std::size_t pos = 0; pos < stream.size(); pos += piece == 0 ? stream.size() : piece) {
        reader.Feed(std::string_view(stream).substr(pos, piece == 0 ? std::string::npos : piece));
        drain();
    }

    // The k-th answer is the answer to entry k: appended as the tool appends it.
    const std::string path = kovfuzz::ScratchFolder() + "result.txt";
    std::remove(path.c_str());
    std::vector<std::string> own(static_cast<std::size_t>(entries));
    std::vector<bool> appended(static_cast<std::size_t>(entries), false);
    std::string expectedFile;
    for (int k = 0; k < entries && k < static_cast<int>(answers.size()); ++k) {
        const TMessageReader::TMessage& m = answers[static_cast<std::size_t>(k)];
        own[k] = OwnText(m.Text);
        const TResultWrite expected = m.Cut                                    ? TResultWrite::TooLong
                                      : own[k].find('\r') != std::string::npos ? TResultWrite::HoldsCr
                                                                               : TResultWrite::Written;
        const TResultWrite got = AppendResult(path, k, m);
        appended[k] = got == TResultWrite::Written;
        if (got != expected) {
            std::fprintf(stderr, "answer %d %s: %s, outcome %d, expected %d\n", k, m.Cut ? "cut" : "whole",
                         kovfuzz::Shown(m.Text).c_str(), static_cast<int>(got), static_cast<int>(expected));
            FUZZ_CHECK(got == expected);
        }
        if (appended[k])
            expectedFile += std::to_string(k) + "=" + own[k] + "\r\n";
    }
    std::string file;
    const TReadResult read = ReadWholeFileNative(path, file);
    FUZZ_CHECK(read == (expectedFile.empty() ? TReadResult::Missing : TReadResult::Ok));
    if (file != expectedFile) {
        std::fprintf(stderr, "result file %s\nexpected    %s\n", kovfuzz::Shown(file).c_str(),
                     kovfuzz::Shown(expectedFile).c_str());
        FUZZ_CHECK(file == expectedFile);
    }

    // The merge: entries in two categories, so global indices run across them.
    auto build = [&](TIndexManager& index) {
        for (int g = 0; g < entries; ++g)
            FillEntry(*index.FindOrAddCategory(kNames[g < entries / 2 ? 0 : 1])->AddEntry(), g);
    };
    TIndexManager original, merged;
    build(original);
    build(merged);
    MergeSearchResults(merged, file);

    auto mustKeep = [&](int g) {
        return appended[g] && CountArgs(own[g], "\t\t") > 3 && StoredAnswerError(own[g]).empty();
    };
    FUZZ_CHECK(merged.CategoryCount() == original.CategoryCount());
    int g = 0;
    for (int c = 0; c < merged.CategoryCount(); ++c) {
        const TIndexList* list = merged.CategoryAt(c);
        for (int i = 0; i < list->Count(); ++i) {
            const TIndexListItem* item = list->GetItem(i);
            // The next entry of the original that must be kept is this one.
            while (g < entries && !mustKeep(g))
                ++g;
            FUZZ_CHECK(g < entries);
            const TIndexListItem* was = original.GetItem(g);
            FUZZ_CHECK(merged.Categories().Strings(c) == kNames[g < entries / 2 ? 0 : 1]);
            FUZZ_CHECK(item->FMoves.GetMove(1) == was->FMoves.GetMove(1));
            if (item->FReply != own[g]) {
                std::fprintf(stderr, "entry %d carries %s, its own answer is %s\n", g, kovfuzz::Shown(item->FReply).c_str(),
                             kovfuzz::Shown(own[g]).c_str());
                FUZZ_CHECK(item->FReply == own[g]);
            }
            ++g;
        }
    }
    // No entry that must be kept is missing.
    while (g < entries && !mustKeep(g))
        ++g;
    FUZZ_CHECK(g == entries);
    return 0;
}
