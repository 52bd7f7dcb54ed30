// Pixel facts of the painted board on its back buffer: background, board square, grid, star points,
// stones, squares, marks, numbers, labels and coordinates.
#include "GoboardTestUtil.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace boardtest;

namespace {

constexpr TColor Red = 0x0000FF, Black = 0x000000, White = 0xFFFFFF, Navy = 0x800000;

struct GoboardPaint : ::testing::Test {
    void SetUp() override { ResetSkin(); }   // no skin: colours and disc stones
    void TearDown() override { ResetSkin(); }

    void Put(TGoBoard& b, int x, int y, int stone, int number = 0, int mark = 0)
    {
        TBoardCell c = b.Cells().GetCell(x, y);
        c.Stone = stone;
        c.Number = number;
        c.Mark = mark;
        b.Cells().SetCell(x, y, c);
    }
    void Full(TGoBoard& b)
    {
        b.Redraw();
        PaintNow(b);
    }
};

} // namespace

TEST_F(GoboardPaint, BackgroundBoardSquareGridAndItsMissingEndPixel)
{
    auto b = ShownBoard(400, 400);
    const TBitmap& p = *b->BackBuffer();
    EXPECT_EQ(p.Pixel(0, 0), b->BackColor);
    EXPECT_EQ(p.Pixel(9, 200), b->BackColor);
    EXPECT_EQ(p.Pixel(10, 10), b->BoardColor);
    EXPECT_EQ(p.Pixel(389, 389), b->BoardColor);
    EXPECT_EQ(p.Pixel(390, 389), b->BackColor);
    // Lines every 20 pixels from (20, 20); each stops one pixel short of its end.
    for (int i = 0; i < 19; ++i) {
        EXPECT_EQ(p.Pixel(20 + 20 * i, 30), Black);
        EXPECT_EQ(p.Pixel(30, 20 + 20 * i), Black);
    }
    EXPECT_EQ(p.Pixel(21, 30), b->BoardColor);
    EXPECT_EQ(p.Pixel(20, 19), b->BoardColor);
    EXPECT_EQ(p.Pixel(380, 379), Black);
    EXPECT_EQ(p.Pixel(379, 380), Black);
    EXPECT_EQ(p.Pixel(380, 380), b->BoardColor);
    EXPECT_EQ(p.Pixel(381, 380), b->BoardColor);
}

TEST_F(GoboardPaint, StarPoints)
{
    auto b = ShownBoard(400, 400);
    // 19 lines: discs of radius Round(2.4) = 2 on the nine points.
    for (int c : {4, 10, 16})
        for (int r : {4, 10, 16}) {
            const int x = 20 + 20 * (c - 1), y = 20 + 20 * (r - 1);
            EXPECT_EQ(b->BackBuffer()->Pixel(x + 1, y + 1), Black);
            EXPECT_EQ(b->BackBuffer()->Pixel(x - 1, y + 2), Black);
            EXPECT_EQ(b->BackBuffer()->Pixel(x + 2, y + 2), b->BoardColor);
            EXPECT_EQ(b->BackBuffer()->Pixel(x + 3, y + 1), b->BoardColor);
        }
    // Count the star points of other sizes by the pixel right and below each crossing.
    struct Case { int n; int stars; } cases[] = {{9, 1}, {13, 5}, {5, 0}, {18, 0}, {2, 0}};
    for (const Case& k : cases) {
        b->SetBoardSize(k.n);
        PaintNow(*b);
        const double dw = 380.0 / k.n;
        const int g = 10 + static_cast<int>(dw / 2);
        int stars = 0;
        for (int c = 0; c < k.n; ++c)
            for (int r = 0; r < k.n; ++r)
                stars += b->BackBuffer()->Pixel(g + static_cast<int>(c * dw) + 1, g + static_cast<int>(r * dw) + 1) == Black;
        EXPECT_EQ(stars, k.stars) << k.n;
    }
    EXPECT_EQ(b->BackBuffer()->Pixel(10 + 21 + 84 + 1, 10 + 21 + 84 + 1), b->BoardColor);   // N = 2: none at (5,5) of 9
}

