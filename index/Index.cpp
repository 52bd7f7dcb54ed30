// The index window: its controls, browsing through Execute, pages of eight boards, selection and
// choosing an entry.
#include "index/Index.h"

#include "board/Goboard2.h"
#include "board/PanelEx.h"
#include "board/TabControlEx.h"
#include "common/TextUtils.h"
#include "index/model/IndexDB.h"
#include "platform/core/Cp932.h"
#include "platform/core/Paths.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/WindowBounds.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>
#include <cstdio>
#include <vector>

TFormIndex* FormIndex = nullptr;

namespace {

// The window's fixed client size. The tab control fills it, and LayoutPanels splits its display
// area between the boards and a button row ButtonPanelHeight pixels high.
constexpr int ClientWidth = 792, ClientHeight = 449;
constexpr int ButtonPanelHeight = 34;
// SelectBoard paints the selected board's background Red and every other board Green.
constexpr TColor Red = 0x0000FF, Green = 0x008000;

QString Q(const std::string& cp932)
{
    return Cp932ToQString(cp932);
}

// With tabStop false the button leaves the focus chain, so the keyboard stays with the boards; the
// five editing buttons are made this way.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, bool tabStop = true)
{
    auto* b = new QPushButton(Q(SJ(caption)), parent);
    b->setObjectName(name);
    if (!tabStop)
        b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

TFormIndex::TFormIndex(QWidget* owner, const std::string& workFile)
    : TModalForm(owner), FWorkFile(workFile.empty() ? GetAppPath() + "index.dat" : workFile)
{
    setObjectName("FormIndex");
    setWindowTitle(Q(SJ("目次")));
    setFont(WindowFont(SJ("ＭＳ ゴシック"), 16));
    setFixedSize(ClientWidth, ClientHeight);   // the client area; the frame comes on top
    CenterOnScreenWhenShown(this);

    TabControl = new TTabControlEx(this);
    TabControl->setObjectName("TabControl");
    TabControl->setFont(WindowFont(SJ("ＭＳ ゴシック"), 16, true));
    TabControl->setGeometry(0, 0, ClientWidth, ClientHeight);
    TabControl->OnChange = [this](QObject*) { TabControlChange(); };
    // The designed tabs are placeholders; the tabs are always the index's category names.
    for (const char* name : {"小目", "目外し", "高目", "星", "三々"})
        TabControl->AddTab(SJ(name));

    pnlBtns = new QWidget(TabControl);
    pnlBtns->setObjectName("pnlBtns");
    pnlBtns->setFont(font());
    lbPageNo = new QLabel(QStringLiteral("0/0"), pnlBtns);
    lbPageNo->setObjectName("lbPageNo");
    lbPageNo->setMinimumWidth(64);
    btnSearch = MakeButton(pnlBtns, "btnSearch", "この定石を検索する");
    btnPrev = MakeButton(pnlBtns, "btnPrev", "前ページ");
    btnNext = MakeButton(pnlBtns, "btnNext", "次ページ");
    btnAdd = MakeButton(pnlBtns, "btnAdd", "追加", false);
    btnEdit = MakeButton(pnlBtns, "btnEdit", "編集", false);
    btnDelete = MakeButton(pnlBtns, "btnDelete", "削除", false);
    btnSave = MakeButton(pnlBtns, "btnSave", "保存", false);
    btnOpen = MakeButton(pnlBtns, "btnOpen", "開く", false);
    // btnNextClick adds its Tag of 1 to the page; btnPrevClick steps back with FPage - 1 and does
    // not read its Tag.
    btnPrev->setProperty("Tag", -1);
    btnNext->setProperty("Tag", 1);
    // SetEditMode shows the search button only outside editing mode, always the opposite of the
    // five editing buttons.
    btnSearch->hide();
    auto* row = new QHBoxLayout(pnlBtns);
    row->setContentsMargins(4, 3, 4, 3);
    row->setSpacing(4);
    row->addWidget(lbPageNo);
    row->addStretch(1);
    row->addWidget(btnSearch);
    row->addWidget(btnPrev);
    row->addWidget(btnNext);
    row->addSpacing(16);
    for (QPushButton* b : {btnAdd, btnEdit, btnDelete, btnSave, btnOpen})
        row->addWidget(b);
    // Connects a button to a member handler so that each handler runs inside GuardEvent.
    auto guarded = [this](QPushButton* b, void (TFormIndex::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { GuardEvent([&] { (this->*handler)(); }); });
    };
    // Search closes the window with mrOk, which Execute reads as choosing the selected board.
    SetButtonModalResult(btnSearch, mrOk);
    guarded(btnPrev, &TFormIndex::btnPrevClick);
    guarded(btnNext, &TFormIndex::btnNextClick);
    guarded(btnAdd, &TFormIndex::btnAddClick);
    guarded(btnEdit, &TFormIndex::btnEditClick);
    guarded(btnDelete, &TFormIndex::btnDeleteClick);
    guarded(btnSave, &TFormIndex::btnSaveClick);
    guarded(btnOpen, &TFormIndex::btnOpenClick);

    pnlBoards = new TPanelEx(TabControl);
    pnlBoards->setObjectName("pnlBoards");
    pnlBoards->setFont(font());
    pnlBoards->setFrameShape(QFrame::NoFrame);
    pnlBoards->OnDblClick = [this](QObject*) { FormDblClick(); };

    // FormCreate.
    FEditMode = true;
    // No board exists yet: SelectBoard skips the null entries and only sets FSelected to -1.
    SelectBoard(-1);
    // Boards are numbered 1..8, so slot 0 of FPanels and FBoards is never filled. Each board sits
    // in its own panel, and the panel takes the tab stop.
    for (int i = 1; i <= 8; ++i) {
        auto* panel = new TPanelEx(pnlBoards);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        panel->Tag = i;
        panel->SetTabStop(true);
        // Both the panel and its board report focus entry and key presses, so BoardNumberOf
        // accepts either one as the sender.
        panel->OnEnter = [this](QObject* s) { BoardPanelEnter(s); };
        panel->OnKeyDown = [this](QObject* s, unsigned short& k, TShiftState sh) { GoBoardsKeyDown(s, k, sh); };
        auto* board = new TGoBoard2(panel);
        board->setObjectName(QStringLiteral("GoBoard%1").arg(i));
        // One skin folder serves every variant board (the sequence editor's too); it is set before any
        // of them is painted, as a first paint without it would switch the skin images off.
        GuardEvent([&] { board->SetImageFolder(GetAppPath() + "BMP256\\"); });
        board->setFocusPolicy(Qt::StrongFocus);
        board->BackColor = Green;
        board->SetPrintCoordinate(false);
        board->ShowDisableRect = false;
        board->SetRegion(DefaultIndexRegion);
        board->OnDblClick = [this](QObject* s) { GoBoardDblClick(s); };
        board->OnClick = [this](QObject* s) { GoBoardClick(s); };
        board->OnKeyDown = [this](QObject* s, unsigned short& k, TShiftState sh) { GoBoardsKeyDown(s, k, sh); };
        board->OnEnter = [this](QObject* s) { BoardPanelEnter(s); };
        FPanels[static_cast<std::size_t>(i)] = panel;
        FBoards[static_cast<std::size_t>(i)] = board;
        // A panel stays hidden until ShowEntries puts an entry on its board.
        panel->hide();
    }
    TabControl->ClearTabs();
    // The resize hook is attached only after all eight panels exist, because LayoutBoards reads
    // them.
    TabControl->OnResize = [this](QObject*) { LayoutPanels(); };
    LayoutPanels();
}

TIndexListItem* TFormIndex::Execute(TIndexManager* Manager, std::string& Category, int& Page, int& Selected)
{
    // The given manager is used only for this run. The previous one is put back on every way out,
    // an exception included.
    TIndexManager* const own = FManager;
    FManager = Manager;
    TIndexListItem* result = nullptr;
    try {
        SetTabs();
        // Browsing mode: the search button is shown and the editing buttons are hidden.
        SetEditMode(false);
        if (TabControl->TabCount() > 0) {
            // A remembered category reopens at its page and board; with none remembered, the first
            // tab opens at page 1.
            if (!Category.empty()) {
                ShowPage(Category, Page);
                SelectBoard(Selected);
            } else {
                ShowPage(TabControl->TabText(0), 1);
            }
        }
        // Example: page 2 with board 3 chosen names entry (2-1)*8+3-1 = 10.
        if (ShowModal() == mrOk && FSelected >= 0) {
            const std::string name = CurrentTabName();
            // Only a board of the page names an entry.
            if (FSelected >= 1 && FSelected <= 8)
                if (TIndexList* category = CategoryOf(name))
                    result = category->GetItem(EntryIndex(FSelected));
            // The in/out arguments are updated whenever the run ends with mrOk and a selection,
            // even when no entry was found, so the next Execute reopens at the same place.
            Category = name;
            Page = FPage;
            Selected = FSelected;
        }
    } catch (...) {
        // Any exception during the run gives a null result.
        result = nullptr;
    }
    FManager = own;
    return result;
}

void TFormIndex::SetTabs()
{
    // Without a manager, the tab list is emptied.
    std::vector<std::string> names;
    if (FManager)
        for (int i = 0; i < FManager->Categories().Count(); ++i)
            names.push_back(FManager->Categories().Strings(i));
    TabControl->SetTabs(names);
}

std::string TFormIndex::CurrentTabName() const
{
    return TabControl->TabText(TabControl->TabIndex());
}

TIndexList* TFormIndex::CategoryOf(const std::string& Name) const
{
    return FManager ? FManager->FindCategory(Name) : nullptr;
}

int TFormIndex::PageCount(const std::string& Name) const
{
    const TIndexList* category = CategoryOf(Name);
    const int n = category ? category->Count() : 0;
    // Pages round up: 17 entries give 2 + 1 = 3 pages, and 0 entries give 0 pages.
    return n / 8 + (n % 8 ? 1 : 0);
}

int TFormIndex::EntryIndex(int Board) const
{
    // Board numbers 1..8 of page FPage map to zero-based entry indexes; board 1 of page 1 is entry
    // 0.
    return (FPage - 1) * 8 + Board - 1;
}

int TFormIndex::PageOfEntry(const std::string& Name, int Entry) const
{
    // Capped at the last page: with 17 entries, entry 30 gives min(30/8+1, 3) = 3.
    return std::min(Entry / 8 + 1, PageCount(Name));
}

int TFormIndex::BoardOfEntry(const std::string& Name, int Entry) const
{
    const TIndexList* category = CategoryOf(Name);
    // Gives -1 for an entry that does not exist; entry 10 is board 3.
    return category && Entry >= 0 && Entry < category->Count() ? Entry % 8 + 1 : -1;
}

void TFormIndex::ShowPage(const std::string& Name, int Page)
{
    // A page outside 1..PageCount leaves FPage and the boards as they are. The only exception is a
    // missing or empty category, whose boards are cleared.
    if (Page >= 1 && Page <= PageCount(Name)) {
        ShowEntries(Name, (Page - 1) * 8);
        FPage = Page;
        UpdatePageLabel();
        return;
    }
    const TIndexList* category = CategoryOf(Name);
    if (!category || category->Count() == 0)
        ClearBoards();
}

void TFormIndex::ShowLastPage(const std::string& Name)
{
    ShowPage(Name, PageCount(Name));
}

void TFormIndex::ShowEntries(const std::string& Name, int First)
{
    // Clearing hides every panel and drops the selection, so only panels that get an entry below
    // are shown again.
    ClearBoards();
    // LayoutBoards does nothing unless the display area has changed since the last layout.
    LayoutBoards();
    const int tab = TabControl->IndexOfTab(Name);
    TIndexList* category = CategoryOf(Name);
    if (tab < 0 || !category || category->Count() == 0)
        return;
    // From the program: the tab-change handler (which would show page 1) does not run.
    TabControl->SetTabIndex(tab);
    int i = 1;
    // The loop stops at the first missing entry. A last page with 3 entries shows boards 1..3, and
    // the second loop keeps 4..8 hidden.
    for (; i <= 8; ++i) {
        TIndexListItem* item = category->GetItem(First + i - 1);
        if (!item)
            break;
        ShowEntry(FBoards[static_cast<std::size_t>(i)], item);
        FPanels[static_cast<std::size_t>(i)]->show();
    }
    for (; i <= 8; ++i)
        FPanels[static_cast<std::size_t>(i)]->hide();
    if (isVisible())
        pnlBoards->setFocus();
}

void TFormIndex::ShowEntry(TGoBoard2* Board, TIndexListItem* Item)
{
    // The board is emptied before the entry's chain is copied in, then moved to the last move so
    // every stone of the entry shows.
    Board->SetMoveno(0);
    Board->FMoves.Clear();
    Board->FCells.Clear();
    Board->FMoves.AssignChain(Item->FMoves.FHead);
    Board->SetMoveno(Board->LastMoveno());
    // A board already on the entry's region needs only its cells repainted; a different region
    // needs SetRegion and a full redraw.
    if (SameRect(Board->FRegion, Item->FRegion)) {
        Board->RefreshCells();
    } else {
        Board->SetRegion(Item->FRegion);
        Board->Redraw();
    }
}

void TFormIndex::ClearBoard(int Index)
{
    TGoBoard2* b = FBoards[static_cast<std::size_t>(Index)];
    b->SetMoveno(0);
    b->FMoves.Clear();
    b->FCells.Clear();
    b->FCells.MapMirror = 0;
    b->FCells.MapAngle = mapaNone;
    // As in ShowEntry, the region is set only when it differs.
    if (!SameRect(b->FRegion, DefaultIndexRegion))
        b->SetRegion(DefaultIndexRegion);
    b->Redraw();
    // A hidden board keeps no focus: the window would give it back when it is shown again (or pass it on
    // to the next board now), and a board that gets the focus selects itself, over the selection the
    // page is given.
    TPanelEx* panel = FPanels[static_cast<std::size_t>(Index)];
    if (QWidget* focused = focusWidget(); focused && (focused == panel || panel->isAncestorOf(focused)))
        focused->clearFocus();
    panel->hide();
}

void TFormIndex::ClearBoards()
{
    for (int i = 1; i <= 8; ++i)
        ClearBoard(i);
    SelectBoard(-1);
}

void TFormIndex::SelectBoard(int Index)
{
    // Only boards whose colour changes are redrawn, so a new selection redraws at most two boards.
    // An Index of -1, or any value outside 1..8, leaves every board green.
    FSelected = Index;
    for (int i = 1; i <= 8; ++i) {
        TGoBoard2* b = FBoards[static_cast<std::size_t>(i)];
        if (!b)
            continue;
        const TColor colour = i == Index ? Red : Green;
        if (b->BackColor != colour) {
            b->BackColor = colour;
            b->Redraw();
        }
    }
}

void TFormIndex::LayoutPanels()
{
    const TRect r = TabControl->DisplayRect();
    // The button row takes the bottom ButtonPanelHeight pixels of the tab's display area and the
    // boards take the rest, with the height kept from going negative.
    pnlBtns->setGeometry(r.Left, r.Bottom - ButtonPanelHeight, r.Right - r.Left, ButtonPanelHeight);
    pnlBoards->setGeometry(r.Left, r.Top, r.Right - r.Left, std::max(0, r.Bottom - ButtonPanelHeight - r.Top));
    LayoutBoards();
}

void TFormIndex::LayoutBoards()
{
    const TRect display = TabControl->DisplayRect();
    // FLayoutRect holds the display area of the last layout; the same area skips the work.
    if (display == FLayoutRect)
        return;
    const int W = pnlBoards->width(), H = pnlBoards->height();
    // A 4 by 2 grid with 5-pixel gaps: four columns leave five gaps (25 pixels) and two rows leave
    // three (15). Example: a 780-pixel width gives boards (780-25)/4 = 188 wide, with board column
    // c at x = 5c + (c-1)*188.
    const int w = (W - 25) / 4, h = (H - 15) / 2;
    for (int r = 1; r <= 2; ++r) {
        for (int c = 1; c <= 4; ++c) {
            const int i = (r - 1) * 4 + c;
            TPanelEx* panel = FPanels[static_cast<std::size_t>(i)];
            panel->setGeometry(5 * c + (c - 1) * w, 5 * r + (r - 1) * h, w, h);
            const QRect inside = panel->contentsRect();
            // Each board fills its panel's contents rectangle, inside the panel's frame.
            FBoards[static_cast<std::size_t>(i)]->SetBounds(inside.x(), inside.y(), inside.width(), inside.height());
        }
    }
    FLayoutRect = display;
}

void TFormIndex::UpdatePageLabel()
{
    char text[32];
    // The label reads page/pages, e.g. 2/3.
    std::snprintf(text, sizeof text, "%d/%d", FPage, PageCount(CurrentTabName()));
    lbPageNo->setText(QString::fromLatin1(text));
}

void TFormIndex::SetEditMode(bool Value)
{
    FEditMode = Value;
    btnSearch->setVisible(!Value);
    for (QPushButton* b : {btnAdd, btnEdit, btnDelete, btnSave, btnOpen})
        b->setVisible(Value);
}

void TFormIndex::LoadIndex(const std::string& FileName)
{
    FManager->LoadFromFile(FileName);
    SetTabs();
    if (TabControl->TabCount() > 0)
        ShowPage(TabControl->TabText(0), 1);
}

void TFormIndex::TabControlChange()
{
    // A tab the user picks always opens at page 1.
    ShowPage(CurrentTabName(), 1);
}

void TFormIndex::btnPrevClick()
{
    if (TabControl->TabIndex() < 0)
        return;
    // On page 1 this asks for page 0, which ShowPage ignores.
    ShowPage(CurrentTabName(), FPage - 1);
}

void TFormIndex::btnNextClick()
{
    if (TabControl->TabIndex() < 0)
        return;
    // Nothing happens on the last page; otherwise the button's Tag step of 1 is added.
    if (FPage < PageCount(CurrentTabName()))
        ShowPage(CurrentTabName(), FPage + btnNext->property("Tag").toInt());
}

int TFormIndex::BoardNumberOf(QObject* Sender) const
{
    // A board and its panel both count as board i; any other sender gives 0.
    for (int i = 1; i <= 8; ++i)
        if (Sender == FBoards[static_cast<std::size_t>(i)] || Sender == FPanels[static_cast<std::size_t>(i)])
            return i;
    return 0;
}

void TFormIndex::GoBoardClick(QObject* Sender)
{
    const int i = BoardNumberOf(Sender);
    TGoBoard2* b = i ? FBoards[static_cast<std::size_t>(i)] : nullptr;
    if (!b || !b->isVisible())
        return;
    b->setFocus(Qt::MouseFocusReason);
    // The focus selects the board; a window not yet active gets the focus later, the selection now.
    SelectBoard(i);
}

void TFormIndex::BoardPanelEnter(QObject* Sender)
{
    if (const int i = BoardNumberOf(Sender))
        SelectBoard(i);
}

void TFormIndex::GoBoardDblClick(QObject* Sender)
{
    const int i = BoardNumberOf(Sender);
    if (i == 0)
        return;
    // In editing mode a double click edits the board's entry. In browsing mode it closes the
    // window with mrOk, which Execute reads as choosing that board.
    if (FEditMode) {
        SelectBoard(i);
        btnEditClick();
        return;
    }
    SelectBoard(i);
    close();
    SetModalResult(mrOk);
}

void TFormIndex::GoBoardsKeyDown(QObject*, unsigned short& Key, TShiftState)
{
    // Return acts as a double click on the selected board. Delete works only while the delete
    // button is shown, which is in editing mode.
    if (Key == vk::Return && FSelected >= 1 && FSelected <= 8) {
        GoBoardDblClick(FBoards[static_cast<std::size_t>(FSelected)]);
    } else if (Key == vk::Delete && FSelected >= 0 && btnDelete->isVisible()) {
        btnDeleteClick();
    }
}

void TFormIndex::showEvent(QShowEvent* e)
{
    TModalForm::showEvent(e);
    // Only a show started by the program runs FormShow, not one the window system sends on its
    // own, such as restoring a minimised window.
    if (!e->spontaneous())
        GuardEvent([&] { FormShow(); });
}

void TFormIndex::closeEvent(QCloseEvent* e)
{
    // The editing mode writes its index as the window closes, so that a save that fails can still keep
    // the window, and the index in it, open.
    if (!CloseEditing()) {
        // Ignoring the event keeps the window open.
        e->ignore();
        return;
    }
    TModalForm::closeEvent(e);
    FormClose();
}

void TFormIndex::FormClose()
{
    // The window is hidden, never freed before the program ends.
}
