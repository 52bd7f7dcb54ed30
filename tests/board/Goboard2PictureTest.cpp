// Eight zoomed variant boards of the sample index's first entries, four by two as the index window
// lays them out, with the generated skin; written as a PNG beside the tests for a person to look at.
#include "GoboardTestUtil.h"

#include "index/model/IndexDB.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <gtest/gtest.h>

using namespace boardtest;

TEST(Goboard2Picture, EightIndexEntriesZoomedToTheirRegions)
{
    ResetSkin2();
    const std::string skin = std::string(KOV_BIN_DIR) + "/BMP256";
    // The build always draws the skin beside the programs: a missing one is a fault, not a reason to
    // paint plain discs and pass.
    ASSERT_TRUE(QFileInfo(QString::fromStdString(skin + "/Pal.BMP")).exists()) << "no skin in " << skin;
    TIndexManager index;
    index.LoadFromFile(std::string(KOV_SOURCE_DIR) + "/data/joseki.idx");
    ASSERT_GE(index.TotalCount(), 8);

    // The thumbnails of the index window: 189 x 181, five pixels apart, the third one selected.
    constexpr int W = 189, H = 181, Gap = 5;
    QImage page(4 * W + 5 * Gap, 2 * H + 3 * Gap, QImage::Format_RGB32);
    page.fill(qRgb(240, 240, 240));
    QPainter painter(&page);
    for (int i = 0; i < 8; ++i) {
        TIndexListItem* item = index.GetItem(i);
        auto b = ShownBoard<TGoBoard2>(W, H, false);
        b->SetImageFolder(skin);
        b->ShowDisableRect = false;
        b->SetPrintCoordinate(false);
        b->BackColor = i == 2 ? 0x0000FF : 0x008000;
        b->FMoves.AssignChain(item->FMoves.FHead);
        b->SetRegion(item->FRegion);
        b->SetMoveno(b->LastMoveno());
        PaintNow(*b);
        EXPECT_GT(b->StoneSize(), 0);
        EXPECT_NE(goboard2::BoardBitmap, nullptr);
        EXPECT_EQ(b->ScreenImage(), b->BackBuffer()->Image());
        painter.drawImage(Gap + (i % 4) * (W + Gap), Gap + (i / 4) * (H + Gap), b->BackBuffer()->Image());
    }
    painter.end();
    const QString out = QDir(QString::fromStdString(std::string(KOV_BIN_DIR) + "/../tests")).absoluteFilePath("variant-boards.png");
    ASSERT_TRUE(page.save(out, "PNG"));
    ResetSkin2();
}
