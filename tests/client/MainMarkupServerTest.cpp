// The comment markup end to end against our own joseki server program: a position that is the server's
// joseki mirrored over a diagonal of the board reads its direction words as the user's board shows them.
#include "MainTestUtil.h"

#include "platform/gui/Dialogs.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Memo.h"
#include "support/ServerProcess.h"
#include "support/TextCompare.h"
#include "support/Waiting.h"

#include <QComboBox>
#include <QPushButton>

using namespace maintest;

TEST(MainMarkupServer, AJosekiMirroredOverTheDiagonalNamesTheSideItsStonesStandOn)
{
    TAppFolder app{true};
    ServerProcess server("yamada", "kami-no-itte");
    ASSERT_GT(server.Port(), 0) << server.Error();
    app.Write("KOV.ini", "[Config]\r\nHost=localhost\r\nPort=" + std::to_string(server.Port()) + "\r\n");
    DialogRecorder boxes;
    std::unique_ptr<TForm1> f = StartWindow({"", "yamada", "kami-no-itte", "", "", "", ""});
    ShowWindow(*f);

    // The server keeps black at the star point, white's low approach below it and black's small-knight
    // answer on the upper side (PD, QF, NC). The user sets up that joseki mirrored over the diagonal
    // through the upper right corner: black PD, white NC, black QF, white to move.
    ClickPoint(*f, 16, 4);
    ClickPoint(*f, 14, 3);
    ClickPoint(*f, 17, 6);
    ASSERT_EQ(f->GoBoard1->Cells().GetCell(14, 3).Stone, 2);
    ASSERT_EQ(f->GoBoard1->Cells().GetCell(17, 6).Stone, 1);
    ASSERT_EQ(f->cbNextTurn->currentIndex(), 1);   // white to move
    QTest::mouseClick(f->btnSEARCHNODE, Qt::LeftButton);

    // White's only continuation plays itself out: the two-space extension, on the user's upper side.
    const bool settled = QTest::qWaitFor(
        [&] {
            if (!f->FSendQueue.empty())
                f->Timer1->Fire();
            return !f->FEditMode && f->FSendQueue.empty() && f->FPendingNodes->Count() == 0 &&
                   f->GoBoard1->Cells().GetCell(11, 3).Stone == 2;
        },
        testwait::HangMs);
    ASSERT_TRUE(settled) << ::testing::PrintToString(LogLines(*f));
    EXPECT_EQ(f->FTransform, 14);   // columns and rows mirrored, then exchanged
    EXPECT_SAME_TEXT(f->edTitle->EditText(), SJ("二間ビラキ"));
    // The server's comment says the right side, where its white stone extends; here it is the upper side.
    const std::string comment = f->mmComment->Text();
    EXPECT_SAME_TEXT(comment.substr(0, comment.find("\r\n")), SJ("白は上辺に二間開いて根拠を作る。互角の基本定石。"));
    EXPECT_TRUE(boxes.Requests.empty());
}
