#include "server/Session.h"

#include "common/ArgEx.h"
#include "platform/core/Cp932.h"

#include <algorithm>
#include <cstring>

std::string FrameAnswer(const std::vector<std::string>& items)
{
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        out += (i + 1 < items.size()) ? '+' : '-';
        out += items[i];
        out += '\n';
    }
    return out;
}

std::string LogText(const std::string& cp932)
{
    std::string s = cp932.substr(0, 200);
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return Cp932ToUtf8(s);
}

TSession::TSession(const TJosekiTree& tree, const TAccounts* accounts, const TServerConfig& config, TLogFn log,
                   std::string peer)
    : FTree(tree), FAccounts(accounts), FConfig(config), FLog(std::move(log)), FPeer(std::move(peer))
{
}

void TSession::Log(const std::string& text) const
{
    if (FLog)
        FLog(FPeer + ": " + text);
}

void TSession::Feed(const char* data, std::size_t size)
{
    std::size_t i = 0;
    while (i < size) {
        if (FDiscarding) {
            // Drop bytes until a line that began with "-" ends; that closes the over-long message.
            while (i < size) {
                char c = data[i++];
                if (FDiscardAtLineStart) {
                    FDiscardAtLineStart = false;
                    FDiscardLastLine = c == '-';
                }
                if (c == '\n') {
                    FDiscardAtLineStart = true;
                    if (FDiscardLastLine) {
                        FDiscarding = false;
                        FQueue.push_back({{}, ServerError::TooLong, FDiscardCommand});
                        break;
                    }
                }
            }
            continue;
        }
        const char* lf = static_cast<const char*>(std::memchr(data + i, '\n', size - i));
        std::size_t len = (lf ? static_cast<std::size_t>(lf - (data + i)) : size - i);
        if (FMsgBytes + len + (lf ? 1 : 0) > FConfig.MaxMessage) {
            FDiscardCommand = !FFields.empty() ? FFields[0] : std::string();
            FDiscardAtLineStart = FLine.empty();
            FDiscardLastLine = !FLine.empty() && FLine[0] == '-';
            FLine.clear();
            FFields.clear();
            FMsgBytes = 0;
            FDiscarding = true;
            continue;   // the discarding loop takes the rest of this line
        }
        FLine.append(data + i, len);
        FMsgBytes += len;
        i += len;
        if (lf) {
            ++i;
            ++FMsgBytes;
            LineComplete();
        }
    }
    Process();
}

void TSession::LineComplete()
{
    std::string line;
    line.swap(FLine);
    if (line.empty() || (line[0] != '+' && line[0] != '-')) {
        // A line without its marker cannot belong to a message: it ends the message it stands in, which
        // is refused, so answers and messages stay one to one.
        FQueue.push_back({{}, ServerError::Malformed, FFields.empty() ? std::string() : FFields[0]});
        FFields.clear();
        FMsgBytes = 0;
        return;
    }
    FFields.push_back(line.substr(1));
    if (line[0] == '-') {
        FQueue.push_back({std::move(FFields), 0, {}});
        FFields.clear();
        FMsgBytes = 0;
    }
}

void TSession::Process()
{
    while (!FWaiting && !FQueue.empty()) {
        TMessage msg = std::move(FQueue.front());
        FQueue.pop_front();
        Handle(msg);
    }
}

void TSession::Answer(const std::vector<std::string>& items) { Out += FrameAnswer(items); }

void TSession::Refuse(const std::string& command, int code)
{
    // The command is echoed as received, but answer lines never carry a CR.
    std::string echo = command;
    echo.erase(std::remove(echo.begin(), echo.end(), '\r'), echo.end());
    Answer({"ERROR", echo, std::to_string(code)});
}

