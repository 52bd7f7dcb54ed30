/*
 * Builds a joseki tree from UTF-8 SGF text and looks up board positions in it. LoadFromSgf replays
 * every node on one TMngMove board and stores each node's resulting stones in the shared
 * FStonePool. It hashes those stones with Zobrist keys and indexes the hashes in the
 * open-addressed FSlots table. It also builds each node's framed answer in advance. Search maps
 * the user's stones through all 16 flag values (colour swap, diagonal swap and two mirrors) and
 * looks up each mapping in FSlots. Every function here reads a stone code as colour * kPoints +
 * point, and a point as (y - 1) * 19 + (x - 1).
 */
#include "server/JosekiTree.h"

#include "board/model/MngMove.h"
#include "common/ArgEx.h"
#include "common/LineProtocol.h"
#include "platform/core/Cp932.h"
#include "platform/core/Files.h"
#include "server/Sgf.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// Points of a 19 by 19 board, so stone codes run from 0 to 2 * kPoints - 1: black codes first,
// then white.
constexpr int kPoints = 361;

// Fixed Zobrist keys, so the index is the same on every run.
const std::array<std::uint64_t, 2 * kPoints>& ZobristKeys()
{
    // Filled on the first call with one key per stone code, from a seeded splitmix64 sequence.
    static const std::array<std::uint64_t, 2 * kPoints> keys = [] {
        std::array<std::uint64_t, 2 * kPoints> k{};
        std::uint64_t s = 0x9E3779B97F4A7C15ull;
        for (auto& v : k) {
            // splitmix64
            s += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = s;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            v = z ^ (z >> 31);
        }
        return k;
    }();
    return keys;
}

// Line breaks of the file become the comment markup "/m"; trailing blanks go.
std::string ToWireText(const std::string& value)
{
    std::string t;
    t.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        // A CR LF or LF CR pair counts as one break. Two equal characters, such as CR CR, count as
        // two.
        if (c == '\r' || c == '\n') {
            if (i + 1 < value.size() && (value[i + 1] == '\r' || value[i + 1] == '\n') && value[i + 1] != c)
                ++i;
            t += "/m";
        } else if (c == '\t') {
            t += ' ';
        } else {
            t += c;
        }
    }
    // Blanks and break markers are removed from the end in any mix. Example: "a\r\nb \n" becomes
    // "a/mb /m", then "a/mb ", then "a/mb".
    while (!t.empty() && (t.back() == ' ' || (t.size() >= 2 && t.compare(t.size() - 2, 2, "/m") == 0)))
        t.erase(t.size() - (t.back() == ' ' ? 1 : 2));
    return Utf8ToCp932(t);
}

// The reader works on UTF-8 bytes: in code page 932 a "\\" or "]" byte can be the second byte of a
// character, which SGF escaping does not allow for.
bool IsUtf8Name(std::string ca)
{
    // Compared in upper case, so "utf-8" passes too. A missing CA property gives the empty text
    // and is taken as UTF-8.
    for (char& c : ca)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ca.empty() || ca == "UTF-8" || ca == "UTF8";
}

// UntransformStone for every flag value and stone code, computed once.
const std::array<std::array<std::uint16_t, 2 * kPoints>, 16>& UntransformTable()
{
    // 16 flag values times 722 codes, built on the first Search. After that, mapping a stone is a
    // single lookup.
    static const auto table = [] {
        std::array<std::array<std::uint16_t, 2 * kPoints>, 16> t{};
        for (int f = 0; f < 16; ++f)
            for (int c = 0; c < 2 * kPoints; ++c)
                t[f][c] = UntransformStone(static_cast<std::uint16_t>(c), f);
        return t;
    }();
    return table;
}

} // namespace

std::uint64_t PositionHash(const TStoneCodes& stones)
{
    const auto& keys = ZobristKeys();
    std::uint64_t h = 0;
    // XOR makes the hash independent of order. An empty list hashes to 0.
    for (std::uint16_t c : stones)
        h ^= keys[c];
    return h;
}

std::uint16_t TransformStone(std::uint16_t code, int flags)
{
    // Example: code 400 gives colour 1 and point 39, which is x 2, y 3.
    int color = code / kPoints, p = code % kPoints;
    int x = p % 19 + 1, y = p / 19 + 1;
    // The steps run in this order: mirror x (flag 4), mirror y (flag 8), swap the axes (flag 2).
    // Flag 1 swaps the colour. Example with flags 6: (2,3) becomes (18,3), then (3,18).
    if (flags & 4)
        x = 20 - x;
    if (flags & 8)
        y = 20 - y;
    if (flags & 2)
        std::swap(x, y);
    if (flags & 1)
        color ^= 1;
    return StoneCode(color, x, y);
}