TEST_F(GoboardPaint, SkinStoneMaskAndImageAtCentreAndCorner)
{
    QTemporaryDir tmp;
    WriteStone(tmp.path(), 20, 'B', qRgb(10, 10, 10));
    WriteStone(tmp.path(), 20, 'W', qRgb(240, 240, 240));
    QImage board(16, 16, QImage::Format_RGB32);
    board.fill(qRgb(200, 160, 100));
    ASSERT_TRUE(board.save(tmp.path() + "/Board.BMP", "BMP"));
    auto b = ShownBoard(400, 400, false);
    b->SetImageFolder(tmp.path().toStdString());
    b->Cells().PrintNumber = false;
    AddMoves(*b, {{4, 4}, {5, 4}});
    b->SetMoveno(2);
    b->LastMoveWidthRate = 0;
    PaintNow(*b);
    ASSERT_EQ(b->StoneSize(), 20);
    const TBitmap& p = *b->BackBuffer();
    EXPECT_EQ(p.Pixel(80, 80), 0x0A0A0Au);          // black stone centre
    EXPECT_EQ(p.Pixel(70, 70), 0x64A0C8u);          // its cell corner shows the board
    EXPECT_EQ(p.Pixel(100, 80), 0xF0F0F0u);         // white stone
    EXPECT_EQ(p.Pixel(109, 89), 0x64A0C8u);
    EXPECT_EQ(CountColor(p, Red, {0, 0, 400, 400}), 0);   // no red fringe anywhere
    EXPECT_EQ(b->StoneImages().Count(), 2);
}

TEST_F(GoboardPaint, LastMoveSquareAndNumbers)
{
    auto b = ShownBoard(400, 400);
    b->Cells().PrintNumber = false;
    AddMoves(*b, {{4, 4}});
    b->SetMoveno(1);
    PaintNow(*b);
    const TBitmap& p = *b->BackBuffer();
    // Side Round(0.4 x 20) = 8 from Round((4 - 0.7) x 20) = 66 past the board's corner.
    EXPECT_EQ(CountColor(p, Red, {70, 70, 90, 90}), 64);
    EXPECT_EQ(p.Pixel(76, 76), Red);
    EXPECT_EQ(p.Pixel(83, 83), Red);
    EXPECT_EQ(p.Pixel(75, 76), Black);
    EXPECT_EQ(p.Pixel(84, 83), Black);
    // Numbers: white on black, black on white, none for 0.
    Put(*b, 10, 10, 1, 12);
    Put(*b, 12, 12, 2, 0);
    Put(*b, 14, 14, 2, 3);
    Full(*b);
    EXPECT_GT(CountColor(p, White, {190, 190, 210, 210}), 5);
    EXPECT_EQ(CountColor(p, Black, {234, 234, 246, 246}), 0);
    EXPECT_GT(CountColor(p, Black, {274, 274, 286, 286}), 3);
}

TEST_F(GoboardPaint, TerritoryHighlightAndLastMoveSquaresRoundHalfToEven)
{
    auto b = ShownBoard(485, 485);   // board 475 pixels from (5, 5): cells of 25
    ASSERT_EQ(b->BoardRect(), (TRect{5, 5, 480, 480}));
    TBoardCell c = b->Cells().GetCell(1, 1);
    c.Domain = 1;
    b->Cells().SetCell(1, 1, c);
    c = b->Cells().GetCell(2, 1);
    c.Domain = 2;
    b->Cells().SetCell(2, 1, c);
    c = b->Cells().GetCell(3, 1);
    c.Highlight = true;
    b->Cells().SetCell(3, 1, c);
    Put(*b, 2, 2, 0, 0, 3);
    Full(*b);
    const TBitmap& p = *b->BackBuffer();
    // Domain: left Round(6.25) = 6, side Round(12.5) = 12 (not 13).
    EXPECT_EQ(CountColor(p, 0x393939, {0, 0, 485, 40}), 144);
    EXPECT_EQ(p.Pixel(11, 11), 0x393939u);
    EXPECT_EQ(p.Pixel(22, 22), 0x393939u);
    EXPECT_EQ(p.Pixel(23, 22), b->BoardColor);
    EXPECT_EQ(CountColor(p, 0xD9D9D9, {0, 0, 485, 40}), 144);
    EXPECT_EQ(p.Pixel(36, 11), 0xD9D9D9u);    // Round(31.25) = 31
    // Highlight: side Round(13.5) = 14, left Round(55.75) = 56.
    EXPECT_EQ(CountColor(p, 0xFFFF00, {0, 0, 485, 40}), 196);
    EXPECT_EQ(p.Pixel(61, 61 - 50), 0xFFFF00u);
    // Last-move square on an empty point: left Round(32.5) = 32, side 10.
    EXPECT_EQ(CountColor(p, Red, {30, 30, 55, 55}), 100);
    EXPECT_EQ(p.Pixel(37, 37), Red);
    EXPECT_EQ(p.Pixel(36, 37), b->BoardColor);
    EXPECT_EQ(p.Pixel(46, 46), Red);
    EXPECT_EQ(p.Pixel(47, 46), b->BoardColor);
}

