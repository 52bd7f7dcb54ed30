// The main window's connection to the joseki server: the send queue, the login, the deadlines of the
// one-second timer, received text cut into answers, and the communication log.
//
// Requests travel one field per line; the queue keeps each line ended by LF, and the last line of a
// message ended by BS instead, so a BS marks the end of a complete message. One message leaves per
// send attempt, always the oldest complete one.
#include "client/main.h"

#include "platform/core/Cp932.h"
#include "platform/gui/Dialogs.h"

#include <QPushButton>
#include <cmath>
#include <cstdint>

namespace {

constexpr char EndOfMessage = '\b';

// Whole milliseconds from a to b, so that "more than 60 seconds" does not depend on how the two
// day counts happen to round.
long long MsBetween(TDateTime a, TDateTime b)
{
    return std::llround((b - a) / OneMillisecond);
}

// A command as the queue holds it: its framed lines, the last one ended by BS in place of its LF.
std::string QueuedMessage(const std::string& command)
{
    std::string message = FrameCommand(command);   // never empty: a command has at least one field
    message.back() = EndOfMessage;
    return message;
}

} // namespace

void TForm1::SendCommand(const std::string& Command)
{
    // Queued line by line, each line followed by a send attempt: offline, the first one already asks
    // for the connection.
    for (const std::string& line : MessageLines(FrameCommand(Command)))
        QueueLine(line);
}

void TForm1::QueueLine(const std::string& Line)
{
    if (FSendQueue.empty()) {
        // Whatever emptied the queue, nothing of an earlier head message is left in it.
        FHeadSent.clear();
        FHeadIsLogin = false;
    }
    FSendQueue += Line;
    FSendQueue += !Line.empty() && Line[0] == '-' ? EndOfMessage : '\n';
    SendNext();
}

void TForm1::QueueCommand(const std::string& Command)
{
    FSendQueue += QueuedMessage(Command);
}

void TForm1::ClearSendQueue()
{
    if (!FHeadSent.empty() && ClientSocket1->Connected()) {
        // A message whose start is already on the wire goes out whole: cut short, the server would
        // read the next message into it.
        const std::size_t end = FSendQueue.find(EndOfMessage);
        FSendQueue.erase(end == std::string::npos ? FSendQueue.size() : end + 1);
        return;
    }
    FSendQueue.clear();
    FHeadSent.clear();
    FHeadIsLogin = false;
}

std::string TForm1::LoggedMessage(const std::string& Message) const
{
    if (!FHeadIsLogin)
        return Message;
    // Message continues the login after the bytes already sent; the password's bytes are left out,
    // whichever part of it this piece holds.
    const std::size_t offset = FHeadSent.size();
    std::string out;
    out.reserve(Message.size());
    for (std::size_t i = 0; i < Message.size(); ++i) {
        const std::size_t at = offset + i;
        if (at >= FLoginPasswordAt && at < FLoginPasswordAt + FLoginPasswordLength)
            continue;
        out += Message[i];
    }
    return out;
}

void TForm1::SendNext()
{
    if (FConnState == csOffline) {
        FConnState = csConnectRequested;
        ClientSocket1->Open();
        FDeadline = Now() + 10 * OneSecond;
        return;
    }
    FLastActivity = Now();
    const std::size_t end = FSendQueue.find(EndOfMessage);
    if (end == std::string::npos)
        return;
    const std::string message = FSendQueue.substr(0, end);
    const std::string logged = LoggedMessage(message);
    const int n = ClientSocket1->SendText(message + '\n');
    if (n > 0) {
        // The LF sent stands for the BS queued, so a message taken whole leaves with its BS; a message
        // taken in part leaves its tail at the head of the queue for the next call.
        const std::size_t taken = static_cast<std::size_t>(n);
        FSendQueue.erase(0, taken);
        if (taken > message.size()) {
            FHeadSent.clear();
            FHeadIsLogin = false;
        } else {
            FHeadSent += message.substr(0, taken);
        }
    }
    AddLog("#>" + logged, true);
}

void TForm1::ClientSocket1Connecting(QObject*)
{
    FConnState = csConnecting;
    SetConnectionStatus(SJ("接続要求"));
    AddLog("*Connecting*", true);
    FDeadline = Now() + 10 * OneSecond;
}

void TForm1::ClientSocket1Connect(QObject*)
{
    FConnState = csConnected;
    SetConnectionStatus(SJ("ID確認"));
    AddLog("*Connected*", true);
    FDeadline = Now() + 30 * OneSecond;
    FRecvBuf.clear();
    FReader.Clear();
    FFedBytes = FTakenBytes = 0;
    ++FConnection;
    FConnectionClosed = false;
    FLostNodes.clear();

    // The queue waits behind the login. A message the last connection took only in part goes again
    // whole (the server never saw it complete); a login cut so is dropped, the new one replaces it.
    std::string kept = FSendQueue;
    if (FHeadIsLogin) {
        const std::size_t end = kept.find(EndOfMessage);
        kept.erase(0, end == std::string::npos ? kept.size() : end + 1);
    } else {
        kept.insert(0, FHeadSent);
    }
    FSendQueue.clear();
    FHeadSent.clear();
    FHeadIsLogin = false;

    // The login, queued as one message into the empty queue and sent at once.
    const std::string prefix = "LOGIN;" + FUserID + ";";
    FSendQueue = QueuedMessage(prefix + FPassword + ";100");
    // The password's place in the message, for the logged copy: the command framed up to the
    // password's start (and up to its end) is as long as the message up to there, plus the LF of its
    // last line.
    FLoginPasswordAt = FrameCommand(prefix).size() - 1;
    FLoginPasswordLength = FrameCommand(prefix + FPassword).size() - 1 - FLoginPasswordAt;
    FHeadIsLogin = true;
    SendNext();
    // What is left of the login (all of it, if the socket took nothing) stays at the head.
    FSendQueue += kept;
}

