// The main window's node answers: the store by node id, their reading, and the requests still waiting
// for an answer.
#include "client/main.h"

#include "client/CacheTree.h"

#include <algorithm>

void TForm1::ParseNode(int NodeID, TTacticsInfo& Info)
{
    const std::string reply =
        FNodeReplies && NodeID > 0 ? FNodeReplies->Values(std::to_string(NodeID)) : std::string();
    if (ParseNodeReply(NodeID, reply, FTransform, Info))
        AddToCacheTree(Info);
}

void TForm1::RequestNode(int NodeID, TTacticsInfo& Info)
{
    ParseNode(NodeID, Info);
    // An id of 0 or below names no node: asking for it would only bring an error back.
    if (Info.NodeID > 0 || NodeID <= 0)
        return;
    const std::string id = std::to_string(NodeID);
    FPendingNodes->Add(id);
    SendCommand("GETTACTICSNODE;" + id);
}

void TForm1::TransformPoint(int& X, int& Y) const { ::TransformPoint(FTransform, X, Y); }

void TForm1::TransformColor(int& Color) const { ::TransformColor(FTransform, Color); }

int TForm1::QueuedNodeRequests() const
{
    // A message taken in part by a connection that closed goes again whole, so it still counts as
    // queued; requests are the only messages whose first line is "+GETTACTICSNODE".
    static const std::string head = "+GETTACTICSNODE\n";
    const std::string queue = FHeadSent + FSendQueue;
    int n = 0;
    for (std::size_t start = 0; start < queue.size();) {
        n += queue.compare(start, head.size(), head) == 0;
        const std::size_t end = queue.find('\b', start);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return n;
}

void TForm1::PurgeSendQueue()
{
    // A message already started on the wire stays to be finished, and its answer will come; the
    // requests that leave are the newest pending ids.
    const int before = QueuedNodeRequests();
    ClearSendQueue();
    int dropped = std::min(before - QueuedNodeRequests(), FPendingNodes->Count());
    while (dropped-- > 0)
        FPendingNodes->Delete(FPendingNodes->Count() - 1);
}

void TForm1::LoseSentNodeRequests()
{
    // Requests sent on the connection that closed will never be answered on a later one. Answers of
    // it still waiting in the input belong to them; everything queued is sent again after the login.
    FConnectionClosed = true;
    FLostNodes.clear();
    const int sent = FPendingNodes->Count() - std::min(QueuedNodeRequests(), FPendingNodes->Count());
    for (int i = 0; i < sent; ++i) {
        FLostNodes.push_back(FPendingNodes->Strings(0));
        FPendingNodes->Delete(0);
    }
    if (sent > 0) {
        AddLog("*" + std::to_string(sent) + " node request(s) lost with the connection*", true);
        RequestMissingNodes();
    }
}

void TForm1::RequestMissingNodes()
{
    if (FEditMode || FCurrentNode <= 0)
        return;
    auto ask = [this](int id) {
        const std::string name = std::to_string(id);
        if (id <= 0 || FNodeReplies->IndexOfName(name) >= 0 || FPendingNodes->IndexOf(name) >= 0)
            return;
        FPendingNodes->Add(name);
        QueueCommand("GETTACTICSNODE;" + name);
    };
    ask(FCurrentNode);
    TTacticsInfo info;
    ParseNode(FCurrentNode, info);
    for (int k = 0; k < info.CandidateCount; ++k)
        ask(info.Candidates[k].NodeID);
}
