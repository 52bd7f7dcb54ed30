/*
 * Answers one client's requests. Feed hands received bytes to the message reader, Process pulls
 * complete messages one at a time into Handle, and each handler appends framed answers to Out.
 * Process stops pulling while a login is parked for its password check, or while the session is
 * held. It is held when the answer bytes waiting in Out and in the socket reach MaxUnsentOutput,
 * or when this turn has already produced TurnShare bytes. The owner drives a parked login through
 * TakeCheck and then FinishLogin, which answers it and goes on with the queued requests.
 */
#include "server/Session.h"

#include "common/ArgEx.h"
#include "platform/core/Cp932.h"

#include <algorithm>

std::string LogText(const std::string& cp932)
{
    // Only the first 200 bytes are kept, and control bytes become '?' before conversion, so no
    // client text can break or stretch a log line.
    std::string s = cp932.substr(0, 200);
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return Cp932ToUtf8(s);
}

TSession::TSession(const TJosekiTree& tree, const TAccounts* accounts, const TServerConfig& config, TLogFn log,
                   std::string peer)
    : FTree(tree), FAccounts(accounts), FConfig(config), FLog(std::move(log)), FPeer(std::move(peer)),
      FReader(config.MaxMessage)
{
}

void TSession::Log(const std::string& text) const
{
    if (FLog)
        FLog(FPeer + ": " + text);
}

void TSession::Feed(const char* data, std::size_t size)
{
    FReader.Feed(data, size);
    Process();
}

void TSession::Process()
{
    // Each call is a turn of this client: one that asked much may be answered in several.
    const std::size_t turnStart = Out.size();
    TMessageReader::TMessage msg;
    for (;;) {
        // Rechecked before every message because Handle grows Out. For example, with a bound of
        // 65536, 40000 bytes unsent in Out plus 30000 held by the socket give 70000 and hold the
        // session.
        const std::size_t waiting = Unsent() + SocketUnsent;
        // The share test needs Out to have grown since turnStart, so it cannot stop the first
        // message of a turn. With turnStart 100 and TurnShare 1000, Out reaching 1200 holds the
        // session.
        FHeld = (waiting > 0 && waiting >= FConfig.MaxUnsentOutput) ||
                (Out.size() > turnStart && Out.size() - turnStart >= TurnShare);
        // FWaiting is set by HandleLogin, so the messages behind a LOGIN that needs a check stay
        // in the reader until FinishLogin calls Process again.
        if (FWaiting || FHeld || !FReader.Next(msg))
            return;
        Handle(msg);
    }
}

void TSession::Answer(const std::vector<std::string>& items) { Out += FrameFields(items); }

void TSession::Refuse(const std::string& command, int code)
{
    // The command is echoed as received, but answer lines never carry a CR.
    std::string echo = command;
    echo.erase(std::remove(echo.begin(), echo.end(), '\r'), echo.end());
    Answer({"ERROR", echo, std::to_string(code)});
}