std::uint16_t UntransformStone(std::uint16_t code, int flags)
{
    int color = code / kPoints, p = code % kPoints;
    int x = p % 19 + 1, y = p / 19 + 1;
    // The same steps in reverse order. Each step undoes itself, so
    // UntransformStone(TransformStone(c, f), f) == c. Example with flags 6: (3,18) is swapped to
    // (18,3), then mirrored back to (2,3).
    if (flags & 2)
        std::swap(x, y);
    if (flags & 8)
        y = 20 - y;
    if (flags & 4)
        x = 20 - x;
    if (flags & 1)
        color ^= 1;
    return StoneCode(color, x, y);
}

bool ParseBoardState(const std::string& text, TStoneCodes& stones)
{
    stones.clear();
    TArgv parts(",,");
    parts.SetArg(0, text);
    // The text must split into exactly two fields, black stones first, then white.
    if (parts.FCount != 2)
        return false;
    std::array<bool, 2 * kPoints> seen{};
    for (int color = 0; color < 2; ++color) {
        const std::string s = parts.GetArg(color + 1);
        // Each stone is two letters, x then y, read through LetterToCoord, so an odd length cannot
        // be valid.
        if (s.size() % 2 != 0)
            return false;
        for (std::size_t i = 0; i < s.size(); i += 2) {
            int x = LetterToCoord(s[i]), y = LetterToCoord(s[i + 1]);
            if (x < 1 || x > 19 || y < 1 || y > 19)
                return false;
            std::uint16_t code = StoneCode(color, x, y);
            std::uint16_t other = StoneCode(color ^ 1, x, y);
            // The same point given twice, in either colour, rejects the whole text.
            if (seen[code] || seen[other])
                return false;
            seen[code] = true;
            stones.push_back(code);
        }
    }
    // Ascending order, the same order in which a node's stones sit in the pool.
    std::sort(stones.begin(), stones.end());
    return true;
}

const TJosekiNode* TJosekiTree::Node(int id) const
{
    // Ids start at 1 and index FNodes[id - 1]. An id of 0, a negative id or one above Count gives
    // nullptr.
    if (id < 1 || id > Count())
        return nullptr;
    return &FNodes[id - 1];
}

TStoneCodes TJosekiTree::Stones(int id) const
{
    const TJosekiNode* n = Node(id);
    if (!n)
        return {};
    // A copy of the node's slice of the pool. An unknown id gives the empty list.
    return TStoneCodes(FStonePool.begin() + n->StoneBegin, FStonePool.begin() + n->StoneBegin + n->StoneCount);
}

void TJosekiTree::LoadFromFile(const std::string& path)
{
    std::string text;
    if (ReadWholeFileNative(path, text) != TReadResult::Ok)
        throw ETreeError("cannot read the tree file " + path);
    LoadFromSgf(text);
}

