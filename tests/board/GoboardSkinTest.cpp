// The skin of the Goboard unit, on small skins that each test draws into a folder of its own.
#include "GoboardTestUtil.h"

#include "platform/core/Exception.h"
#include "platform/gui/Dialogs.h"
#include "support/TextCompare.h"
#include "support/Waiting.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace boardtest;
using goboard::MaskTable;
using goboard::StoneTable;

namespace {

constexpr TColor Red = 0x0000FF, Black = 0x000000, White = 0xFFFFFF;

void WritePlain(const QString& path, int w, int h, QRgb colour)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    ASSERT_TRUE(img.save(path, "BMP"));
}

void WriteText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

struct GoboardSkin : ::testing::Test {
    QTemporaryDir tmp;
    std::unique_ptr<TGoBoard> board;
    void SetUp() override
    {
        ResetSkin();
        board = std::make_unique<TGoBoard>();
    }
    void TearDown() override { ResetSkin(); }
    QString Dir(const char* name)
    {
        const QString d = tmp.path() + "/" + name;
        QDir().mkpath(d);
        return d;
    }
    void Use(const QString& dir) { board->SetImageFolder(dir.toStdString()); }
};

} // namespace

// A skin with only size 20 on disk: size 21 is built from it by padding, while 19 and 22 stay
// absent because padding reaches only one size up.
TEST_F(GoboardSkin, OneStoneSizeGivesItsPaddedNeighbour)
{
    const QString d = Dir("one");
    WriteStone(d, 20, 'B', qRgb(10, 10, 10));
    WriteStone(d, 20, 'W', qRgb(240, 240, 240));
    Use(d);
    EXPECT_TRUE(goboard::StoneSizePresent(20));
    EXPECT_TRUE(goboard::StoneSizePresent(21));
    EXPECT_FALSE(goboard::StoneSizePresent(19));
    EXPECT_FALSE(goboard::StoneSizePresent(22));
    // Images: the stone on black; masks: a black stone on white; the loaded copy keeps its red.
    EXPECT_EQ(StoneTable[20][1]->Pixel(0, 0), Black);
    // 0xF0F0F0 is the disc colour qRgb(240, 240, 240) in TColor's byte order, and (19, 19) lies
    // outside the disc, so it is black.
    EXPECT_EQ(StoneTable[20][2]->Pixel(10, 10), 0xF0F0F0u);
    EXPECT_EQ(StoneTable[20][2]->Pixel(19, 19), Black);
    EXPECT_EQ(StoneTable[20][3]->Pixel(10, 10), Black);
    EXPECT_EQ(StoneTable[20][4]->Pixel(0, 19), White);
    // MaskTable keeps the bitmap as read from the file, so its background is still the file's red.
    EXPECT_EQ(MaskTable[20][2]->Pixel(0, 0), Red);
    EXPECT_EQ(MaskTable[20][2]->Pixel(10, 10), 0xF0F0F0u);
    // Size 21: the size-20 bitmaps one pixel down and right, on the background colour.
    ASSERT_EQ(StoneTable[21][2]->Width(), 21);
    EXPECT_EQ(StoneTable[21][2]->Pixel(0, 0), Black);
    EXPECT_EQ(StoneTable[21][2]->Pixel(11, 11), 0xF0F0F0u);
    EXPECT_EQ(StoneTable[21][4]->Pixel(0, 20), White);
    EXPECT_EQ(StoneTable[21][4]->Pixel(11, 11), Black);
    // The padded mask also keeps red around it, and its pixel (11, 11) is the size-20 black disc
    // colour qRgb(10, 10, 10) moved one step down and right.
    EXPECT_EQ(MaskTable[21][1]->Pixel(0, 0), Red);
    EXPECT_EQ(MaskTable[21][1]->Pixel(11, 11), 0x0A0A0Au);
    // No red survives in the images and masks.
    for (int j = 1; j <= 4; ++j)
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_NE(StoneTable[20][j]->Pixel(x, y), Red);
}

// Files for size 21 take the place of the padded copy, and size 22 is then padded from 21. Pixel
// (11, 11) of size 22 is pixel (10, 10) of size 21: 0x141414, which is qRgb(20, 20, 20).
TEST_F(GoboardSkin, ASizeWithFilesReplacesThePaddedCopy)
{
    const QString d = Dir("two");
    WriteStone(d, 20, 'B', qRgb(10, 10, 10));
    WriteStone(d, 20, 'W', qRgb(240, 240, 240));
    WriteStone(d, 21, 'B', qRgb(20, 20, 20));
    WriteStone(d, 21, 'W', qRgb(230, 230, 230));
    Use(d);
    EXPECT_EQ(StoneTable[21][1]->Pixel(10, 10), 0x141414u);
    EXPECT_EQ(StoneTable[22][1]->Pixel(11, 11), 0x141414u);
    EXPECT_EQ(StoneTable[22][1]->Pixel(0, 0), Black);
    // Size 23 stays absent because no size is padded from a padded size.
    EXPECT_FALSE(goboard::StoneSizePresent(23));
}

