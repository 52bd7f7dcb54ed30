// A process that saves a large index over one file again and again, for the test that kills it at
// random moments: index-save-loop <file> <entries> [refs].
// With "refs" it first writes the two indexes it alternates between to <file>.A and <file>.B. It saves A
// over <file> and prints "ready"; then it saves B, A, B, ... over <file>, printing "saved" after each
// save, until it is killed.
#include "index/model/IndexDB.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

void Fill(TIndexManager& index, int entries, unsigned seed)
{
    std::mt19937 rng(seed);
    for (int e = 0; e < entries; ++e) {
        TIndexListItem* item = index.FindOrAddCategory("Cat" + std::to_string(e % 13))->AddEntry();
        const int moves = 10 + static_cast<int>(rng() % 20);
        for (int n = 1; n <= moves; ++n)
            item->FMoves.SetMove(n, MakeMoveInfo(1 + static_cast<int>(rng() % 19), 1 + static_cast<int>(rng() % 19),
                                                 2 - n % 2, n, static_cast<int>(rng() % 100000)));
        item->FReply = "+NOERROR\t+SEARCHNODE\t+" + std::to_string(rng() % 100000) + "\t-0";
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
        return 2;
    const std::string file = argv[1];
    const int entries = std::atoi(argv[2]);
    TIndexManager a, b;
    Fill(a, entries, 1);
    Fill(b, entries, 2);
    if (argc == 4) {
        a.SaveToFile(file + ".A", false);
        b.SaveToFile(file + ".B", false);
    }
    a.SaveToFile(file, false);
    std::printf("ready\n");
    std::fflush(stdout);
    for (bool saveB = true;; saveB = !saveB) {
        (saveB ? b : a).SaveToFile(file, false);
        std::printf("saved\n");
        std::fflush(stdout);
    }
}
