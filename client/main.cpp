// The main window: its components, start-up from the command line and KOV.ini, the board clear and
// the status panels.
#include "client/main.h"

#include "client/CacheTree.h"
#include "client/StatusPanel.h"
#include "common/ArgEx.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Cp932.h"
#include "platform/core/IniFile.h"
#include "platform/core/Paths.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/Memo.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

QString Q(const std::string& cp932) { return Cp932ToQString(cp932); }

// True when the single-byte character ch stands in s as a character of its own, not as the second
// byte of a double-byte character.
bool HasChar932(const std::string& s, char ch)
{
    for (std::size_t i = 0; i < s.size(); i += CharLength(s, i))
        if (s[i] == ch)
            return true;
    return false;
}

// ASCII letters upper-cased; the second byte of a double-byte character is left alone.
std::string UpperCase932(std::string s)
{
    for (std::size_t i = 0; i < s.size(); i += CharLength(s, i))
        if (s[i] >= 'a' && s[i] <= 'z')
            s[i] = static_cast<char>(s[i] - 'a' + 'A');
    return s;
}

// A file name of the settings that names no folder is taken beside the program, where the program's
// own files are, whatever folder the host application starts it in.
std::string BesideProgram(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':'))
        return name;
    return GetAppPath() + name;
}

QFrame* MakePanel(QWidget* parent, const char* name)
{
    auto* p = new QFrame(parent);
    p->setObjectName(name);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Raised);
    return p;
}

QAction* MakeItem(QMenu* menu, const char* name, const char* utf8Caption)
{
    QAction* a = menu->addAction(Q(SJ(utf8Caption)));
    a->setObjectName(name);
    return a;
}

} // namespace

void LettersToPoint(const std::string& Letters, int& X, int& Y)
{
    auto coord = [&](std::size_t i) {
        if (i >= Letters.size())
            return 0;
        const char c = Letters[i];
        return c >= 'A' && c <= 'S' ? c - 'A' + 1 : 0;
    };
    X = coord(0);
    Y = coord(1);
}

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    CreateComponents();
    // Debug mode is a setting of KOV.ini, read before anything else of start-up.
    FDebugMode = TIniFile(GetAppPath() + "KOV.ini").ReadInteger("Config", "Debug", 0) == 1;
    FormCreate();
}

TForm1::~TForm1()
{
    // Nothing the board or the socket raises from now on may reach the window.
    GoBoard1->OnScroll = nullptr;
    GoBoard1->OnMouseDown = nullptr;
    GoBoard1->OnMouseMove = nullptr;
    ClientSocket1->OnConnecting = nullptr;
    ClientSocket1->OnConnect = nullptr;
    ClientSocket1->OnRead = nullptr;
    ClientSocket1->OnDisconnect = nullptr;
    ClientSocket1->OnError = nullptr;
    Timer1->OnTimer = nullptr;
    FormDestroy();
}

