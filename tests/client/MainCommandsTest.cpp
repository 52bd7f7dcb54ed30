// The main window's commands: the two modes with the state of every control, clearing the board, the
// index button with the index window, the menus and their captions, the version box, the online help
// and the debug menu.
#include "MainWalkTestUtil.h"
#include "index/IndexWindowTestUtil.h"

#include "common/ArgEx.h"
#include "platform/core/Shell.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/Screen.h"
#include "support/TextCompare.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>

using namespace maintest;

namespace {

const std::string EditHint =
    SJ("盤面編集モードです。検索する盤面の設定が終わったら、[この盤面を検索する]ボタンを押してください。");

// An index of two entries of the start-up position: the first with the server's stored answer for it
// (node 10), the second, one stone more, without one.
const std::string TwoEntries = "[" + SJ("小目") + "]\r\n"
                               "9,1,19,11\r\n"
                               "+NOERROR\t+SEARCHNODE\t+0\t+10\t-0\r\n"
                               "Board=QDRD,OC\r\n"
                               "QD,B1,1,0\r\nOC,W1,2,0\r\nRD,B1,3,0\r\n"
                               "[" + SJ("小目") + "]\r\n"
                               "9,1,19,11\r\n"
                               "\r\n"
                               "Board=QDRD,OCPE\r\n"
                               "QD,B1,1,0\r\nOC,W1,2,0\r\nRD,B1,3,0\r\nPE,W1,4,0\r\n";

class MainCommands : public MainWalk {
protected:
    MainCommands() { Params[2] = "s3cret-Pass"; }
    void BeforeStart() override { App.Write("tests_client.idx", TwoEntries); }

    // The state the modes table gives every control.
    void ExpectEditMode()
    {
        EXPECT_TRUE(F->FEditMode);
        EXPECT_SAME_TEXT(UiText(F->btnSEARCHNODE->text()), SJ("この盤面を検索する"));
        EXPECT_TRUE(F->btnSEARCHNODE->isEnabled());
        EXPECT_SAME_TEXT(UiText(F->mnSearch->text()), SJ("この盤面を検索する"));
        EXPECT_TRUE(F->cbNextTurn->isEnabled());
        EXPECT_TRUE(F->btnIndex->isEnabled());
        EXPECT_EQ(F->GoBoard1->Cursor(), crDefault);
        EXPECT_SAME_TEXT(F->StatusText(1), " " + EditHint);
        EXPECT_SAME_TEXT(Title(), SJ("盤面編集モードです。"));
        EXPECT_TEXT_STARTS_WITH(Comment(), SJ("まず右下の表示手数スクロールバーを使って"));
    }
    void ExpectResultMode()
    {
        EXPECT_FALSE(F->FEditMode);
        EXPECT_SAME_TEXT(UiText(F->btnSEARCHNODE->text()), SJ("盤面編集ﾓｰﾄﾞに戻る"));
        EXPECT_SAME_TEXT(UiText(F->mnSearch->text()), SJ("盤面編集ﾓｰﾄﾞに戻る"));
        EXPECT_FALSE(F->cbNextTurn->isEnabled());
        EXPECT_FALSE(F->btnIndex->isEnabled());
        EXPECT_EQ(F->GoBoard1->Cursor(), crNo);
    }
    // The index window shown by the index button, with Action run in it.
    void Index(std::function<void(TFormIndex*)> Action)
    {
        indextest::OnNextModal<TFormIndex>(Action);
        QTest::mouseClick(F->btnIndex, Qt::LeftButton);
    }
    static void Choose(TFormIndex* f, int board)
    {
        QTest::mouseClick(f->Board(board), Qt::LeftButton, {}, indextest::Middle(f->Board(board)));
        QTest::mouseDClick(f->Board(board), Qt::LeftButton, {}, indextest::Middle(f->Board(board)));
    }
};

// Records the screen cursor at the moment a document is opened.
class CursorShell : public ShellRecorder {
public:
    void OpenDocument(const std::string& t) override
    {
        CursorThen = ScreenCursor();
        ShellRecorder::OpenDocument(t);
    }
    TCursor CursorThen = crDefault;
};

} // namespace