TEST_F(GoboardSkin, AMissingWhiteFileFailsAndTheHalfLoadedSizeIsNotUsed)
{
    const QString d = Dir("half");
    WriteStone(d, 18, 'B', qRgb(10, 10, 10));
    WriteStone(d, 18, 'W', qRgb(240, 240, 240));
    WriteStone(d, 20, 'B', qRgb(10, 10, 10));
    WriteStone(d, 30, 'B', qRgb(10, 10, 10));
    WriteStone(d, 30, 'W', qRgb(240, 240, 240));
    // Records the dialogs the board raises, so the error box is counted and read instead of being
    // shown.
    DialogRecorder boxes;
    Use(d);   // the stone files are read when a layout needs them
    EXPECT_TRUE(goboard::SkinLoaded);
    // A cell of 20 reads the sizes up to 20: the size-20 white file is missing. The board paints on
    // with the whole sizes below it, and the loader's error is shown once, after the paint.
    board->SetBounds(0, 0, 400, 400);
    PaintNow(*board);
    // Size 20 failed, so 19 is the largest whole size: size 18 from files, padded by one.
    EXPECT_EQ(board->StoneSize(), 19);
    EXPECT_TRUE(goboard::StoneSizePresent(18));
    EXPECT_TRUE(goboard::StoneSizePresent(19));
    EXPECT_FALSE(goboard::StoneSizePresent(20));
    EXPECT_FALSE(goboard::StoneSizePresent(21));
    EXPECT_FALSE(goboard::StoneSizePresent(30));   // as if reading had stopped at the failure
    // The error box comes after the paint, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.Requests.empty(); }, testwait::HangMs));
    EXPECT_EQ(boxes.Requests[0].Kind, TDialogKind::Error);
    EXPECT_TEXT_CONTAINS(boxes.Requests[0].Text, "Stn20W.BMP");
    board->SetBounds(0, 0, 600, 600);   // another layout: nothing read again, no second error
    PaintNow(*board);
    // Gives a second box time to appear before the count is checked.
    QTest::qWait(30);
    EXPECT_EQ(boxes.Requests.size(), 1u);
    EXPECT_EQ(board->StoneSize(), 19);
    // A skin whose only size is half loaded draws discs.
    ResetSkin();
    board = std::make_unique<TGoBoard>();
    const QString e = Dir("onlyhalf");
    WriteStone(e, 20, 'B', qRgb(10, 10, 10));
    Use(e);
    board->SetBounds(0, 0, 400, 400);
    AddMoves(*board, {{4, 4}});
    board->SetMoveno(1);
    PaintNow(*board);
    // No size is usable, so the board has no stone images, and a skin was given, so paint draws
    // discs.
    EXPECT_EQ(board->StoneImages().Count(), 0);
    EXPECT_EQ(board->BackBuffer()->Pixel(80, 74), Black);   // a disc stone
    // Meeting the half-loaded size in this new skin raises one more error, the second box in all.
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.Requests.size() == 2; }, testwait::HangMs));
}

TEST_F(GoboardSkin, ALayoutReadsOnlyTheSizesUpToTheOneItNeeds)
{
    // A broken file above the size a cell needs stays unread: nothing is reported while no layout
    // needs that size, and a larger board then meets its error.
    const QString d = Dir("later");
    WriteStone(d, 20, 'B', qRgb(10, 10, 10));
    WriteStone(d, 20, 'W', qRgb(240, 240, 240));
    WriteStone(d, 40, 'B', qRgb(10, 10, 10));
    WriteText(d + "/Stones/Stn40W.BMP", "not a bitmap");
    DialogRecorder boxes;
    Use(d);
    board->SetBounds(0, 0, 400, 400);
    PaintNow(*board);
    QTest::qWait(30);
    EXPECT_EQ(board->StoneSize(), 20);
    EXPECT_TRUE(boxes.Requests.empty());
    board->SetBounds(0, 0, 800, 800);   // a cell of 40
    PaintNow(*board);
    // The cell of 40 reads up to size 40 and fails on Stn40W. A black file alone does not make
    // size 40 usable, so 21, padded from 20, is the nearest size left.
    EXPECT_EQ(board->StoneSize(), 21);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.Requests.empty(); }, testwait::HangMs));
    EXPECT_TEXT_CONTAINS(boxes.Requests[0].Text, "Stn40W.BMP");
}

