// The server's joseki tree read from any SGF text (server/Sgf, server/JosekiTree). A text that does not
// make a usable tree raises the tree's or the SGF reader's error and nothing else. A tree that loads finds
// every node's position again (the node found holds the same stones under its transform flags, and a
// guest finds every node open to guests); every node answer stays within the client's 255 lines, carries
// no line break or TAB inside an item, and reads back in the client as the node's own candidates, marks
// and erased points.
#include "fuzz/FuzzSupport.h"

#include "client/TacticsInfo.h"
#include "common/LineProtocol.h"
#include "server/JosekiTree.h"
#include "server/Sgf.h"

#include <algorithm>
#include <string>

namespace {

void CheckSearch(const TJosekiTree& tree, int id)
{
    const TJosekiNode* node = tree.Node(id);
    const TStoneCodes stones = tree.Stones(id);
    for (const bool guest : {false, true}) {
        if (guest && !node->GuestOpen)
            continue;
        const TSearchResult found = tree.Search(stones, node->SideToMove, guest);
        FUZZ_CHECK(found.NodeID != 0);
        FUZZ_CHECK(found.Flags >= 0 && found.Flags < 16);
        const TJosekiNode* other = tree.Node(found.NodeID);
        FUZZ_CHECK(other != nullptr);
        FUZZ_CHECK(!guest || other->GuestOpen);
        TStoneCodes mapped;
        for (std::uint16_t code : tree.Stones(found.NodeID)) {
            mapped.push_back(TransformStone(code, found.Flags));
            FUZZ_CHECK(UntransformStone(mapped.back(), found.Flags) == code);
        }
        std::sort(mapped.begin(), mapped.end());
        FUZZ_CHECK(mapped == stones);
    }
}

void CheckAnswer(const TJosekiTree& tree, int id)
{
    const TJosekiNode* node = tree.Node(id);
    const std::vector<std::string> items = tree.NodeAnswer(id);
    FUZZ_CHECK(items.size() >= 10 && items.size() <= static_cast<std::size_t>(TJosekiTree::MaxAnswerLines));
    for (const std::string& item : items)
        FUZZ_CHECK(item.find_first_of("\r\n\t") == std::string::npos);

    // As the client keeps it: the framed lines joined by TAB.
    std::string stored = FrameFields(items);
    std::replace(stored.begin(), stored.end(), '\n', '\t');
    static TTacticsInfo info;
    FUZZ_CHECK(ParseNodeReply(id, stored, 0, info));
    FUZZ_CHECK(info.ParentID == node->Parent);
    FUZZ_CHECK(info.Title == node->Title && info.Comment == node->Comment);
    FUZZ_CHECK(info.Renumber == node->Renumber);
    // The candidates all come, up to what 255 lines hold beside the fixed ones.
    const int children = static_cast<int>(node->Children.size());
    FUZZ_CHECK(info.CandidateCount ==
               std::min({children, TJosekiTree::MaxListEntries, (TJosekiTree::MaxAnswerLines - 10) / 4}));
    for (int k = 0; k < info.CandidateCount; ++k) {
        const TJosekiNode* child = tree.Node(node->Children[static_cast<std::size_t>(k)]);
        const TTacCandidate& c = info.Candidates[static_cast<std::size_t>(k)];
        FUZZ_CHECK(c.NodeID == child->Id);
        FUZZ_CHECK(c.X == child->MoveX && c.Y == child->MoveY);
        FUZZ_CHECK(c.Color == child->MoveColor);
    }
    FUZZ_CHECK(info.MarkCount <= static_cast<int>(node->Marks.size()));
    for (int k = 0; k < info.MarkCount; ++k) {
        FUZZ_CHECK(info.Marks[k].X == node->Marks[k].X && info.Marks[k].Y == node->Marks[k].Y);
        FUZZ_CHECK(info.Marks[k].Text.compare(0, 2, "@2") == 0);
    }
    FUZZ_CHECK(info.EraseCount <= static_cast<int>(node->Erased.size()));
    for (int k = 0; k < info.EraseCount; ++k)
        FUZZ_CHECK(info.Erased[k].X == node->Erased[k].first && info.Erased[k].Y == node->Erased[k].second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The SGF reader alone, then the tree built on it.
    try {
        const std::vector<TSgfNode> nodes = ParseSgf(text);
        FUZZ_CHECK(!nodes.empty() && nodes[0].Parent == -1);
        for (std::size_t i = 0; i < nodes.size(); ++i)
            for (int child : nodes[i].Children)
                FUZZ_CHECK(child > static_cast<int>(i) && nodes[static_cast<std::size_t>(child)].Parent == static_cast<int>(i));
    } catch (const ESgfError&) {
    }
    TJosekiTree tree;
    try {
        tree.LoadFromSgf(text);
    } catch (const ETreeError&) {
        return 0;
    } catch (const ESgfError&) {
        return 0;
    }
    for (int id = 1; id <= tree.Count(); ++id) {
        FUZZ_CHECK(tree.Node(id)->Id == id);
        CheckSearch(tree, id);
        CheckAnswer(tree, id);
    }
    return 0;
}
