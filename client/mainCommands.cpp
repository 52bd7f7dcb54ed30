// The main window's commands and the switch between its two modes.
#include "client/main.h"

#include "client/CacheTree.h"
#include "platform/core/Cp932.h"
#include "tools/getnode.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <memory>

void TForm1::mnEditModeClick(QObject*)
{
    btnIndex->setEnabled(FIndexAvailable);
    FEditMode = true;
    btnSEARCHNODE->setText(Cp932ToQString(SJ("この盤面を検索する")));
    btnSEARCHNODE->setEnabled(true);
    mnSearch->setText(btnSEARCHNODE->text());
    cbNextTurn->setEnabled(true);
    btnPass->setEnabled(false);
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
