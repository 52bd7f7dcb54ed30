// The choice of the skin stone size for a cell, and the disc stones drawn when no skin size is usable.
#include "GoboardTestUtil.h"

#include <gtest/gtest.h>

using namespace boardtest;
using goboard::MaskTable;
using goboard::StoneTable;

namespace {

// A loaded size: images of a red-free plain colour, masks white; only[n] limits which filled are set.
void FakeSize(int N, int filled = 6)
{
    for (int j = 1; j <= 4 && j <= filled; ++j) {
        StoneTable[N][j] = std::make_unique<TBitmap>(N, N);
        StoneTable[N][j]->Canvas().Brush.Color = j <= 2 ? 0x000000 : 0xFFFFFF;
        StoneTable[N][j]->Canvas().FillRect({0, 0, N, N});
    }
    for (int j = 1; j <= 2 && j + 4 <= filled; ++j)
        MaskTable[N][j] = std::make_unique<TBitmap>(N, N);
}

struct StoneSize : ::testing::Test {
    void SetUp() override
    {
        ResetSkin();
        goboard::SkinLoaded = true;   // the fake tables stand for a loaded skin
    }
    void TearDown() override { ResetSkin(); }

    int ChosenFor(std::initializer_list<int> sizes, int w = 400)
    {
        goboard::InitSkinTables();
        for (int n : sizes)
            FakeSize(n);
        auto b = ShownBoard(w, w);
        return b->StoneSize();
    }
};

} // namespace

TEST_F(StoneSize, NearestPresentSizeAndTheLargerOnATie)
{
    EXPECT_EQ(ChosenFor({18, 19, 22, 23}), 19);   // cell 20
    EXPECT_EQ(ChosenFor({18, 19, 21, 22}), 21);
    EXPECT_EQ(ChosenFor({19, 20}), 20);
    EXPECT_EQ(ChosenFor({30}), 30);
    // A cell of 150: 99 when present, else the nearest below.
    EXPECT_EQ(ChosenFor({99, 50}, 3000 / 19 * 19 + 60), 99);
    EXPECT_EQ(ChosenFor({60, 50}, 3000 / 19 * 19 + 60), 60);
}

TEST_F(StoneSize, AHalfLoadedSizeIsNeverUsed)
{
    goboard::InitSkinTables();
    FakeSize(20, 1);   // only the black image
    FakeSize(23);
    auto b = ShownBoard(400, 400);
    EXPECT_EQ(b->CellSize(), 20);
    EXPECT_EQ(b->StoneSize(), 23);
    EXPECT_EQ(b->StoneImages().Count(), 2);
    EXPECT_FALSE(goboard::StoneSizePresent(20));
}

TEST_F(StoneSize, NoUsableSizeDrawsDiscs)
{
    goboard::InitSkinTables();
    FakeSize(20, 5);   // every slot but one mask
    auto b = ShownBoard(400, 400);
    EXPECT_EQ(b->StoneImages().Count(), 0);
    EXPECT_EQ(b->StoneSize(), 0);
    // Disc bitmaps: images on black, masks white around a black disc; the white image has its outline.
    const TBitmap& white = *b->StoneBitmap(2);
    const TBitmap& mask = *b->StoneBitmap(4);
    EXPECT_EQ(white.Pixel(10, 10), 0xFFFFFFu);
    EXPECT_EQ(white.Pixel(0, 10), 0x000000u);
    EXPECT_EQ(white.Pixel(0, 0), 0x000000u);
    EXPECT_EQ(mask.Pixel(10, 10), 0x000000u);
    EXPECT_EQ(mask.Pixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(b->StoneBitmap(1)->Pixel(10, 10), 0x000000u);
}

TEST_F(StoneSize, DiscStonesOnTheBackBuffer)
{
    goboard::SkinLoaded = false;   // the build tree has no skin in the default folder: discs
    auto b = ShownBoard(400, 400);
    AddMoves(*b, {{4, 4}, {5, 4}});
    b->Cells().PrintNumber = false;
    b->SetMoveno(2);
    b->repaint();
    const TBitmap& buf = *b->BackBuffer();
    // Cell (4, 4) covers pixels 70..89; its centre is black, its corner shows the board.
    EXPECT_EQ(buf.Pixel(75, 75), 0x000000u);
    EXPECT_EQ(buf.Pixel(70, 70), b->BoardColor);
    EXPECT_EQ(buf.Pixel(95, 75), 0xFFFFFFu);   // the white stone of move 2 at (5, 4)
    EXPECT_EQ(buf.Pixel(90, 80), 0x000000u);   // its outline
    // What the screen shows is what the back buffer holds.
    EXPECT_EQ(b->ScreenImage().pixel(95, 75), qRgb(255, 255, 255));
}
