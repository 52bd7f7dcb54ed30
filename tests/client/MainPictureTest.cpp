// The main window as it opens: three initial stones on the generated skin, the edit-mode texts, the
// controls of the right panel, the pass button over the board and the status bar; written as a PNG
// beside the tests for a person to look at.
#include "MainTestUtil.h"

#include "platform/gui/Edits.h"

#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>

using namespace maintest;

TEST(MainPicture, TheWindowAfterStartUpWithThreeStones)
{
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral(KOV_BIN_DIR "/BMP256/Board.cfg"))) << "the skin is built with the program";
    TAppFolder app(true);
    QFile sample(QStringLiteral(KOV_SOURCE_DIR "/data/joseki.idx"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray idx = sample.readAll();
    app.Write("tests_client.idx", std::string(idx.constData(), static_cast<std::size_t>(idx.size())));

    auto f = StartWindow({"", "yamada", "pw", "", "PDdpQF", "", "0,0,708,486"});
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    QTest::qWait(50);
    const QImage shot = f->grab().toImage();
    const QString out = QStringLiteral(KOV_BIN_DIR "/../tests/main-window.png");
    ASSERT_TRUE(shot.save(out, "PNG"));

    // What the picture must show.
    EXPECT_EQ(shot.size(), QSize(708, 486));
    EXPECT_GT(f->GoBoard1->StoneSize(), 0);   // the skin's stones, not discs
    EXPECT_EQ(f->GoBoard1->Cells().GetCell(16, 4).Stone, 1);
    EXPECT_EQ(f->GoBoard1->Cells().GetCell(4, 16).Stone, 2);
    EXPECT_EQ(f->GoBoard1->Cells().GetCell(17, 6).Stone, 1);
    EXPECT_EQ(f->GoBoard1->Cells().GetCell(17, 6).Mark, 3);   // the last move is marked
    EXPECT_EQ(f->cbNextTurn->currentIndex(), 1);               // white to play after three moves
    EXPECT_TRUE(f->btnIndex->isEnabled());
    EXPECT_TRUE(f->ScrollBar1->isEnabled());
    // Nothing on the right is cut off: every control lies inside its panel, the panel inside the window.
    for (QWidget* w : std::initializer_list<QWidget*>{f->Label1, f->cbNextTurn, f->btnSEARCHNODE, f->Label2,
                                                       f->ScrollBar1, f->btnIndex})
        EXPECT_TRUE(f->Panel4->rect().contains(w->geometry())) << w->objectName().toStdString();
    auto fits = [](QWidget* w, const QString& text, int padding) {
        return w->fontMetrics().horizontalAdvance(text) + padding <= w->width();
    };
    EXPECT_TRUE(fits(f->Label1, f->Label1->text(), 0));
    EXPECT_TRUE(fits(f->Label2, f->Label2->text(), 0));
    EXPECT_TRUE(fits(f->btnSEARCHNODE, f->btnSEARCHNODE->text(), 12));
    EXPECT_TRUE(fits(f->btnIndex, f->btnIndex->text(), 12));
    EXPECT_TRUE(fits(f->btnPass, f->btnPass->text(), 12));
    EXPECT_TRUE(fits(f->cbNextTurn, f->cbNextTurn->currentText(), 24));
    EXPECT_EQ(f->Panel1->width(), 303);
    EXPECT_EQ(f->Panel1->geometry().right(), f->centralWidget()->width() - 1);
    // The title box's colour.
    const QPoint inTitle = f->edTitle->mapTo(f.get(), QPoint(f->edTitle->width() - 6, f->edTitle->height() / 2));
    EXPECT_EQ(shot.pixelColor(inTitle), QColor(128, 255, 255));
}