TEST_F(MainCommands, EveryControlFollowsTheMode)
{
    ExpectEditMode();
    EXPECT_FALSE(F->btnPass->isEnabled());
    Search();
    ExpectResultMode();
    EXPECT_FALSE(F->btnSEARCHNODE->isEnabled());   // until an answer arrives
    EXPECT_SAME_TEXT(F->StatusText(1), " " + SJ("検索中…"));
    ASSERT_TRUE(Settle());
    ExpectResultMode();
    EXPECT_TRUE(F->btnSEARCHNODE->isEnabled());

    // Back to edit mode by each of the three ways, and into result mode again between them.
    const std::vector<std::function<void()>> ways{
        [&] { QTest::mouseClick(F->btnSEARCHNODE, Qt::LeftButton); },
        [&] { F->mnEditMode->trigger(); },
        [&] { F->mnSearch->trigger(); },
    };
    for (std::size_t i = 0; i < ways.size(); ++i) {
        SCOPED_TRACE(i);
        ways[i]();
        ExpectEditMode();
        EXPECT_EQ(F->FNodeReplies->Count(), 0);
        EXPECT_EQ(F->FCacheRoot, nullptr);
        EXPECT_EQ(F->FPendingItem, nullptr);
        if (i + 1 < ways.size()) {
            F->mnSearch->trigger();   // the popup item searches in edit mode
            ExpectResultMode();
            ASSERT_TRUE(Settle());
        }
    }
}

// A control that holds the focus and is disabled by a command hands the focus to the board, where the
// user goes on: never to the title box, whose caret would invite typing over the node's title.
TEST_F(MainCommands, TheFocusOfADisabledControlGoesToTheBoard)
{
    F->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(F.get()));
    // Each control the search disables, holding the focus as the search starts: by Enter on the search
    // button and in the side-to-move box, by the popup menu's item with the index button focused.
    for (QWidget* w : std::vector<QWidget*>{F->btnSEARCHNODE, F->cbNextTurn, F->btnIndex}) {
        SCOPED_TRACE(w->objectName().toStdString());
        w->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), w);
        if (w == F->btnIndex)
            F->mnSearch->trigger();
        else
            QTest::keyClick(w, Qt::Key_Return);
        ASSERT_FALSE(F->FEditMode);
        EXPECT_EQ(QApplication::focusWidget(), F->GoBoard1);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(QApplication::focusWidget(), F->GoBoard1);
        F->mnEditMode->trigger();
    }
    // The pass button, disabled once its pass is played.
    Search();
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(F->btnPass->isEnabled());
    QTest::mouseClick(F->btnPass, Qt::LeftButton);
    ASSERT_FALSE(F->btnPass->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), F->GoBoard1);
    EXPECT_FALSE(F->edTitle->hasFocus());
}

// The shown move's node is still stored while edit mode shows the last move: its numbers, mark and
// pass button stay until the board's points are next rebuilt; the texts are the edit-mode help.
TEST_F(MainCommands, EditModeKeepsTheShownNodesLabelsUntilTheBoardIsRebuilt)
{
    SearchAndSettle();
    F->mnEditMode->trigger();
    EXPECT_SAME_TEXT(Label(16, 3), SJ("①"));
    EXPECT_SAME_TEXT(Label(14, 5), "@2" + SJ("Ａ"));
    EXPECT_TRUE(F->btnPass->isEnabled());
    EXPECT_SAME_TEXT(UiText(F->btnPass->text()), SJ("③手抜き"));
    EXPECT_SAME_TEXT(Title(), SJ("盤面編集モードです。"));
    ClickPoint(*F, 4, 16);
    EXPECT_SAME_TEXT(Label(16, 3), "");
    EXPECT_SAME_TEXT(Label(14, 5), "");
    EXPECT_EQ(Move(4), MakeMoveInfo(4, 16, 2, 4, 0));
}

