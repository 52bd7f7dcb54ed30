// The main window's commands: the switch between its two modes, clearing the board, the index, the
// version box and the online help, and the debug menu.
#include "client/main.h"

#include "client/CacheTree.h"
#include "common/ArgEx.h"
#include "common/TextUtils.h"
#include "index/Index.h"
#include "platform/core/Cp932.h"
#include "platform/core/Paths.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Screen.h"
#include "tools/getnode.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <memory>

void TForm1::mnEditModeClick(QObject*)
{
    EnableControl(btnIndex, FIndexAvailable);
    FEditMode = true;
    btnSEARCHNODE->setText(Cp932ToQString(SJ("この盤面を検索する")));
    btnSEARCHNODE->setEnabled(true);
    mnSearch->setText(btnSEARCHNODE->text());
    cbNextTurn->setEnabled(true);
    EnableControl(btnPass, false);
    btnPass->setText(Cp932ToQString(SJ("手抜き")));
    GoBoard1->SetCursor(crDefault);
    SetActivityStatus(SJ("盤面編集モードです。検索する盤面の設定が終わったら、[この盤面を検索する]ボタンを押してください。"));
    CutMovesAfterCurrent();
    FPendingItem = nullptr;
    FStoredAnswerOnLogin = false;
    // Answers still to come act on nothing: the walk of the tree has ended.
    FFollow = false;
    PurgeSendQueue();
    FreeCacheTree(FCacheRoot);
    // The scroll handling runs inside, while the node answers of the walk are still there.
    GoBoard1->SetMoveno(GoBoard1->LastMoveno());
    FNodeReplies->Clear();
    FreeCacheTree(FCacheRoot);
    TTacticsInfo info;
    ParseNode(-1, info);
    ShowNodeText(info);
}

void TForm1::N5Click(QObject*)
{
    // The tool has a connection of its own and touches nothing of this window's; it goes when it closes,
    // also when an error leaves the call.
    auto tool = std::make_unique<TFormGetNode>(this);
    tool->Execute();
}

void TForm1::mnBoardClearClick(QObject*)
{
    if (MessageDlg(SJ("盤面をクリアしますか？"), mtConfirmation, mbYesNo) != mrYes)
        return;
    ClearBoard();
    mnEditModeClick(nullptr);
}

void TForm1::btnIndexClick(QObject*)
{
    if (!FormIndex || !FIndex)
        return;
    TIndexListItem* entry = FormIndex->Execute(FIndex.get(), FIndexCategory, FIndexPage, FIndexSelected);
    if (!entry)
        return;
    ClearBoard();
    // The entry is shown as it was recorded: the orientation of the command line is dropped.
    GoBoard1->Cells().MapMirror = 0;
    GoBoard1->Cells().MapAngle = mapaNone;
    GoBoard1->FMoves.AssignChain(entry->FMoves.FHead);
    GoBoard1->SetMoveno(GoBoard1->LastMoveno());
    // A search of this very position takes the entry's stored answer.
    FPendingItem = entry;
}

void TForm1::mnAboutClick(QObject*)
{
    ShowMessage(SJ("オルヴァネ基本カドルム") + "\r\rVersion 1.00");
}

std::string TForm1::HelpAddress() const
{
    // Always a web address: the setting names a host, never a program or a file to open.
    return "http://" + FHelpHost + "/help/joseki/ver100.htm";
}

void TForm1::mnHelpClick(QObject*)
{
    TBusyCursor busy;
    ExecuteFile(std::string(), HelpAddress(), 5);
}

void TForm1::mnExitClick(QObject*)
{
    close();
}

void TForm1::N2Click(QObject*)
{
    // The log never holds the password: the logged login leaves it out.
    std::string text;
    for (int i = 0; i < FLog->Count(); ++i)
        text += FLog->Strings(i) + "\r\n";
    SetClipboardText(text);
}

void TForm1::N4Click(QObject*)
{
    ShowMessage(std::to_string(FIndex ? FIndex->TotalCount() : 0));
}

void TForm1::test1Click(QObject*)
{
    // The index file named after the program, whatever the settings name: a scrambled copy beside it.
    const std::string name = ChangeFileExt(GetAppFileName(), ".idx");
    std::string text = LoadTextFromFile(name);
    EncodeText(text);
    SaveTextToFile(name + ".new", text);
}

void TForm1::N7Click(QObject* Sender)
{
    test1Click(Sender);
}
