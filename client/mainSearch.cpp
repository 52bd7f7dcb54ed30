// The main window's answer dispatcher and search command.
#include "client/main.h"

#include "platform/core/Cp932.h"

#include "platform/gui/Dialogs.h"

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
    const TArgv items = AnswerItems(FRecvBuf);
    FRecvBuf.clear();

    const std::string result = items.GetArg(1);
    const std::string command = items.GetArg(2);
    if (result == "+ERROR") {
        if (command == "+LOGIN") {
            // Refused: the connection closes; queued messages stay, so the timer logs in again.
            ClientSocket1->Close();
            ShowLoginRefusal(items.GetArg(3), items.GetArg(5));
            btnSEARCHNODE->setEnabled(true);
        }
        return;
    }
    if (command == "+LOGIN") {
        SetConnectionStatus(SJ("接続中"));
        btnSEARCHNODE->setEnabled(true);
        FGuestMode = 0;
        FLoggedIn = true;
    }
}
