// The skin of the Goboard2 unit, on small skins drawn into folders of their own: the "pal.bmp" gate,
// the even stone sizes and their one-pixel-larger copies, the size choice, half-loaded sizes, a
// missing board image, and one load for all boards.
#include "GoboardTestUtil.h"

#include "platform/gui/Dialogs.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace boardtest;
using goboard2::StoneTable;

namespace {

constexpr TColor Black = 0x000000, White = 0xFFFFFF;

void WritePlain(const QString& path, int w, int h, QRgb colour)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    ASSERT_TRUE(img.save(path, "BMP"));
}

struct Goboard2Skin : ::testing::Test {
    QTemporaryDir tmp;
    void SetUp() override { ResetSkin2(); }
    void TearDown() override { ResetSkin2(); }
    // A folder with the palette file (in the case the program's own skin writes it) and, unless told
    // otherwise, a board image.
    QString Skin(const char* name, bool palette = true, bool board = true)
    {
        const QString d = tmp.path() + "/" + name;
        QDir().mkpath(d + "/Stones");
        if (palette)
            WritePlain(d + "/Pal.BMP", 4, 4, qRgb(0, 0, 0));
        if (board)
            WritePlain(d + "/Board.BMP", 16, 16, qRgb(200, 160, 100));
        return d;
    }
    static void Stones(const QString& d, int n)
    {
        WriteStone(d, n, 'B', qRgb(10, 10, 10));
        WriteStone(d, n, 'W', qRgb(240, 240, 240));
    }
    // A zoomed board of w x w on a region of cols x cols, painted with the folder's skin.
    static std::unique_ptr<TGoBoard2> Zoomed(const QString& folder, int w, int cols)
    {
        auto b = ShownBoard<TGoBoard2>(w, w, false);
        b->ShowDisableRect = false;
        b->SetPrintCoordinate(false);
        b->SetRegion({1, 1, cols, cols});
        if (!folder.isEmpty())
            b->SetImageFolder(folder.toStdString());
        PaintNow(*b);
        return b;
    }
    static std::vector<int> Present()
    {
        std::vector<int> sizes;
        for (int n = 1; n <= 99; ++n)
            if (goboard2::StoneSizePresent(n))
                sizes.push_back(n);
        return sizes;
    }
};

} // namespace

TEST_F(Goboard2Skin, OnlyEvenSizesAreReadAndEachGivesTheNextOddSize)
{
    const QString d = Skin("even");
    Stones(d, 24);
    Stones(d, 26);
    Stones(d, 25);   // an odd file is never read
    // A 180-pixel control on a 7 x 7 region gives cells of 25.
    auto b = Zoomed(d, 180, 7);
    EXPECT_EQ(Present(), (std::vector<int>{24, 25, 26, 27}));
    ASSERT_EQ(b->StoneRect(), (TRect{0, 0, 25, 25}));
    EXPECT_EQ(b->StoneSize(), 25);
    EXPECT_EQ(b->CellPixels(), 25);
    // Size 25 is size 24 with a row and a column of background above and to the left.
    const TBitmap& img25 = *StoneTable[25][1];
    EXPECT_EQ(img25.Width(), 25);
    EXPECT_EQ(img25.Pixel(0, 12), Black);
    EXPECT_EQ(img25.Pixel(12, 0), Black);
    EXPECT_EQ(img25.Pixel(13, 13), 0x0A0A0Au);
    EXPECT_EQ(StoneTable[25][3]->Pixel(0, 12), White);
    // Images are stones on black, masks black stones on white.
    EXPECT_EQ(StoneTable[24][2]->Pixel(0, 0), Black);
    EXPECT_EQ(StoneTable[24][2]->Pixel(12, 12), 0xF0F0F0u);
    EXPECT_EQ(StoneTable[24][4]->Pixel(0, 0), White);
    EXPECT_EQ(StoneTable[24][4]->Pixel(12, 12), Black);
}

TEST_F(Goboard2Skin, TheNearestPresentSizeAndTheLargerFirst)
{
    // Files of size 22 alone make 22 and 23 present; a 25-pixel cell tries 26, 24 and 27 before 23.
    const QString d = Skin("twentytwo");
    Stones(d, 22);
    auto b = Zoomed(d, 180, 7);
    EXPECT_EQ(Present(), (std::vector<int>{22, 23}));
    EXPECT_EQ(b->StoneSize(), 23);
}

TEST_F(Goboard2Skin, WithoutThePaletteFileEveryImageIsOffForTheRestOfTheRun)
{
    const QString none = Skin("nopal", false);
    Stones(none, 16);
    auto b = Zoomed(none, 190, 11);
    EXPECT_EQ(goboard2::SkinMode, 2);
    EXPECT_TRUE(Present().empty());
    EXPECT_EQ(goboard2::BoardBitmap, nullptr);
    ASSERT_NE(goboard2::PaletteBitmap, nullptr);   // the skin counts as loaded
    EXPECT_TRUE(goboard2::PaletteBitmap->Empty());
    // Drawn discs of the stone colours, on a plain board.
    b->BlackStoneColor = 0x123456;
    b->Relayout();
    AddMoves(*b, {{2, 2}});
    b->SetMoveno(1);
    PaintNow(*b);
    EXPECT_EQ(b->StoneBitmap(1)->Pixel(8, 8), 0x123456u);
    EXPECT_EQ(b->BackBuffer()->Pixel(7 + 3, 7 + 3), b->BoardColor);
    // A folder with the palette file later does not switch them on again.
    const QString with = Skin("withpal");
    Stones(with, 16);
    b->SetImageFolder(with.toStdString());
    PaintNow(*b);
    EXPECT_EQ(goboard2::SkinMode, 2);
    EXPECT_TRUE(Present().empty());
    EXPECT_EQ(goboard2::BoardBitmap, nullptr);
}

