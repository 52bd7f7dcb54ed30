// The comment markup end to end against our own joseki server program: a position that is the server's
// joseki mirrored over a diagonal of the board, or a board the host application shows turned, reads its
// direction words as the user sees the board.
#include "MainTestUtil.h"

#include "platform/gui/Dialogs.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Memo.h"
#include "support/ServerProcess.h"
#include "support/TextCompare.h"
#include "support/Waiting.h"

#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <cmath>
#include <functional>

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
    ASSERT_TRUE(settled) << "the communication log: " << ShownLines(LogLines(*f));
    EXPECT_EQ(f->FTransform, 14);   // columns and rows mirrored, then exchanged
    EXPECT_SAME_TEXT(f->edTitle->EditText(), SJ("二間ビラキ"));
    // The server's comment says the right side, where its white stone extends; here it is the upper side.
    const std::string comment = f->mmComment->Text();
    EXPECT_SAME_TEXT(comment.substr(0, comment.find("\r\n")), SJ("白は上辺に二間開いて根拠を作る。互角の基本定石。"));
    EXPECT_TRUE(boxes.Requests.empty());
}

namespace {

// The side of the board where the user sees the white stones: where the white stone pixels of the board
// as painted lie, seen from the board's middle. One of "上辺", "下辺", "左辺", "右辺" (UTF-8).
std::string SideOfWhiteStonesSeen(TForm1& f)
{
    const QImage picture = f.GoBoard1->grab().toImage();
    const TRect r = f.GoBoard1->BoardRect();
    double sumX = 0, sumY = 0;
    long count = 0;
    for (int y = r.Top; y < r.Bottom; ++y) {
        for (int x = r.Left; x < r.Right; ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.red() >= 224 && c.green() >= 224 && c.blue() >= 224) {
                sumX += x;
                sumY += y;
                ++count;
            }
        }
    }
    if (count == 0)
        return "no white stone on the board";
    const double dx = sumX / count - (r.Left + r.Right) / 2.0;
    const double dy = sumY / count - (r.Top + r.Bottom) / 2.0;
    if (std::abs(dx) > std::abs(dy))
        return dx < 0 ? "左辺" : "右辺";
    return dy < 0 ? "上辺" : "下辺";
}

} // namespace

// The host application may show the board mirrored or rotated (command-line parameter 4). The server's
// comment on white's two-space extension names the side its stone extends to; on the user's screen it
// names the side where the user sees white's stones, whatever way the board is turned.
TEST(MainMarkupServer, OnABoardTheHostTurnedTheCommentNamesTheSideWhereTheStonesAreSeen)
{
    TAppFolder app{true};
    ServerProcess server("yamada", "kami-no-itte");
    ASSERT_GT(server.Port(), 0) << server.Error();
    app.Write("KOV.ini", "[Config]\r\nHost=localhost\r\nPort=" + std::to_string(server.Port()) + "\r\n");
    for (const char* orientation : {"", "H,", ",90", "V,180", "HV,270"}) {
        SCOPED_TRACE(std::string("the board shown \"") + orientation + "\"");
        DialogRecorder boxes;
        // As the host application starts it: black on the upper right star point, white to play.
        std::unique_ptr<TForm1> f = StartWindow({"", "yamada", "kami-no-itte", orientation, "PD", "W", ""});
        ShowWindow(*f);
        auto settle = [&](const std::function<bool()>& also) {
            return QTest::qWaitFor(
                [&] {
                    if (!f->FSendQueue.empty())
                        f->Timer1->Fire();
                    return !f->FEditMode && f->FSendQueue.empty() && f->FPendingNodes->Count() == 0 &&
                           f->btnSEARCHNODE->isEnabled() && also();
                },
                testwait::HangMs);
        };
        QTest::mouseClick(f->btnSEARCHNODE, Qt::LeftButton);
        ASSERT_TRUE(settle([&] { return f->FCurrentNode > 0; }))
            << "the communication log: " << ShownLines(LogLines(*f));
        ASSERT_EQ(f->FTransform, 0);
        // White's small-knight approach, then black's small-knight answer; white's extension plays itself.
        ClickPoint(*f, 17, 6);
        ASSERT_TRUE(settle([&] { return f->GoBoard1->Cells().GetCell(17, 6).Stone == 2; }));
        ClickPoint(*f, 14, 3);
        ASSERT_TRUE(settle([&] { return f->GoBoard1->Cells().GetCell(17, 9).Stone == 2; }))
            << "the communication log: " << ShownLines(LogLines(*f));
        EXPECT_SAME_TEXT(f->edTitle->EditText(), SJ("二間ビラキ"));
        f->GoBoard1->repaint();
        const std::string side = SideOfWhiteStonesSeen(*f);
        const std::string comment = f->mmComment->Text();
        EXPECT_SAME_TEXT(comment.substr(0, comment.find("\r\n")),
                         Utf8ToCp932("白は" + side + "に二間開いて根拠を作る。互角の基本定石。"));
        EXPECT_TRUE(boxes.Requests.empty());
    }
}