void TJosekiTree::LoadFromSgf(const std::string& sgfText)
{
    // The loop below reads fields of each node's parent (depth, GuestOpen, SideToMove, stones), so
    // ParseSgf must list every parent before its children.
    std::vector<TSgfNode> sgf = ParseSgf(sgfText);
    FNodes.assign(sgf.size(), TJosekiNode());
    FAnswers.clear();
    FStonePool.clear();
    FSlots.clear();
    FWarnings.clear();
    if (!IsUtf8Name(sgf[0].Value("CA")))
        throw ETreeError("the tree file must be UTF-8 (CA[UTF-8])");
    if (sgf[0].Value("SZ", "19") != "19")
        throw ETreeError("the tree must be for a 19 x 19 board");

    TMngMove board;
    TStoneCodes loaded;   // the stones now on board
    std::vector<int> depth(sgf.size(), 0);

    // Clears exactly the points in loaded, then sets codes with Stone = colour + 1 (1 for black, 2
    // for white). Only points that were set get cleared, so no full-board wipe is needed.
    auto placeStones = [&](const TStoneCodes& codes) {
        for (std::uint16_t c : loaded) {
            int p = c % kPoints;
            board.SetCell(p % 19 + 1, p / 19 + 1, TMngMove::EmptyCell());
        }
        for (std::uint16_t c : codes) {
            int p = c % kPoints;
            TBoardCell cell;
            cell.Stone = c / kPoints + 1;
            board.SetCell(p % 19 + 1, p / 19 + 1, cell);
        }
        loaded = codes;
    };

    for (std::size_t i = 0; i < sgf.size(); ++i) {
        const TSgfNode& s = sgf[i];
        TJosekiNode& n = FNodes[i];
        n.Id = static_cast<int>(i) + 1;
        // Both ids are 1-based. The root's parent is -1.
        n.Parent = s.Parent >= 0 ? s.Parent + 1 : -1;
        const std::string where = " at node " + std::to_string(n.Id);
        const TJosekiNode* parent = s.Parent >= 0 ? &FNodes[s.Parent] : nullptr;

        // Start from the parent's position; the previous node usually is the parent (a chain).
        if (!parent)
            placeStones({});
        else if (static_cast<std::size_t>(s.Parent) != i - 1)
            placeStones(Stones(parent->Id));
        // The root has depth 0 and each move adds 1. PutStone receives this depth.
        depth[i] = parent ? depth[s.Parent] + 1 : 0;

        n.Title = ToWireText(s.Value("N"));
        n.Comment = ToWireText(s.Value("C"));
        n.Renumber = s.Find("MN") != nullptr;
        // GUEST[1] opens the node and every node below it. A descendant cannot close itself again.
        n.GuestOpen = (parent && parent->GuestOpen) || s.Value("GUEST") == "1";
        // 0 means black to move and 1 means white. The value is inherited from the parent and can
        // be overridden by PL. A move then sets it again below.
        n.SideToMove = parent ? parent->SideToMove : 0;
        if (s.Find("PL"))
            n.SideToMove = (s.Value("PL") == "W" || s.Value("PL") == "w") ? 1 : 0;

        // Set-up stones.
        for (int color = 1; color <= 2; ++color) {
            // Set-up stones are written straight onto the cell with no legality check, on top of
            // the parent's position.
            const std::vector<std::string>* vals = s.Find(color == 1 ? "AB" : "AW");
            if (!vals)
                continue;
            for (const std::string& v : *vals) {
                std::vector<std::pair<int, int>> pts;
                bool pass = false;
                if (!SgfPoints(v, pts, pass) || pass)
                    throw ETreeError("bad set-up point \"" + v + "\"" + where);
                for (auto [x, y] : pts) {
                    TBoardCell cell;
                    cell.Stone = color;
                    board.SetCell(x, y, cell);
                }
            }
        }

        // The move.
        const std::vector<std::string>* mb = s.Find("B");
        const std::vector<std::string>* mw = s.Find("W");
        // A node with both moves is fatal, not a warning.
        if (mb && mw)
            throw ETreeError("a node with both a black and a white move" + where);
        if (mb || mw) {
            // Only the first value of the property counts. An empty value list is read as the
            // empty value.
            const std::string v = (mb ? *mb : *mw).empty() ? std::string() : (mb ? *mb : *mw).front();
            n.MoveColor = mb ? 1 : 2;
            std::vector<std::pair<int, int>> pts;
            bool pass = false;
            if (!SgfPoints(v, pts, pass) || (!pass && pts.size() != 1))
                throw ETreeError("bad move \"" + v + "\"" + where);
            if (!pass) {
                n.MoveX = pts[0].first;
                n.MoveY = pts[0].second;
                // Rejected by the board when PutStone returns false. Any stones it removes are
                // missing from the position read back below.
                if (!board.PutStone(n.MoveX, n.MoveY, n.MoveColor, depth[i], false))
                    throw ETreeError("illegal move \"" + v + "\"" + where);
            }
            // Set even for a pass: after black's move white is to move (1), after white's move
            // black is (0).
            n.SideToMove = n.MoveColor == 1 ? 1 : 0;
            if (parent)
                FNodes[s.Parent].Children.push_back(n.Id);
        } else if (parent) {
            FWarnings.push_back("node " + std::to_string(n.Id) + " has no move and is no candidate of its parent");
        }

        // Marks: LB[point:c] with one single-byte character.
        if (const std::vector<std::string>* lb = s.Find("LB")) {
            for (const std::string& v : *lb) {
                std::vector<std::pair<int, int>> pts;
                bool pass = false;
                // ch stays 0 unless the value has four bytes, so the check below never reads past
                // a shorter value. Example: "dd:A" is kept, "dd:AB" is skipped.
                unsigned char ch = v.size() == 4 ? static_cast<unsigned char>(v[3]) : 0;
                if (v.size() != 4 || v[2] != ':' || !SgfPoints(v.substr(0, 2), pts, pass) || pass || ch < 0x21 ||
                    ch > 0x7E) {
                    // A bad label only gives a warning, unlike a bad set-up, move or erased point,
                    // which stops the load.
                    FWarnings.push_back("label \"" + v + "\" skipped" + where + " (one single-byte character only)");
                    continue;
                }
                n.Marks.push_back({pts[0].first, pts[0].second, ch});
            }
        }
        // Erased points: shown cleared by the client; the node's position keeps its stones, as the
        // client's own board keeps them in its move list.
        if (const std::vector<std::string>* ae = s.Find("AE")) {
            for (const std::string& v : *ae) {
                std::vector<std::pair<int, int>> pts;
                bool pass = false;
                if (!SgfPoints(v, pts, pass) || pass)
                    throw ETreeError("bad erased point \"" + v + "\"" + where);
                // Only recorded for the answer. The board keeps these stones, so they remain in
                // the position and in its hash.
                n.Erased.insert(n.Erased.end(), pts.begin(), pts.end());
            }
        }

        // Read the position back.
        TStoneCodes black, white;
        // The board is scanned row by row, after set-up and move, so the list reflects captures.
        for (int y = 1; y <= 19; ++y)
            for (int x = 1; x <= 19; ++x) {
                int st = StoneColorOf(board.CellAt(x, y).Stone);
                if (st == 1)
                    black.push_back(StoneCode(0, x, y));
                else if (st == 2)
                    white.push_back(StoneCode(1, x, y));
            }
        // Black codes all lie below white codes and each colour's scan rises row by row, so the
        // joined list is ascending, as SameStones needs.
        black.insert(black.end(), white.begin(), white.end());
        // The next node is usually this node's child, and it starts from this board as it stands.
        loaded = black;
        n.StoneBegin = static_cast<std::uint32_t>(FStonePool.size());
        n.StoneCount = static_cast<std::uint32_t>(black.size());
        FStonePool.insert(FStonePool.end(), black.begin(), black.end());
        n.Hash = PositionHash(black);
    }

    // A power of two of at least 16 and at least twice the node count, so the table is never more
    // than half full and every probe reaches an empty slot. Example: 10 nodes gives 16 < 20, so 32
    // slots and mask 31.
    std::size_t slotCount = 16;
    while (slotCount < 2 * FNodes.size())
        slotCount *= 2;
    FSlots.assign(slotCount, 0);
    FSlotMask = slotCount - 1;
    for (const TJosekiNode& n : FNodes) {
        // Linear probing. A slot of 0 is empty, which is why slots hold 1-based ids.
        std::uint64_t i = n.Hash & FSlotMask;
        while (FSlots[i])
            i = (i + 1) & FSlotMask;
        FSlots[i] = n.Id;
    }

    for (const TJosekiNode& n : FNodes) {
        int c = static_cast<int>(n.Children.size()), m = static_cast<int>(n.Marks.size()),
            e = static_cast<int>(n.Erased.size());
        // The same line costs NodeAnswer uses: 10 fixed lines, 4 per child, 3 per mark and 2 per
        // erased point. The warning marks every node whose answer will be cut.
        if (c > MaxListEntries || m > MaxListEntries || e > MaxListEntries || 10 + 4 * c + 3 * m + 2 * e > MaxAnswerLines)
            FWarnings.push_back("node " + std::to_string(n.Id) + ": lists too long for one answer; they are cut");
    }

    FAnswers.reserve(FNodes.size());
    // Built once per load. FramedNodeAnswer hands out references to these strings.
    for (const TJosekiNode& n : FNodes)
        FAnswers.push_back(FrameFields(NodeAnswer(n.Id)));
}