void TForm1::CreateComponents()
{
    setObjectName("Form1");
    setWindowTitle(Q(SJ("オルヴァネ基本カドルム")));
    setFont(WindowFont(SJ("ＭＳ Ｐゴシック"), 13));
    setGeometry(282, 115, 708, 486);

    auto* central = new QWidget(this);
    central->setObjectName("ClientArea");
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    setCentralWidget(central);

    GoBoard1 = new TGoBoard(central);
    GoBoard1->setObjectName("GoBoard1");
    GoBoard1->setMinimumSize(300, 300);
    GoBoard1->ReadOnly = false;
    GoBoard1->SetBoardSize(19);
    GoBoard1->BackColor = 0x008000;
    GoBoard1->BoardColor = 33023;
    GoBoard1->BlackStoneColor = 0x000000;
    GoBoard1->WhiteStoneColor = 0xFFFFFF;
    GoBoard1->LastMoveColor = 0x0000FF;
    GoBoard1->ClickMarkColor = 0x0000FF;
    GoBoard1->ClickMarkWidth = 1;
    GoBoard1->NumFontName = SJ("ＭＳ ゴシック");
    GoBoard1->NumFontStyle = 0;
    GoBoard1->NumFontHeightR = 1;
    GoBoard1->SetPrintCoordinate(false);
    GoBoard1->PairGoFlag = false;
    GoBoard1->Cells().PrintNumber = true;
    GoBoard1->Cells().MapMirror = 0;
    GoBoard1->Cells().MapAngle = mapaNone;
    GoBoard1->SetDomainWidthRate(0.5);
    GoBoard1->LastMoveWidthRate = 0.4;
    row->addWidget(GoBoard1, 1);

    Panel1 = MakePanel(central, "Panel1");
    Panel1->setFixedWidth(303);
    auto* column = new QVBoxLayout(Panel1);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    row->addWidget(Panel1);

    Panel5 = MakePanel(Panel1, "Panel5");
    Panel5->setFixedHeight(23);
    auto* titleRow = new QHBoxLayout(Panel5);
    titleRow->setContentsMargins(0, 0, 0, 0);
    edTitle = new TEdit(Panel5, "edTitle");
    edTitle->setFont(WindowFont(SJ("ＭＳ ゴシック"), 16, true));
    {
        QPalette p = edTitle->palette();
        p.setColor(QPalette::Base, QColor(128, 255, 255));
        p.setColor(QPalette::Text, Qt::black);
        edTitle->setPalette(p);
    }
    titleRow->addWidget(edTitle);
    column->addWidget(Panel5);

    mmComment = new TMemo(Panel1, "mmComment");
    mmComment->SetReadOnly(true);
    mmComment->SetScrollBars(ssVertical);
    mmComment->SetWordWrap(true);
    mmComment->SetFontNameHeight(SJ("ＭＳ ゴシック"), 16);
    mmComment->setMinimumHeight(60);
    column->addWidget(mmComment, 1);

    Panel4 = MakePanel(Panel1, "Panel4");
    Panel4->setFixedHeight(62);
    column->addWidget(Panel4);
    auto navyLabel = [this](const char* name, const char* utf8, int x, int y) {
        auto* l = new QLabel(Q(SJ(utf8)), Panel4);
        l->setObjectName(name);
        QFont f = font();
        f.setBold(true);
        l->setFont(f);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 128));
        l->setPalette(p);
        l->setGeometry(x, y, 56, 17);
        return l;
    };
    Label1 = navyLabel("Label1", "次の手番", 8, 8);
    cbNextTurn = new QComboBox(Panel4);
    cbNextTurn->setObjectName("cbNextTurn");
    cbNextTurn->addItem(Q(SJ("黒番")));
    cbNextTurn->addItem(Q(SJ("白番")));
    cbNextTurn->setCurrentIndex(0);
    cbNextTurn->setGeometry(66, 5, 62, 23);
    btnSEARCHNODE = new QPushButton(Q(SJ("検  索")), Panel4);
    btnSEARCHNODE->setObjectName("btnSEARCHNODE");
    btnSEARCHNODE->setDefault(true);
    btnSEARCHNODE->setGeometry(134, 4, 162, 25);
    btnSEARCHNODE->setFocus();   // the window opens with the search button ready for Enter
    Label2 = navyLabel("Label2", "表示手数", 8, 37);
    ScrollBar1 = new TScrollBar(Panel4, Qt::Horizontal);
    ScrollBar1->setObjectName("ScrollBar1");
    ScrollBar1->setGeometry(66, 36, 176, 19);
    ScrollBar1->setEnabled(false);
    btnIndex = new QPushButton(Q(SJ("目次")), Panel4);
    btnIndex->setObjectName("btnIndex");
    btnIndex->setGeometry(248, 33, 48, 25);

    btnPass = new QPushButton(Q(SJ("手抜き")), central);
    btnPass->setObjectName("btnPass");
    btnPass->setGeometry(8, 5, 66, 20);
    btnPass->setEnabled(false);
    btnPass->raise();

    GoBoard1->SetScrollMoveno(ScrollBar1);

    // The status bar: connection state in a narrow centred panel, activity and hints in the rest.
    statusBar()->setObjectName("StatusBar");
    for (int i = 0; i < 2; ++i)
        StatusPanels[i] = new TStatusPanel(statusBar(), i == 0 ? "StatusPanel0" : "StatusPanel1");
    StatusPanels[0]->setFixedWidth(60);
    StatusPanels[0]->Label()->setAlignment(Qt::AlignCenter);
    StatusPanels[1]->setMinimumWidth(50);
    // The hint may be longer than the panel: it is cut at the panel's edge, not made to widen the window.
    StatusPanels[1]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar()->addWidget(StatusPanels[0]);
    statusBar()->addWidget(StatusPanels[1], 1);

    // The main menu: access keys only where the captions give them.
    mnFile = menuBar()->addMenu(Q(SJ("ﾌｧｲﾙ(&F)")));
    mnFile->setObjectName("mnFile");
    mnReConnect = MakeItem(mnFile, "mnReConnect", "定石ｻｰﾊﾞｰに再接続(&R)");
    mnFile->addSeparator();
    mnExit = MakeItem(mnFile, "mnExit", "終了(&X)");
    mnEdit = menuBar()->addMenu(Q(SJ("編集(&E)")));
    mnEdit->setObjectName("mnEdit");
    mnEditMode = MakeItem(mnEdit, "mnEditMode", "盤面編集モードに移行(&M)");
    mnBoardClear = MakeItem(mnEdit, "mnBoardClear", "盤面をクリア(&C)");
    mnDebug = menuBar()->addMenu(Q(SJ("ﾃﾞﾊﾞｯｸﾞ")));
    mnDebug->setObjectName("mnDebug");
    N2 = MakeItem(mnDebug, "N2", "通信ログをｸﾘｯﾌﾟﾎﾞｰﾄﾞに");
    N4 = MakeItem(mnDebug, "N4", "テスト");
    N5 = MakeItem(mnDebug, "N5", "ノード検索結果を作成");
    test1 = MakeItem(mnDebug, "test1", "目次ファイルをエンコード");
    N7 = MakeItem(mnDebug, "N7", "目次ファイルをデコード");
    mnHelpP = menuBar()->addMenu(Q(SJ("ヘルプ(&H)")));
    mnHelpP->setObjectName("mnHelpP");
    mnHelp = MakeItem(mnHelpP, "mnHelp", "このソフトの使い方(&H)");
    mnHelpP->addSeparator();
    mnAbout = MakeItem(mnHelpP, "mnAbout", "バージョン情報(&A)");

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    mnPutBlack = MakeItem(PopupMenu1, "mnPutBlack", "黒石を置く");
    mnPutBlack->setData(1);
    mnPutWhite = MakeItem(PopupMenu1, "mnPutWhite", "白石を置く");
    mnPutWhite->setData(2);
    mnDeleteStone = MakeItem(PopupMenu1, "mnDeleteStone", "石を削除する");
    mnDeleteStone->setData(0);
    PopupMenu1->addSeparator();
    mnClear = MakeItem(PopupMenu1, "mnClear", "盤面をクリア");
    PopupMenu1->addSeparator();
    mnSearch = MakeItem(PopupMenu1, "mnSearch", "検索実行");
    PopupMenu1->addSeparator();
    mnCancel = MakeItem(PopupMenu1, "mnCancel", "ｷｬﾝｾﾙ");

    ClientSocket1 = new TClientSocket(this);
    ClientSocket1->setObjectName("ClientSocket1");
    Timer1 = new TTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->SetInterval(1000);
    Timer1->SetEnabled(true);

    // Event wiring. Every handler runs behind the default error box.
    ClientSocket1->OnConnecting = [this](QObject* s) { ClientSocket1Connecting(s); };
    ClientSocket1->OnConnect = [this](QObject* s) { ClientSocket1Connect(s); };
    ClientSocket1->OnRead = [this](QObject* s) { ClientSocket1Read(s); };
    ClientSocket1->OnDisconnect = [this](QObject* s) { ClientSocket1Disconnect(s); };
    ClientSocket1->OnError = [this](QObject* s, TErrorEvent e, int& code) { ClientSocket1Error(s, e, code); };
    Timer1->OnTimer = [this](QObject* s) { Timer1Timer(s); };
    connect(mnReConnect, &QAction::triggered, this, [this] { GuardEvent([this] { mnReConnectClick(mnReConnect); }); });
    connect(mnEditMode, &QAction::triggered, this, [this] { GuardEvent([this] { mnEditModeClick(mnEditMode); }); });
    connect(N5, &QAction::triggered, this, [this] { GuardEvent([this] { N5Click(N5); }); });
    connect(btnSEARCHNODE, &QPushButton::clicked, this, [this] { GuardEvent([this] { btnSEARCHNODEClick(btnSEARCHNODE); }); });
    connect(mnSearch, &QAction::triggered, this, [this] { GuardEvent([this] { btnSEARCHNODEClick(mnSearch); }); });
    connect(mnBoardClear, &QAction::triggered, this, [this] { GuardEvent([this] { mnBoardClearClick(mnBoardClear); }); });
    connect(mnClear, &QAction::triggered, this, [this] { GuardEvent([this] { mnBoardClearClick(mnClear); }); });
    connect(mnExit, &QAction::triggered, this, [this] { GuardEvent([this] { mnExitClick(mnExit); }); });
    connect(mnHelp, &QAction::triggered, this, [this] { GuardEvent([this] { mnHelpClick(mnHelp); }); });
    connect(mnAbout, &QAction::triggered, this, [this] { GuardEvent([this] { mnAboutClick(mnAbout); }); });
    connect(N2, &QAction::triggered, this, [this] { GuardEvent([this] { N2Click(N2); }); });
    connect(N4, &QAction::triggered, this, [this] { GuardEvent([this] { N4Click(N4); }); });
    connect(test1, &QAction::triggered, this, [this] { GuardEvent([this] { test1Click(test1); }); });
    connect(N7, &QAction::triggered, this, [this] { GuardEvent([this] { N7Click(N7); }); });
    connect(btnIndex, &QPushButton::clicked, this, [this] { GuardEvent([this] { btnIndexClick(btnIndex); }); });
    connect(btnPass, &QPushButton::clicked, this, [this] { GuardEvent([this] { btnPassClick(btnPass); }); });
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { GuardEvent([this] { PopupMenu1Popup(PopupMenu1); }); });
    for (QAction* item : {mnPutBlack, mnPutWhite, mnDeleteStone})
        connect(item, &QAction::triggered, this, [this, item] { GuardEvent([this, item] { mnPutBWClick(item); }); });
    // "ｷｬﾝｾﾙ" only closes the menu.
    GoBoard1->OnMouseDown = [this](TMouseButton b, int cx, int cy, int phase, int& newphase) {
        GoBoard1MouseDown(b, cx, cy, phase, newphase);
    };
    GoBoard1->OnMouseMove = [this](int cx, int cy) { GoBoard1MouseMove(cx, cy); };
    GoBoard1->OnScroll = [this](QObject* s) {
        // The bar can be used only while there is more than one move to show.
        EnableControl(ScrollBar1, ScrollBar1->Max() > ScrollBar1->Min());
        GoBoard1Scroll(s);
    };

    // Enter presses the search button wherever the focus is in the window, as the window's default
    // button; a button that holds the focus takes Enter for itself.
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* enter = new QShortcut(QKeySequence(key), this);
        enter->setContext(Qt::WindowShortcut);
        connect(enter, &QShortcut::activated, this, [this] {
            auto* focused = qobject_cast<QPushButton*>(focusWidget());
            QPushButton* button = focused ? focused : btnSEARCHNODE;
            if (button->isEnabled())
                button->click();
        });
    }
}