TEST_F(GoboardPaint, MarksClickFrameAndQuestionMark)
{
    auto b = ShownBoard(400, 400);
    Put(*b, 4, 4, 0, 0, 1);
    Put(*b, 6, 6, 0, 0, 2);
    Full(*b);
    const TBitmap& p = *b->BackBuffer();
    EXPECT_EQ(p.Pixel(70, 70), Red);
    EXPECT_EQ(p.Pixel(89, 70), Red);
    EXPECT_EQ(p.Pixel(70, 89), Red);
    EXPECT_EQ(p.Pixel(89, 89), Red);
    EXPECT_EQ(p.Pixel(90, 89), b->BoardColor);
    EXPECT_EQ(p.Pixel(71, 71), b->BoardColor);
    EXPECT_GT(CountColor(p, Red, {110, 110, 130, 130}), 5);   // "？"
}

TEST_F(GoboardPaint, LabelColoursPerKindAndTheOpaqueCell)
{
    auto b = ShownBoard(400, 400);
    SetLabel(*b, 4, 4, SJ("①"));            // kind 1 on an empty point
    SetLabel(*b, 6, 4, "@2" + SJ("Ａ"));      // kind 2
    Put(*b, 8, 4, 1);
    SetLabel(*b, 8, 4, SJ("①"));            // on a black stone
    Put(*b, 10, 4, 2);
    SetLabel(*b, 10, 4, "@2" + SJ("Ａ"));     // red on a white stone
    Full(*b);
    const TBitmap& p = *b->BackBuffer();
    auto cell = [](int x, int y) { return TRect{10 + 20 * (x - 1), 10 + 20 * (y - 1), 10 + 20 * x, 10 + 20 * y}; };
    // Empty point: navy on an opaque cell that hides the grid under the glyph.
    EXPECT_GT(CountColor(p, Navy, cell(4, 4)), 10);
    EXPECT_EQ(CountColor(p, Black, cell(4, 4)), 0);
    EXPECT_NE(p.Pixel(80, 80), Black);
    EXPECT_GT(CountColor(p, Red, cell(6, 4)), 10);
    EXPECT_EQ(CountColor(p, Navy, cell(6, 4)), 0);
    EXPECT_NE(p.Pixel(120, 80), Black);
    // On stones: no background, white on black, red on white.
    EXPECT_GT(CountColor(p, White, cell(8, 4)), 10);
    EXPECT_EQ(CountColor(p, b->BoardColor, {153, 73, 167, 87}), 0);
    EXPECT_GT(CountColor(p, Red, cell(10, 4)), 10);
    EXPECT_GT(CountColor(p, White, cell(10, 4)), 20);   // the stone shows around the glyph
    EXPECT_EQ(CountColor(p, b->BoardColor, {194, 74, 206, 86}), 0);
}

TEST_F(GoboardPaint, HashLabelsAndBrokenText)
{
    auto b = ShownBoard(400, 400);
    SetLabel(*b, 4, 4, "#5");
    Put(*b, 6, 6, 1, 7);
    SetLabel(*b, 6, 6, "#5");
    SetLabel(*b, 8, 8, std::string("@V@2\x81"));       // a cut double-byte character
    SetLabel(*b, 9, 9, "@2@V");                         // prefixes only: nothing
    Full(*b);
    const TBitmap& p = *b->BackBuffer();
    EXPECT_GT(CountColor(p, Red, {70, 70, 90, 90}), 3);        // a red 5 at number size
    EXPECT_EQ(CountColor(p, Navy, {70, 70, 90, 90}), 0);
    EXPECT_GT(CountColor(p, Black, {76, 76, 84, 84}), 0);      // no opaque cell: the grid shows
    EXPECT_EQ(CountColor(p, Red, {110, 110, 130, 130}), 0);    // "7" and the label "#5" in white
    EXPECT_GT(CountColor(p, White, {110, 110, 130, 130}), 10);
    EXPECT_GT(CountColor(p, Red, {140, 140, 180, 180}), 3);    // a replacement glyph, drawn
    EXPECT_EQ(CountColor(p, Red, {170, 170, 190, 190}) + CountColor(p, Navy, {170, 170, 190, 190}), 0);
}

TEST_F(GoboardPaint, VerticalLabelsRunDownward)
{
    auto b = ShownBoard(400, 400);
    SetLabel(*b, 10, 10, "@V" + SJ("①②③"));
    SetLabel(*b, 10, 4, SJ("①②③"));
    Full(*b);
    const TBitmap& p = *b->BackBuffer();
    // Horizontal: wide and one glyph high; vertical: narrow and three glyphs tall.
    auto extent = [&](TRect r) {
        int minX = 9999, maxX = -1, minY = 9999, maxY = -1;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (p.Pixel(x, y) == Navy) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
        return TRect{minX, minY, maxX + 1, maxY + 1};
    };
    const TRect h = extent({130, 60, 270, 100});
    const TRect v = extent({170, 130, 230, 270});
    EXPECT_GT(h.Width(), 2 * h.Height());
    EXPECT_GT(v.Height(), 2 * v.Width());
    // Reference point: Y' = 190 + (20 - w) div 2, X' = 210 + (210 - Y' - h) div 2; glyphs left of X'.
    TBitmap probeBitmap(1, 1);
    TCanvas& probe = probeBitmap.Canvas();
    probe.Font.Name = SJ("ＭＳ ゴシック");
    probe.Font.Height = 21;
    probe.Font.Style = fsBold;
    const TSize e = probe.TextExtent(SJ("①②③"));
    const int Yp = 190 + (20 - e.cx) / 2;
    const int Xp = 210 + (210 - Yp - e.cy) / 2;
    // The bold glyphs may reach one pixel past their cell.
    EXPECT_LE(v.Right, Xp + 1);
    EXPECT_GE(v.Top, Yp - 1);
    EXPECT_GE(v.Left, Xp - e.cy - 1);
}