void TSession::Handle(const TMessageReader::TMessage& msg)
{
    ++FRequests;
    const std::vector<std::string> lines = MessageLines(msg.Text);
    // Every line carries its marker; a line without one (an empty line included) makes the message
    // malformed. A refusal echoes the command when the first line holds one.
    bool marked = !msg.Cut;
    for (const std::string& line : lines)
        marked = marked && !line.empty() && (line[0] == '+' || line[0] == '-');
    if (!marked) {
        // Only a first line starting with '+' gives an echo; otherwise the refusal carries an
        // empty command.
        std::string command = !lines.empty() && !lines[0].empty() && lines[0][0] == '+' ? lines[0].substr(1) : "";
        Log(std::string(msg.Cut ? "over-long message" : "malformed line") + " (command \"" + LogText(command) +
            "\") refused");
        Refuse(command, msg.Cut ? ServerError::TooLong : ServerError::Malformed);
        return;
    }
    std::vector<std::string> f;
    f.reserve(lines.size());
    for (const std::string& line : lines)
        f.push_back(line.substr(1));
    const std::string& cmd = f[0];
    if (cmd == "LOGIN") {
        HandleLogin(f);
    } else if (cmd == "NOP") {
        Answer({"NOERROR", "NOP", "0"});
    } else if (cmd == "SEARCHNODE" || cmd == "GETTACTICSNODE") {
        // Only LOGIN and NOP are answered before a login. A guest counts as logged in here, and
        // the tree calls below are told when the session is a guest.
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
    // Cleared before the maintenance and busy checks, so a refused later LOGIN also drops an
    // earlier login. Only a guest refusal leaves the session in a logged-in state.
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
    // Without an accounts table no name is found, so every login becomes a guest.
    const TAccountRecord* rec = FAccounts ? FAccounts->Find(f[1]) : nullptr;
    if (!rec) {
        // An account the server does not know is a guest: refused with -5, yet searches of the part of the
        // tree open to guests are answered on this connection.
        FLogin = TLogin::Guest;
        FAccount = f[1];
        Refuse("LOGIN", ServerError::Guest);
        return;
    }
    // Parks the session. Process takes no more messages, and the owner fetches the record and
    // password through TakeCheck.
    FWaiting = true;
    FCheckTaken = false;
    FCheck.Record = *rec;
    FCheck.Password = f[2];
}

bool TSession::TakeCheck(TCheck& check)
{
    // FCheckTaken keeps one parked login from being handed out twice. Once handed out, the session
    // zeroes and clears its own copy of the password.
    if (!FWaiting || FCheckTaken)
        return false;
    FCheckTaken = true;
    check = FCheck;
    std::fill(FCheck.Password.begin(), FCheck.Password.end(), '\0');
    FCheck.Password.clear();
    return true;
}

void TSession::FinishLogin(TCheckResult result)
{
    // A result for a session that is not parked is ignored, so a repeated FinishLogin answers
    // nothing.
    if (!FWaiting)
        return;
    FWaiting = false;
    if (result == TCheckResult::Ok) {
        FLogin = TLogin::User;
        // The account name is taken from the stored record, not from the field the client sent.
        FAccount = FCheck.Record.Name;
        Answer({"NOERROR", "LOGIN", "0"});
    } else if (result == TCheckResult::Busy) {
        Log("too many logins waiting for their check: answered busy");
        Refuse("LOGIN", ServerError::Busy);
    } else {
        Log("wrong password for account \"" + LogText(FCheck.Record.Name) + "\"");
        Refuse("LOGIN", ServerError::WrongPassword);
    }
    // Requests that arrived while the login was parked are answered now, in a new turn.
    Process();
}

void TSession::HandleSearch(const std::vector<std::string>& f)
{
    TStoneCodes stones;
    // Any field count but three gives -1, so the count, the side (0 or 1) and the board all fall
    // into the one Malformed refusal.
    int side = f.size() == 3 ? StrToIntDef(f[2], -1) : -1;
    if (side < 0 || side > 1 || !ParseBoardState(f[1], stones)) {
        Log("malformed SEARCHNODE");
        Refuse("SEARCHNODE", ServerError::Malformed);
        return;
    }
    TSearchResult r = FTree.Search(stones, side, FLogin == TLogin::Guest);
    // A NodeID of 0 means no match; that answer carries only the status fields.
    if (!r.NodeID)
        Answer({"NOERROR", "SEARCHNODE", "0"});
    else
        Answer({"NOERROR", "SEARCHNODE", "0", std::to_string(r.NodeID), std::to_string(r.Flags)});
}

void TSession::HandleNode(const std::vector<std::string>& f)
{
    // A wrong field count gives id 0. That id is looked up before the count check refuses the
    // request.
    int id = f.size() == 2 ? StrToIntDef(f[1], 0) : 0;
    const TJosekiNode* n = FTree.Node(id);
    if (f.size() != 2) {
        Refuse("GETTACTICSNODE", ServerError::Malformed);
        return;
    }
    // A guest asking for a node not open to guests gets the same code as for a missing node.
    if (!n || (FLogin == TLogin::Guest && !n->GuestOpen)) {
        Refuse("GETTACTICSNODE", ServerError::UnknownNode);
        return;
    }
    // The tree returns an already framed answer, which is appended to Out directly instead of
    // through Answer.
    Out += FTree.FramedNodeAnswer(id);
}
