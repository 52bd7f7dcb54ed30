// The index window as the application's main window (the program kadorum-index): its editing mode on
// a working file, driven by clicks through the category dialog and the sequence editor, with the
// working file compared byte for byte after each step; a half-read working file is never written unasked.
#include "IndexWindowTestUtil.h"

#include "index/BoardMain.h"
#include "index/DelName.h"
#include "index/NewName.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Mouse.h"
#include "support/TextCompare.h"
#include "support/Unprivileged.h"
#include "support/WholeBoxText.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace indextest;

namespace {

std::string ReadFile(const std::string& path)
{
    std::string bytes;
    return ReadWholeFileNative(path, bytes) == TReadResult::Ok ? bytes : std::string("<missing>");
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    WriteFileAtomicNative(path, bytes);
}

const std::string OneEntry = "[A]\r\n9,1,19,11\r\n\r\nBoard=PD,\r\nPD,B1,1,0\r\n";

// The lines Said() gives for the boxes the window shows, in UTF-8.
std::string NotWritableBox(const std::string& file)
{
    return "box: 目次ファイル " + file +
           " には書き込めません（読み取り専用か、そのフォルダーに書き込めません）。追加・編集・削除した内容はメモリーにだけ"
           "残ります。「保存」で別のファイルに書き出せます。\n";
}

std::string QuitQuestion(const std::string& file)
{
    return "question: 目次ファイル " + file +
           " に保存できませんでした。このまま終了すると、追加・削除・編集した内容は失われます。「いいえ」なら終了せず、"
           "「保存」で別のファイルに書き出せます。終了しますか？\n";
}

std::string NotReadWholeBox(const std::string& file)
{
    return "box: 目次ファイル " + file + " を最後まで読めませんでした。追加・編集・削除しても、ファイル " + file +
           " には書き込みません。\n";
}

std::string ReplaceQuestion(const std::string& file)
{
    return "question: 目次ファイル " + file +
           " を最後まで読めませんでした。書き込むと、その中身は「開く」で開いた目次に置き換わり、読めなかった分は失われます。"
           "書き込みますか？「いいえ」なら、このファイルはこのまま残し、この後も書き込みません。\n";
}

std::string CreateErrorBox(const std::string& file)
{
    return "error box: ファイル " + file + " を作成できません\n";
}

struct IndexEdit : ::testing::Test {
    QTemporaryDir tmp;
    DialogRecorder boxes;
    std::string work;
    std::unique_ptr<TFormIndex> form;

    // Every message and error box is also laid out for real, as the Qt dialogs would show it: what one
    // would cut off of its text is gathered here.
    std::string cutOff;
    int laidOut = 0;

    void SetUp() override
    {
        ResetSkin2();
        work = tmp.path().toStdString() + "/index.dat";
        boxes.OnRequest = [this](const TDialogRequest& r) {
            if (r.Kind != TDialogKind::Message && r.Kind != TDialogKind::Error)
                return;
            const std::unique_ptr<QMessageBox> box = MakeMessageBox(r, form.get());
            box->show();
            (void)QTest::qWaitForWindowExposed(box.get());
            const std::string cut = boxtest::WhatTheBoxCutsOff(box.get(), Cp932ToQString(r.Text));
            if (!cut.empty())
                cutOff += "the box " + testtext::Readable(r.Text) + ": " + cut;
            ++laidOut;
        };
    }
    void TearDown() override
    {
        form.reset();
        SetApplicationMainForm(nullptr);
        ResetSkin2();
        EXPECT_TRUE(cutOff.empty()) << cutOff;
    }
    // A working file that is a link: the folders linksN and filesN in the test's folder, the working file
    // linksN/index.dat a link to filesN/joseki.idx (by a relative path when asked), each folder open to
    // others for writing as asked. Gives the link's target as a path from here; the boxes are cleared.
    std::string LinkWorkingFile(int N, bool Relative, bool LinkFolderWritable, bool TargetFolderWritable)
    {
        const std::string folder = tmp.path().toStdString();
        const std::string links = "links" + std::to_string(N), files = "files" + std::to_string(N);
        EXPECT_EQ(::mkdir((folder + "/" + links).c_str(), 0700), 0);
        EXPECT_EQ(::mkdir((folder + "/" + files).c_str(), 0700), 0);
        work = folder + "/" + links + "/index.dat";
        const std::string target = folder + "/" + files + "/joseki.idx";
        EXPECT_EQ(::symlink((Relative ? "../" + files + "/joseki.idx" : target).c_str(), work.c_str()), 0);
        EXPECT_TRUE(OpenFolderToOthers(folder + "/" + links, LinkFolderWritable));
        EXPECT_TRUE(OpenFolderToOthers(folder + "/" + files, TargetFolderWritable));
        boxes.Requests.clear();
        return target;
    }
    // What the boxes said, one line each, in code page 932: "error box: " (the default error box), "box: "
    // (a box with OK), "question: " (a box with yes and no), "input: " (its caption), "open dialog",
    // "save dialog". Compared with EXPECT_SAME_TEXT to the expected lines, written in UTF-8 here and
    // converted with Utf8ToCp932.
    std::string Said() const
    {
        std::string said;
        for (const std::string& line : SaidLines())
            said += line + "\n";
        return said;
    }
    std::vector<std::string> SaidLines() const
    {
        std::vector<std::string> said;
        for (const TDialogRequest& r : boxes.Requests) {
            switch (r.Kind) {
            case TDialogKind::Error: said.push_back("error box: " + r.Text); break;
            case TDialogKind::Message: said.push_back((r.Buttons == mbYesNo ? "question: " : "box: ") + r.Text); break;
            case TDialogKind::Input: said.push_back("input: " + r.Caption); break;
            case TDialogKind::OpenFile: said.push_back("open dialog"); break;
            case TDialogKind::SaveFile: said.push_back("save dialog"); break;
            }
        }
        return said;
    }
    // Whether the boxes said Count things so far; when not, what they said, readably.
    ::testing::AssertionResult BoxesSaid(std::size_t Count) const
    {
        if (boxes.Requests.size() == Count)
            return ::testing::AssertionSuccess();
        std::string said = std::to_string(boxes.Requests.size()) + " boxes, not " + std::to_string(Count) + ":";
        const std::vector<std::string> lines = SaidLines();
        for (std::size_t i = 0; i < lines.size(); ++i)
            said += "\n  [" + std::to_string(i) + "] " + testtext::Readable(lines[i]);
        return ::testing::AssertionFailure() << said;
    }
    // The working file of one entry, read-only, and nothing said yet; its state as written, for the check
    // that nothing replaced it.
    TFileState ReadOnlyWorkingFile()
    {
        WriteFile(work, OneEntry);
        EXPECT_EQ(::chmod(work.c_str(), 0444), 0) << "the working file could not be made read-only";
        boxes.Requests.clear();
        return FileStateOf(work);
    }
    // The window as the program's main window, shown (which loads the working file).
    void Start()
    {
        form = std::make_unique<TFormIndex>(nullptr, work);
        SetApplicationMainForm(form.get());
        form->show();
        (void)QTest::qWaitForWindowExposed(form.get());
    }
    void ClickPoint(TGoBoard2* b, int x, int y, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(b, button, {}, PointOn(b, x, y));
    }
    std::vector<TDialogRequest> Boxes(TDialogKind kind) const
    {
        std::vector<TDialogRequest> found;
        for (const auto& r : boxes.Requests)
            if (r.Kind == kind)
                found.push_back(r);
        return found;
    }
};

} // namespace

