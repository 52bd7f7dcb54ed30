// Board-state strings. The program writes them (search requests, the index file's "Board=" lines, the
// batch tool) and the server reads them. Any text: the server's reader accepts exactly the well-formed
// ones (a model says which), and an accepted text, put on a board and written again, reads back as the
// same stones. Any sequence of moves: its string reads back as the stones on the board, whatever the
// view symmetry, and the index writer's replay gives the same string.
#include "fuzz/FuzzSupport.h"

#include "board/model/MngMove.h"
#include "index/model/IndexDB.h"
#include "server/JosekiTree.h"

#include <algorithm>
#include <set>
#include <string>

namespace {

bool ModelParse(const std::string& text, TStoneCodes& stones)
{
    stones.clear();
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos)
        return false;
    std::set<int> points;
    const std::string parts[2] = {text.substr(0, comma), text.substr(comma + 1)};
    for (int color = 0; color < 2; ++color) {
        const std::string& s = parts[color];
        if (s.size() % 2 != 0)
            return false;
        for (std::size_t i = 0; i < s.size(); i += 2) {
            if (s[i] < 'A' || s[i] > 'S' || s[i + 1] < 'A' || s[i + 1] > 'S')
                return false;
            const int x = s[i] - 'A' + 1, y = s[i + 1] - 'A' + 1;
            if (!points.insert(x * 32 + y).second)
                return false;
            stones.push_back(StoneCode(color, x, y));
        }
    }
    std::sort(stones.begin(), stones.end());
    return true;
}

// The stones of a board as the server codes them (colour codes 1 and 2 only).
TStoneCodes BoardStones(const TMngMove& board)
{
    TStoneCodes stones;
    for (int x = 1; x <= 19; ++x)
        for (int y = 1; y <= 19; ++y) {
            const int stone = board.GetCell(x, y).Stone;
            if (stone == 1 || stone == 2)
                stones.push_back(StoneCode(stone - 1, x, y));
        }
    std::sort(stones.begin(), stones.end());
    return stones;
}

void CheckText(const std::string& text)
{
    TStoneCodes stones, model;
    const bool ok = ParseBoardState(text, stones);
    FUZZ_CHECK(ok == ModelParse(text, model));
    if (!ok)
        return;
    FUZZ_CHECK(stones == model);
    TMngMove board;
    for (std::uint16_t code : stones) {
        TBoardCell cell = board.GetCell(code % 361 % 19 + 1, code % 361 / 19 + 1);
        cell.Stone = code / 361 + 1;
        board.SetCell(code % 361 % 19 + 1, code % 361 / 19 + 1, cell);
    }
    const std::string written = BoardStateString(board);
    TStoneCodes again;
    FUZZ_CHECK(ParseBoardState(written, again));
    FUZZ_CHECK(again == stones);
    // The written form is the one form of these stones.
    FUZZ_CHECK(BoardStateString(board) == written);
}

void CheckMoves(kovfuzz::TInput& in)
{
    TMoveList moves;
    while (!in.Empty()) {
        const unsigned x = in.Below(20), y = in.Below(20);
        const int color = static_cast<int>(in.Below(5));
        if (in.Below(6) == 0)
            moves.SetMove(0, MakeMoveInfo(static_cast<int>(x), static_cast<int>(y), color, 0, 0));
        else
            moves.SetMove(moves.FLastMoveno + 1,
                          MakeMoveInfo(static_cast<int>(x), static_cast<int>(y), color, 0, 0));
    }
    TMngMove board;
    board.Replay(moves, moves.FLastMoveno);
    const std::string s = BoardStateString(board);
    TStoneCodes stones;
    FUZZ_CHECK(ParseBoardState(s, stones));
    FUZZ_CHECK(stones == BoardStones(board));
    FUZZ_CHECK(FinalBoardState(moves) == s);
    for (int angle = 0; angle < 4; ++angle)
        for (int mirror = 0; mirror < 4; ++mirror) {
            board.MapAngle = static_cast<TMapAngle>(angle);
            board.MapMirror = static_cast<TMapMirror>(mirror);
            FUZZ_CHECK(BoardStateString(board) == s);
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckText(text);
    if (std::size_t nl = text.find('\n'); nl != std::string::npos)
        CheckText(text.substr(0, nl));
    kovfuzz::TInput in(data, size);
    CheckMoves(in);
    return 0;
}