TEST_F(MainCommands, ClearingTheBoardAsksFirstInBothModes)
{
    for (QAction* item : {F->mnBoardClear, F->mnClear}) {
        SCOPED_TRACE(item->objectName().toStdString());
        // No: nothing changes, in edit mode or in result mode.
        Boxes.Answer(mrNo);
        item->trigger();
        ASSERT_EQ(Boxes.Requests.size(), 1u);
        EXPECT_SAME_TEXT(Boxes.Requests[0].Text, SJ("盤面をクリアしますか？"));
        EXPECT_EQ(Boxes.Requests[0].Type, mtConfirmation);
        EXPECT_EQ(Boxes.Requests[0].Buttons, static_cast<TMsgDlgButtons>(mbYes | mbNo));
        EXPECT_EQ(F->GoBoard1->LastMoveno(), 3);
        SearchAndSettle();
        Boxes.Answer(mrNo);
        item->trigger();
        EXPECT_FALSE(F->FEditMode);
        EXPECT_EQ(F->GoBoard1->LastMoveno(), 3);
        EXPECT_SAME_TEXT(Label(16, 3), SJ("①"));

        // Yes: an empty board in edit mode.
        Boxes.Answer(mrYes);
        item->trigger();
        EXPECT_EQ(F->GoBoard1->LastMoveno(), 0);
        EXPECT_EQ(Stone(17, 4), 0);
        EXPECT_SAME_TEXT(Label(16, 3), "");
        EXPECT_EQ(F->FCandidateGrid[16][3].NodeID, 0);
        EXPECT_EQ(F->cbNextTurn->currentIndex(), 0);
        ExpectEditMode();

        // The next round starts from the start-up position again.
        Boxes.Requests.clear();
        F->LoadInitialPosition("QDocRD");
    }
}

class MainIndex : public MainCommands {
protected:
    std::unique_ptr<TFormIndex> Window;
    MainIndex() { Params[3] = "H,90"; }   // the orientation of the command line: mirrored and turned
    void SetUp() override
    {
        indextest::ResetSkin2();
        MainCommands::SetUp();
        Window = std::make_unique<TFormIndex>();
        FormIndex = Window.get();
    }
    void TearDown() override
    {
        FormIndex = nullptr;
        Window.reset();
        MainCommands::TearDown();
        indextest::ResetSkin2();
    }
};

// An entry chosen in the index window goes on the board unmirrored and unrotated; a search of it uses
// its stored answer, with no search on the wire, or asks the server when it has none.
TEST_F(MainIndex, AChosenEntryIsShownAndSearchedWithItsStoredAnswer)
{
    ASSERT_TRUE(F->btnIndex->isEnabled());
    F->ClearBoard();
    Index([](TFormIndex* f) { Choose(f, 1); });
    ASSERT_NE(F->FPendingItem, nullptr);
    EXPECT_EQ(F->FPendingItem->FBoardText, "QDRD,OC");
    EXPECT_EQ(F->GoBoard1->Cells().MapMirror, 0);
    EXPECT_EQ(F->GoBoard1->Cells().MapAngle, mapaNone);
    EXPECT_EQ(F->GoBoard1->LastMoveno(), 3);
    EXPECT_EQ(F->GoBoard1->FMoveno, 3);
    EXPECT_EQ(Move(2), MakeMoveInfo(15, 3, 2, 2, 0));
    EXPECT_EQ(F->cbNextTurn->currentIndex(), 1);
    EXPECT_TRUE(F->FEditMode);
    EXPECT_SAME_TEXT(F->FIndexCategory, SJ("小目"));
    EXPECT_EQ(F->FIndexSelected, 1);
    // Clicks land on the points as shown, unrotated now; a second click takes the stone away again.
    ClickPoint(*F, 4, 4);
    EXPECT_EQ(Move(4), MakeMoveInfo(4, 4, 2, 4, 0));
    ClickPoint(*F, 4, 4);
    EXPECT_EQ(F->GoBoard1->LastMoveno(), 3);

    Search();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(F->FCurrentNode, 10);
    EXPECT_SAME_TEXT(Label(16, 3), SJ("①"));
    for (const FakeServer::TRequest& r : Server.Requests())
        EXPECT_EQ(r.Text.find("SEARCHNODE"), std::string::npos) << r.Text;
    EXPECT_SAME_TEXT(Server.Requests()[1].Text, "-NOP\n");

    // The entry without a stored answer is searched by the server.
    F->mnEditMode->trigger();
    Index([](TFormIndex* f) { Choose(f, 2); });
    EXPECT_EQ(F->GoBoard1->LastMoveno(), 4);
    EXPECT_EQ(F->FIndexSelected, 2);
    const std::size_t before = Server.Requests().size();
    Search();
    ASSERT_TRUE(Settle());
    EXPECT_SAME_TEXT(Server.Requests()[before].Text, "+SEARCHNODE\n+QDRD,OCPE\n-0\n");
    EXPECT_EQ(F->FPendingItem, nullptr);
}

