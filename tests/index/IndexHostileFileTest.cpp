// kadorum-index on working files that another program wrote or edited: lines the writer never writes (a
// second line of one move number, move lines where the region belongs, fields in a form of their own, a
// "Board=" line among the move lines).
// A file whose save would not give back every line is told of as it is loaded, and an add, two sequence
// edits, a delete and the end of the mode leave it as it was, byte for byte; a file whose lines differ
// from the writer's only in what a save normalises is read whole and written in the writer's form.
#include "IndexWindowTestUtil.h"

#include "index/BoardMain.h"
#include "index/NewName.h"
#include "platform/core/Files.h"
#include "platform/gui/Dialogs.h"
#include "support/TextCompare.h"
#include "support/Unprivileged.h"

#include <QPushButton>
#include <QTemporaryDir>

using namespace indextest;

namespace {

struct IndexHostileFile : ::testing::Test {
    QTemporaryDir tmp;
    DialogRecorder boxes;
    std::string work;
    std::unique_ptr<TFormIndex> form;

    void SetUp() override
    {
        ResetSkin2();
        work = tmp.path().toStdString() + "/index.dat";
    }
    void TearDown() override
    {
        form.reset();
        SetApplicationMainForm(nullptr);
        ResetSkin2();
    }

    // Shows the window on the working file (which loads it) and returns the boxes shown meanwhile.
    std::vector<TDialogRequest> Start()
    {
        boxes.Requests.clear();
        form = std::make_unique<TFormIndex>(nullptr, work);
        SetApplicationMainForm(form.get());
        form->show();
        (void)QTest::qWaitForWindowExposed(form.get());
        return boxes.Requests;
    }

    // What the user did: an entry added in a new category, its sequence edited twice in the sequence
    // editor, the entry deleted, the end of the mode.
    void AddEditDeleteAndEnd()
    {
        ASSERT_NO_FATAL_FAILURE(AddEditTwiceAndDelete(*form, boxes));
        form.reset();
        SetApplicationMainForm(nullptr);
    }
};

} // namespace

TEST_F(IndexHostileFile, AFileASaveWouldNotGiveBackIsToldOfAndLeftAsItWas)
{
    const std::string answer = "+NOERROR\t+SEARCHNODE\t+\t+12\t-+00";
    const std::vector<std::string> other = {"[B]", "10,1,19,10", "", "Board=DD,", "DD,B1,1,7"};
    struct Case {
        const char* what;
        std::vector<std::string> entry;   // the lines after the header "[A]"
    };
    const Case cases[] = {
        {"two moves numbered 1", {"9,1,19,11", answer, "Board=PD,", "PD,B1,1,0", "QC,W1,1,0"}},
        {"three moves numbered 2",
         {"9,1,19,11", "", "Board=PD,QC", "PD,B1,1,0", "QC,W1,2,0", "RD,B1,2,0", "QD,W1,2,0"}},
        {"move lines right after the header", {"PD,B1,1,0", "QC,W1,2,0"}},
        {"a region of three numbers", {"9,1,19", answer, "Board=PD,", "PD,B1,1,0"}},
        {"a node id too large", {"9,1,19,11", answer, "Board=PD,QC", "PD,B1,1,0", "QC,W1,2,99999999999"}},
        {"letters after a node id", {"9,1,19,11", answer, "Board=PD,QC", "PD,B1,1,0", "QC,W1,2,42abc"}},
        {"a move number with a plus sign", {"9,1,19,11", answer, "Board=PD,QC", "PD,B1,1,0", "QC,W1,+2,0"}},
        {"a \"Board=\" line after the moves", {"9,1,19,11", answer, "Board=PD,", "PD,B1,1,0", "Board=QQ"}},
        {"a \"Board=\" line of Japanese text between two moves",
         {"9,1,19,11", "", "Board=PD,QC", "PD,B1,1,0", "Board=" + SJ("これはメモ"), "QC,W1,2,0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = {"[A]"};
        lines.insert(lines.end(), c.entry.begin(), c.entry.end());
        lines.insert(lines.end(), other.begin(), other.end());
        WriteFileAtomicNative(work, Crlf(lines));
        const TFileState before = FileStateOf(work);

        const std::vector<TDialogRequest> atLoad = Start();
        EXPECT_EQ(atLoad.size(), 1u);   // one box, as the file is loaded, naming it
        if (!atLoad.empty()) {
            EXPECT_EQ(atLoad[0].Kind, TDialogKind::Message);
            EXPECT_TEXT_CONTAINS(atLoad[0].Text, work);
        }
        AddEditDeleteAndEnd();
        if (HasFatalFailure())
            return;
        EXPECT_EQ(FileStateOf(work), before);
        ASSERT_TRUE(DeleteFile(work));
    }
}

// Blanks around the region's numbers, "MK1" in a gap line, quotation marks around a label that needs
// none, blank lines (of line ends, blanks or control bytes) and headers of an empty name are what a save
// normalises: such a file loads without a word, and the edits write it in the writer's form. So does a
// file whose last category is empty and a text editor added a blank line at its end.
TEST_F(IndexHostileFile, AFileThatDiffersOnlyInWhatASaveNormalisesIsWritten)
{
    const std::string entry = Crlf({"[A]", "9,1,19,11", "", "Board=PD,", "PD,B1,1,0"});
    struct Case {
        const char* what;
        std::string text;    // the working file
        std::string saved;   // as the edits leave it: the writer's form, the category "C" added at the end
    };
    const Case cases[] = {
        {"blanks around the region's numbers, \"MK1\", a quoted label",
         Crlf({"[A]", " 9, 1,19 ,11", "", "Board=", "QF,MK,\"A\",0", "YA,MK1,1,0", "QC,W1,2,0"}),
         Crlf({"[A]", "9,1,19,11", "", "Board=,QC", "QF,MK,A,0", "YA,MK,1,0", "QC,W1,2,0", "[C]"})},
        {"a line end only", "\r\n", "[C]\r\n"},
        {"an LF only", "\n", "[C]\r\n"},
        {"two line ends only", "\r\n\r\n", "[C]\r\n"},
        {"an empty name only", "[]\r\n", "[C]\r\n"},
        {"a line of ESC, NUL and Ctrl-Z only", std::string("\x1B\0\x1A\r\n", 5), "[C]\r\n"},
        {"an empty last category over a blank line", entry + "[" + SJ("三々") + "]\r\n\r\n",
         entry + "[" + SJ("三々") + "]\r\n[C]\r\n"},
        {"an empty last category over blank lines", entry + "[b]\r\n\r\n\r\n\r\n", entry + "[b]\r\n[C]\r\n"},
        {"lines of control bytes among the moves", entry + std::string("\x1B\r\n\0\r\n\x1A\x01\x1F\r\n", 11),
         entry + "[C]\r\n"},
        {"control bytes around the region's numbers",
         Crlf({"[A]", std::string("\x1B" "9\0,\x01" "1,19\x1A,11\x1F", 15), "", "Board=PD,", "PD,B1,1,0"}),
         entry + "[C]\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileAtomicNative(work, c.text);
        const std::vector<TDialogRequest> atLoad = Start();
        for (const TDialogRequest& box : atLoad)
            ADD_FAILURE() << "a box as the file is loaded: " << testtext::Readable(box.Text);
        AddEditDeleteAndEnd();
        if (HasFatalFailure())
            return;
        std::string bytes;
        ASSERT_EQ(ReadWholeFileNative(work, bytes), TReadResult::Ok);
        EXPECT_SAME_TEXT(bytes, c.saved);
        ASSERT_TRUE(DeleteFile(work));
    }
}