void TForm1::ClientSocket1Read(QObject*)
{
    FDeadline = Now() + 999 * OneDay;
    ProcessReceived(ClientSocket1->ReceiveText());
}

void TForm1::ClientSocket1Disconnect(QObject*)
{
    FLoggedIn = false;
    FConnState = csOffline;
    SetConnectionStatus(SJ("ｵﾌﾗｲﾝ"));
    AddLog("*Disconnected*", true);
    LoseSentNodeRequests();
}

void TForm1::ClientSocket1Error(QObject*, TErrorEvent, int& ErrorCode)
{
    FConnState = csOffline;
    AddLog("*Error(" + std::to_string(ErrorCode) + ")*", true);
    ErrorCode = 0;
}

void TForm1::Reconnect()
{
    SetConnectionStatus(SJ("接続要求"));
    ClientSocket1->Close();
    FConnState = csConnectRequested;
    ClientSocket1->Open();
    FDeadline = Now() + 10 * OneSecond;
}

void TForm1::mnReConnectClick(QObject*)
{
    Reconnect();
}

void TForm1::Timer1Timer(QObject*)
{
    const TDateTime now = Now();
    if (now > FDeadline) {
        Reconnect();
    } else if (!FSendQueue.empty()) {
        SendNext();
    } else if (ClientSocket1->Active() && FPendingNodes->Count() == 0 && MsBetween(FLastActivity, now) > 60000) {
        ClientSocket1->Close();
        // An attempt that was not connected yet ends without a disconnect event; the window is offline
        // all the same, so the next request opens a new connection instead of waiting for the deadline.
        if (FConnState != csOffline) {
            FConnState = csOffline;
            SetConnectionStatus(SJ("ｵﾌﾗｲﾝ"));
        }
    }
}

void TForm1::ProcessReceived(const std::string& Text)
{
    if (Text.empty())
        return;
    // The whole piece goes into the one input buffer before any answer is dispatched, so an answer
    // handled while a box is open (inside the dispatch of an earlier one) finds everything that has
    // arrived, in order, and nothing of this connection is left behind for the next one.
    const unsigned connection = FConnection;
    const std::uint64_t start = FFedBytes;
    FReader.Feed(Text);
    FFedBytes += Text.size();

    // The log shows each received line, and each answer's dispatch right after its last line.
    std::size_t logged = 0;
    auto logLinesUpTo = [&](std::size_t end) {
        for (std::size_t lf; logged < end && (lf = Text.find('\n', logged)) != std::string::npos && lf < end;
             logged = lf + 1)
            AddLog(Text.substr(logged, lf - logged), true);
    };
    TMessageReader::TMessage answer;
    while (connection == FConnection && FReader.Next(answer)) {
        FTakenBytes += answer.Size;
        // Where the answer ends in this piece; an answer completed by an earlier piece (one a dispatch
        // further out has not reached yet) ends before it.
        logLinesUpTo(FTakenBytes > start ? static_cast<std::size_t>(FTakenBytes - start) : 0);
        DispatchAnswer(answer);
    }
    logLinesUpTo(Text.size());
    if (logged < Text.size())
        AddLog(Text.substr(logged), false);
    // Texts that answers of this piece changed are rebuilt once for all of them.
    RefreshStaleNodeText();
}

void TForm1::DispatchAnswer(const TMessageReader::TMessage& Answer)
{
    if (Answer.Cut) {
        // Too long to keep: told as a failed answer to the same command, so every later answer still
        // belongs to its own request.
        AddLog("*Error(answer of " + std::to_string(Answer.Size) + " bytes cut off)*", true);
        const std::vector<std::string> lines = MessageLines(Answer.Text);
        FRecvBuf = "+ERROR\n";
        if (lines.size() >= 2 && !lines[1].empty() && lines[1][0] == '+')
            FRecvBuf += lines[1] + "\n";
        FRecvBuf += "-\n";
    } else {
        FRecvBuf = Answer.Text;
    }
    // An error in one answer is shown and the answers after it still go.
    GuardEvent([this] { DispatchReply(); });
}

void TForm1::AddLog(const std::string& Text, bool LineComplete)
{
    if (FLog->Count() > MaxLogLines) {
        FLog->Clear();
        Tag = 0;
    }
    // A server that sends without end must not make the log grow without end: a line keeps its
    // first MaxLogLineBytes bytes and a mark that the rest was left out.
    auto capped = [](std::string line, const std::string& more) {
        if (line.size() >= MaxLogLineBytes)
            return line;
        if (more.size() <= MaxLogLineBytes - line.size())
            return line + more;
        line.append(more, 0, MaxLogLineBytes - line.size());
        return line + " ...";
    };
    if (Tag == 1 && FLog->Count() > 0) {
        const int last = FLog->Count() - 1;
        FLog->SetString(last, capped(FLog->Strings(last), Text));
    } else {
        FLog->Add(capped(std::string(), Text));
    }
    Tag = LineComplete ? 0 : 1;
}
