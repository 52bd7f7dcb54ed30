// The index window's editing mode, active when the window is the application's main window: the index
// kept in the working file "index.dat", adding, editing and deleting entries, opening and saving.
#include "index/Index.h"

#include "board/Goboard2.h"
#include "board/TabControlEx.h"
#include "index/BoardMain.h"
#include "index/NewName.h"
#include "index/model/IndexDB.h"
#include "platform/core/Cp932.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"

#include <QPushButton>
#include <vector>

namespace {

// A file chosen in the open or save box, which starts in the program's folder; false when cancelled.
bool ChooseFile(bool Save, std::string& File)
{
    TFileDialogOptions options;
    options.InitialDir = GetAppPath();
    return (Save ? SaveFileDialog(options, File) : OpenFileDialog(options, File)) && !File.empty();
}

// Why the index in memory is not all of File: a folder under that name, a file that could not be read at
// all (no permission, an I/O error), or a file not read to its end.
std::string NotReadWhole(const std::string& File, bool Unreadable)
{
    if (DirectoryExists(File))
        return SJ("目次ファイル ") + File + SJ(" はファイルではなくフォルダーなので、読めませんでした。");
    if (Unreadable)
        return SJ("目次ファイル ") + File + SJ(" を読めませんでした。");
    return SJ("目次ファイル ") + File + SJ(" を最後まで読めませんでした。");
}

} // namespace

TFormIndex::~TFormIndex()
{
    // The end of the editing mode writes the index to its working file, unless the window's closing did
    // (or the user gave the index up there); a browsing window holds none.
    if (!FFileName.empty() && FManager == FOwnedManager.get() && !FEndSettled)
        GuardEvent([&] { SaveWorkFile(); });
    FManager = nullptr;
    FOwnedManager.reset();
    if (FormIndex == this)
        FormIndex = nullptr;
}

void TFormIndex::FormShow()
{
    // Only the application's main window edits, and only the first showing loads: showing the window
    // again keeps the edits made since.
    FEndSettled = false;
    if (ApplicationMainForm() != this || FOwnedManager)
        return;
    FOwnedManager = std::make_unique<TIndexManager>();
    FManager = FOwnedManager.get();
    FFileName = FWorkFile;
    FModified = false;
    LoadTracked(FFileName);
    if (!FIncompleteFile.empty())
        FWorkFileNotWhole = NotReadWhole(FFileName, FManager->LoadUnreadable());
    // A working file this user may not replace (read-only, or in a folder that is) would fail every save:
    // said now, before anything is changed, rather than at the first edit or at the end. A file not read
    // whole is not written unless the user lets an opened index replace it, and the user has just heard
    // of it.
    if (FIncompleteFile.empty() && !MayReplaceFile(FFileName))
        MessageDlg(SJ("目次ファイル ") + FFileName +
                       SJ(" には書き込めません（読み取り専用か、そのフォルダーに書き込めません）。"
                          "追加・編集・削除した内容はメモリーにだけ残ります。「保存」で別のファイルに書き出せます。"),
                   mtError, mbOKOnly);
}

void TFormIndex::LoadTracked(const std::string& File)
{
    try {
        LoadIndex(File);
    } catch (const std::exception& e) {
        if (!FManager->LoadIncomplete())
            throw;
        // The reader's own error in the default error box, as ever; then what it means here.
        ShowException(e);
        TellIncomplete(File);
        return;
    }
    // A missing file leaves the index as it was; otherwise the index is now this file's content.
    if (!FileExists(File))
        return;
    if (FManager->LoadIncomplete())
        TellIncomplete(File);
    else
        FIncompleteFile.clear();
}

void TFormIndex::TellIncomplete(const std::string& File)
{
    // Said once, now, before anything is added, edited or deleted: from here on the working file is
    // kept without a further word, at each edit and at the end alike.
    FIncompleteFile = File;
    MessageDlg(NotReadWhole(File, FManager->LoadUnreadable()) + SJ("追加・編集・削除しても、ファイル ") + FFileName +
                   SJ(" には書き込みません。"),
               mtError, mbOKOnly);
}