// The direction words name the side as the board is shown when the text is written: turned as the
// command line asks ("H,90": the stone on the upper right of the position is seen on the lower left),
// then, once a chosen index entry has put the view back unturned, as the server wrote them. Edit mode
// shows its help, never a comment, while the view changes.
TEST_F(MainIndex, CommentWordsFollowTheViewShownAtTheTime)
{
    SearchAndSettle();
    EXPECT_TEXT_STARTS_WITH(Comment(), SJ("黒が左下に打つ。\r\n"));
    HoverPoint(*F, 17, 3);   // candidate ②, whose node has no comment, and back off the candidates
    HoverPoint(*F, 10, 10);
    EXPECT_TEXT_STARTS_WITH(Comment(), SJ("黒が左下に打つ。\r\n"));

    F->mnEditMode->trigger();
    Index([](TFormIndex* f) { Choose(f, 1); });
    ASSERT_EQ(int(F->GoBoard1->Cells().MapAngle), int(mapaNone)) << "the entry is shown unturned";
    ASSERT_EQ(int(F->GoBoard1->Cells().MapMirror), 0) << "the entry is shown unmirrored";
    EXPECT_SAME_TEXT(Title(), SJ("盤面編集モードです。"));
    Search();
    ASSERT_TRUE(Settle());
    ASSERT_EQ(F->FCurrentNode, 10);
    EXPECT_TEXT_STARTS_WITH(Comment(), SJ("黒が右上に打つ。\r\n"));
}

TEST_F(MainIndex, TheIndexWindowClosedWithoutAChoiceChangesNothing)
{
    Index([](TFormIndex* f) { Choose(f, 1); });
    TIndexListItem* chosen = F->FPendingItem;
    ASSERT_NE(chosen, nullptr);
    ClickPoint(*F, 4, 4);
    F->FPendingItem = chosen;
    Index([](TFormIndex* f) { f->close(); });
    EXPECT_EQ(F->FPendingItem, chosen);
    EXPECT_EQ(F->GoBoard1->LastMoveno(), 4);
    EXPECT_TRUE(F->FEditMode);
    EXPECT_EQ(F->FIndexSelected, 1);
}

// Without an index that loaded and holds an entry the button stays disabled in both modes.
TEST_F(MainWalk, TheIndexButtonNeedsAnIndexWithEntries)
{
    for (const std::string& file : {std::string(), "[" + SJ("空") + "]\r\n"}) {
        if (!file.empty())
            App.Write("tests_client.idx", file);
        F = StartWindow(Params);
        EXPECT_FALSE(F->btnIndex->isEnabled());
        F->btnSEARCHNODE->click();
        F->mnEditModeClick(nullptr);
        EXPECT_FALSE(F->btnIndex->isEnabled());
    }
}