const std::string& TJosekiTree::FramedNodeAnswer(int id) const
{
    static const std::string none;
    // An unknown id gets a reference to a static empty string, which stays valid for the caller.
    return id >= 1 && id <= static_cast<int>(FAnswers.size()) ? FAnswers[id - 1] : none;
}

bool TJosekiTree::SameStones(const TJosekiNode& n, const TStoneCodes& stones) const
{
    // The size check comes first, so std::equal never reads past the node's slice of the pool.
    return n.StoneCount == stones.size() &&
           std::equal(stones.begin(), stones.end(), FStonePool.begin() + n.StoneBegin);
}

TSearchResult TJosekiTree::Search(const TStoneCodes& stones, int side01, bool guest) const
{
    // Before any load there are no slots, so the probe loop below would have no table to index.
    if (FSlots.empty())
        return {};
    // For each flag value the user's stones are mapped back into the tree's orientation; the hash needs
    // no order, so the stones are sorted only to confirm a hit.
    const auto& keys = ZobristKeys();
    const auto& table = UntransformTable();
    bool found = false;
    std::array<int, 4> best{};   // (side mismatch, id, flag 2 present, flags): the smallest wins
    TStoneCodes mapped;
    for (int f = 0; f < 16; ++f) {
        std::uint64_t h = 0;
        for (std::uint16_t c : stones)
            h ^= keys[table[f][c]];
        bool sorted = false;
        // Probes from the hash's home slot up to the first empty slot, where any node with this
        // hash must have been stored.
        for (std::uint64_t i = h & FSlotMask; FSlots[i]; i = (i + 1) & FSlotMask) {
            const TJosekiNode& n = FNodes[FSlots[i] - 1];
            // Cheap rejections first: the hash, guest access to the node, and the stone count.
            if (n.Hash != h || (guest && !n.GuestOpen) || n.StoneCount != stones.size())
                continue;
            // The mapped and sorted copy is built at most once per flag value, and only when some
            // node passes the cheap checks.
            if (!sorted) {
                mapped.clear();
                for (std::uint16_t c : stones)
                    mapped.push_back(table[f][c]);
                std::sort(mapped.begin(), mapped.end());
                sorted = true;
            }
            if (!SameStones(n, mapped))
                continue;
            // The node's side to move is flipped when flag 1 swaps the colours, then compared with
            // the caller's side. std::array compares element by element, so a matching side wins
            // first, then the lowest id, then a mapping without the diagonal swap, then the lowest
            // flags. Example: one node matched with flags 0 and 2 gives flags 0.
            std::array<int, 4> key{(n.SideToMove ^ (f & 1)) != side01 ? 1 : 0, n.Id, (f & 2) ? 1 : 0, f};
            if (!found || key < best) {
                best = key;
                found = true;
            }
        }
    }
    if (!found)
        return {};
    // The node id and the flag value that maps the user's stones onto that node.
    return {best[1], best[3]};
}