TEST_F(GoboardPaint, CoordinateLabelsFollowRotationAndMirroring)
{
    auto b = ShownBoard(400, 400);
    b->SetPrintCoordinate(true);
    // Board (26, 12)-(387, 373), cells of 19, grid from (35, 21), line length 342.
    struct Case { TMapAngle angle; TMapMirror mirror; const char* firstColumn; const char* firstRow; } cases[] = {
        {mapaNone, 0, "Ａ", "１"},
        {mapa180, 0, "Ｔ", "19"},
        {mapaNone, mapmHorizontal, "Ｔ", "１"},
        {mapaNone, mapmVertical, "Ａ", "19"},
        {mapaLeft, 0, "１", "Ｔ"},
        {mapaRight, 0, "19", "Ａ"},
    };
    for (const Case& k : cases) {
        b->Cells().MapAngle = k.angle;
        b->Cells().MapMirror = k.mirror;
        b->Redraw();
        PaintNow(*b);
        const TBitmap& img = *b->BoardImage();
        // The expected label drawn alone with the same font at the same place.
        auto same = [&](int x, int y, const std::string& text) {
            TBitmap expect(400, 400);
            expect.Canvas().Brush.Color = 0;
            expect.Canvas().FillRect({0, 0, 400, 400});
            expect.Canvas().Font.Name = SJ("ＭＳ ゴシック");
            expect.Canvas().Font.Height = 16;
            expect.Canvas().Font.Style = fsBold;
            expect.Canvas().Font.Color = goboard::CoordinateColor;
            expect.Canvas().Brush.Style = TBrushStyle::bsClear;
            expect.Canvas().TextOut(x, y, text);
            int differ = 0, glyph = 0;
            for (int yy = y; yy < y + 16; ++yy)
                for (int xx = x; xx < x + 16; ++xx) {
                    const bool want = expect.Pixel(xx, yy) == goboard::CoordinateColor;
                    glyph += want;
                    differ += want != (img.Pixel(xx, yy) == goboard::CoordinateColor);
                }
            return glyph > 5 && differ == 0;
        };
        EXPECT_TRUE(same(35 - 8, 21 + 9 + 342 + 2, SJ(k.firstColumn))) << int(k.angle) << int(k.mirror);
        EXPECT_TRUE(same(35 - 20 - 9, 21 - 8, SJ(k.firstRow))) << int(k.angle) << int(k.mirror);
    }
    // Nine lines label only their own columns and rows: "Ｊ" and "９" last.
    b->Cells().MapAngle = mapaNone;
    b->Cells().MapMirror = 0;
    b->SetBoardSize(9);
    PaintNow(*b);
    EXPECT_EQ(b->BoardRect(), (TRect{26, 12, 387, 373}));
}

TEST_F(GoboardPaint, APointOutsideTheUpdateRegionKeepsWhatTheScreenShowed)
{
    auto b = ShownBoard(400, 400);
    Put(*b, 4, 4, 1);
    Put(*b, 16, 16, 1);
    b->ClearInvalidatedRects();
    b->InvalidateRect({68, 68, 92, 92});   // only (4, 4)
    b->repaint(QRect(68, 68, 24, 24));
    EXPECT_EQ(b->ScreenImage().pixel(80, 80), qRgb(0, 0, 0));
    EXPECT_EQ(b->ScreenImage().pixel(320, 320), qRgb(0, 0, 0));   // the grid crossing, no stone yet
    EXPECT_EQ(b->ScreenImage().pixel(324, 324), qRgb(255, 128, 0));
    b->repaint();
    EXPECT_EQ(b->ScreenImage().pixel(324, 324), qRgb(0, 0, 0));
}

TEST_F(GoboardPaint, DimmedStonesNeedTheImageList)
{
    auto b = ShownBoard(400, 400);
    Put(*b, 4, 4, 1);
    TBoardCell c = b->Cells().GetCell(4, 4);
    c.Dimmed = true;
    b->Cells().SetCell(4, 4, c);
    Full(*b);
    EXPECT_EQ(b->BackBuffer()->Pixel(84, 84), b->BoardColor);   // discs: no image list, no stone
}
