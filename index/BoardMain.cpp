/*
 * Builds the sequence editor and turns board clicks, popup commands and buttons into changes of
 * the board's move list. The constructor puts the board on the left of a splitter and a
 * fixed-width panel on the right, holding the region spin boxes, two check boxes, the three-way
 * "手番" choice and two buttons. Edit copies one entry's moves and region onto the board, runs the
 * window modally, then copies them back. A right click stores its point in FPopupX/FPopupY so the
 * popup commands, which run later, act on that point. The mouse and menu handlers end in
 * ShowLastMove.
 */
#include "index/BoardMain.h"

#include "board/Goboard2.h"
#include "index/model/IndexDB.h"
#include "platform/core/Cp932.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/Mouse.h"
#include "platform/gui/WindowBounds.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Every caption and title in this file goes through this one CP932-to-QString conversion.
QString Q(const std::string& cp932)
{
    return Cp932ToQString(cp932);
}

TSpinEdit* Spin(QWidget* parent, const char* name, int value)
{
    auto* s = new TSpinEdit(parent, name);
    // The range is set before the value, so each start value is checked against 1..19.
    s->setRange(1, 19);
    s->setValue(value);
    return s;
}

} // namespace

TFormBoardMain::TFormBoardMain(QWidget* owner) : TModalForm(owner)
{
    setObjectName("FormBoardMain");
    setWindowTitle(Q(SJ("手順編集")));
    setFont(WindowFont(SJ("ＭＳ ゴシック"), 16));
    SetOuterSize(this, 695, 485, false);
    CenterOnScreenWhenShown(this);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName("Splitter1");
    // Neither the board nor the info panel can be dragged shut with the splitter handle.
    Splitter1->setChildrenCollapsible(false);
    Panel1 = new QWidget(Splitter1);
    Panel1->setObjectName("Panel1");
    GoBoard = new TGoBoard2(Panel1);
    GoBoard->setObjectName("GoBoard");
    GoBoard->ShowDisableRect = false;
    GoBoard->SetPrintCoordinate(true);
    // Only the button and point are used; GoBoardMouseDown ignores the phase arguments.
    GoBoard->OnMouseDown = [this](TMouseButton b, int cx, int cy, int phase, int& newphase) {
        GoBoardMouseDown(b, cx, cy, phase, newphase);
    };
    GoBoard->OnScroll = [this](QObject*) { GoBoardScroll(); };
    auto* boardFill = new QVBoxLayout(Panel1);
    boardFill->setContentsMargins(0, 0, 0, 0);
    boardFill->addWidget(GoBoard);

    pnlInfo = new QWidget(Splitter1);
    pnlInfo->setObjectName("pnlInfo");
    // A fixed 235-pixel panel with stretch factor 0 sends all resizing to the board.
    pnlInfo->setMinimumWidth(235);
    pnlInfo->setMaximumWidth(235);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);

    spinLeft = Spin(pnlInfo, "spinLeft", 9);
    spinTop = Spin(pnlInfo, "spinTop", 1);
    spinRight = Spin(pnlInfo, "spinRight", 19);
    spinBottom = Spin(pnlInfo, "spinBottom", 11);
    auto* region = new QGridLayout;
    // Each label sits left of its box, two per row: 左 and 上 on row 0, 右 and 下 on row 1, with 領域変更
    // spanning all four columns on row 2.
    const struct { const char* label; TSpinEdit* spin; int row, col; } spins[] = {
        {"左", spinLeft, 0, 0}, {"上", spinTop, 0, 2}, {"右", spinRight, 1, 0}, {"下", spinBottom, 1, 2}};
    for (const auto& s : spins) {
        auto* label = new QLabel(Q(SJ(s.label)), pnlInfo);
        label->setBuddy(s.spin);
        region->addWidget(label, s.row, s.col);
        region->addWidget(s.spin, s.row, s.col + 1);
    }
    Button1 = new QPushButton(Q(SJ("領域変更")), pnlInfo);
    Button1->setObjectName("Button1");
    region->addWidget(Button1, 2, 0, 1, 4);

    chkNumStone = new QCheckBox(Q(SJ("番号なし")), pnlInfo);
    chkNumStone->setObjectName("chkNumStone");
    // Ticked from the start, so left clicks add unnumbered set-up stones until it is unticked.
    chkNumStone->setChecked(true);
    chkAlternate = new QCheckBox(Q(SJ("交互")), pnlInfo);
    chkAlternate->setObjectName("chkAlternate");
    chkAlternate->setChecked(true);

    rgMove = new QGroupBox(Q(SJ("手番")), pnlInfo);
    rgMove->setObjectName("rgMove");
    // The group's ids equal the item indexes 0..2, so checkedId gives MoveMode directly; the group
    // is exclusive, so checking one item unchecks the others.
    FMoveGroup = new QButtonGroup(this);
    auto* items = new QGridLayout(rgMove);
    const char* captions[3] = {"削除", "黒番", "白番"};
    for (int i = 0; i < 3; ++i) {
        rgMoveItems[static_cast<std::size_t>(i)] = new QRadioButton(Q(SJ(captions[i])), rgMove);
        FMoveGroup->addButton(rgMoveItems[static_cast<std::size_t>(i)], i);
        items->addWidget(rgMoveItems[static_cast<std::size_t>(i)], 0, i);
    }
    // "黒番" is the starting colour.
    SetMoveMode(1);

    Button2 = new QPushButton(Q(SJ("閉じる")), pnlInfo);
    Button2->setObjectName("Button2");
    Button4 = new QPushButton(Q(SJ("最終手削除")), pnlInfo);
    Button4->setObjectName("Button4");
    // Only "閉じる" ends the modal run with a result; Edit writes back whatever that result is.
    SetButtonModalResult(Button2, mrOk);
    connect(Button1, &QPushButton::clicked, this, [this] { GuardEvent([&] { Button1Click(); }); });
    connect(Button4, &QPushButton::clicked, this, [this] { GuardEvent([&] { Button4Click(); }); });

    auto* info = new QVBoxLayout(pnlInfo);
    info->setContentsMargins(8, 8, 8, 8);
    info->addLayout(region);
    info->addSpacing(8);
    auto* checks = new QHBoxLayout;
    checks->addWidget(chkNumStone);
    checks->addWidget(chkAlternate);
    info->addLayout(checks);
    info->addWidget(rgMove);
    info->addStretch(1);
    info->addWidget(Button4);
    info->addWidget(Button2);

    auto* whole = new QHBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(Splitter1);

    // Opened by the board's right click only.
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName("PopupMenu");
    N2 = PopupMenu->addAction(Q(SJ("置石（黒）")));
    N2->setObjectName("N2");
    // The action's data becomes mnOkiishiClick's Tag, and that is passed on as the colour, the
    // same 1 and 2 that "黒番" and "白番" give as MoveMode.
    N2->setData(1);
    N3 = PopupMenu->addAction(Q(SJ("置石（白）")));
    N3->setObjectName("N3");
    N3->setData(2);
    mnDelete = PopupMenu->addAction(Q(SJ("削除")));
    mnDelete->setObjectName("mnDelete");
    for (QAction* a : {N2, N3})
        connect(a, &QAction::triggered, this, [this, a] { GuardEvent([&] { mnOkiishiClick(a->data().toInt()); }); });
    connect(mnDelete, &QAction::triggered, this, [this] { GuardEvent([&] { mnDeleteClick(); }); });
}

