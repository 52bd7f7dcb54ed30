// The debug window and the exception window with its map-file viewer.
#include "tools/Debug.h"
#include "tools/ExceptFrm.h"
#include "tools/ExptSrch.h"

#include "platform/core/Cp932.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Shell.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Memo.h"
#include "support/TextCompare.h"

#include <QAction>
#include <QFile>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

std::string ReadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    const QByteArray b = f.readAll();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

struct MapViewer : ::testing::Test {
    TExceptForm form;
    TExceptionSearchFrame& frame = *form.TExceptionSearchFrame1;
    void SetUp() override
    {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    void Find(const std::string& text)
    {
        frame.edFindText->SetEditText(text);
        QTest::mouseClick(frame.Button1, Qt::LeftButton);
    }
    void FindNext() { QTest::mouseClick(frame.Button2, Qt::LeftButton); }
};

} // namespace

TEST(DebugWindow, SavesItsLineListNotTheBox)
{
    QTemporaryDir dir;
    const std::string file = QStringToCp932(dir.path()) + "/log.txt";
    TFormDebug form;
    EXPECT_SAME_TEXT(form.objectName(), "FormDebug");
    EXPECT_SAME_TEXT(form.windowTitle(), QString::fromUtf8("デバッグウィンドウ"));
    EXPECT_SAME_TEXT(form.N1->title(), QString::fromUtf8("ファイル"));
    EXPECT_SAME_TEXT(form.N2->text(), QString::fromUtf8("保存"));
    form.mmLog->SetText("in the box only");
    form.Lines().Add("*Connected*");
    form.Lines().Add(SJ("受信処理/+NOERROR;+LOGIN;-"));

    DialogRecorder rec;
    rec.Answer(mrOk, file);
    form.N2->trigger();
    ASSERT_EQ(rec.Requests.size(), 1u);
    EXPECT_EQ(rec.Requests[0].Kind, TDialogKind::SaveFile);
    EXPECT_SAME_TEXT(rec.Requests[0].InitialDir, GetAppPath());
    EXPECT_SAME_TEXT(ReadFile(dir.path() + "/log.txt"), "*Connected*\r\n" + SJ("受信処理/+NOERROR;+LOGIN;-") + "\r\n");

    // Cancelled: nothing is written. An empty list replaces the file with an empty one.
    rec.Answer(mrCancel);
    form.Lines().Clear();
    form.N2->trigger();
    EXPECT_NE(ReadFile(dir.path() + "/log.txt"), "");
    rec.Answer(mrOk, file);
    form.N2->trigger();
    EXPECT_SAME_TEXT(ReadFile(dir.path() + "/log.txt"), "");
}

TEST(DebugWindow, AFileThatCannotBeMadeShowsTheErrorAndKeepsTheLines)
{
    QTemporaryDir dir;
    const std::string file = QStringToCp932(dir.path()) + "/no/such/folder/log.txt";
    TFormDebug form;
    form.Lines().Add("a");
    DialogRecorder rec;
    rec.Answer(mrOk, file);
    form.N2->trigger();
    ASSERT_EQ(rec.Requests.size(), 2u);
    EXPECT_EQ(rec.Requests[1].Kind, TDialogKind::Error);
    EXPECT_TEXT_CONTAINS(rec.Requests[1].Text, SJ("を作成できません"));
    EXPECT_TEXT_CONTAINS(rec.Requests[1].Text, file);
    EXPECT_EQ(form.Lines().Count(), 1);
}