std::vector<std::string> TJosekiTree::NodeAnswer(int id) const
{
    const TJosekiNode* n = Node(id);
    if (!n)
        return {};
    // Cut the lists: at most 100 entries each and 255 lines in all (10 fixed lines).
    int budget = MaxAnswerLines - 10;
    // Children are cut first, then marks, then erased points, each limited by what is left.
    // Example: with 245 lines left and 70 children, 61 children fit (244 lines), leaving 1 line,
    // so no marks and no erased points are sent.
    int c = std::min({static_cast<int>(n->Children.size()), MaxListEntries, budget / 4});
    budget -= 4 * c;
    int m = std::min({static_cast<int>(n->Marks.size()), MaxListEntries, budget / 3});
    budget -= 3 * m;
    int e = std::min({static_cast<int>(n->Erased.size()), MaxListEntries, budget / 2});

    std::vector<std::string> items;
    items.reserve(10 + 4 * c + 3 * m + 2 * e);
    items.push_back("NOERROR");
    items.push_back("GETTACTICSNODE");
    items.push_back("1,4");
    items.push_back(std::to_string(n->Parent));
    items.push_back(n->Title);
    items.push_back(n->Comment);
    items.push_back(n->Renumber ? "1" : "0");
    // Each list starts with its entry count, followed by the entries, with the given number of
    // lines per entry.
    items.push_back(std::to_string(c) + ",4");
    for (int k = 0; k < c; ++k) {
        const TJosekiNode& ch = FNodes[n->Children[k] - 1];
        items.push_back(std::to_string(ch.Id));
        // A child whose MoveX is 0 is sent as a pass, -1 and 0.
        bool pass = ch.MoveX == 0;
        // Coordinates go out 0-based, while the tree stores them 1-based.
        items.push_back(pass ? "-1" : std::to_string(ch.MoveX - 1));
        items.push_back(pass ? "0" : std::to_string(ch.MoveY - 1));
        // On the wire, 0 is black and 1 is white.
        items.push_back(ch.MoveColor == 1 ? "0" : "1");
    }
    items.push_back(std::to_string(m) + ",3");
    for (int k = 0; k < m; ++k) {
        items.push_back(std::to_string(n->Marks[k].X - 1));
        items.push_back(std::to_string(n->Marks[k].Y - 1));
        items.push_back(std::to_string(n->Marks[k].Code));
    }
    items.push_back(std::to_string(e) + ",2");
    for (int k = 0; k < e; ++k) {
        items.push_back(std::to_string(n->Erased[k].first - 1));
        items.push_back(std::to_string(n->Erased[k].second - 1));
    }
    return items;
}