// A cfg line is read as hexadecimal: "FF" gives 0x0000FF. "xyz" is not hex and leaves the default
// 0xC0C0C0. Both CRLF and LF line ends are accepted, and with no Board.cfg both colours return to
// their defaults.
TEST_F(GoboardSkin, BoardCfgColours)
{
    const QString d = Dir("cfg");
    WriteText(d + "/Board.cfg", "[Colors]\r\nBoardLine=FF\r\nCoordinateColor=xyz\r\n");
    Use(d);
    EXPECT_EQ(goboard::BoardLineColor, 0x0000FFu);
    EXPECT_EQ(goboard::CoordinateColor, 0xC0C0C0u);
    const QString e = Dir("cfg2");
    WriteText(e + "/Board.cfg", "[Colors]\nBoardLine=00141C24\nCoordinateColor=00A8D0E0\n");
    Use(e);
    EXPECT_EQ(goboard::BoardLineColor, 0x00141C24u);
    EXPECT_EQ(goboard::CoordinateColor, 0x00A8D0E0u);
    Use(Dir("nocfg"));
    EXPECT_EQ(goboard::BoardLineColor, 0u);
    EXPECT_EQ(goboard::CoordinateColor, 0xC0C0C0u);
}

TEST_F(GoboardSkin, BoardCfgHexadecimalValuesOfAnyLength)
{
    // Leading zeros do not count against the 32 bits; more significant digits than 8 do.
    struct Case { const char* value; TColor expect; } cases[] = {
        {"0000000FF", 0x0000FFu},
        {"000000000080FF", 0x0080FFu},
        {"100000000", 0u},
        {"fF", 0x0000FFu},
        {"FFFFFFFF", 0xFFFFFFFFu},
    };
    // Each case gets its own folder, since naming the current folder again changes nothing.
    int i = 0;
    for (const Case& k : cases) {
        const QString d = Dir(QString("hex%1").arg(i++).toLatin1().constData());
        WriteText(d + "/Board.cfg", QByteArray("[Colors]\r\nBoardLine=") + k.value + "\r\n");
        Use(d);
        EXPECT_EQ(goboard::BoardLineColor, k.expect) << k.value;
    }
}

TEST_F(GoboardSkin, TheSameFolderAgainChangesNothing)
{
    const QString d = Dir("Same");
    Use(d);
    board->SetBounds(0, 0, 200, 200);
    PaintNow(*board);
    ASSERT_TRUE(board->HasBuffers());
    // The same path with blanks around it, in lower case and with a trailing backslash, still
    // counts as the current folder, so the board keeps its buffers. The folder is stored in its
    // first spelling with a backslash added.
    const std::string again = "  " + QString(d + "\\").toLower().toStdString() + " \t";
    board->SetImageFolder(again);
    EXPECT_TRUE(board->HasBuffers());
    EXPECT_EQ(goboard::ImageFolder, d.toStdString() + "\\");
    board->SetImageFolder(Dir("Other").toStdString());
    EXPECT_FALSE(board->HasBuffers());   // a new folder frees this board's buffers
    // A blank folder leaves only the backslash.
    board->SetImageFolder("   ");
    EXPECT_EQ(goboard::ImageFolder, "\\");
}

// Loading a folder without skin files clears SkinFlags to 0. A later folder that has the files
// then loads neither board nor stones, and only ResetSkin sets the flags back to 3.
TEST_F(GoboardSkin, ClearedFlagsStayCleared)
{
    const QString bare = Dir("bare");
    const QString full = Dir("full");
    WritePlain(full + "/Board.BMP", 8, 8, qRgb(200, 160, 100));
    WriteStone(full, 20, 'B', qRgb(10, 10, 10));
    WriteStone(full, 20, 'W', qRgb(240, 240, 240));
    Use(bare);
    EXPECT_EQ(goboard::SkinFlags, 0);
    Use(full);
    EXPECT_EQ(goboard::SkinFlags, 0);
    EXPECT_EQ(goboard::BoardBitmap, nullptr);
    EXPECT_FALSE(goboard::StoneSizePresent(20));
    ResetSkin();
    board->SetImageFolder(full.toStdString());
    EXPECT_EQ(goboard::SkinFlags, 3);
    EXPECT_NE(goboard::BoardBitmap, nullptr);
}

