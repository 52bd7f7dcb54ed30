// The main window's answer dispatcher and search command.
#include "client/main.h"

#include "board/model/MngMove.h"
#include "client/CacheTree.h"
#include "platform/core/Cp932.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Memo.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <algorithm>

void TForm1::ShowLoginRefusal(const std::string& Code, const std::string& Item5)
{
    std::string text;
    TMsgDlgType type = mtInformation;
    if (Code == "-12") {
        text = SJ("ただ今、保守作業中のため接続できません。\rしばらく時間をおいてアクセスしてください。");
    } else if (Code == "-7") {
        text = SJ("ただ今、アクセスが集中しているため接続できません。\rしばらく時間をおいてアクセスしてください。");
    } else if (Code == "-5" || Item5 == "-6") {
        if (FGuestMode == 1)
            return;
        // Guest mode holds from now on, also for answers handled while the box is open.
        FGuestMode = 1;
        text = SJ("ゲストモードで接続しました。\r一部の定石のみ検索可能です。\r\r原因：定石サービスの利用登録がされておりません。\r") +
               FUserID;
    } else {
        type = mtError;
        text = SJ("接続エラーが発生しました。\r\rエラーコード：") + Code;
    }
    // The retry comes about once a second while a request waits: a box already open is enough.
    if (FRefusalBoxOpen)
        return;
    FRefusalBoxOpen = true;
    struct TReset {
        bool& Flag;
        ~TReset() { Flag = false; }
    } reset{FRefusalBoxOpen};
    MessageDlg(text, type, mbOK);
}

void TForm1::DispatchReply()
{
    SetActivityStatus("");
    std::string shown = FRecvBuf;
    std::replace(shown.begin(), shown.end(), '\n', ';');
    AddLog(SJ("受信処理/") + shown, true);
    // The answer is read from copies: a stored answer dispatched from inside (the login's) reuses the
    // buffer.
    const TArgv items = AnswerItems(FRecvBuf);
    FRecvBuf.clear();

    const std::string result = items.GetArg(1);
    const std::string command = items.GetArg(2);
    if (result == "+ERROR") {
        if (command == "+LOGIN") {
            const std::string code = items.GetArg(3);
            const bool guest = code != "-12" && code != "-7" && (code == "-5" || items.GetArg(5) == "-6");
            if (guest) {
                // A guest is served on this connection, only the open part of the tree: closing it
                // would log in again and again and never send the search. It counts as the login
                // answer the stored answer of an index entry waits for, and the status says connected.
                SetConnectionStatus(SJ("接続中"));
                FLoggedIn = true;
                ShowLoginRefusal(code, items.GetArg(5));
                btnSEARCHNODE->setEnabled(true);
                TakeStoredAnswerAfterLogin();
            } else {
                // Refused: the connection closes; queued messages stay, so the timer logs in again.
                ClientSocket1->Close();
                ShowLoginRefusal(code, items.GetArg(5));
                btnSEARCHNODE->setEnabled(true);
            }
        } else if (command == "+GETTACTICSNODE") {
            NodeAnswer(false, std::string());
        }
        return;
    }
    if (command == "+LOGIN") {
        SetConnectionStatus(SJ("接続中"));
        btnSEARCHNODE->setEnabled(true);
        FGuestMode = 0;
        FLoggedIn = true;
        TakeStoredAnswerAfterLogin();
    } else if (command == "+SEARCHNODE") {
        SearchAnswer(items);
    } else if (command == "+GETTACTICSNODE") {
        NodeAnswer(true, items.GetArg(0));
    }
}

void TForm1::TakeStoredAnswerAfterLogin()
{
    // Only the search that sent "NOP" for it waits here; a later reconnect never replays the entry.
    if (!FPendingItem || !FStoredAnswerOnLogin)
        return;
    FStoredAnswerOnLogin = false;
    FRecvBuf = FPendingItem->FReply;
    FPendingItem = nullptr;
    DispatchReply();
}

void TForm1::SearchAnswer(const TArgv& Items)
{
    btnSEARCHNODE->setEnabled(true);
    // An answer to a search the user has left: it must not act on the board being edited.
    if (FEditMode)
        return;
    const std::string node = Items.GetArg(4);
    if (node.empty()) {
        edTitle->SetEditText(SJ("見つかりませんでした."));
        mmComment->SetText(std::string());
        MessageDlg(SJ("この形は見つかりませんでした.") + (FGuestMode == 1 ? SJ("(ゲスト検索)") : std::string()) +
                       "\r\r" + SJ("(盤面編集モードに戻ります.)"),
                   mtConfirmation, mbOK);
        TTacticsInfo info;
        ParseNode(-1, info);
        ShowCandidates(info);
        mnEditModeClick(nullptr);
        return;
    }
    // The node belongs to the position searched, the last move: the user may have scrolled back while
    // the answer was under way. The board shows it again before the node is set, as its scroll
    // handling makes the shown move's node the current one.
    if (GoBoard1->FMoveno != GoBoard1->LastMoveno())
        GoBoard1->SetMoveno(GoBoard1->LastMoveno());
    const std::string flags = Items.GetArg(5);
    FTransform = StrToIntDef(flags.size() > 1 ? flags.substr(1, 2) : std::string(), 0);
    SetActivityStatus(SJ("次の手の候補手を検索中…"));
    FFollow = true;
    FCurrentNode = StrToIntDef(node.substr(1, 99), -1);

    // The node belongs to the move shown (at move 0, the last set-up entry, stored again as a copy).
    TMoveInfo shown = GoBoard1->FMoves.GetMove(GoBoard1->FMoveno);
    if (shown.X > 0) {
        shown.NodeID = FCurrentNode;
        GoBoard1->FMoves.SetMove(GoBoard1->FMoveno, shown);
    }
    TTacticsInfo info;
    RequestNode(FCurrentNode, info);
    if (info.NodeID > 0) {
        ShowCandidates(info);
        FollowNode(info);
        // The texts of the node the following stopped at: the found one, unless a line of continuations
        // held already went on from it.
        TTacticsInfo current;
        ParseNode(FCurrentNode, current);
        ShowNodeText(current);
    }
}

