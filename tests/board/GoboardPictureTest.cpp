// Renders a 19-line board at the size the main window gives it, with the generated skin, numbered
// stones, the last-move mark and the kinds of labels, and writes it as a PNG beside the tests for a
// person to look at.
#include "GoboardTestUtil.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace boardtest;

TEST(GoboardPicture, NineteenLinesWithTheGeneratedSkin)
{
    ResetSkin();
    const std::string skin = std::string(KOV_BIN_DIR) + "/BMP256";
    // The build always draws the skin beside the programs: a missing one is a fault, not a reason to
    // paint plain discs and pass.
    ASSERT_TRUE(QFileInfo(QString::fromStdString(skin + "/Board.cfg")).exists()) << "no skin in " << skin;
    auto b = ShownBoard(400, 420, false);
    b->SetImageFolder(skin);
    AddMoves(*b, {{16, 4}, {4, 16}, {17, 16}, {4, 3}, {15, 17}, {3, 5}, {10, 10}});
    b->SetMoveno(7);
    auto label = [&](int x, int y, const std::string& text) {
        TBoardCell c = b->Cells().GetCell(x, y);
        c.Label = text;
        b->Cells().SetCell(x, y, c);
    };
    label(3, 17, SJ("①"));
    label(5, 17, SJ("②"));
    label(6, 14, SJ("③"));
    label(16, 10, "@2" + SJ("Ａ"));
    label(14, 4, "@V" + SJ("①②"));
    b->Redraw();
    PaintNow(*b);
    EXPECT_GT(b->StoneSize(), 0);
    EXPECT_TRUE(goboard::BoardBitmap != nullptr);
    const QString out = QDir(QString::fromStdString(std::string(KOV_BIN_DIR) + "/../tests")).absoluteFilePath("board-19.png");
    ASSERT_TRUE(b->BackBuffer()->Image().save(out, "PNG"));
    // A corner of the board four times larger, to judge stone edges and the centring of numbers.
    const QImage zoom = b->BackBuffer()->Image().copy(240, 50, 120, 80).scaled(480, 320);
    ASSERT_TRUE(zoom.save(QFileInfo(out).absolutePath() + "/board-19-zoom.png", "PNG"));
    // The screen shows the same pixels.
    EXPECT_EQ(b->ScreenImage(), b->BackBuffer()->Image());
    // With coordinates, the view turned left: labels name the model's columns and rows.
    b->SetPrintCoordinate(true);
    b->Cells().MapAngle = mapaLeft;
    b->Redraw();
    PaintNow(*b);
    ASSERT_TRUE(b->BackBuffer()->Image().save(QFileInfo(out).absolutePath() + "/board-19-coords.png", "PNG"));
    ResetSkin();
}