TFormBoardMain::~TFormBoardMain() = default;

int TFormBoardMain::MoveMode() const
{
    // checkedId is -1 when no item is checked; that case is read as 0, the delete mode.
    return std::max(FMoveGroup->checkedId(), 0);
}

void TFormBoardMain::SetMoveMode(int Index)
{
    // Values outside 0..2 leave the current choice unchanged.
    if (Index >= 0 && Index <= 2)
        rgMoveItems[static_cast<std::size_t>(Index)]->setChecked(true);
}

void TFormBoardMain::Edit(TIndexListItem* Item)
{
    // The board is emptied before the entry's region and chain are copied in. It is then moved to
    // the last move, so every stone of the entry shows.
    GoBoard->Clear();
    GoBoard->SetRegion(Item->FRegion);
    GoBoard->FMoves.AssignChain(Item->FMoves.FHead);
    GoBoard->SetMoveno(GoBoard->LastMoveno());
    ShowModal();
    // Written back however the window was closed.
    Item->FMoves.AssignChain(GoBoard->FMoves.FHead);
    Item->FRegion = GoBoard->FRegion;
}

void TFormBoardMain::ShowLastMove()
{
    GoBoard->SetMoveno(GoBoard->LastMoveno());
    GoBoard->RefreshCells();
}