// A Pal.BMP that does not decode makes SetImageFolder throw, and the palette flag stays false
// until a bitmap really loads.
TEST_F(GoboardSkin, PaletteCountsOnlyOnceLoaded)
{
    const QString d = Dir("pal");
    WriteText(d + "/Pal.BMP", "not a bitmap");
    EXPECT_THROW(Use(d), Exception);
    EXPECT_FALSE(goboard::HasPalette);
    const QString e = Dir("pal2");
    WritePlain(e + "/Pal.BMP", 4, 4, qRgb(1, 2, 3));
    Use(e);
    EXPECT_TRUE(goboard::HasPalette);
    EXPECT_NE(goboard::PaletteBitmap, nullptr);
}

// Any file named ShowDebug.BMP, even with content "x", turns debug on, and only for the board
// whose SetImageFolder read the folder.
TEST_F(GoboardSkin, ShowDebugIsPerBoardAndDrawsTheSizes)
{
    const QString d = Dir("debug");
    WriteText(d + "/ShowDebug.BMP", "x");
    WriteStone(d, 20, 'B', qRgb(10, 10, 10));
    WriteStone(d, 20, 'W', qRgb(240, 240, 240));
    TGoBoard other;
    Use(d);
    EXPECT_TRUE(board->ShowDebug());
    EXPECT_FALSE(other.ShowDebug());
    board->SetBounds(0, 0, 400, 400);
    PaintNow(*board);
    EXPECT_EQ(board->CellSize(), 20);
    EXPECT_EQ(board->StoneSize(), 20);
    // "20,20" written at the top-left of the screen, over the background.
    int dark = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 30; ++x)
            dark += board->ScreenImage().pixel(x, y) != board->BackBuffer()->Image().pixel(x, y);
    EXPECT_GT(dark, 10);
}

// The background is marked present by hand but holds an empty bitmap. Paint then clears the flag
// and fills with BackColor.
TEST_F(GoboardSkin, ABackgroundWithoutPixelsCountsAsMissing)
{
    board->SetBounds(0, 0, 100, 100);
    goboard::SkinLoaded = true;
    goboard::HasBackground = true;
    goboard::BackgroundBitmap = std::make_unique<TBitmap>();
    PaintNow(*board);
    EXPECT_FALSE(goboard::HasBackground);
    EXPECT_EQ(board->BackBuffer()->Pixel(0, 0), board->BackColor);
}

// A 7 x 5 tile of blue with a yellow pixel at its origin, so each copy of the tile starts with
// yellow.
TEST_F(GoboardSkin, BackgroundTilesFromTheTopLeft)
{
    const QString d = Dir("tile");
    QImage tile(7, 5, QImage::Format_RGB32);
    tile.fill(qRgb(0, 0, 200));
    tile.setPixel(0, 0, qRgb(255, 255, 0));
    ASSERT_TRUE(tile.save(d + "/BackGround.BMP", "BMP"));
    WritePlain(d + "/Board.BMP", 8, 8, qRgb(200, 160, 100));
    Use(d);
    board->SetBounds(0, 0, 400, 300);
    PaintNow(*board);
    const TBitmap& img = *board->BoardImage();
    // Yellow, qRgb(255, 255, 0), is 0x00FFFF as a TColor. (392, 295) is 56 x 7 by 59 x 5, the
    // origin of a later copy of the tile. (1, 0) is the tile's blue, 0xC80000.
    EXPECT_EQ(img.Pixel(0, 0), 0x00FFFFu);
    EXPECT_EQ(img.Pixel(7, 5), 0x00FFFFu);
    EXPECT_EQ(img.Pixel(392, 295), 0x00FFFFu);
    EXPECT_EQ(img.Pixel(1, 0), 0xC80000u);
    // The board image is stretched over the board square.
    EXPECT_EQ(img.Pixel(board->BoardRect().Left + 3, board->BoardRect().Top + 5), 0x64A0C8u);
}

TEST(GoboardReversePairs, PairsInReverseOddByteDropped)
{
    // The string is read as two-character pairs in reverse order. "ABCDE" gives the pairs AB and
    // CD, the lone E is dropped, and the result is CDAB.
    EXPECT_EQ(boardpaint::ReversePairs("ABCDEF"), "EFCDAB");
    EXPECT_EQ(boardpaint::ReversePairs("ABCDE"), "CDAB");
    EXPECT_EQ(boardpaint::ReversePairs(""), "");
}