TEST_F(MainCommands, MenusCarryTheirCaptions)
{
    struct Item {
        QAction* action;
        const char* name;
        const char* caption;
    };
    const std::vector<Item> items{
        {F->mnFile->menuAction(), "mnFile", "ﾌｧｲﾙ(&F)"},
        {F->mnReConnect, "mnReConnect", "定石ｻｰﾊﾞｰに再接続(&R)"},
        {F->mnExit, "mnExit", "終了(&X)"},
        {F->mnEdit->menuAction(), "mnEdit", "編集(&E)"},
        {F->mnEditMode, "mnEditMode", "盤面編集モードに移行(&M)"},
        {F->mnBoardClear, "mnBoardClear", "盤面をクリア(&C)"},
        {F->mnDebug->menuAction(), "mnDebug", "ﾃﾞﾊﾞｯｸﾞ"},
        {F->N2, "N2", "通信ログをｸﾘｯﾌﾟﾎﾞｰﾄﾞに"},
        {F->N4, "N4", "テスト"},
        {F->N5, "N5", "ノード検索結果を作成"},
        {F->test1, "test1", "目次ファイルをエンコード"},
        {F->N7, "N7", "目次ファイルをデコード"},
        {F->mnHelpP->menuAction(), "mnHelpP", "ヘルプ(&H)"},
        {F->mnHelp, "mnHelp", "このソフトの使い方(&H)"},
        {F->mnAbout, "mnAbout", "バージョン情報(&A)"},
        {F->mnPutBlack, "mnPutBlack", "黒石を置く"},
        {F->mnPutWhite, "mnPutWhite", "白石を置く"},
        {F->mnDeleteStone, "mnDeleteStone", "石を削除する"},
        {F->mnClear, "mnClear", "盤面をクリア"},
        {F->mnSearch, "mnSearch", "この盤面を検索する"},
        {F->mnCancel, "mnCancel", "ｷｬﾝｾﾙ"},
    };
    for (const Item& i : items) {
        EXPECT_SAME_TEXT(UiText(i.action->text()), SJ(i.caption)) << i.name;
        if (!i.action->menu()) {
            EXPECT_EQ(i.action->objectName().toStdString(), i.name);
        }
    }
    // The menu bar's order, the popup's order with its separators.
    std::vector<std::string> bar;
    for (QAction* a : F->menuBar()->actions())
        bar.push_back(a->menu()->objectName().toStdString());
    EXPECT_SAME_TEXT(bar, (std::vector<std::string>{"mnFile", "mnEdit", "mnDebug", "mnHelpP"}));
    std::vector<std::string> popup;
    for (QAction* a : F->PopupMenu1->actions())
        popup.push_back(a->isSeparator() ? "-" : a->objectName().toStdString());
    EXPECT_EQ(popup, (std::vector<std::string>{"mnPutBlack", "mnPutWhite", "mnDeleteStone", "-", "mnClear", "-",
                                               "mnSearch", "-", "mnCancel"}));
    EXPECT_EQ(F->mnPutBlack->data().toInt(), 1);
    EXPECT_EQ(F->mnPutWhite->data().toInt(), 2);
    EXPECT_EQ(F->mnDeleteStone->data().toInt(), 0);
    // The debug menu only in debug mode.
    EXPECT_FALSE(F->mnDebug->menuAction()->isVisible());
    // Cancel only closes the menu.
    F->mnCancel->trigger();
    EXPECT_EQ(F->GoBoard1->LastMoveno(), 3);
    EXPECT_TRUE(Boxes.Requests.empty());
}

