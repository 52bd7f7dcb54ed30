// The main window's node answers: the store by node id and their reading.
#include "client/main.h"

#include "client/CacheTree.h"

void TForm1::ParseNode(int NodeID, TTacticsInfo& Info)
{
    const std::string reply = FNodeReplies ? FNodeReplies->Values(std::to_string(NodeID)) : std::string();
    if (ParseNodeReply(NodeID, reply, FTransform, Info))
        AddToCacheTree(FCacheRoot, Info);
}