TEST_F(MapViewer, FindAndFindNextStepThroughTheHits)
{
    EXPECT_SAME_TEXT(form.objectName(), "ExceptForm");
    EXPECT_SAME_TEXT(frame.Button1->text(), QString::fromUtf8("検索"));
    EXPECT_SAME_TEXT(frame.Button2->text(), QString::fromUtf8("次を検索"));
    EXPECT_SAME_TEXT(frame.btnFile->text(), QString::fromUtf8("mapファイル表示"));
    frame.mmMapFile->SetText("abc\r\nxabc\r\n");
    frame.edFileName->SetEditText("typed.cpp");

    Find("abc");
    EXPECT_EQ(frame.mmMapFile->SelStart(), 0);
    EXPECT_SAME_TEXT(frame.mmMapFile->SelText(), "abc");
    EXPECT_TRUE(frame.mmMapFile->hasFocus());
    FindNext();
    EXPECT_EQ(frame.mmMapFile->SelStart(), 6);
    EXPECT_EQ(frame.mmMapFile->SelLength(), 3);
    FindNext();   // no further hit: the last one stays selected
    EXPECT_EQ(frame.mmMapFile->SelStart(), 6);
    EXPECT_SAME_TEXT(frame.mmMapFile->SelText(), "abc");
    EXPECT_SAME_TEXT(frame.edFileName->EditText(), "typed.cpp");   // nothing names a file of its own

    // The first "次を検索" starts at 1, so it passes over a hit at the very start.
    frame.mmMapFile->SetSelection(0, 0);
    FindNext();
    EXPECT_EQ(frame.mmMapFile->SelStart(), 6);
}

TEST_F(MapViewer, FindNextStepsOverAHitInsideADoubleByteCharacter)
{
    // The search is blind to double-byte characters: "A" matches the trail byte of "ア" (0x83 0x41), and
    // the memo selects that whole character. "次を検索" must still move on to the real "A" after it.
    frame.mmMapFile->SetText(SJ("xアyA\r\n"));
    Find("A");
    EXPECT_EQ(frame.mmMapFile->SelStart(), 1);
    FindNext();
    EXPECT_EQ(frame.mmMapFile->SelStart(), 4);
    EXPECT_SAME_TEXT(frame.mmMapFile->SelText(), "A");
}

TEST_F(MapViewer, FindNextWithAnEmptyTextStepsThroughTheWholeText)
{
    // An empty text is found wherever the search starts, so every press moves the caret one character
    // on: over a line break to the start of the next line and over a double-byte character whole, to the
    // end of the last line, where a further press finds nothing and leaves the caret there.
    frame.mmMapFile->SetText(SJ("ab\r\n\r\nア\r\nc"));
    Find("");
    EXPECT_EQ(frame.mmMapFile->SelStart(), 0);
    EXPECT_EQ(frame.mmMapFile->SelLength(), 0);
    std::vector<int> starts;
    for (int i = 0; i < 10; ++i) {
        FindNext();
        starts.push_back(frame.mmMapFile->SelStart());
        EXPECT_EQ(frame.mmMapFile->SelLength(), 0) << i;
    }
    // a b CR LF | CR LF | ア(2) CR LF | c: the line starts are 0, 4, 6 and 10.
    EXPECT_EQ(starts, (std::vector<int>{1, 2, 4, 6, 8, 10, 11, 11, 11, 11}));
    EXPECT_SAME_TEXT(frame.edFileName->EditText(), "");

    // "検索" goes back to the start, and the steps begin again from there.
    Find("");
    EXPECT_EQ(frame.mmMapFile->SelStart(), 0);
    FindNext();
    EXPECT_EQ(frame.mmMapFile->SelStart(), 1);
}

TEST_F(MapViewer, OffsetsCountDoubleByteCharactersAndLineBreaksAsBytes)
{
    // 定石 and 黒 are two bytes each; every line break counts as CR LF.
    frame.mmMapFile->SetText(SJ(" 0x0040 定石.o\r\n 0x0080 黒.o main\r\nmain\r\n"));
    Find("main");
    EXPECT_EQ(frame.mmMapFile->SelStart(), 29);   // line 1 starts at 16; " 0x0080 黒.o " is 13 bytes
    EXPECT_SAME_TEXT(frame.mmMapFile->SelText(), "main");
    FindNext();
    EXPECT_EQ(frame.mmMapFile->SelStart(), 35);
    Find(SJ("黒.o"));
    EXPECT_EQ(frame.mmMapFile->SelStart(), 24);
    EXPECT_SAME_TEXT(frame.mmMapFile->SelText(), SJ("黒.o"));
    // A text that does not occur (case matters) leaves the selection and the file name alone.
    Find("MAIN");
    EXPECT_EQ(frame.mmMapFile->SelStart(), 24);
    EXPECT_SAME_TEXT(frame.edFileName->EditText(), "");
}