void TForm1::contextMenuEvent(QContextMenuEvent* event)
{
    // The window's popup menu, for every place that has no menu of its own. Its stone items act on the
    // board point the right button was pressed on; a menu opened anywhere else, or from the keyboard,
    // has no point for them.
    const QPoint at = GoBoard1->mapFromGlobal(event->globalPos());
    int cx = 0, cy = 0;
    FPopupOffBoard = event->reason() != QContextMenuEvent::Mouse || !GoBoard1->rect().contains(at) ||
                     !GoBoard1->PointToCell(at.x(), at.y(), cx, cy);
    PopupMenu1->popup(event->globalPos());
    event->accept();
}

void TForm1::EnableControl(QWidget* Control, bool Enabled)
{
    if (!Enabled && focusWidget() == Control)
        GoBoard1->setFocus(Qt::OtherFocusReason);
    Control->setEnabled(Enabled);
}

void TForm1::ApplyWindowRect(int Left, int Top, int Width, int Height)
{
    // Placed as given; a size below what the window's contents need is raised to that by the window
    // system's layout, so even 0 x 0 opens a usable window.
    move(Left, Top);
    resize(Width, Height);
}

void TForm1::FormCreate()
{
    // 1. The debug menu.
    mnDebug->menuAction()->setVisible(FDebugMode);

    // 2. Account and password.
    TArgv argv(",,");
    FUserID = ParamStr(2);
    FPassword = ParamStr(3);

    // 3. The view: mirror letters, then the angle.
    argv.SetArg(0, ParamStr(4));
    const std::string mirror = argv.GetArg(1);
    TMngMove& cells = GoBoard1->Cells();
    if (HasChar932(mirror, 'H'))
        cells.MapMirror |= mapmHorizontal;
    if (HasChar932(mirror, 'V'))
        cells.MapMirror |= mapmVertical;
    switch (StrToIntDef(argv.GetArg(2), 0)) {
    case 90: cells.MapAngle = mapaRight; break;
    case 180: cells.MapAngle = mapa180; break;
    case 270: cells.MapAngle = mapaLeft; break;
    default: break;
    }

    // 4. The initial stones.
    LoadInitialPosition(ParamStr(5));

    // 5. The window rectangle.
    argv.SetArg(0, ParamStr(7));
    ApplyWindowRect(StrToIntDef(argv.GetArg(1), 0), StrToIntDef(argv.GetArg(2), 0), StrToIntDef(argv.GetArg(3), 0),
                    StrToIntDef(argv.GetArg(4), 0));

    // 6. KOV.ini.
    TIniFile ini(GetAppPath() + "KOV.ini");
    ClientSocket1->Host = ini.ReadString("Config", "Host", "localhost");
    ClientSocket1->Port = ini.ReadInteger("Config", "Port", 6969);
    FIndexFileName = BesideProgram(ini.ReadString("Config", "IndexFileName", ChangeFileExt(GetAppFileName(), ".idx")));
    // The host of the online help; the joseki server's own unless the settings name another.
    FHelpHost = ini.ReadString("Config", "HelpHost", ClientSocket1->Host);

    // 7. Debug mode records the command line, never the password.
    if (FDebugMode) {
        GuardEvent([&] {
            for (int i = 0; i <= 7; ++i)
                if (i != 3)
                    ini.WriteString("Params", "Param" + std::to_string(i), ParamStr(i));
        });
    }

    // 8. The skin. A broken skin is reported and the board paints what it has.
    GuardEvent([&] { GoBoard1->SetImageFolder(GetAppPath() + "BMP256\\"); });

    // 9. The joseki index: any failure only leaves the index button disabled. The window never writes
    // the index, so lines of the file that a save would lose (the reader leaves them out) do not keep it
    // from browsing what was read; a file that could not be read at all leaves the index empty.
    FIndex = std::make_unique<TIndexManager>();
    bool loaded = false;
    try {
        FIndex->LoadFromFile(FIndexFileName);
        loaded = true;
    } catch (...) {
        loaded = false;
    }
    FIndexAvailable = loaded && FIndex->TotalCount() >= 1;
    if (!FIndexAvailable)
        EnableControl(btnIndex, false);

    // 10. The connection's state and the lists.
    FLastActivity = Now();
    ClearSendQueue();
    FLog = std::make_unique<TStringList>();
    FNodeReplies = std::make_unique<TStringList>();
    FPendingNodes = std::make_unique<TStringList>();

    // 11. Offline.
    SetConnectionStatus(SJ("ｵﾌﾗｲﾝ"));
    FConnState = csOffline;
    FDeadline = Now() + 999 * OneDay;

    // 12. The empty node's texts.
    TTacticsInfo info;
    ParseNode(-1, info);
    ShowNodeText(info);

    // 13. Edit mode (it shows the last move and runs the scroll handling).
    mnEditModeClick(nullptr);

    // 14.
    FGuestMode = -1;

    // The side to move the host application gives prevails over the one the board's last move implies.
    const std::string side = ParamStr(6);
    if (side == "B")
        cbNextTurn->setCurrentIndex(0);
    else if (side == "W")
        cbNextTurn->setCurrentIndex(1);
}