TEST_F(MainCommands, TheVersionBoxTheHelpPageAndExit)
{
    F->mnAbout->trigger();
    ASSERT_EQ(Boxes.Requests.size(), 1u);
    EXPECT_SAME_TEXT(Boxes.Requests[0].Text, SJ("オルヴァネ基本カドルム") + "\r\rVersion 1.00");
    EXPECT_EQ(Boxes.Requests[0].Type, mtCustom);
    EXPECT_EQ(Boxes.Requests[0].Buttons, static_cast<TMsgDlgButtons>(mbOK));

    // The help page on the joseki server's host, opened as a web address while the hourglass shows.
    CursorShell shell;
    F->mnHelp->trigger();
    ASSERT_EQ(shell.Calls.size(), 1u);
    EXPECT_TRUE(shell.Calls[0].Open);
    EXPECT_EQ(shell.Calls[0].Target, "http://127.0.0.1/help/joseki/ver100.htm");
    EXPECT_EQ(shell.CursorThen, crHourGlass);
    EXPECT_EQ(ScreenCursor(), crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    F->mnExit->trigger();
    EXPECT_FALSE(F->isVisible());
}

class MainHelpHost : public MainCommands {
protected:
    MainHelpHost() { MoreSettings = "HelpHost=joseki.example:8080\r\n"; }
};

TEST_F(MainHelpHost, TheHelpHostIsASetting)
{
    ShellRecorder shell;
    F->mnHelp->trigger();
    ASSERT_EQ(shell.Calls.size(), 1u);
    EXPECT_EQ(shell.Calls[0].Target, "http://joseki.example:8080/help/joseki/ver100.htm");
}

class MainDebug : public MainCommands {
protected:
    MainDebug() { MoreSettings = "Debug=1\r\nIndexFileName=other.idx\r\n"; }
};

TEST_F(MainDebug, TheDebugMenu)
{
    EXPECT_TRUE(F->mnDebug->menuAction()->isVisible());

    // The communication log to the clipboard, each line ended by CR LF, never with the password.
    SearchAndSettle();
    ASSERT_GT(F->FLog->Count(), 5);
    F->N2->trigger();
    std::string expected;
    for (const std::string& line : LogLines(*F))
        expected += line + "\r\n";
    EXPECT_SAME_TEXT(ClipboardText(), expected);
    EXPECT_TEXT_CONTAINS(expected, "#>+LOGIN");
    EXPECT_EQ(expected.find("s3cret"), std::string::npos);

    // The number of entries of the window's index (read from "IndexFileName").
    App.Write("other.idx", TwoEntries + TwoEntries);
    F = StartWindow(Params);
    F->N4->trigger();
    ASSERT_FALSE(Boxes.Requests.empty());
    EXPECT_SAME_TEXT(Boxes.Requests.back().Text, "4");
    EXPECT_EQ(Boxes.Requests.back().Type, mtCustom);

    // The scrambled copy: of the index named after the program, whatever the setting names, beside it
    // with ".new"; both items alike, and a scrambled file is scrambled once more.
    for (QAction* item : {F->test1, F->N7}) {
        SCOPED_TRACE(item->objectName().toStdString());
        std::string plain = App.Read("tests_client.idx");
        ASSERT_SAME_TEXT(plain, TwoEntries);
        item->trigger();
        std::string scrambled = plain;
        EncodeText(scrambled);
        EXPECT_SAME_TEXT(App.Read("tests_client.idx.new"), scrambled);
        EXPECT_NE(scrambled, plain);

        App.Write("tests_client.idx", scrambled);
        item->trigger();
        std::string twice = scrambled;
        EncodeText(twice);
        EXPECT_SAME_TEXT(App.Read("tests_client.idx.new"), twice);
        App.Write("tests_client.idx", TwoEntries);
    }
    EXPECT_FALSE(App.Exists("other.idx.new"));

    // No index file: an empty copy. A copy that cannot be written: the error box, the old copy kept.
    QFile::remove(QString::fromStdString(App.Path("tests_client.idx")));
    F->test1->trigger();
    EXPECT_TRUE(App.Exists("tests_client.idx.new"));
    EXPECT_SAME_TEXT(App.Read("tests_client.idx.new"), "");
    QFile::remove(QString::fromStdString(App.Path("tests_client.idx.new")));
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(App.Path("tests_client.idx.new"))));
    const std::size_t boxes = Boxes.Requests.size();
    F->test1->trigger();
    ASSERT_EQ(Boxes.Requests.size(), boxes + 1);
    EXPECT_EQ(Boxes.Requests.back().Kind, TDialogKind::Error);
}