void TSession::Handle(TMessage& msg)
{
    ++FRequests;
    if (msg.Error) {
        Log(std::string(msg.Error == ServerError::TooLong ? "over-long message" : "malformed line") +
            " (command \"" + LogText(msg.Command) + "\") refused");
        Refuse(msg.Command, msg.Error);
        return;
    }
    const std::vector<std::string>& f = msg.Fields;
    const std::string& cmd = f[0];
    if (cmd == "LOGIN") {
        HandleLogin(f);
    } else if (cmd == "NOP") {
        Answer({"NOERROR", "NOP", "0"});
    } else if (cmd == "SEARCHNODE" || cmd == "GETTACTICSNODE") {
        if (FLogin == TLogin::None) {
            Refuse(cmd, ServerError::NotLoggedIn);
            return;
        }
        if (cmd == "SEARCHNODE")
            HandleSearch(f);
        else
            HandleNode(f);
    } else {
        Log("unknown command \"" + LogText(cmd) + "\"");
        Refuse(cmd, ServerError::UnknownCommand);
    }
}

void TSession::HandleLogin(const std::vector<std::string>& f)
{
    if (f.size() != 4) {
        Log("malformed LOGIN (" + std::to_string(f.size()) + " fields)");
        Refuse("LOGIN", ServerError::Malformed);
        return;
    }
    FLogin = TLogin::None;
    FAccount.clear();
    if (FConfig.Maintenance) {
        Refuse("LOGIN", ServerError::Maintenance);
        return;
    }
    if (FConfig.Busy) {
        Refuse("LOGIN", ServerError::Busy);
        return;
    }
    const TAccountRecord* rec = FAccounts ? FAccounts->Find(f[1]) : nullptr;
    if (!rec) {
        // An account the server does not know is a guest: refused with -5, yet searches of the part of the
        // tree open to guests are answered on this connection.
        FLogin = TLogin::Guest;
        FAccount = f[1];
        Refuse("LOGIN", ServerError::Guest);
        return;
    }
    FWaiting = true;
    FCheckTaken = false;
    FCheck.Record = *rec;
    FCheck.Password = f[2];
}

bool TSession::TakeCheck(TCheck& check)
{
    if (!FWaiting || FCheckTaken)
        return false;
    FCheckTaken = true;
    check = FCheck;
    std::fill(FCheck.Password.begin(), FCheck.Password.end(), '\0');
    FCheck.Password.clear();
    return true;
}

void TSession::FinishLogin(bool ok)
{
    if (!FWaiting)
        return;
    FWaiting = false;
    if (ok) {
        FLogin = TLogin::User;
        FAccount = FCheck.Record.Name;
        Answer({"NOERROR", "LOGIN", "0"});
    } else {
        Log("wrong password for account \"" + LogText(FCheck.Record.Name) + "\"");
        Refuse("LOGIN", ServerError::WrongPassword);
    }
    Process();
}

void TSession::HandleSearch(const std::vector<std::string>& f)
{
    TStoneCodes stones;
    int side = f.size() == 3 ? StrToIntDef(f[2], -1) : -1;
    if (side < 0 || side > 1 || !ParseBoardState(f[1], stones)) {
        Log("malformed SEARCHNODE");
        Refuse("SEARCHNODE", ServerError::Malformed);
        return;
    }
    TSearchResult r = FTree.Search(stones, side, FLogin == TLogin::Guest);
    if (!r.NodeID)
        Answer({"NOERROR", "SEARCHNODE", "0"});
    else
        Answer({"NOERROR", "SEARCHNODE", "0", std::to_string(r.NodeID), std::to_string(r.Flags)});
}

void TSession::HandleNode(const std::vector<std::string>& f)
{
    int id = f.size() == 2 ? StrToIntDef(f[1], 0) : 0;
    const TJosekiNode* n = FTree.Node(id);
    if (f.size() != 2) {
        Refuse("GETTACTICSNODE", ServerError::Malformed);
        return;
    }
    if (!n || (FLogin == TLogin::Guest && !n->GuestOpen)) {
        Refuse("GETTACTICSNODE", ServerError::UnknownNode);
        return;
    }
    Answer(FTree.NodeAnswer(id));
}
