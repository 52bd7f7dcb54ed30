#pragma once
// The main window: a 19 x 19 board on the left, the node title, comment, side to move, search button,
// move scroll bar and index button on the right, a pass button over the board's top left corner, a
// menu bar, a popup menu and a two-panel status bar. In edit mode the user sets up a position; in result
// mode the window walks the joseki server's tree from the node its search found.
//
// One class, its code split by concern:
//   main.cpp            the window's components, start-up from the command line and KOV.ini, the board
//                       clear and the status panels
//   mainConnection.cpp  the connection to the joseki server, its line protocol and the communication log
//   mainSearch.cpp      the answer dispatcher and the search command
//   mainCommands.cpp    the menu commands and the switch between the two modes
//   mainNodes.cpp       node answers: requests, store and parsing
//   mainNavigation.cpp  board input, the scroll handling and following the tree
//   mainTexts.cpp       candidates, marks and the node texts
#include "board/Goboard.h"
#include "client/TacticsInfo.h"
#include "common/LineProtocol.h"
#include "index/model/IndexDB.h"
#include "platform/core/Clock.h"
#include "platform/core/StringList.h"
#include "platform/gui/ClientSocket.h"
#include "platform/gui/Timer.h"

#include <QMainWindow>
#include <array>
#include <cstddef>
#include <deque>
#include <cstdint>
#include <memory>
#include <string>

class QAction;
class QComboBox;
class QContextMenuEvent;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class TCacheTreeNode;
class TEdit;
class TMemo;
class TStatusPanel;

// X := position of the first letter in "ABCDEFGHIJKLMNOPQRS" (1..19; 0 when it is none of these
// capitals or missing), Y likewise from the second. Callers upper-case the text first.
void LettersToPoint(const std::string& Letters, int& X, int& Y);

// One point of the candidate grid: the candidate's colour code and node id (0: no candidate there).
struct TCandidatePoint {
    int Color = 0;
    int NodeID = 0;
};