void TForm1::NodeAnswer(bool Success, const std::string& Answer)
{
    std::string name;
    if (FConnectionClosed) {
        // Still in the input of a connection that closed: it answers one of the requests lost with it.
        if (FLostNodes.empty()) {
            AddLog("*node answer without a request ignored*", true);
            return;
        }
        name = FLostNodes.front();
        FLostNodes.pop_front();
        if (Success)
            FNodeReplies->SetValue(name, Answer);
        return;
    }
    if (FPendingNodes->Count() == 0) {
        AddLog("*node answer without a request ignored*", true);
        return;
    }
    name = FPendingNodes->Strings(0);
    FPendingNodes->Delete(0);
    if (!Success)
        return;
    const int id = StrToIntDef(name, -1);
    FNodeReplies->SetValue(name, Answer);

    // In edit mode the answer is kept for its node, but the board being edited is not touched.
    if (FEditMode)
        return;
    if (!FFollow) {
        // The texts of the current node show this answer's title in place of "(通信中)".
        FNodeTextStale = true;
        return;
    }
    // The line goes on from its own last move: the user may have scrolled back while the answer was
    // under way. The board shows that move again (its scroll handling leaves the current node as it was).
    if (GoBoard1->FMoveno != GoBoard1->LastMoveno()) {
        const int following = FCurrentNode;
        GoBoard1->SetMoveno(GoBoard1->LastMoveno());
        FCurrentNode = following;
    }
    TTacticsInfo current;
    TTacticsInfo a;
    ParseNode(id, a);
    if (a.CandidateCount == 0)
        FCurrentNode = a.NodeID;
    ParseNode(FCurrentNode, current);
    ShowNodeText(current);
    ShowCandidates(a);
    FollowNode(a);
    // The line stopped at a: its texts replace those of the node before it. Answers of its candidates
    // would rebuild them too, but those held already are not asked for again.
    if (!FFollow && FCurrentNode != current.NodeID) {
        ParseNode(FCurrentNode, current);
        ShowNodeText(current);
    }
}

void TForm1::btnSEARCHNODEClick(QObject*)
{
    // In result mode the button leads back to edit mode.
    if (!FEditMode) {
        mnEditModeClick(nullptr);
        return;
    }
    EnableControl(btnSEARCHNODE, false);
    FEditMode = false;
    EnableControl(btnIndex, false);
    GoBoard1->SetCursor(crNo);
    SetActivityStatus(SJ("検索中…"));
    CutMovesAfterCurrent();
    FNodeReplies->Clear();
    // A node answer parsed since the last walk (one that arrived in edit mode) must not become the
    // root of this search's tree.
    FreeCacheTree(FCacheRoot);
    // Edit mode may still show the last walk's numbers, marks and pass button: none of them is a
    // candidate of this search, so none can be played while its answer is under way.
    TTacticsInfo none;
    ParseNode(-1, none);
    ShowCandidates(none);

    // The position the moves make up to the one shown, which the joseki tree knows, whatever points a
    // node erased from the display.
    const std::string board = BoardStateString(Position());
    if (board == ",")
        cbNextTurn->setCurrentIndex(0);
    const std::string side = std::to_string(cbNextTurn->currentIndex());
    btnSEARCHNODE->setText(Cp932ToQString(SJ("盤面編集ﾓｰﾄﾞに戻る")));
    mnSearch->setText(btnSEARCHNODE->text());
    EnableControl(cbNextTurn, false);

    FStoredAnswerOnLogin = false;
    if (FPendingItem && FPendingItem->FBoardText == board) {
        if (FLoggedIn) {
            FRecvBuf = FPendingItem->FReply;
            FPendingItem = nullptr;
            DispatchReply();
        } else {
            FStoredAnswerOnLogin = true;
            SendCommand("NOP");
        }
        return;
    }
    SendCommand("SEARCHNODE;" + board + ";" + side);
    FPendingItem = nullptr;
}

void TForm1::RefreshStaleNodeText()
{
    if (!FNodeTextStale)
        return;
    FNodeTextStale = false;
    if (FEditMode)
        return;
    TTacticsInfo current;
    ParseNode(FCurrentNode, current);
    ShowNodeText(current);
}
