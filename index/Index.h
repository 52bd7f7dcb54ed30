#pragma once
// The index window ("目次"): a joseki index shown as one tab per category and, for the chosen category,
// pages of up to eight small boards, each showing one entry's sequence to its last move zoomed to the
// entry's region. The user picks an entry, which the main window then puts on its board.
//
// The program creates the window once at start-up. For browsing, the main window calls Execute, which
// lends the window the main window's index and shows it modally. When the window is itself the
// application's main window (the program kadorum-index), it runs an editing mode instead: it owns an
// index kept in "index.dat" beside the program, and entries are added, edited in the sequence editor
// and deleted, and the index opened from and saved to other files.
#include "platform/core/Types.h"
#include "platform/gui/CustomControl.h"
#include "platform/gui/ModalForm.h"

#include <array>
#include <memory>
#include <string>

class QLabel;
class QPushButton;
class QShowEvent;
class TGoBoard2;
class TIndexList;
class TIndexListItem;
class TIndexManager;
class TPanelEx;
class TTabControlEx;

class TFormIndex : public TModalForm {
    Q_OBJECT
public:
    // workFile: the editing mode's working file; empty for "index.dat" in the program's folder.
    explicit TFormIndex(QWidget* owner = nullptr, const std::string& workFile = std::string());
    // In the editing mode the index is written to the working file (when it was read whole, or the user
    // let an opened index replace it, and the window's closing has not written it already) and freed.
    ~TFormIndex() override;

    // Shows the window modally over Manager (lent for the call; the window never changes it) and returns
    // the chosen entry, or nullptr. Category, Page and Selected are the caller's memory of the last
    // choice: the window reopens that category on that page with that board selected (the first
    // category's first page when Category is empty), and writes them back only when the window closed
    // with a choice (a double click or Enter on a board, or "この定石を検索する" with a board selected).
    // Closing the window any other way, or any failure, returns nullptr and leaves them as they were.
    // The main window keeps them from one call to the next (empty, 0 and 0 before the first).
    TIndexListItem* Execute(TIndexManager* Manager, std::string& Category, int& Page, int& Selected);

    // Pages. Browsing only looks categories up; it never creates one.
    void ShowPage(const std::string& Name, int Page);
    void ShowLastPage(const std::string& Name);
    void ShowEntries(const std::string& Name, int First);
    void ShowEntry(TGoBoard2* Board, TIndexListItem* Item);
    void ClearBoards();
    void ClearBoard(int Index);
    void SelectBoard(int Index);
    void LayoutBoards();
    void UpdatePageLabel();
    void SetEditMode(bool Value);
    void LoadIndex(const std::string& FileName);
    int PageCount(const std::string& Name) const;
    int EntryIndex(int Board) const;
    int PageOfEntry(const std::string& Name, int Entry) const;
    int BoardOfEntry(const std::string& Name, int Entry) const;

    // Event handlers.
    void FormShow();
    void FormClose();
    void TabControlChange();
    void btnPrevClick();
    void btnNextClick();
    void GoBoardClick(QObject* Sender);
    void BoardPanelEnter(QObject* Sender);
    void GoBoardDblClick(QObject* Sender);
    void GoBoardsKeyDown(QObject* Sender, unsigned short& Key, TShiftState Shift);
    // The editing mode.
    void btnAddClick();
    void FormDblClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnOpenClick();
    void btnSaveClick();

    // The state, for the main window and tests.
    bool EditMode() const { return FEditMode; }
    int SelectedBoard() const { return FSelected; }
    int PageShown() const { return FPage; }
    TIndexManager* Manager() const { return FManager; }
    const std::string& FileName() const { return FFileName; }
    // The text of the selected tab; empty when there is no tab.
    std::string CurrentTabName() const;
    TGoBoard2* Board(int Number) const { return FBoards[static_cast<std::size_t>(Number)]; }
    TPanelEx* BoardPanel(int Number) const { return FPanels[static_cast<std::size_t>(Number)]; }

    TTabControlEx* TabControl;
    QWidget* pnlBtns;
    QLabel* lbPageNo;
    QPushButton* btnSearch;
    QPushButton* btnPrev;
    QPushButton* btnNext;
    QPushButton* btnAdd;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
    QPushButton* btnSave;
    QPushButton* btnOpen;
    TPanelEx* pnlBoards;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The panels of the tab control's page: the buttons along the bottom, the boards above them.
    void LayoutPanels();
    // The category of a name, without creating one.
    TIndexList* CategoryOf(const std::string& Name) const;
    // The board number (1..8) of a board or its panel; 0 for anything else.
    int BoardNumberOf(QObject* Sender) const;
    void SetTabs();
    // LoadIndex, keeping track of whether the index in memory is all of the file it was read from; when
    // it is not, the user is told at once.
    void LoadTracked(const std::string& File);
    // Remembers that the index in memory is not all of File and says so, with what is not written.
    void TellIncomplete(const std::string& File);
    // The end of the editing mode as the window closes: the index goes to the working file. When that
    // fails and the index holds changes the file lacks, the user is asked whether to quit all the same;
    // false when the window is to stay open.
    bool CloseEditing();
    // Writes the index to the working file, unless it is not all of the file it was read from: then the
    // file is kept (the user heard of it at the load). Over a working file that was not read whole, the
    // first write asks the user first.
    void SaveWorkFile();

    bool FEditMode = true;
    int FSelected = -1;
    std::array<TPanelEx*, 9> FPanels{};    // [1..8]
    std::array<TGoBoard2*, 9> FBoards{};   // [1..8]
    TIndexManager* FManager = nullptr;
    std::unique_ptr<TIndexManager> FOwnedManager;   // the editing mode's index
    int FPage = 0;
    std::string FFileName;
    TRect FLayoutRect;
    std::string FWorkFile;
    // The index in memory is not all of the file it was read from: that file, or the working file,
    // must not be written with it.
    std::string FIncompleteFile;
    // The working file was not read whole at the start, and has not been written since: why, as the load
    // said it. Another file opened puts an index in memory that may be written, but over the part of the
    // working file never read, and the load said the file would be left as it was: the first write asks.
    std::string FWorkFileNotWhole;
    // The user answered "いいえ" to that question: the working file stays as it was to the end.
    bool FKeepWorkFile = false;
    // The index holds changes (entries added, deleted or edited, another file opened) that the working
    // file lacks: a failed save at the end would lose them.
    bool FModified = false;
    // The window's closing has settled the working file: written, or given up by the user.
    bool FEndSettled = false;
};

// The index window the program creates at start-up; nullptr until then.
extern TFormIndex* FormIndex;