void TFormIndex::SaveWorkFile()
{
    if (FFileName.empty() || !FManager)
        return;
    // An index that is not all of its file would replace the whole file with the part that was read. The
    // user was told so when it was loaded.
    if (!FIncompleteFile.empty() || FKeepWorkFile)
        return;
    // The index is whole now (another file opened), but the working file still holds what was never
    // read, and the load said it would be kept: only the user may let that go, once.
    if (!FWorkFileNotWhole.empty()) {
        if (MessageDlg(FWorkFileNotWhole +
                           SJ("書き込むと、その中身は「開く」で開いた目次に置き換わり、読めなかった分は失われます。"
                              "書き込みますか？「いいえ」なら、このファイルはこのまま残し、この後も書き込みません。"),
                       mtWarning, mbYesNo) != mrYes) {
            FKeepWorkFile = true;
            return;
        }
        FWorkFileNotWhole.clear();
    }
    FManager->SaveToFile(FFileName, false);
    FModified = false;
}

bool TFormIndex::CloseEditing()
{
    if (FFileName.empty() || !FManager || FManager != FOwnedManager.get())
        return true;
    bool saved = false;
    GuardEvent([&] {
        SaveWorkFile();
        saved = true;
    });
    // The error box has said why; what the failure costs is asked. Without changes nothing is lost.
    if (!saved && FModified &&
        MessageDlg(SJ("目次ファイル ") + FFileName +
                       SJ(" に保存できませんでした。このまま終了すると、追加・削除・編集した内容は失われます。"
                          "「いいえ」なら終了せず、「保存」で別のファイルに書き出せます。終了しますか？"),
                   mtWarning, mbYesNo) != mrYes)
        return false;
    FEndSettled = true;
    return true;
}

void TFormIndex::FormDblClick()
{
    if (btnAdd->isVisible())
        btnAddClick();
}

void TFormIndex::btnAddClick()
{
    if (!FManager)
        return;
    std::vector<std::string> names;
    for (int i = 0; i < TabControl->TabCount(); ++i)
        names.push_back(TabControl->TabText(i));
    TFormNewName dialog(this);
    const int chosen = dialog.Execute(names, TabControl->TabIndex());
    if (chosen < 0)
        return;
    // The tabs are the dialog's list now, names added and removed included.
    TabControl->SetTabs(names);
    TabControl->SetTabIndex(chosen);
    const std::string name = CurrentTabName();
    FManager->FindOrAddCategory(name)->AddEntry();
    FModified = true;
    ShowLastPage(name);
}

void TFormIndex::btnEditClick()
{
    if (FSelected < 1 || FSelected > 8 || !FManager)
        return;
    SelectBoard(FSelected);
    TIndexList* category = FManager->FindCategory(CurrentTabName());
    TIndexListItem* item = category ? category->GetItem(EntryIndex(FSelected)) : nullptr;
    // No entry there (an empty board, or an index replaced by a failed open): nothing to edit.
    if (!item)
        return;
    auto editor = std::make_unique<TFormBoardMain>(this);
    editor->Edit(item);
    FModified = true;
    ShowEntry(FBoards[static_cast<std::size_t>(FSelected)], item);
    SaveWorkFile();
}

void TFormIndex::btnDeleteClick()
{
    if (FSelected < 1 || FSelected > 8 || !FManager)
        return;
    const std::string name = CurrentTabName();
    TIndexList* category = FManager->FindCategory(name);
    int entry = EntryIndex(FSelected);
    if (!category || entry >= category->Count())
        return;
    category->Delete(entry);
    FModified = true;
    if (entry >= category->Count())
        entry = entry - 1;
    ShowPage(name, PageOfEntry(name, entry));
    SelectBoard(BoardOfEntry(name, entry));
}

void TFormIndex::btnOpenClick()
{
    if (!FManager)
        return;
    // The working file gets this file's content from now on, when it was read whole (over a working file
    // that was not, once the user lets it).
    std::string file;
    if (!ChooseFile(false, file))
        return;
    // A missing file leaves the index as it is; any other replaces it, also when it fails part-way.
    if (FileExists(file))
        FModified = true;
    LoadTracked(file);
}

void TFormIndex::btnSaveClick()
{
    if (!FManager)
        return;
    std::string file;
    if (!ChooseFile(true, file))
        return;
    if (!FIncompleteFile.empty() && SameFile(file, FIncompleteFile)) {
        // The manager still holds the outcome of that load: every later load of a file that exists
        // either changes FIncompleteFile or clears it.
        MessageDlg(NotReadWhole(FIncompleteFile, FManager->LoadUnreadable()) + SJ("ファイル ") + file +
                       SJ(" は書き込みません。"),
                   mtError, mbOKOnly);
        return;
    }
    FManager->SaveToFile(file, false);
    // Written over the working file by the user's own choice: it now holds the index whole, and later
    // writes go on as over any working file.
    if (SameFile(file, FFileName)) {
        FWorkFileNotWhole.clear();
        FKeepWorkFile = false;
    }
}