TEST_F(MapViewer, ButtonCaptionsKeepARoomyMarginToTheirEdges)
{
    for (QPushButton* b : {frame.Button1, frame.Button2, frame.btnFile}) {
        const int text = b->fontMetrics().horizontalAdvance(b->text());
        EXPECT_GE(b->width(), text + 24) << b->text().toStdString();
    }
}

TEST_F(MapViewer, OpensTheProgramsMapFileWithItsProgram)
{
    EXPECT_SAME_TEXT(TExceptionSearchFrame::MapFileName(), ChangeFileExt(GetAppFileName(), ".map"));
    EXPECT_SAME_TEXT(TExceptionSearchFrame::MapFileName(), GetAppPath() + "tests_tools.map");
    frame.mmMapFile->SetText("kept");
    ShellRecorder shell;
    QTest::mouseClick(frame.btnFile, Qt::LeftButton);
    ASSERT_EQ(shell.Calls.size(), 1u);
    EXPECT_TRUE(shell.Calls[0].Open);
    EXPECT_SAME_TEXT(shell.Calls[0].Target, GetAppPath() + "tests_tools.map");
    EXPECT_SAME_TEXT(frame.mmMapFile->Text(), "kept");   // the box is not loaded
}

// Pictures of both windows for a look: build/tests/debug-window.png and build/tests/except-form.png.
TEST(DebugWindowsPicture, WritesBothWindows)
{
    const QString dir = QString::fromStdString(std::string(KOV_BIN_DIR) + "/../tests");
    TFormDebug debug;
    debug.mmLog->SetText(SJ("*Connecting*\r\n*Connected*\r\n#>+LOGIN\n+guest\n-100\r\n+NOERROR\r\n+LOGIN\r\n-\r\n"
                            "受信処理/+NOERROR;+LOGIN;-;\r\n"));
    debug.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&debug));
    EXPECT_TRUE(debug.grab().save(dir + "/debug-window.png", "PNG"));

    TExceptForm form;
    TExceptionSearchFrame& f = *form.TExceptionSearchFrame1;
    f.mmExceptMsg->SetText(SJ("アクセス違反 (アドレス 0040A1B2)"));
    std::string map;
    for (int i = 0; i < 60; ++i)
        map += " .text          0x00000000004" + std::to_string(10000 + i * 64) + "       0x40 client/" +
               (i % 7 == 3 ? SJ("定石") : std::string("main")) + std::to_string(i) + ".cpp.o\r\n";
    f.mmMapFile->SetText(map);
    f.edFindText->SetEditText("main12");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(f.Button1, Qt::LeftButton);
    EXPECT_TRUE(form.grab().save(dir + "/except-form.png", "PNG"));
}

TEST(MapFile, TheBuildPutsTheProgramsMapBesideIt)
{
    std::string map;
    ASSERT_EQ(ReadWholeFile(std::string(KOV_BIN_DIR) + "/kadorum.map", map), TReadResult::Ok);
    // A linker map: memory sections and the program's own objects with their symbols.
    EXPECT_TEXT_CONTAINS(map, ".text");
    EXPECT_TEXT_CONTAINS(map, "Kadorum.cpp.o");
    EXPECT_TEXT_CONTAINS(map, "libtools.a(ExptSrch.cpp.o)");
    EXPECT_SAME_TEXT(ChangeFileExt(std::string(KOV_BIN_DIR) + "/kadorum", ".map"), std::string(KOV_BIN_DIR) + "/kadorum.map");
}