TEST_F(IndexEdit, AddEditDeleteSaveAndOpenWithTheWorkingFileAfterEachStep)
{
    Start();
    EXPECT_TRUE(form->EditMode());
    EXPECT_SAME_TEXT(form->FileName(), work);
    ASSERT_NE(form->Manager(), nullptr);
    EXPECT_EQ(form->TabControl->TabCount(), 0);   // no working file yet: an empty index, without a word
    EXPECT_TRUE(BoxesSaid(0));
    EXPECT_SAME_TEXT(ReadFile(work), "<missing>");

    // Add an entry in a new category: "分類追加" in the category dialog, then OK.
    boxes.Answer(mrOk, SJ("新定石"));
    OnNextModal<TFormNewName>([&](TFormNewName* d) {
        Click(d->Button1);
        EXPECT_EQ(d->ComboBox1->count(), 1);
        EXPECT_EQ(d->ComboBox1->currentIndex(), 0);
        Click(d->BitBtn1);
    });
    Click(form->btnAdd);
    ASSERT_EQ(Boxes(TDialogKind::Input).size(), 1u) << ShownLines(SaidLines());
    EXPECT_SAME_TEXT(Boxes(TDialogKind::Input)[0].Caption, SJ("新しい分類名"));
    EXPECT_SAME_TEXT(Boxes(TDialogKind::Input)[0].Text, SJ("ex. 小目・小ゲイマガカリ"));
    ASSERT_EQ(form->TabControl->TabCount(), 1);
    EXPECT_SAME_TEXT(form->CurrentTabName(), SJ("新定石"));
    ASSERT_NE(form->Manager()->FindCategory(SJ("新定石")), nullptr);
    EXPECT_EQ(form->Manager()->FindCategory(SJ("新定石"))->Count(), 1);
    EXPECT_EQ(ShownBoards(*form), (std::vector<int>{1}));
    EXPECT_SAME_TEXT(QStringToCp932(form->lbPageNo->text()), "1/1");
    EXPECT_SAME_TEXT(ReadFile(work), "<missing>");   // adding writes nothing

    // Edit its sequence and region in the sequence editor, by clicks.
    OnNextModal<TFormBoardMain>([&](TFormBoardMain* e) {
        TGoBoard2* b = e->GoBoard;
        EXPECT_EQ(b->FRegion, DefaultIndexRegion);
        EXPECT_EQ(e->MoveMode(), 1);   // black first on an empty list
        ClickPoint(b, 16, 4);          // set-up stones, black and white in turn
        ClickPoint(b, 17, 4);
        EXPECT_EQ(e->MoveMode(), 1);
        e->chkNumStone->setChecked(false);
        ClickPoint(b, 15, 3);          // move 1, black
        ClickPoint(b, 14, 4);          // move 2, white
        ClickPoint(b, 16, 4);          // an occupied point: nothing
        EXPECT_EQ(b->LastMoveno(), 2);
        // The region from the spin boxes, given upside down, is put in order.
        e->spinLeft->setValue(19);
        e->spinRight->setValue(10);
        e->spinBottom->setValue(10);
        Click(e->Button1);
        EXPECT_EQ(b->FRegion, (TRect{10, 1, 19, 10}));
        // A set-up stone from the popup menu of a right click.
        ClickPoint(b, 12, 5, Qt::RightButton);
        EXPECT_TRUE(e->PopupMenu->isVisible());
        e->N3->trigger();
        e->PopupMenu->hide();
        EXPECT_EQ(b->Cells().GetCell(12, 5).Stone, 2);
        Click(e->Button4);             // "最終手削除": move 2 goes
        EXPECT_EQ(b->LastMoveno(), 1);
        Click(e->Button2);
    });
    QTest::mouseDClick(form->Board(1), Qt::LeftButton, {}, Middle(form->Board(1)));
    const std::string edited = "[" + SJ("新定石") +
                               "]\r\n10,1,19,10\r\n\r\nBoard=OCPD,QDLE\r\nPD,B1,0,0\r\nQD,W1,0,0\r\nLE,W1,0,0\r\n"
                               "OC,B1,1,0\r\n";
    EXPECT_SAME_TEXT(ReadFile(work), edited);   // an edit writes the whole index at once
    EXPECT_EQ(form->SelectedBoard(), 1);
    EXPECT_EQ(form->Board(1)->FRegion, (TRect{10, 1, 19, 10}));
    EXPECT_EQ(form->Board(1)->Cells().GetCell(12, 5).Stone, 2);

    // Save a copy elsewhere; the working file stays.
    const std::string copy = tmp.path().toStdString() + "/copy.idx";
    boxes.Answer(mrOk, copy);
    Click(form->btnSave);
    EXPECT_SAME_TEXT(ReadFile(copy), edited);
    EXPECT_SAME_TEXT(Boxes(TDialogKind::SaveFile).back().InitialDir, GetAppPath());

    // Delete it with the Delete key on its board: nothing is written until the end.
    QTest::keyClick(form->Board(1), Qt::Key_Delete);
    EXPECT_EQ(form->Manager()->FindCategory(SJ("新定石"))->Count(), 0);
    EXPECT_TRUE(ShownBoards(*form).empty());
    EXPECT_EQ(form->SelectedBoard(), -1);
    EXPECT_SAME_TEXT(ReadFile(work), edited);

    // Open another file: its content replaces the index; the end of the mode writes it to the working
    // file.
    const std::string other = tmp.path().toStdString() + "/other.idx";
    const std::string otherText = "[A]\r\n9,1,19,11\r\n\r\nBoard=PD,\r\nPD,B1,1,0\r\n[B]\r\n";
    WriteFile(other, otherText);
    boxes.Answer(mrOk, other);
    Click(form->btnOpen);
    EXPECT_SAME_TEXT(Boxes(TDialogKind::OpenFile).back().InitialDir, GetAppPath());
    ASSERT_EQ(form->TabControl->TabCount(), 2);
    EXPECT_EQ(form->TabControl->TabText(1), "B");
    EXPECT_EQ(ShownBoards(*form), (std::vector<int>{1}));
    EXPECT_SAME_TEXT(ReadFile(work), edited);
    form.reset();
    EXPECT_SAME_TEXT(ReadFile(work), otherText);
    EXPECT_TRUE(Boxes(TDialogKind::Error).empty());
}

TEST_F(IndexEdit, ShowingTheWindowAgainKeepsTheEdits)
{
    WriteFile(work, "[A]\r\n9,1,19,11\r\n\r\nBoard=PD,\r\nPD,B1,1,0\r\n");
    Start();
    TIndexManager* index = form->Manager();
    index->FindCategory("A")->AddEntry();
    form->hide();
    form->show();
    EXPECT_EQ(form->Manager(), index);
    EXPECT_EQ(index->FindCategory("A")->Count(), 2);
}