TEST_F(Goboard2Skin, APaletteWithoutBoardImageGivesThePlainBoardColour)
{
    const QString d = Skin("noboard", true, false);
    Stones(d, 16);
    DialogRecorder boxes;
    auto b = Zoomed(d, 190, 11);
    EXPECT_TRUE(boxes.Requests.empty());
    EXPECT_EQ(goboard2::SkinMode, 0);
    EXPECT_EQ(goboard2::BoardBitmap, nullptr);
    EXPECT_EQ(b->StoneSize(), 16);
    EXPECT_EQ(b->BackBuffer()->Pixel(7 + 3, 7 + 3), b->BoardColor);
    // With the board image it is stretched over the board area.
    const QString with = Skin("board");
    auto c = Zoomed(with, 190, 11);
    EXPECT_EQ(c->BackBuffer()->Pixel(7 + 3, 7 + 3), 0x64A0C8u);
}

TEST_F(Goboard2Skin, AHalfLoadedSizeIsNeverUsedAndTheErrorComesOnce)
{
    const QString d = Skin("half");
    Stones(d, 16);
    WriteStone(d, 18, 'B', qRgb(10, 10, 10));   // its white file is missing
    Stones(d, 20);
    auto b = ShownBoard<TGoBoard2>(190, 190, false);
    b->ShowDisableRect = false;
    b->SetPrintCoordinate(false);
    b->SetRegion({9, 1, 19, 11});
    EXPECT_ANY_THROW(b->SetImageFolder(d.toStdString()));
    // What loaded before the failure stays; the broken size and everything after it are absent.
    EXPECT_EQ(Present(), (std::vector<int>{16, 17}));
    DialogRecorder boxes;
    PaintNow(*b);
    EXPECT_TRUE(boxes.Requests.empty());   // no second load, no second error
    EXPECT_EQ(b->StoneSize(), 16);
}

TEST_F(Goboard2Skin, APaletteWithoutStoneFilesDrawsDiscs)
{
    const QString d = Skin("nostones");
    auto b = Zoomed(d, 190, 11);
    EXPECT_EQ(goboard2::SkinMode, 0);
    EXPECT_TRUE(Present().empty());
    EXPECT_EQ(b->StoneSize(), 0);
    EXPECT_EQ(b->StoneBitmap(2)->Pixel(8, 8), b->WhiteStoneColor);
    EXPECT_EQ(b->StoneBitmap(3)->Pixel(0, 0), White);
}

TEST_F(Goboard2Skin, EightBoardsOneLoadAndTheDebugFlagOfTheFirst)
{
    const QString d = Skin("shared");
    Stones(d, 16);
    WritePlain(d + "/ShowDebug.bmp", 1, 1, qRgb(0, 0, 0));
    // The boards are not painted before the folder is set: a first paint would load the default
    // folder, which has no palette file, and switch the images off for the run.
    std::vector<std::unique_ptr<TGoBoard2>> boards;
    for (int i = 0; i < 8; ++i)
        boards.push_back(ShownBoard<TGoBoard2>(190, 190, false));
    const TBitmap* palette = nullptr;
    for (auto& b : boards) {
        b->SetImageFolder(d.toStdString());
        if (!palette)
            palette = goboard2::PaletteBitmap.get();
        EXPECT_EQ(goboard2::PaletteBitmap.get(), palette);   // loaded once
    }
    EXPECT_TRUE(boards[0]->ShowDebug());
    EXPECT_FALSE(boards[1]->ShowDebug());
    // The same folder in another letter case, with blanks and a final "\", changes nothing.
    boards[2]->SetImageFolder("  " + d.toUpper().toStdString() + "\\ ");
    EXPECT_EQ(goboard2::PaletteBitmap.get(), palette);
    EXPECT_EQ(TGoBoard2::GetImageFolder(), d.toStdString() + "\\");
    for (auto& b : boards)
        PaintNow(*b);
    EXPECT_EQ(boards[0]->StoneSize(), 16);   // the nearest size to cells of 9
    // A new folder set through one board frees only that board's buffers.
    const QString other = Skin("other");
    boards[1]->SetImageFolder(other.toStdString());
    EXPECT_FALSE(boards[1]->HasBuffers());
    EXPECT_TRUE(boards[0]->HasBuffers());
    EXPECT_EQ(TGoBoard2::GetImageFolder(), other.toStdString() + "\\");
    EXPECT_TRUE(Present().empty());   // the new folder's skin, loaded at once
}