void TForm1::FormDestroy()
{
    FreeCacheTree(FCacheRoot);
    FPendingItem = nullptr;
    FIndex.reset();
}

void TForm1::LoadInitialPosition(const std::string& Text)
{
    ClearBoard();
    // Every whole pair is a stone: pair k is move k.
    for (std::size_t k = 1; 2 * k <= Text.size(); ++k) {
        const std::string pair = Text.substr(2 * k - 2, 2);
        int x, y;
        LettersToPoint(UpperCase932(pair), x, y);
        const int color = pair[0] >= 'A' && pair[0] <= 'S' ? 1 : 2;
        // A pair off the board deletes move k, which does not exist: its number stays empty.
        GoBoard1->FMoves.SetMove(static_cast<int>(k), MakeMoveInfo(x, y, color, static_cast<int>(k), 0));
    }
    GoBoard1->SetMoveno(GoBoard1->LastMoveno());
}

void TForm1::ClearBoard()
{
    GoBoard1->FMoves.Clear();
    TMngMove& cells = GoBoard1->Cells();
    for (int x = 1; x <= 19; ++x) {
        for (int y = 1; y <= 19; ++y) {
            cells.SetCell(x, y, TMngMove::EmptyCell());
            FCandidateGrid[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)].NodeID = 0;
        }
    }
    GoBoard1->Redraw();
    cbNextTurn->setCurrentIndex(0);
}

void TForm1::SetConnectionStatus(const std::string& Text)
{
    StatusPanels[0]->SetText(Q(" " + Text));
}

void TForm1::SetActivityStatus(const std::string& Text)
{
    StatusPanels[1]->SetText(Q(" " + Text));
}

std::string TForm1::StatusText(int panel) const
{
    return QStringToCp932(StatusPanels[panel == 0 ? 0 : 1]->Text());
}