// A working file that was not read whole is never written. The user hears of it once, as it is loaded,
// before anything is added, edited or deleted; the edits and the end of the mode then keep the file as it
// was, byte for byte, without a further word. "保存" over it is refused; elsewhere it writes. Only the
// first case stops the reader with an error: the others load without one.
TEST_F(IndexEdit, AnIncompleteWorkingFileIsToldOfAtTheLoadAndNeverWritten)
{
    const std::string entry = "9,1,19,11\r\n\r\nBoard=PD,\r\nPD,B1,1,0\r\n";
    struct Case {
        const char* what;
        std::string text;      // the working file; empty for a folder of that name
        bool raised = false;   // the reader stopped on its error, after the entry of "A"
    };
    const Case cases[] = {
        {"a section cut short after its region line", "[A]\r\n" + entry + "[B]\r\n9,1,19,11\r\n", true},
        {"a header over a blank line, more of the file after it", "[A]\r\n" + entry + "[B]\r\n\r\n[C]\r\n" + entry,
         true},
        {"a move numbered above the limit", "[A]\r\n" + entry + "DD,W1,1001,0\r\n[B]\r\n" + entry},
        {"a move off the board", "[A]\r\n" + entry + "ZZ,W1,2,0\r\n[B]\r\n" + entry},
        {"a header cut short by the byte \"]\" of ゾ", "[A]\r\n" + entry + "[" + SJ("ゾル") + "]\r\n" + entry},
        {"a plain file that does not begin with \"[\"", "\r\n[A]\r\n" + entry},
        {"a folder", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool folder = c.text.empty();
        if (folder)
            ASSERT_TRUE(QDir(tmp.path()).mkdir("index.dat"));
        else
            WriteFile(work, c.text);
        boxes.Requests.clear();
        Start();
        // At the load: the reader's error, when it stopped on one, in the default error box; then what
        // it means for the working file.
        const std::string why = folder ? SJ("目次ファイル ") + work + SJ(" はファイルではなくフォルダーなので、読めませんでした。")
                                       : SJ("目次ファイル ") + work + SJ(" を最後まで読めませんでした。");
        const bool raised = c.raised;
        ASSERT_TRUE(BoxesSaid(raised ? 2u : 1u));
        if (raised) {
            EXPECT_EQ(boxes.Requests[0].Kind, TDialogKind::Error);
            EXPECT_SAME_TEXT(boxes.Requests[0].Text, SJ("リストのインデックスが範囲を超えています (0)"));
            EXPECT_EQ(form->TabControl->TabCount(), 0);
            EXPECT_EQ(form->Manager()->FindCategory("A")->Count(), 1);
        }
        EXPECT_EQ(boxes.Requests.back().Kind, TDialogKind::Message);
        EXPECT_EQ(boxes.Requests.back().Type, mtError);
        EXPECT_SAME_TEXT(boxes.Requests.back().Text,
                  why + SJ("追加・編集・削除しても、ファイル ") + work + SJ(" には書き込みません。"));

        // Add an entry, edit its sequence twice, delete it, then try "保存" over the file it came from.
        boxes.Requests.clear();
        ASSERT_NO_FATAL_FAILURE(AddEditTwiceAndDelete(*form, boxes));
        boxes.Answer(mrOk, work);
        Click(form->btnSave);
        form.reset();   // the end of the mode
        SetApplicationMainForm(nullptr);

        if (folder) {
            EXPECT_TRUE(DirectoryExists(work));
            EXPECT_TRUE(QDir(tmp.path()).rmdir("index.dat"));
        } else {
            EXPECT_SAME_TEXT(ReadFile(work), c.text);
            EXPECT_TRUE(DeleteFile(work));
        }
        // Nothing was said but the category name asked for, the file chosen and the refusal to save.
        ASSERT_TRUE(BoxesSaid(3));
        EXPECT_EQ(boxes.Requests[0].Kind, TDialogKind::Input);
        EXPECT_EQ(boxes.Requests[1].Kind, TDialogKind::SaveFile);
        EXPECT_EQ(boxes.Requests[2].Kind, TDialogKind::Message);
        EXPECT_SAME_TEXT(boxes.Requests[2].Text, why + SJ("ファイル ") + work + SJ(" は書き込みません。"));
    }
}

// A file opened with "開く" that was not read whole is told of at once too, by its own name; the working
// file is then kept until a file read whole is opened.
TEST_F(IndexEdit, AnIncompleteOpenedFileIsToldOfAtOnce)
{
    const std::string entry = "[A]\r\n9,1,19,11\r\n\r\nBoard=PD,\r\nPD,B1,1,0\r\n";
    WriteFile(work, entry);
    Start();
    EXPECT_TRUE(BoxesSaid(0));
    const std::string other = tmp.path().toStdString() + "/other.idx";
    const std::string otherText = entry + "pd,B1,2,0\r\n";
    WriteFile(other, otherText);
    boxes.Answer(mrOk, other);
    Click(form->btnOpen);
    ASSERT_TRUE(BoxesSaid(2));
    EXPECT_SAME_TEXT(boxes.Requests[1].Text, SJ("目次ファイル ") + other + SJ(" を最後まで読めませんでした。") +
                                          SJ("追加・編集・削除しても、ファイル ") + work + SJ(" には書き込みません。"));
    form->SelectBoard(1);
    OnNextModal<TFormBoardMain>([&](TFormBoardMain* e) {
        ClickPoint(e->GoBoard, 16, 4);
        Click(e->Button2);
    });
    Click(form->btnEdit);
    EXPECT_SAME_TEXT(ReadFile(work), entry);
    // A file read whole: the next edit writes it to the working file.
    boxes.Answer(mrOk, work);
    Click(form->btnOpen);
    EXPECT_TRUE(BoxesSaid(3));
    form->SelectBoard(1);
    OnNextModal<TFormBoardMain>([&](TFormBoardMain* e) {
        ClickPoint(e->GoBoard, 17, 3);   // a white set-up stone
        Click(e->Button2);
    });
    Click(form->btnEdit);
    EXPECT_SAME_TEXT(ReadFile(work), "[A]\r\n9,1,19,11\r\n\r\nBoard=PD,QC\r\nQC,W1,0,0\r\nPD,B1,1,0\r\n");
    EXPECT_TRUE(BoxesSaid(3));
}

// A working file not read whole, then a file read whole opened with "開く": the working file is to receive
// the opened index, but the load said it would be left as it was. Before the first write over it, at an
// edit of a sequence or at the end, whichever comes first, the user is asked once, by its name: "はい"
// writes it, and every later write goes on without a word; "いいえ" leaves it as it was, byte for byte,
// to the end. "保存" over it writes it whole, so nothing is asked after that.
TEST_F(IndexEdit, AWorkingFileNotReadWholeIsAskedAboutBeforeTheOpenedIndexReplacesIt)
{
    const std::string incomplete = OneEntry + "ZZ,W1,2,0\r\n";   // a move off the board
    const std::string other = tmp.path().toStdString() + "/other.idx";
    const std::string opened = "[B]\r\n9,1,19,11\r\n\r\nBoard=QD,\r\nQD,B1,1,0\r\n";
    const std::string edited = "[B]\r\n9,1,19,11\r\n\r\nBoard=QD,QC\r\nQC,W1,0,0\r\nQD,B1,1,0\r\n";
    WriteFile(other, opened);
    struct Case {
        const char* what;
        bool edit, saveOverIt;
        int answer;          // to the question; 0 when none is asked
        std::string after;   // the working file at the end, when it was written
    };
    const Case cases[] = {
        {"\"いいえ\" at the end", false, false, mrNo, ""},
        {"\"はい\" at the end", false, false, mrYes, opened},
        {"\"いいえ\" at an edit, the end asks nothing", true, false, mrNo, ""},
        {"\"はい\" at an edit, the end writes without a word", true, false, mrYes, edited},
        {"\"保存\" over it", false, true, 0, opened},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(work, incomplete);
        const TFileState before = FileStateOf(work);
        boxes.Requests.clear();
        Start();
        boxes.Answer(mrOk, other);
        Click(form->btnOpen);
        EXPECT_EQ(form->TabControl->TabCount(), 1);
        if (c.saveOverIt) {
            boxes.Answer(mrOk, work);
            Click(form->btnSave);
        }
        if (c.answer != 0)
            boxes.Answer(c.answer);
        if (c.edit) {
            form->SelectBoard(1);
            OnNextModal<TFormBoardMain>([&](TFormBoardMain* e) {
                ClickPoint(e->GoBoard, 17, 3);   // a white set-up stone
                Click(e->Button2);
            });
            Click(form->btnEdit);
        }
        form->close();
        EXPECT_FALSE(form->isVisible()) << "the window stayed open";
        form.reset();
        SetApplicationMainForm(nullptr);
        EXPECT_SAME_TEXT(Said(), Utf8ToCp932(NotReadWholeBox(work) + "open dialog\n" + (c.saveOverIt ? "save dialog\n" : "") +
                                             (c.answer != 0 ? ReplaceQuestion(work) : "")));
        if (c.answer == mrNo)
            EXPECT_EQ(FileStateOf(work), before);
        else
            EXPECT_SAME_TEXT(ReadFile(work), c.after);
        ::unlink(work.c_str());
    }
}

// A working file the user may not write, in a folder where a new file could take its place: the load says
// so, the save after an edit and the one at the end of the mode both fail as a file that cannot be
// created, in the default error box, and the file stays as it was.
TEST_F(IndexEdit, AReadOnlyWorkingFileIsNotReplaced)
{
    const std::string text = "[A]\r\n9,1,19,11\r\n\r\nBoard=PD,\r\nPD,B1,1,0\r\n";
    WriteFile(work, text);
    ASSERT_EQ(::chmod(work.c_str(), 0444), 0);
    ASSERT_TRUE(OpenFolderToOthers(tmp.path().toStdString(), true));
    const TFileState before = FileStateOf(work);

    const std::string shown = AsUnprivileged([&] {
        Start();
        OnNextModal<TFormBoardMain>([&](TFormBoardMain* e) {
            ClickPoint(e->GoBoard, 15, 3);   // a set-up stone
            Click(e->Button2);
        });
        QTest::mouseDClick(form->Board(1), Qt::LeftButton, {}, Middle(form->Board(1)));
        const bool edited = form->Board(1)->Cells().GetCell(15, 3).Stone != 0;
        form.reset();
        return (edited ? "edited\n" : "not edited\n") + Said();
    });
    EXPECT_SAME_TEXT(shown, Utf8ToCp932("edited\n" + NotWritableBox(work) + CreateErrorBox(work) + CreateErrorBox(work)));
    EXPECT_SAME_TEXT(before.Bytes, text);
    EXPECT_EQ(before.Mode, 0444u);
    EXPECT_EQ(FileStateOf(work), before);
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"index.dat"});
}