bool TFormBoardMain::HasStone(int X, int Y) const
{
    // A point counts as occupied when its cell's Stone is non-zero.
    return GoBoard->Cells().GetCell(X, Y).Stone != 0;
}

void TFormBoardMain::GoBoardMouseDown(TMouseButton Button, int cx, int cy, int, int&)
{
    if (Button == mbRight) {
        // The point is kept because the menu command runs later and gets no point of its own.
        FPopupX = cx;
        FPopupY = cy;
        // The menu opens at the mouse pointer and its command runs after this handler has returned.
        const TPoint at = MouseCursorPos();
        PopupMenu->popup(QPoint(at.X, at.Y));
        return;
    }
    // Points outside the shown region are ignored in every mode.
    if (!GoBoard->InRegion(cx, cy))
        return;
    const int mode = MoveMode();
    // Unlike the menu's delete, this does not first check that the point shows a stone.
    if (mode == 0) {
        GoBoard->DeleteMoveAt(cx, cy);
        ShowLastMove();
        return;
    }
    if (HasStone(cx, cy))
        return;
    // Example: with 番号なし unticked and moves up to 7, the new stone is move 8; with it ticked, the
    // stone gets number 0, like the set-up stones from the popup menu.
    const int number = chkNumStone->isChecked() ? 0 : GoBoard->LastMoveno() + 1;
    const TMoveInfo info = MakeMoveInfo(cx, cy, mode, number, 0);
    // The info is stored under its own MoveNo, so every unnumbered stone goes under number 0.
    GoBoard->FMoves.SetMove(info.MoveNo, info);
    ShowLastMove();
}

void TFormBoardMain::mnOkiishiClick(int Tag)
{
    if (!GoBoard->InRegion(FPopupX, FPopupY) || HasStone(FPopupX, FPopupY))
        return;
    GoBoard->FMoves.SetMove(0, MakeMoveInfo(FPopupX, FPopupY, Tag, 0, 0));
    ShowLastMove();
}

void TFormBoardMain::mnDeleteClick()
{
    if (!GoBoard->InRegion(FPopupX, FPopupY) || !HasStone(FPopupX, FPopupY))
        return;
    GoBoard->DeleteMoveAt(FPopupX, FPopupY);
    ShowLastMove();
}

void TFormBoardMain::GoBoardScroll()
{
    // In delete mode scrolling never switches the choice to a colour. NextTurn's value is used as
    // the item index, so only values 0..2 take effect.
    if (chkAlternate->isChecked() && MoveMode() != 0)
        SetMoveMode(GoBoard->NextTurn());
}

void TFormBoardMain::Button1Click()
{
    // A region given upside down is put in order: a board shows nothing of an upside-down region.
    const int l = spinLeft->value(), t = spinTop->value(), r = spinRight->value(), b = spinBottom->value();
    // Example: boxes 15, 3, 5, 12 give the region left 5, top 3, right 15, bottom 12.
    GoBoard->SetRegion({std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)});
}

void TFormBoardMain::Button4Click()
{
    TMoveInfo none;
    // Storing a default TMoveInfo under the last number clears that number; the board is then
    // moved to the new last move.
    GoBoard->FMoves.SetMove(GoBoard->LastMoveno(), none);
    GoBoard->SetMoveno(GoBoard->LastMoveno());
}

void TFormBoardMain::closeEvent(QCloseEvent* e)
{
    TModalForm::closeEvent(e);
    FormClose();
}

void TFormBoardMain::FormClose()
{
    // The editor is freed by the index window once Edit has returned, never here: Edit still reads the
    // board after the window has closed.
}