// Connection states (FConnState).
enum : int {
    csOffline = -1,
    csConnectRequested = 1,
    csConnecting = 2,
    csConnected = 3,   // connected, login sent
};

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window from its definition, then starts it up from the command line and KOV.ini
    // (FormCreate). The window is not shown yet.
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // --- Components of the window definition ---
    TGoBoard* GoBoard1;
    QFrame* Panel1;            // right side, 303 pixels wide
    QFrame* Panel5;            // top of Panel1: the title box
    TEdit* edTitle;
    TMemo* mmComment;
    QFrame* Panel4;            // bottom of Panel1: side to move, search, move shown, index
    QLabel* Label1;            // "次の手番"
    QComboBox* cbNextTurn;     // "黒番", "白番"
    QPushButton* btnSEARCHNODE;
    QLabel* Label2;            // "表示手数"
    TScrollBar* ScrollBar1;
    QPushButton* btnIndex;     // "目次"
    QPushButton* btnPass;      // "手抜き", over the board
    TStatusPanel* StatusPanels[2];   // the status bar's two panels

    QMenu* mnFile;
    QAction* mnReConnect;
    QAction* mnExit;
    QMenu* mnEdit;
    QAction* mnEditMode;
    QAction* mnBoardClear;
    QMenu* mnDebug;
    QAction* N2;
    QAction* N4;
    QAction* N5;
    QAction* test1;
    QAction* N7;
    QMenu* mnHelpP;
    QAction* mnHelp;
    QAction* mnAbout;

    QMenu* PopupMenu1;
    QAction* mnPutBlack;       // tag 1
    QAction* mnPutWhite;       // tag 2
    QAction* mnDeleteStone;    // tag 0
    QAction* mnClear;
    QAction* mnSearch;
    QAction* mnCancel;

    TClientSocket* ClientSocket1;
    TTimer* Timer1;

    // The window's tag: 1 while the last line of the communication log is open.
    int Tag = 0;

    // --- Fields ---
    bool FDebugMode = false;        // "Config"/"Debug" = 1 in KOV.ini: debug menu, "Params" written
    bool FEditMode = false;
    std::string FRecvBuf;           // the answer being dispatched (LF- or TAB-separated lines)
    std::string FSendQueue;         // queued lines: LF after each, BS after the last line of a message
    TDateTime FLastActivity = 0;    // last send attempt while not offline
    TDateTime FDeadline = 0;        // the timer reconnects after this
    int FConnState = 0;             // csOffline .. csConnected
    std::string FUserID;            // account name (parameter 2)
    std::string FPassword;          // password (parameter 3); never logged, never written to a file
    std::unique_ptr<TStringList> FLog;            // communication log
    std::unique_ptr<TStringList> FPendingNodes;   // ids of node requests sent and not yet answered, oldest first
    std::unique_ptr<TStringList> FNodeReplies;    // node id = node answer, its lines joined by TAB
    bool FFollow = false;
    std::array<std::array<TCandidatePoint, 20>, 20> FCandidateGrid{};   // [column][row]; [0][0] the pass
    int FCurrentNode = 0;
    int FHoverNode = 0;
    int FTransform = 0;
    int FGuestMode = 0;             // -1 before any login answer, 0 member, 1 guest
    int FPopupX = 0;
    int FPopupY = 0;
    // The popup menu was opened off the board: its stone items have no point to act on.
    bool FPopupOffBoard = false;
    std::unique_ptr<TIndexManager> FIndex;
    TCacheTreeNode* FCacheRoot = nullptr;         // owned; nullptr while the tree is empty
    TIndexListItem* FPendingItem = nullptr;       // borrowed from FIndex
    std::string FIndexCategory;
    int FIndexPage = 0;
    int FIndexSelected = 0;
    bool FLoggedIn = false;
    // The index loaded at start-up without error and holds at least one entry; the index button is
    // never enabled otherwise.
    bool FIndexAvailable = false;

    // --- Start-up and window ---
    void FormCreate();
    void FormDestroy();
    void LoadInitialPosition(const std::string& Text);
    void ClearBoard();
    void SetConnectionStatus(const std::string& Text);
    void SetActivityStatus(const std::string& Text);
    std::string StatusText(int panel) const;   // code page 932, with its leading blank
    std::string IndexFileName() const { return FIndexFileName; }

    // --- Connection and line protocol ---
    void SendCommand(const std::string& Command);
    void QueueLine(const std::string& Line);
    void SendNext();
    void ProcessReceived(const std::string& Text);
    void AddLog(const std::string& Text, bool LineComplete);
    // Drops every queued message that has not been sent (the edit-mode switch); the rest of a message
    // whose start has already gone out on the connection still goes.
    void ClearSendQueue();
    // Queues a command as SendCommand does, without a send attempt: the timer sends it (and connects
    // for it) at its next tick.
    void QueueCommand(const std::string& Command);
    void ClientSocket1Connecting(QObject* Sender);
    void ClientSocket1Connect(QObject* Sender);
    void ClientSocket1Read(QObject* Sender);
    void ClientSocket1Disconnect(QObject* Sender);
    void ClientSocket1Error(QObject* Sender, TErrorEvent ErrorEvent, int& ErrorCode);
    void Timer1Timer(QObject* Sender);
    void mnReConnectClick(QObject* Sender);

    // --- Answer dispatcher and search ---
    void DispatchReply();
    // The box of a login refusal with its code (item 3) and item 5 ("-6" marks a guest login).
    void ShowLoginRefusal(const std::string& Code, const std::string& Item5);
    // The search button and the popup item "検索実行": in edit mode searches the board, in result mode
    // returns to edit mode.
    void btnSEARCHNODEClick(QObject* Sender);

    // --- Commands ---
    void mnEditModeClick(QObject* Sender);
    // Debug menu "ノード検索結果を作成": the batch node-search tool, modal, freed when it closes.
    void N5Click(QObject* Sender);
    // "盤面をクリア" of the menu and of the popup: asks, then empties the board and enters edit mode.
    void mnBoardClearClick(QObject* Sender);
    // "目次": the index window over the window's index; the chosen entry's moves go on the board.
    void btnIndexClick(QObject* Sender);
    void mnAboutClick(QObject* Sender);
    // The online help page, opened with the desktop's browser.
    void mnHelpClick(QObject* Sender);
    // "終了(&X)": closes the window, which ends the program.
    void mnExitClick(QObject* Sender);
    // The debug menu: the communication log to the clipboard, the number of index entries, and a
    // scrambled copy of the index file beside it (".new").
    void N2Click(QObject* Sender);
    void N4Click(QObject* Sender);
    void test1Click(QObject* Sender);
    void N7Click(QObject* Sender);
    // The address of the online help: "http://" + the help host of KOV.ini + the page's path.
    std::string HelpAddress() const;

    // --- Node answers ---
    void ParseNode(int NodeID, TTacticsInfo& Info);
    // The parsed node when its answer is stored; otherwise the empty record, and the node is asked
    // for (never for an id of 0 or below).
    void RequestNode(int NodeID, TTacticsInfo& Info);
    void TransformPoint(int& X, int& Y) const;
    void TransformColor(int& Color) const;

    // --- Visited-node tree ---
    TCacheTreeNode* AddToCacheTree(const TTacticsInfo& Info);
    void PruneCacheChildren(int NodeID);
    int BranchMoveOffset(const TGoBoard& Board) const;

    // --- Board input and navigation ---
    // A press on the board at board point (cx, cy). Edit mode: a stone entered or cycled. Result mode:
    // the candidate there is played. The right button only remembers the point for the popup menu.
    void GoBoard1MouseDown(TMouseButton Button, int cx, int cy, int phase, int& newphase);
    // The pass button: the pass candidate of the grid's entry (0, 0).
    void btnPassClick(QObject* Sender);
    // The popup menu opens: its stone items fit the stone on the point of the last right click.
    void PopupMenu1Popup(QObject* Sender);
    // "黒石を置く" (tag 1), "白石を置く" (tag 2), "石を削除する" (tag 0).
    void mnPutBWClick(QObject* Sender);
    // The position the moves make up to the one shown, whatever the display shows: in result mode a
    // node's erased points clear stones on the display only.
    TMngMove Position() const;
    void CutMovesAfterCurrent();
    void GoBoard1Scroll(QObject* Sender);
    // Asks for every candidate of the node, plays a lone one, and makes the node the current one.
    void FollowNode(const TTacticsInfo& Info);

    // --- Node texts ---
    // The mouse over board point (cx, cy): over a candidate its title and comment, elsewhere the
    // current node's texts (while no node is shown, the texts stay); the board's cursor tells whether a
    // click plays something.
    void GoBoard1MouseMove(int cx, int cy);
    void ShowNodeText(const TTacticsInfo& Info);
    void ShowCandidates(const TTacticsInfo& Info);
    void LabelCandidates(const TTacticsInfo& Info);
    void ShowNodeMarks(const TTacticsInfo& Info);
    // Comment markup expanded with the transform flags of the search and the board's view (see
    // CommentMarkup.h).
    std::string ExpandMarkup(const std::string& Text, const std::string& Label) const;

    // Limits of what the server may make the window keep.
    static constexpr std::size_t MaxAnswerBytes = 1u << 20;   // one answer; longer ones are cut
    static constexpr std::size_t MaxLogLineBytes = 64u << 10; // one line of the communication log
    static constexpr int MaxLogLines = 1000;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void CreateComponents();
    void ApplyWindowRect(int Left, int Top, int Width, int Height);
    void Reconnect();
    // The logged copy of the head message of the queue: the login's password left out.
    std::string LoggedMessage(const std::string& Message) const;
    void DispatchAnswer(const TMessageReader::TMessage& Answer);
    void SearchAnswer(const TArgv& Items);
    void TakeStoredAnswerAfterLogin();
    void NodeAnswer(bool Success, const std::string& Answer);
    // Pending node requests: those sent on the live connection come first, those still in the send
    // queue (resent whole after a reconnect) last. Ids never go stale: queued ones leave with the queue,
    // sent ones with their connection.
    int QueuedNodeRequests() const;
    // Empties the send queue (ClearSendQueue) and forgets the node requests that leave with it.
    void PurgeSendQueue();
    void LoseSentNodeRequests();
    // Asks again (through the queue) for the current node and its candidates that are neither stored
    // nor pending.
    void RequestMissingNodes();
    // Enables or disables a control of the window. A control that holds the focus hands it to the board
    // as it is disabled, where the user goes on; left to itself the focus would pass to the next control
    // that takes it, the title box, whose caret invites typing over the node's title.
    void EnableControl(QWidget* Control, bool Enabled);
    void SetCellLabel(int X, int Y, const std::string& Label);
    // The board's labels: the numbers of Numbered's candidates (when it has more than one), then the
    // marks of Marked (when given) over them; every other point none.
    void WriteLabels(const TTacticsInfo& Numbered, const TTacticsInfo* Marked);

    std::string FIndexFileName;
    std::string FHelpHost;
    // The offset the scroll handling last took from the drawn move numbers: the repaint of a point
    // does not look at its number, so a change of the offset repaints the whole board.
    int FDrawnOffset = 0;
    // Asks for every candidate of the node and plays a lone one as the next move; true when it did.
    bool RequestAndPlayLone(const TTacticsInfo& Info);
    // A move besides the one just played carries the node: the line has come round to it.
    bool NodePlayedBefore(int NodeID) const;
    bool FRefusalBoxOpen = false;
    // The search took the "NOP" path: the login answer processes the chosen index entry's stored answer.
    bool FStoredAnswerOnLogin = false;
    // The connection closed: node answers still waiting in the input are those of FLostNodes, the ids
    // whose requests went out on it, oldest first.
    bool FConnectionClosed = false;
    // Node answers arrived for the current node's candidates: its texts are rebuilt once, after every
    // complete answer of the received piece was dispatched.
    bool FNodeTextStale = false;
    void RefreshStaleNodeText();
    std::deque<std::string> FLostNodes;
    TMessageReader FReader{MaxAnswerBytes};
    unsigned FConnection = 0;       // counts connections made; answers never cross from one to the next
    std::uint64_t FFedBytes = 0;    // bytes received on this connection
    std::uint64_t FTakenBytes = 0;  // of those, the bytes of the answers taken out
    // The message at the head of the queue as far as it was handed to the socket on this connection
    // (empty while none of it was), and whether it is the login.
    std::string FHeadSent;
    bool FHeadIsLogin = false;
    // Where the password stands in the login message (lines joined by LF).
    std::size_t FLoginPasswordAt = 0;
    std::size_t FLoginPasswordLength = 0;
};