namespace {

// While Full, writes fail as on a full disk once a file holds 8 bytes: the file size limit of the
// process, whose signal is ignored, makes write() fail (with EFBIG rather than ENOSPC) for every file.
class TFullDisk {
public:
    TFullDisk()
    {
        ::getrlimit(RLIMIT_FSIZE, &FOld);
        FOldSignal = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~TFullDisk()
    {
        Fill(false);
        std::signal(SIGXFSZ, FOldSignal);
    }
    TFullDisk(const TFullDisk&) = delete;
    TFullDisk& operator=(const TFullDisk&) = delete;
    void Fill(bool Full)
    {
        struct rlimit limit = FOld;
        if (Full)
            limit.rlim_cur = 8;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }

private:
    struct rlimit FOld {};
    void (*FOldSignal)(int) = SIG_DFL;
};

} // namespace

// The save as the window closes fails: a read-only working file, a folder the user may not write, a
// disk that fills up. The error box says why, then a question names the file and what quitting loses.
// "いいえ" keeps the window open with the index in memory, and "保存" writes it to another file (on
// another disk); "はい" closes the window. The working file stays as it was, byte for byte, and freeing
// the window writes nothing more.
TEST_F(IndexEdit, ASaveThatFailsAsTheWindowClosesAsksBeforeTheChangesAreLost)
{
    const std::string changed = "[A]\r\n9,1,19,11\r\n\r\nBoard=,\r\n";   // an entry added, the old one deleted
    const std::string folder = tmp.path().toStdString();
    ASSERT_TRUE(QDir(tmp.path()).mkdir("copies"));
    ASSERT_TRUE(OpenFolderToOthers(folder + "/copies", true));
    const std::string copy = folder + "/copies/copy.idx";
    struct Case {
        const char* what;
        mode_t fileMode, folderMode;
        bool fullDisk;
        std::string told;    // at the load
        std::string error;   // the failed save
    };
    const Case cases[] = {
        {"a read-only file", 0444, 0777, false, NotWritableBox(work), CreateErrorBox(work)},
        {"a folder the user may not write", 0666, 0755, false, NotWritableBox(work), CreateErrorBox(work)},
        {"a disk that fills up", 0666, 0777, true, "", "error box: ストリームへの書き込みエラー\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(work, OneEntry);
        ASSERT_EQ(::chmod(work.c_str(), c.fileMode), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        const TFileState before = FileStateOf(work);
        boxes.Requests.clear();
        TFullDisk disk;
        const std::string said = AsUnprivileged([&] {
            Start();
            // An entry added to "A", the one read deleted.
            OnNextModal<TFormNewName>([&](TFormNewName* d) { Click(d->BitBtn1); });
            Click(form->btnAdd);
            Click(form->Board(1));
            Click(form->btnDelete);
            EXPECT_EQ(form->Manager()->FindCategory("A")->Count(), 1);

            disk.Fill(c.fullDisk);
            boxes.Answer(mrOk);   // the error box
            boxes.Answer(mrNo);   // the question
            form->close();
            EXPECT_TRUE(form->isVisible()) << "the window closed on \"いいえ\"";
            EXPECT_EQ(form->Manager()->FindCategory("A")->Count(), 1);
            EXPECT_EQ(ShownBoards(*form), (std::vector<int>{1}));

            disk.Fill(false);
            boxes.Answer(mrOk, copy);
            Click(form->btnSave);

            disk.Fill(c.fullDisk);
            boxes.Answer(mrOk);
            boxes.Answer(mrYes);
            form->close();
            EXPECT_FALSE(form->isVisible()) << "the window stayed open on \"はい\"";
            disk.Fill(false);
            form.reset();
            SetApplicationMainForm(nullptr);
            return Said();
        });
        EXPECT_SAME_TEXT(said, Utf8ToCp932(c.told + c.error + QuitQuestion(work) + "save dialog\n" + c.error +
                                           QuitQuestion(work)));
        EXPECT_SAME_TEXT(ReadFile(copy), changed);
        EXPECT_EQ(FileStateOf(work), before);
        ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  (QStringList{"copies", "index.dat"}));
        ::unlink(copy.c_str());
        ::unlink(work.c_str());
    }
}

// Each change the working file lacks makes a failed save as the window closes ask, also when it is the
// only change of the session: an entry deleted with "削除" or with the Delete key, an entry added.
// "いいえ" keeps the window open with the change, "はい" closes it; the working file stays as it was.
TEST_F(IndexEdit, EveryKindOfChangeAloneIsAskedAboutWhenTheClosingSaveFails)
{
    ASSERT_TRUE(OpenFolderToOthers(tmp.path().toStdString(), false));
    struct Case {
        const char* what;
        std::function<void()> change;
        int entries;   // in "A" afterwards
    };
    const Case cases[] = {
        {"an entry deleted with \"削除\"",
         [&] {
             Click(form->Board(1));
             Click(form->btnDelete);
         },
         0},
        {"an entry deleted with the Delete key",
         [&] {
             Click(form->Board(1));
             QTest::keyClick(form->Board(1), Qt::Key_Delete);
         },
         0},
        {"an entry added",
         [&] {
             OnNextModal<TFormNewName>([&](TFormNewName* d) { Click(d->BitBtn1); });
             Click(form->btnAdd);
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TFileState before = ReadOnlyWorkingFile();
        const std::string said = AsUnprivileged([&] {
            Start();
            c.change();
            EXPECT_EQ(form->Manager()->FindCategory("A")->Count(), c.entries);
            boxes.Answer(mrOk);   // the error box
            boxes.Answer(mrNo);   // the question
            form->close();
            EXPECT_TRUE(form->isVisible()) << "the window closed without asking, or on \"いいえ\"";
            EXPECT_EQ(form->Manager()->FindCategory("A")->Count(), c.entries);
            boxes.Answer(mrOk);
            boxes.Answer(mrYes);
            form->close();
            EXPECT_FALSE(form->isVisible()) << "the window stayed open on \"はい\"";
            form.reset();
            SetApplicationMainForm(nullptr);
            return Said();
        });
        EXPECT_SAME_TEXT(said, Utf8ToCp932(NotWritableBox(work) + CreateErrorBox(work) + QuitQuestion(work) +
                                           CreateErrorBox(work) + QuitQuestion(work)));
        EXPECT_EQ(FileStateOf(work), before);
        ::unlink(work.c_str());
    }
}

// A working file that is a link is replaced where the link points, so whether it may be replaced is a
// question of the folder it points into, not of the link's own: a link into a folder the user may not
// write is told of at the load, and its saves fail; a link from such a folder into a writable one is not
// told of, and an edit writes the file it points to, the link staying a link.
TEST_F(IndexEdit, ALinkedWorkingFileIsJudgedByTheFolderItPointsInto)
{
    const std::string folder = tmp.path().toStdString();
    ASSERT_TRUE(OpenFolderToOthers(folder, false));
    const std::string edited = "[A]\r\n9,1,19,11\r\n\r\nBoard=PD,QC\r\nQC,W1,0,0\r\nPD,B1,1,0\r\n";
    struct Case {
        const char* what;
        bool linkFolderWritable, targetFolderWritable;
    };
    const Case cases[] = {
        {"a link in a writable folder into one the user may not write", true, false},
        {"a link in a folder the user may not write into a writable one", false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string target = LinkWorkingFile(n++, false, c.linkFolderWritable, c.targetFolderWritable);
        ASSERT_FALSE(HasFailure());
        WriteFile(target, OneEntry);
        ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
        const TFileState before = FileStateOf(target);
        const std::string said = AsUnprivileged([&] {
            Start();
            OnNextModal<TFormBoardMain>([&](TFormBoardMain* e) {
                ClickPoint(e->GoBoard, 17, 3);   // a white set-up stone
                Click(e->Button2);
            });
            QTest::mouseDClick(form->Board(1), Qt::LeftButton, {}, Middle(form->Board(1)));
            form.reset();
            SetApplicationMainForm(nullptr);
            return Said();
        });
        struct stat st {};
        ASSERT_EQ(::lstat(work.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
        if (c.targetFolderWritable) {
            EXPECT_SAME_TEXT(said, "");
            EXPECT_SAME_TEXT(ReadFile(target), edited);
        } else {
            EXPECT_SAME_TEXT(said, Utf8ToCp932(NotWritableBox(work) + CreateErrorBox(work) + CreateErrorBox(work)));
            EXPECT_EQ(FileStateOf(target), before);
        }
    }
}

// A working file that is a link to a file not made yet is judged the same way: the index starts empty,
// and the end of the mode makes the file where the link points, the link staying a link, when the user
// may write that folder; when not, the load says so by the working file's name and the end's save fails.
// Each link lies in a folder the user may write exactly when the folder it points into is not.
TEST_F(IndexEdit, ALinkToAWorkingFileNotMadeYetIsJudgedByTheFolderItPointsInto)
{
    const std::string folder = tmp.path().toStdString();
    ASSERT_TRUE(OpenFolderToOthers(folder, false));
    const std::string added = "[C]\r\n9,1,19,11\r\n\r\nBoard=,\r\n";
    struct Case {
        const char* what;
        bool relative, targetFolderWritable;
    };
    const Case cases[] = {
        {"a link into a writable folder", false, true},
        {"a relative link into a writable folder", true, true},
        {"a link into a folder the user may not write", false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string target = LinkWorkingFile(n, c.relative, !c.targetFolderWritable, c.targetFolderWritable);
        ASSERT_FALSE(HasFailure());
        const std::string points = c.relative ? "../files" + std::to_string(n) + "/joseki.idx" : target;
        ++n;
        const std::string said = AsUnprivileged([&] {
            Start();
            EXPECT_EQ(form->TabControl->TabCount(), 0);
            boxes.Answer(mrOk, "C");
            OnNextModal<TFormNewName>([&](TFormNewName* d) {
                Click(d->Button1);
                Click(d->BitBtn1);
            });
            Click(form->btnAdd);
            if (!c.targetFolderWritable) {
                boxes.Answer(mrOk);    // the error box of the failed save
                boxes.Answer(mrYes);   // and the question before the entry is lost
            }
            form->close();
            EXPECT_FALSE(form->isVisible());
            form.reset();
            SetApplicationMainForm(nullptr);
            return Said();
        });
        EXPECT_SAME_TEXT(LinkText(work), points) << "the link was replaced";
        if (c.targetFolderWritable) {
            EXPECT_SAME_TEXT(said, Utf8ToCp932("input: 新しい分類名\n"));
            EXPECT_SAME_TEXT(ReadFile(target), added);
        } else {
            EXPECT_SAME_TEXT(said, Utf8ToCp932(NotWritableBox(work) + "input: 新しい分類名\n" + CreateErrorBox(work) +
                                               QuitQuestion(work)));
            EXPECT_SAME_TEXT(ReadFile(target), "<missing>");
        }
    }
}

// Without changes the working file lacks, a failed save as the window closes loses nothing: the error
// box, and the window closes as it always has. A save that succeeds closes it without a word.
TEST_F(IndexEdit, ASaveAsTheWindowClosesWithNothingToLoseClosesIt)
{
    const std::string folder = tmp.path().toStdString();
    ASSERT_TRUE(OpenFolderToOthers(folder, true));
    const std::string added = OneEntry + "[A]\r\n9,1,19,11\r\n\r\nBoard=,\r\n";

    // A save that succeeds.
    WriteFile(work, OneEntry);
    Start();
    OnNextModal<TFormNewName>([&](TFormNewName* d) { Click(d->BitBtn1); });
    Click(form->btnAdd);
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_SAME_TEXT(ReadFile(work), added);
    form.reset();
    EXPECT_SAME_TEXT(ReadFile(work), added);
    EXPECT_SAME_TEXT(Said(), "");

    // A read-only file and an index never changed.
    TFileState before = ReadOnlyWorkingFile();
    std::string said = AsUnprivileged([&] {
        Start();
        form->close();
        EXPECT_FALSE(form->isVisible());
        form.reset();
        return Said();
    });
    EXPECT_SAME_TEXT(said, Utf8ToCp932(NotWritableBox(work) + CreateErrorBox(work)));
    EXPECT_EQ(FileStateOf(work), before);

    // An edit of a sequence written at once, then a disk that fills up: nothing left to lose.
    ::unlink(work.c_str());
    WriteFile(work, OneEntry);
    boxes.Requests.clear();
    TFullDisk disk;
    Start();
    OnNextModal<TFormBoardMain>([&](TFormBoardMain* e) {
        ClickPoint(e->GoBoard, 17, 3);   // a white set-up stone
        Click(e->Button2);
    });
    QTest::mouseDClick(form->Board(1), Qt::LeftButton, {}, Middle(form->Board(1)));
    const std::string edited = "[A]\r\n9,1,19,11\r\n\r\nBoard=PD,QC\r\nQC,W1,0,0\r\nPD,B1,1,0\r\n";
    EXPECT_SAME_TEXT(ReadFile(work), edited);
    before = FileStateOf(work);
    disk.Fill(true);
    form->close();
    disk.Fill(false);
    EXPECT_FALSE(form->isVisible());
    form.reset();
    EXPECT_SAME_TEXT(Said(), Utf8ToCp932("error box: ストリームへの書き込みエラー\n"));
    EXPECT_EQ(FileStateOf(work), before);
}

// Another file opened replaces the index in memory, a change the working file lacks: a failed save as
// the window closes asks before it is lost. A file chosen that does not exist leaves the index as it
// was, so nothing is asked.
TEST_F(IndexEdit, AnotherFileOpenedIsAChangeAMissingOneIsNot)
{
    const std::string folder = tmp.path().toStdString();
    const std::string other = folder + "/other.idx";
    WriteFile(other, "[B]\r\n9,1,19,11\r\n\r\nBoard=DD,\r\nDD,B1,1,0\r\n");
    ASSERT_TRUE(OpenFolderToOthers(folder, false));
    struct Case {
        const char* what;
        std::string chosen;
        bool asked;
    };
    const Case cases[] = {
        {"a file read whole", other, true},
        {"no file of that name", folder + "/missing.idx", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TFileState before = ReadOnlyWorkingFile();
        const std::string said = AsUnprivileged([&] {
            Start();
            boxes.Answer(mrOk, c.chosen);
            Click(form->btnOpen);
            boxes.Answer(mrOk);   // the error box
            if (c.asked)
                boxes.Answer(mrYes);
            form->close();
            EXPECT_FALSE(form->isVisible());
            form.reset();
            SetApplicationMainForm(nullptr);
            return Said();
        });
        EXPECT_SAME_TEXT(said, Utf8ToCp932(NotWritableBox(work) + "open dialog\n" + CreateErrorBox(work) +
                                           (c.asked ? QuitQuestion(work) : std::string())));
        EXPECT_EQ(FileStateOf(work), before);
        ::unlink(work.c_str());
    }
}

// A working file this user may not replace is told of once, as it is loaded, by its name, before
// anything is changed: a read-only file, one in a folder the user may not write, and no file in such a
// folder. A file not read whole is told of as such, in one box. Root may write any file: no word.
TEST_F(IndexEdit, AWorkingFileTheUserMayNotReplaceIsToldOfAtTheLoad)
{
    const std::string folder = tmp.path().toStdString();
    const std::string incomplete = OneEntry + "ZZ,W1,2,0\r\n";
    struct Case {
        const char* what;
        std::string text;   // empty: no file
        mode_t fileMode, folderMode;
        std::string told;
        int tabs;
    };
    const Case cases[] = {
        {"a read-only file", OneEntry, 0444, 0777, NotWritableBox(work), 1},
        {"a folder the user may not write", OneEntry, 0666, 0755, NotWritableBox(work), 1},
        {"no file, in a folder the user may not write", "", 0, 0755, NotWritableBox(work), 0},
        {"a read-only file not read whole", incomplete, 0444, 0777, NotReadWholeBox(work), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.text.empty()) {
            WriteFile(work, c.text);
            ASSERT_EQ(::chmod(work.c_str(), c.fileMode), 0);
        }
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        const TFileState before = FileStateOf(work);
        boxes.Requests.clear();
        const std::string said = AsUnprivileged([&] {
            Start();
            const std::string atLoad = Said();
            EXPECT_EQ(form->TabControl->TabCount(), c.tabs);
            form.reset();
            SetApplicationMainForm(nullptr);
            return atLoad;
        });
        EXPECT_SAME_TEXT(said, Utf8ToCp932(c.told));
        EXPECT_EQ(FileStateOf(work), before);
        ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
        ::unlink(work.c_str());
    }

    if (::geteuid() == 0) {
        ReadOnlyWorkingFile();
        Start();
        OnNextModal<TFormNewName>([&](TFormNewName* d) { Click(d->BitBtn1); });
        Click(form->btnAdd);
        form->close();
        EXPECT_SAME_TEXT(Said(), "");
        EXPECT_SAME_TEXT(ReadFile(work), OneEntry + "[A]\r\n9,1,19,11\r\n\r\nBoard=,\r\n");
    }
}

// A working file the user may not read at all (mode 000) is told of as a file that could not be read,
// not as one read part of the way; it is never written.
TEST_F(IndexEdit, AWorkingFileThatCannotBeReadIsToldOfAsSuch)
{
    WriteFile(work, OneEntry);
    ASSERT_EQ(::chmod(work.c_str(), 0), 0);
    ASSERT_TRUE(OpenFolderToOthers(tmp.path().toStdString(), true));
    const TFileState before = FileStateOf(work);
    const std::string said = AsUnprivileged([&] {
        Start();
        EXPECT_EQ(form->TabControl->TabCount(), 0);
        boxes.Answer(mrOk, "C");
        OnNextModal<TFormNewName>([&](TFormNewName* d) {
            Click(d->Button1);
            Click(d->BitBtn1);
        });
        Click(form->btnAdd);
        boxes.Answer(mrOk, work);
        Click(form->btnSave);
        form->close();
        EXPECT_FALSE(form->isVisible());
        form.reset();
        return Said();
    });
    const std::string why = "目次ファイル " + work + " を読めませんでした。";
    EXPECT_SAME_TEXT(said, Utf8ToCp932("box: " + why + "追加・編集・削除しても、ファイル " + work +
                                       " には書き込みません。\ninput: 新しい分類名\nsave dialog\nbox: " + why + "ファイル " +
                                       work + " は書き込みません。\n"));
    EXPECT_EQ(FileStateOf(work), before);
}

// Beside a path of about 260 characters (one folder name of 130), every box of the window shows its
// whole text, inside the screen: the working file told of at the load, the failed save, the question
// before quitting, a file opened that was not read whole and "保存" refused over it, and the question
// before an opened index replaces a working file not read whole. Each box is laid out as the Qt dialogs
// show it (the fixture checks them all).
TEST_F(IndexEdit, EveryBoxShowsItsWholeTextBesideALongPath)
{
    const QString longFolder = tmp.path() + "/" + QString(130, QLatin1Char('f')) + "/" + QString(100, QLatin1Char('g'));
    ASSERT_TRUE(QDir().mkpath(longFolder));
    work = longFolder.toStdString() + "/index.dat";
    ASSERT_GE(work.size(), 260u);
    for (QString f = longFolder; f.size() > tmp.path().size(); f = QFileInfo(f).path())
        ASSERT_TRUE(OpenFolderToOthers(f.toStdString(), false));
    ASSERT_TRUE(OpenFolderToOthers(tmp.path().toStdString(), false));
    WriteFile(work, OneEntry);
    ASSERT_EQ(::chmod(work.c_str(), 0444), 0);
    const std::string cut = longFolder.toStdString() + "/cut.idx";
    WriteFile(cut, OneEntry + "[B]\r\n9,1,19,11\r\n");
    const TFileState before = FileStateOf(work);

    const std::string said = AsUnprivileged([&] {
        Start();
        OnNextModal<TFormNewName>([&](TFormNewName* d) { Click(d->BitBtn1); });
        Click(form->btnAdd);
        boxes.Answer(mrOk);
        boxes.Answer(mrNo);
        form->close();
        boxes.Answer(mrOk, cut);
        Click(form->btnOpen);
        boxes.Answer(mrOk, cut);
        Click(form->btnSave);
        form->close();
        form.reset();
        return Said();
    });
    const std::string stopped = "目次ファイル " + cut + " を最後まで読めませんでした。";
    EXPECT_SAME_TEXT(said, Utf8ToCp932(NotWritableBox(work) + CreateErrorBox(work) + QuitQuestion(work) +
                                       "open dialog\nerror box: リストのインデックスが範囲を超えています (0)\nbox: " + stopped +
                                       "追加・編集・削除しても、ファイル " + work + " には書き込みません。\nsave dialog\nbox: " +
                                       stopped + "ファイル " + cut + " は書き込みません。\n"));
    EXPECT_EQ(laidOut, 6);
    EXPECT_EQ(FileStateOf(work), before);

    ASSERT_EQ(::chmod(work.c_str(), 0644), 0);
    WriteFile(work, OneEntry + "ZZ,W1,2,0\r\n");   // a move off the board
    const std::string whole = longFolder.toStdString() + "/whole.idx";
    WriteFile(whole, OneEntry);
    boxes.Requests.clear();
    laidOut = 0;
    Start();
    boxes.Answer(mrOk, whole);
    Click(form->btnOpen);
    boxes.Answer(mrNo);
    form->close();
    form.reset();
    EXPECT_SAME_TEXT(Said(), Utf8ToCp932(NotReadWholeBox(work) + "open dialog\n" + ReplaceQuestion(work)));
    EXPECT_EQ(laidOut, 2);
}

TEST_F(IndexEdit, EditWithoutAnEntryAndDeleteOfTheLastEntries)
{
    TIndexManager seed;
    AddCategory(seed, "A", 9);
    seed.SaveToFile(work, false);
    Start();
    // Board 8 of page 1, then the last entry: the page and selection follow.
    form->SelectBoard(8);
    Click(form->btnDelete);
    EXPECT_EQ(form->Manager()->FindCategory("A")->Count(), 8);
    EXPECT_SAME_TEXT(QStringToCp932(form->lbPageNo->text()), "1/1");
    EXPECT_EQ(form->SelectedBoard(), 8);
    EXPECT_EQ(EntryNumberOf(form->Board(8)->FMoves), 8);   // the former ninth entry
    Click(form->btnDelete);
    EXPECT_EQ(form->SelectedBoard(), 7);
    EXPECT_EQ(ShownBoards(*form).size(), 7u);
    // An empty board: "編集" does nothing.
    form->SelectBoard(8);
    Click(form->btnEdit);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Nothing selected: "削除" does nothing.
    form->SelectBoard(-1);
    Click(form->btnDelete);
    EXPECT_EQ(form->Manager()->FindCategory("A")->Count(), 7);
    // The window's double click adds, as "追加" does; a cancelled category dialog adds nothing.
    OnNextModal<TFormNewName>([&](TFormNewName* d) { Click(d->BitBtn2); });
    QTest::mouseDClick(form->pnlBoards, Qt::LeftButton, {}, QPoint(form->pnlBoards->width() - 3, 3));
    EXPECT_EQ(form->Manager()->FindCategory("A")->Count(), 7);
    EXPECT_EQ(form->TabControl->TabCount(), 1);
}

TEST_F(IndexEdit, TheCategoryDialogAndTheDeleteNameDialog)
{
    std::vector<std::string> names{SJ("星"), SJ("小目"), SJ("三々")};
    TFormNewName dialog;
    // Cancel and the close box: -1, the names untouched.
    OnNextModal<TFormNewName>([&](TFormNewName* d) { Click(d->BitBtn2); });
    EXPECT_EQ(dialog.Execute(names, 1), -1);
    OnNextModal<TFormNewName>([&](TFormNewName* d) { d->close(); });
    EXPECT_EQ(dialog.Execute(names, 1), -1);
    EXPECT_EQ(names.size(), 3u);

    // A name the index file could not carry is refused with the reason: one that would not read back, or
    // one typed with characters that code page 932 lacks (the input box gives them as "?"). An empty one
    // adds nothing.
    boxes.Answer(mrOk, SJ("ゾ"));
    boxes.Answer(mrOk);   // the message that refuses it
    boxes.Script.push_back({mrOk, SJ("定石") + "?", true});
    boxes.Answer(mrOk);
    boxes.Script.push_back({mrOk, "?", true});
    boxes.Answer(mrOk);
    boxes.Answer(mrOk, "");
    boxes.Answer(mrOk, SJ("大斜"));
    OnNextModal<TFormNewName>([&](TFormNewName* d) {
        EXPECT_EQ(d->ComboBox1->currentIndex(), 1);
        for (int i = 0; i < 4; ++i)
            Click(d->Button1);
        EXPECT_EQ(d->ComboBox1->count(), 3);
        Click(d->Button1);
        EXPECT_EQ(d->ComboBox1->count(), 4);
        // The delete-name dialog borrows the list: cancelled, the list comes back whole and in place.
        const QRect place = d->ComboBox1->geometry();
        OnNextModal<TfrmDelName>([&](TfrmDelName* del) {
            EXPECT_FALSE(d->isVisible());
            EXPECT_EQ(d->ComboBox1->parentWidget(), del);
            EXPECT_TRUE(d->ComboBox1->isVisible());
            EXPECT_EQ(d->ComboBox1->geometry(), del->ComboBox1->geometry());
            Click(del->Button2);
        });
        Click(d->Button2);
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(d->InModalRun());   // still in its own modal run
        EXPECT_EQ(d->ComboBox1->parentWidget(), d);
        EXPECT_TRUE(d->ComboBox1->isVisible());
        EXPECT_EQ(d->ComboBox1->geometry(), place);
        EXPECT_EQ(d->ComboBox1->count(), 4);
        // Closed with its close box: the same.
        OnNextModal<TfrmDelName>([&](TfrmDelName* del) { del->close(); });
        Click(d->Button2);
        EXPECT_EQ(d->ComboBox1->count(), 4);
        // "削除" removes the chosen name.
        OnNextModal<TfrmDelName>([&](TfrmDelName* del) {
            d->ComboBox1->setCurrentIndex(0);
            Click(del->Button1);
        });
        Click(d->Button2);
        EXPECT_EQ(d->ComboBox1->count(), 3);
        // Enter in the box confirms the dialog and inserts nothing.
        d->ComboBox1->setCurrentIndex(1);
        d->ComboBox1->setFocus();
        QTest::keyClick(d->ComboBox1, Qt::Key_Return);
    });
    const int chosen = dialog.Execute(names, 1);
    std::vector<TDialogRequest> refused;
    for (const auto& r : boxes.Requests)
        if (r.Kind == TDialogKind::Message)
            refused.push_back(r);
    ASSERT_EQ(refused.size(), 3u) << ShownLines(SaidLines());
    EXPECT_SAME_TEXT(refused[0].Text, SJ("分類名「ゾ」には「ゾ」を使えません（「]」「:」と、ゾ・転・江のように2バイト目が「]」になる文字は"
                                  "目次ファイルから読み戻せません）"));
    for (int i : {1, 2}) {
        EXPECT_SAME_TEXT(refused[i].Text, SJ("分類名にシフトJISにない文字は使えません（目次ファイルに書けません）"));
        EXPECT_EQ(refused[i].Type, mtError);
    }
    EXPECT_EQ(chosen, 1);
    EXPECT_SAME_TEXT(names, (std::vector<std::string>{SJ("小目"), SJ("三々"), SJ("大斜")}));

    // A name typed over the list that is not in it chooses nothing; one that is, chooses it.
    OnNextModal<TFormNewName>([&](TFormNewName* d) {
        d->ComboBox1->setEditText(QStringLiteral("new"));
        QTest::keyClick(d->ComboBox1, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.Execute(names, 0), -1);
    OnNextModal<TFormNewName>([&](TFormNewName* d) {
        d->ComboBox1->setEditText(Cp932ToQString(SJ("三々")));
        Click(d->BitBtn1);
    });
    EXPECT_EQ(dialog.Execute(names, 0), 1);
}

TEST_F(IndexEdit, TheSequenceEditorOnItsOwn)
{
    TIndexListItem item;
    item.FRegion = {1, 1, 10, 10};
    item.FReply = "+NOERROR\t-SEARCHNODE";
    item.FBoardText = "X";
    item.FMoves.SetMove(1, MakeMoveInfo(3, 3, 1, 1, 0));
    item.FMoves.SetMove(2, MakeMoveInfo(3, 4, 2, 2, 0));
    item.FMoves.SetMove(3, MakeMoveInfo(4, 4, 1, 3, 0));
    item.FMoves.SetMove(4, MakeMoveInfo(2, 4, 1, 4, 0));
    item.FMoves.SetMove(5, MakeMoveInfo(3, 5, 1, 5, 0));   // captures the white stone at (3, 4)
    TFormBoardMain editor;
    OnNextModal<TFormBoardMain>([&](TFormBoardMain* e) {
        TGoBoard2* b = e->GoBoard;
        EXPECT_EQ(b->FRegion, (TRect{1, 1, 10, 10}));
        EXPECT_EQ(e->spinLeft->value(), 9);   // the spin boxes keep their own values
        EXPECT_EQ(e->spinBottom->value(), 11);
        EXPECT_EQ(e->MoveMode(), 2);          // the colour after the last move
        EXPECT_EQ(b->Cells().GetCell(3, 4).Stone, 0);
        // "削除" mode: a click where a captured stone stood deletes its entry; the popup "削除" acts only
        // on a stone.
        e->SetMoveMode(0);
        ClickPoint(b, 3, 4);
        EXPECT_EQ(b->LastMoveno(), 5);
        EXPECT_EQ(b->FMoves.GetMove(2).X, 0);
        ClickPoint(b, 7, 7, Qt::RightButton);
        e->PopupMenu->hide();
        e->mnDeleteClick();
        EXPECT_EQ(b->FMoves.Count(), 4);
        // Outside the region nothing happens.
        e->SetMoveMode(1);
        e->chkNumStone->setChecked(false);
        QTest::mouseClick(b, Qt::LeftButton, {}, PointOn(b, 12, 5));
        EXPECT_EQ(b->FMoves.Count(), 4);
        // The next numbered move takes the number above the last, the gap stays.
        ClickPoint(b, 6, 6);
        EXPECT_EQ(b->LastMoveno(), 6);
        // "最終手削除" removes the highest number, then with set-up stones only all of them.
        for (int i = 0; i < 5; ++i)
            Click(e->Button4);
        EXPECT_EQ(b->LastMoveno(), 0);
        EXPECT_EQ(b->FMoves.Count(), 0);
        e->chkNumStone->setChecked(true);
        ClickPoint(b, 2, 2);
        ClickPoint(b, 2, 3);
        EXPECT_EQ(b->FMoves.Count(), 2);
        EXPECT_EQ(b->Cells().GetCell(2, 3).Stone, 2);   // black and white in turn
        Click(e->Button4);
        EXPECT_EQ(b->FMoves.Count(), 0);
        ClickPoint(b, 5, 5);
        e->close();   // the close box writes back as "閉じる" does
    });
    editor.Edit(&item);
    EXPECT_EQ(item.FRegion, (TRect{1, 1, 10, 10}));
    EXPECT_EQ(item.FMoves.Count(), 1);
    EXPECT_EQ(item.FMoves.GetMove(0), MakeMoveInfo(5, 5, 1, 0, 0));
    EXPECT_EQ(item.FReply, "+NOERROR\t-SEARCHNODE");   // not touched
    EXPECT_EQ(item.FBoardText, "X");
}

namespace {

// The outer rectangle of a window, frame included, and that of the screen's usable area.
QRect Outer(const QWidget* w)
{
    return w->frameGeometry();
}

QRect ScreenArea(const QWidget* w)
{
    return w->screen()->availableGeometry();
}

// True when every visible control lies wholly inside the window's client area.
bool NothingCutOff(const QWidget* w)
{
    for (const QWidget* c : w->findChildren<QWidget*>())
        if (c->isVisibleTo(w) && c->window() == w && !w->rect().contains(QRect(c->mapTo(w, QPoint(0, 0)), c->size())))
            return false;
    return true;
}

} // namespace

// The sequence editor: Enter in its spin boxes presses no button (none is its default), its popup menu
// opens at the mouse pointer, and it stands centred on the screen in its outer size.
TEST_F(IndexEdit, TheSequenceEditorsKeysPopupAndPlace)
{
    Start();
    TIndexListItem item;
    item.FRegion = DefaultIndexRegion;
    TFormBoardMain editor(form.get());
    OnNextModal<TFormBoardMain>([&](TFormBoardMain* e) {
        QApplication::processEvents();
        EXPECT_EQ(Outer(e).size(), QSize(695, 485));
        EXPECT_EQ(Outer(e).center(), ScreenArea(e).center());   // not on the index window
        EXPECT_TRUE(NothingCutOff(e));
        for (TSpinEdit* spin : {e->spinLeft, e->spinBottom}) {
            spin->setFocus();
            spin->selectAll();
            QTest::keyClicks(spin, QStringLiteral("3"));
            QTest::keyClick(spin, Qt::Key_Return);
            EXPECT_EQ(e->ModalResult(), mrNone);
            EXPECT_EQ(spin->value(), 3);
        }
        EXPECT_EQ(e->GoBoard->FRegion, DefaultIndexRegion);   // nor "領域変更"

        // A right click: the menu's corner at the pointer, not at the middle of the point clicked.
        TGoBoard2* b = e->GoBoard;
        const QPoint at = PointOn(b, 12, 5) + QPoint(-7, 6);
        const QPoint pointer = b->mapToGlobal(at);
        SetMouseCursorPos({pointer.x(), pointer.y()});
        QTest::mouseClick(b, Qt::RightButton, {}, at);
        EXPECT_TRUE(e->PopupMenu->isVisible());
        EXPECT_EQ(e->PopupMenu->pos(), pointer);
        e->PopupMenu->hide();
        EXPECT_EQ(e->FPopupX, 12);
        EXPECT_EQ(e->FPopupY, 5);

        // The close button by its own click, not by Enter.
        e->Button2->setFocus();
        QTest::keyClick(e->Button2, Qt::Key_Return);
        EXPECT_EQ(e->ModalResult(), mrOk);
    });
    editor.Edit(&item);
}

// The category dialogs: Enter presses OK in the category dialog, whose OK is its default button, and
// nothing in the delete-name dialog, which has none; both stand centred on the screen in their outer
// sizes with all their controls inside.
TEST_F(IndexEdit, TheCategoryDialogsKeysAndPlace)
{
    Start();
    std::vector<std::string> names{SJ("小目"), SJ("星")};
    TFormNewName dialog(form.get());
    OnNextModal<TFormNewName>([&](TFormNewName* d) {
        QApplication::processEvents();
        EXPECT_EQ(Outer(d).size(), QSize(568, 168));
        EXPECT_EQ(Outer(d).center(), ScreenArea(d).center());
        EXPECT_TRUE(NothingCutOff(d));
        EXPECT_TRUE(d->BitBtn1->isDefault());
        OnNextModal<TfrmDelName>([&](TfrmDelName* del) {
            QApplication::processEvents();
            EXPECT_EQ(Outer(del).size(), QSize(347, 116));
            EXPECT_EQ(Outer(del).center(), ScreenArea(del).center());
            EXPECT_TRUE(NothingCutOff(del));
            EXPECT_EQ(d->ComboBox1->geometry(), del->ComboBox1->geometry());   // the borrowed list in its place
            d->ComboBox1->setFocus();
            QTest::keyClick(d->ComboBox1, Qt::Key_Return);
            EXPECT_EQ(del->ModalResult(), mrNone);
            del->close();
        });
        Click(d->Button2);
        EXPECT_EQ(d->ComboBox1->count(), 2);
        d->ComboBox1->setFocus();
        QTest::keyClick(d->ComboBox1, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.Execute(names, 1), 1);
}

// As the program's main window the index window has a main window's minimise button; it stands centred
// on the screen with its client area as designed.
TEST_F(IndexEdit, TheMainWindowsTitleBarAndPlace)
{
    Start();
    QApplication::processEvents();
    EXPECT_EQ(form->windowType(), Qt::Window);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);   // its size is fixed
    EXPECT_EQ(form->size(), QSize(792, 449));
    EXPECT_EQ(Outer(form.get()).center(), ScreenArea(form.get()).center());
}
