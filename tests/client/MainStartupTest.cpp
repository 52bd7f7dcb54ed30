// Start-up of the main window from the command line and KOV.ini: the view symmetry, the initial
// stones, the side to move, the window rectangle, the settings and their defaults, debug mode, the
// index button, a broken skin, and the state the window is left in (edit mode, offline).
#include "MainTestUtil.h"

#include "platform/core/IniFile.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Memo.h"
#include "support/FakeServer.h"
#include "support/TextCompare.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

using namespace maintest;

namespace {

// Held in UTF-8 and compared through Utf8ToCp932, because the status bar's second field holds this
// hint as code page 932 bytes while the window is in edit mode.
const std::string EditHint =
    "盤面編集モードです。検索する盤面の設定が終わったら、[この盤面を検索する]ボタンを押してください。";

// Builds the seven command-line parameters in order: the first three fill parameters 1 to 3
// (parameter 3 is the password), then parameter 4 the view symmetry, 5 the stones, 6 the side to
// move and 7 the window rectangle. An empty text is what each test passes for a parameter it does
// not exercise.
std::vector<std::string> Params(const std::string& orientation = "", const std::string& stones = "",
                                const std::string& side = "", const std::string& rect = "")
{
    return {"host", "yamada", "secret", orientation, stones, side, rect};
}

// Reads the index shipped with the sources as raw bytes. EXPECT rather than ASSERT because gtest's
// ASSERT macros need a void function. If the open fails, the bytes are empty and the "sample" case
// below fails on its availability.
std::string SampleIndex()
{
    QFile f(QStringLiteral(KOV_SOURCE_DIR "/data/joseki.idx"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

} // namespace

TEST(MainStartup, EndsOfflineInEditModeWithEditModeTextsAndMakesNoConnection)
{
    TAppFolder app;
    FakeServer server;
    app.Write("KOV.ini", "[Config]\r\nHost=127.0.0.1\r\nPort=" + std::to_string(server.Port()) + "\r\n");
    // Taken before the window starts, so the deadline check below proves the deadline was set more
    // than 998 days past the start.
    const TDateTime before = Now();
    auto f = StartWindow({});

    EXPECT_SAME_TEXT(f->StatusText(0), " " + SJ("ｵﾌﾗｲﾝ"));
    EXPECT_SAME_TEXT(f->StatusText(1), " " + Utf8ToCp932(EditHint));
    EXPECT_SAME_TEXT(f->edTitle->EditText(), SJ("盤面編集モードです。"));
    EXPECT_TEXT_STARTS_WITH(f->mmComment->Text(), SJ("まず右下の表示手数スクロールバーを使って、"));
    EXPECT_TEXT_CONTAINS(f->mmComment->Text(), "\r\n\r\n");
    EXPECT_TRUE(f->FEditMode);
    EXPECT_EQ(f->FConnState, csOffline);
    // -1 means no login answer has decided guest mode yet; a guest login sets it to 1.
    EXPECT_EQ(f->FGuestMode, -1);
    EXPECT_FALSE(f->FLoggedIn);
    EXPECT_TRUE(f->FUserID.empty());   // no parameters: no account
    EXPECT_TRUE(f->FPassword.empty());
    EXPECT_GT(f->FDeadline, before + 998 * OneDay);
    EXPECT_TRUE(f->FSendQueue.empty());
    EXPECT_EQ(f->FLog->Count(), 0);
    EXPECT_EQ(f->FPendingNodes->Count(), 0);
    EXPECT_EQ(f->FNodeReplies->Count(), 0);
    EXPECT_EQ(f->FCacheRoot, nullptr);
    EXPECT_SAME_TEXT(UiText(f->btnSEARCHNODE->text()), SJ("この盤面を検索する"));
    EXPECT_TRUE(f->btnSEARCHNODE->isEnabled());
    EXPECT_SAME_TEXT(UiText(f->mnSearch->text()), SJ("この盤面を検索する"));
    EXPECT_TRUE(f->cbNextTurn->isEnabled());
    EXPECT_EQ(f->cbNextTurn->currentIndex(), 0);
    EXPECT_FALSE(f->btnPass->isEnabled());
    EXPECT_SAME_TEXT(UiText(f->btnPass->text()), SJ("手抜き"));
    EXPECT_FALSE(f->ScrollBar1->isEnabled());
    EXPECT_FALSE(f->mnDebug->menuAction()->isVisible());
    EXPECT_EQ(f->GoBoard1->LastMoveno(), 0);
    // The one-second timer runs from start-up but sends nothing while the send queue is empty,
    // which the check below relies on.
    EXPECT_TRUE(f->Timer1->Enabled());
    EXPECT_EQ(f->Timer1->Interval(), 1000);
    EXPECT_SAME_TEXT(UiText(f->windowTitle()), SJ("オルヴァネ基本カドルム"));

    // Offline until the first request, also while the timer ticks.
    f->show();
    // A tick with nothing queued must not connect; the 100 ms wait lets any socket events run
    // before the server's accept count is read.
    f->Timer1->Fire();
    QTest::qWait(100);
    EXPECT_EQ(server.Accepted(), 0);
    EXPECT_FALSE(f->ClientSocket1->Active());
}

TEST(MainStartup, Parameter4SetsTheViewSymmetry)
{
    // Letters H and V set the mirrors in either order and only as capitals, though a byte after a
    // double-byte character still counts. The number after the comma picks the angle, with spaces
    // around it ignored: 90 is right, 180 is half, 270 is left, and any other number such as 45
    // gives no turn.
    struct Case {
        std::string Text;
        TMapMirror Mirror;
        TMapAngle Angle;
    } cases[] = {
        {"HV,180", mapmHorizontal | mapmVertical, mapa180},
        {"hv,45", 0, mapaNone},
        {"V,90", mapmVertical, mapaRight},
        {"H, 270 ", mapmHorizontal, mapaLeft},
        {"VH", mapmHorizontal | mapmVertical, mapaNone},
        {",90", 0, mapaRight},
        {"", 0, mapaNone},
        {SJ("表H"), mapmHorizontal, mapaNone},   // the H after a double-byte character counts
    };
    // One application folder serves every case; each window is started afresh and destroyed at the
    // end of its loop pass.
    TAppFolder app;
    for (const Case& c : cases) {
        auto f = StartWindow(Params(c.Text));
        EXPECT_EQ(f->GoBoard1->Cells().MapMirror, c.Mirror) << c.Text;
        EXPECT_EQ(f->GoBoard1->Cells().MapAngle, c.Angle) << c.Text;
    }
}

// Each letter pair is one move, numbered by its place in the text; capitals are black (1) and
// lower case white (2). For example, "ddPPdp" gives white (4,4), black (16,16) and white (4,16) as
// moves 1 to 3.
TEST(MainStartup, Parameter5PutsEveryWholePairAsAMove)
{
    struct Stone {
        int MoveNo, X, Y, Color;
    };
    struct Case {
        std::string Text;
        int Last;
        std::vector<Stone> Stones;
    } cases[] = {
        {"dd", 1, {{1, 4, 4, 2}}},
        {"DD", 1, {{1, 4, 4, 1}}},
        {"ddPPdp", 3, {{1, 4, 4, 2}, {2, 16, 16, 1}, {3, 4, 16, 2}}},   // all three, the last one too
        {"ddTTPP", 3, {{1, 4, 4, 2}, {3, 16, 16, 1}}},                  // TT is off the board: move 2 stays empty
        {"ddP", 1, {{1, 4, 4, 2}}},                                     // a half pair enters nothing
        {"AAss", 2, {{1, 1, 1, 1}, {2, 19, 19, 2}}},
        {"Tt", 0, {}},
        {"", 0, {}},
    };
    TAppFolder app;
    for (const Case& c : cases) {
        auto f = StartWindow(Params("", c.Text));
        const TMoveList& moves = f->GoBoard1->FMoves;
        EXPECT_EQ(moves.FLastMoveno, c.Last) << c.Text;
        // FMoveno equal to the last number means the board shows the position after every move
        // entered.
        EXPECT_EQ(f->GoBoard1->FMoveno, c.Last) << c.Text;   // the last move is shown
        EXPECT_EQ(moves.Count(), static_cast<int>(c.Stones.size())) << c.Text;
        for (const Stone& s : c.Stones) {
            const TMoveInfo m = moves.GetMove(s.MoveNo);
            EXPECT_EQ(m.X, s.X) << c.Text;
            EXPECT_EQ(m.Y, s.Y) << c.Text;
            EXPECT_EQ(m.Color, s.Color) << c.Text;
            EXPECT_EQ(m.NodeID, 0);
            EXPECT_EQ(f->GoBoard1->Cells().GetCell(s.X, s.Y).Stone, s.Color) << c.Text;
        }
        // The off-board pair keeps its move number, so slot 2 exists in the numbering but holds no
        // point (X 0) and is not counted.
        if (c.Text == "ddTTPP") {
            EXPECT_EQ(moves.GetMove(2).X, 0);
        }
        // The move scroll bar is enabled only when at least one move was entered.
        EXPECT_EQ(f->ScrollBar1->isEnabled(), c.Last > 0) << c.Text;
    }
}

// Only the exact texts "B" and "W" override the turn. Otherwise the side is the opposite of the
// last move's colour: "PPdd" ends with a white move, so black is to move, even with "X" or "BW"
// given.
TEST(MainStartup, Parameter6GivesTheSideToMoveOverTheBoardsTurn)
{
    struct Case {
        std::string Stones, Side;
        int Index;
    } cases[] = {
        {"PP", "", 1},     // after a black move the board gives white
        {"PP", "B", 0},    // the host application says black
        {"", "W", 1},
        {"PPdd", "W", 1},
        {"PPdd", "X", 0},  // any other text: the board's turn
        {"PPdd", "BW", 0},
    };
    TAppFolder app;
    for (const Case& c : cases) {
        auto f = StartWindow(Params("", c.Stones, c.Side));
        EXPECT_EQ(f->cbNextTurn->currentIndex(), c.Index) << c.Stones << " " << c.Side;
    }
}

// The rectangle reads as left, top, width, height.
TEST(MainStartup, Parameter7PlacesTheWindow)
{
    TAppFolder app;
    auto f = StartWindow(Params("", "", "", "10,20,700,500"));
    EXPECT_EQ(f->pos(), QPoint(10, 20));
    EXPECT_EQ(f->size(), QSize(700, 500));

    // Width and height missing: the window takes the least size its contents need.
    auto g = StartWindow(Params("", "", "", "10, 20"));
    EXPECT_EQ(g->pos(), QPoint(10, 20));
    g->show();
    EXPECT_GE(g->width(), 303 + 300);
    EXPECT_GE(g->GoBoard1->width(), 300);
    EXPECT_GE(g->GoBoard1->height(), 300);
}

// No KOV.ini at all: the socket falls back to localhost on port 6969 and the index to the folder's
// default name.
TEST(MainStartup, SettingsComeFromKovIniWithTheirDefaults)
{
    {
        TAppFolder app;
        auto f = StartWindow(Params());
        EXPECT_EQ(f->ClientSocket1->Host, "localhost");
        EXPECT_EQ(f->ClientSocket1->Port, 6969);
        EXPECT_SAME_TEXT(f->IndexFileName(), app.DefaultIndexName());
        EXPECT_SAME_TEXT(f->IndexFileName(), app.Path("tests_client.idx"));
        EXPECT_FALSE(app.Exists("KOV.ini"));   // only debug mode writes it
    }
    {
        TAppFolder app;
        app.Write("KOV.ini", "[Config]\r\nHost=joseki.example\r\nPort=7001\r\nIndexFileName=mine.idx\r\n");
        auto f = StartWindow(Params());
        EXPECT_EQ(f->ClientSocket1->Host, "joseki.example");
        EXPECT_EQ(f->ClientSocket1->Port, 7001);
        // A name without a folder is joined to the program's folder; an absolute path, as in the
        // next block, is kept as written.
        EXPECT_SAME_TEXT(f->IndexFileName(), app.Path("mine.idx"));   // a bare name lies beside the program
    }
    {
        TAppFolder app;
        app.Write("KOV.ini", "[Config]\r\nIndexFileName=/elsewhere/x.idx\r\n");
        auto f = StartWindow(Params());
        EXPECT_SAME_TEXT(f->IndexFileName(), "/elsewhere/x.idx");
    }
}

// Debug=1 writes the parameters under [Params] as Param0 (the program file) to Param7, and leaves
// Param3, the password, unwritten.
TEST(MainStartup, DebugModeRecordsTheCommandLineButNeverThePassword)
{
    {
        TAppFolder app;
        app.Write("KOV.ini", "[Config]\r\nDebug=1\r\n");
        auto f = StartWindow({"reserved", "yamada", "pw-SECRET", "HV,90", "ddpp", "B", "1,2,3,4"});
        EXPECT_TRUE(f->FDebugMode);
        EXPECT_TRUE(f->mnDebug->menuAction()->isVisible());
        TIniFile ini(app.Path("KOV.ini"));
        EXPECT_SAME_TEXT(ini.ReadString("Params", "Param0", "?"), GetAppFileName());
        EXPECT_EQ(ini.ReadString("Params", "Param1", "?"), "reserved");
        EXPECT_EQ(ini.ReadString("Params", "Param2", "?"), "yamada");
        EXPECT_EQ(ini.ReadString("Params", "Param3", "none"), "none");
        EXPECT_EQ(ini.ReadString("Params", "Param4", "?"), "HV,90");
        EXPECT_EQ(ini.ReadString("Params", "Param5", "?"), "ddpp");
        EXPECT_EQ(ini.ReadString("Params", "Param6", "?"), "B");
        EXPECT_EQ(ini.ReadString("Params", "Param7", "?"), "1,2,3,4");
        EXPECT_EQ(app.Read("KOV.ini").find("SECRET"), std::string::npos);
    }
    // Any Debug value other than 1 leaves debug mode off and the ini file unchanged byte for byte.
    for (const char* value : {"0", "2", "yes"}) {
        TAppFolder app;
        const std::string ini = std::string("[Config]\r\nDebug=") + value + "\r\n";
        app.Write("KOV.ini", ini);
        auto f = StartWindow(Params());
        EXPECT_FALSE(f->FDebugMode) << value;
        EXPECT_FALSE(f->mnDebug->menuAction()->isVisible());
        EXPECT_SAME_TEXT(app.Read("KOV.ini"), ini);
    }
}

// The button is enabled only when the index file exists, parses, and yields at least one entry
// under a category. A header line with no entry after it counts as cut short.
TEST(MainStartup, TheIndexButtonNeedsAnIndexThatLoadedWithEntries)
{
    struct Case {
        const char* Name;
        bool Write;
        std::string Bytes;
        bool Available;
    } cases[] = {
        {"sample", true, SampleIndex(), true},
        {"missing", false, "", false},
        {"empty", true, "", false},
        {"category without entries", true, "[empty]\r\n", false},
        {"cut short", true, "[cat]\r\n9,1,19,11\r\n", false},
        // The window only reads its index: lines a save of the file would lose do not keep it from
        // browsing what was read.
        {"a move off the board", true, "[cat]\r\n9,1,19,11\r\n\r\nBoard=,\r\nPD,B1,1,0\r\nZZ,W1,2,0\r\n", true},
        {"a move numbered above the limit", true, "[cat]\r\n9,1,19,11\r\n\r\nBoard=,\r\nPD,B1,1,0\r\nDD,W1,1001,0\r\n", true},
    };
    for (const Case& c : cases) {
        TAppFolder app;
        if (c.Write)
            app.Write("tests_client.idx", c.Bytes);
        auto f = StartWindow(Params());
        EXPECT_EQ(f->btnIndex->isEnabled(), c.Available) << c.Name;
        EXPECT_EQ(f->FIndexAvailable, c.Available) << c.Name;
        // The index object exists even when unavailable, so code that reaches it never meets null.
        ASSERT_NE(f->FIndex, nullptr);
        // Edit mode again: the button still follows the index, not the mode.
        f->mnEditModeClick(nullptr);
        EXPECT_EQ(f->btnIndex->isEnabled(), c.Available) << c.Name;
        EXPECT_SAME_TEXT(f->StatusText(0), " " + SJ("ｵﾌﾗｲﾝ")) << c.Name;   // the window opened normally
    }
}

TEST(MainStartup, ABrokenSkinIsReportedOnceAndStartUpGoesOn)
{
    TAppFolder app;
    // The skin folder holds a Board.BMP that cannot be decoded, so loading the skin fails at
    // start-up.
    QDir().mkpath(QString::fromStdString(app.Path("BMP256")));
    app.Write("BMP256/Board.BMP", "this is no bitmap");
    DialogRecorder boxes;
    auto f = StartWindow(Params("", "ddpp"));
    // Exactly one error box, and start-up goes on past it: the stones from parameter 5 are still
    // entered.
    ASSERT_EQ(boxes.Requests.size(), 1u);
    EXPECT_EQ(boxes.Requests[0].Kind, TDialogKind::Error);
    EXPECT_TEXT_CONTAINS(boxes.Requests[0].Text, SJ("ビットマップ"));
    // Everything after the skin ran.
    EXPECT_TRUE(f->FEditMode);
    EXPECT_EQ(f->FGuestMode, -1);
    EXPECT_SAME_TEXT(f->StatusText(0), " " + SJ("ｵﾌﾗｲﾝ"));
    EXPECT_SAME_TEXT(f->edTitle->EditText(), SJ("盤面編集モードです。"));
    EXPECT_EQ(f->GoBoard1->LastMoveno(), 2);
    // The board paints without the broken image.
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    f->GoBoard1->repaint();
    // Painting after show() must build the board's buffers without the image and open no second
    // box.
    EXPECT_TRUE(f->GoBoard1->HasBuffers());
    EXPECT_EQ(boxes.Requests.size(), 1u);
}

TEST(MainStartup, ClearingTheBoardEmptiesMovesPointsAndCandidatesButNotThePass)
{
    TAppFolder app;
    auto f = StartWindow(Params("H", "ddPP", "W"));
    // Slot [0][0] is where the pass candidate is kept, as the search tests show; clearing the
    // board keeps it while emptying real points like [3][5].
    f->FCandidateGrid[3][5] = {1, 42};
    f->FCandidateGrid[0][0] = {2, 77};
    f->ClearBoard();
    EXPECT_EQ(f->GoBoard1->FMoves.Count(), 0);
    EXPECT_EQ(f->GoBoard1->Cells().GetCell(4, 4).Stone, 0);
    EXPECT_EQ(f->FCandidateGrid[3][5].NodeID, 0);
    EXPECT_EQ(f->FCandidateGrid[0][0].NodeID, 77);
    // The side to move goes back to black even though parameter 6 gave white, while the mirror
    // from parameter 4 stays.
    EXPECT_EQ(f->cbNextTurn->currentIndex(), 0);
    EXPECT_EQ(f->GoBoard1->Cells().MapMirror, mapmHorizontal);   // the view stays
}

TEST(MainStartup, LettersToPointReadsCapitalsAToS)
{
    struct Case {
        std::string Letters;
        int X, Y;
    } cases[] = {{"AA", 1, 1}, {"SS", 19, 19}, {"DP", 4, 16}, {"TA", 0, 1}, {"aA", 0, 1}, {"I", 9, 0}, {"", 0, 0}};
    for (const Case& c : cases) {
        int x = -1, y = -1;
        LettersToPoint(c.Letters, x, y);
        EXPECT_EQ(x, c.X) << c.Letters;
        EXPECT_EQ(y, c.Y) << c.Letters;
    }
}
