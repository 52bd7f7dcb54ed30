// The main window's node texts, candidates and marks.
#include "client/main.h"

#include "platform/core/Cp932.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Memo.h"

void TForm1::ShowNodeText(const TTacticsInfo& Info)
{
    if (Info.NodeID <= 0) {
        // Edit mode: how to set up a position and search it.
        edTitle->SetEditText(SJ("盤面編集モードです。"));
        mmComment->SetText(SJ("まず右下の表示手数スクロールバーを使って、適当な局面まで手順を戻してください。\r\n"
                              "\r\n"
                              "手順を戻した後、盤面の空いている所をクリックすると黒白交互に入力されます。"
                              "既に石が置いてある所をクリックすると「黒→白→なし→黒→…」と変わります。"
                              "また盤面を右クリックすると「黒石／白石／削除」のメニューから選択して入力できます。\r\n"
                              "\r\n"
                              "カドルムでは、打たれた手順は不問となります。盤面に置いてある黒白の石からのみ検索されます。"
                              "またどの隅で検索しても同じ結果が得られます。\r\n"
                              "\r\n"
                              "検索する「盤面」を作成したら、「次の手番」を指定して「この盤面を検索する」ボタンを押してください。"));
        return;
    }
}
