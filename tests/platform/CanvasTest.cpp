/*
 * Checks the canvas, bitmap, font and image-list layer pixel by pixel. Colours are BGR-packed
 * TColor values, which are compared with Qt's RGB pixels. Rectangles and lines leave out their
 * right and bottom edges or their end point, bit copies combine bitwise, stretches take the
 * nearest source pixel, flood fills are four-connected, and text is drawn without antialiasing.
 * Each test builds a background with Filled, draws through Canvas(), then reads back with Pixel or
 * counts with CountColor. Two tests compare against a per-pixel reference worked out in the test,
 * using a fixed-seed generator so every run replays the same cases.
 */
#include "platform/core/Cp932.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/ImageList.h"
#include "support/TextCompare.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <gtest/gtest.h>
#include <set>

namespace {

// TColor keeps red in the low byte, so Red is 0x0000FF and Blue is 0xFF0000. The first test checks
// this against the image's RGB pixel.
constexpr TColor White = 0xFFFFFF, Black = 0x000000, Red = 0x0000FF, Blue = 0xFF0000;

// Returns a w by h bitmap painted in c with the brush. The fill rectangle {0, 0, w, h} covers
// every pixel because its right and bottom edges are one past the last column and row.
TBitmap Filled(int w, int h, TColor c)
{
    TBitmap b(w, h);
    b.Canvas().Brush.Color = c;
    b.Canvas().FillRect({0, 0, w, h});
    return b;
}

// Counts pixels equal to c inside r, with right and bottom excluded. A negative Right, as in the
// default {0, 0, -1, -1}, means the whole bitmap. For example, r = {2, 3, 5, 7} scans x 2..4 and y
// 3..6, which is 12 pixels.
int CountColor(const TBitmap& b, TColor c, TRect r = {0, 0, -1, -1})
{
    if (r.Right < 0)
        r = {0, 0, b.Width(), b.Height()};
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            n += b.Pixel(x, y) == c;
    return n;
}

} // namespace

TEST(Canvas, ColoursAreBgrValuesAndPixelsRgb)
{
    TBitmap b = Filled(2, 2, Red);
    EXPECT_EQ(b.Pixel(0, 0), Red);
    EXPECT_EQ(qRed(b.Image().pixel(0, 0)), 255);
    EXPECT_EQ(qBlue(b.Image().pixel(0, 0)), 0);
    // Reading outside the bitmap gives 0xFFFFFFFF. No 24-bit colour has that value, so a read off
    // the edge never passes for white.
    EXPECT_EQ(b.Pixel(5, 5), 0xFFFFFFFFu);   // outside
}

TEST(Canvas, FilledRectanglesExcludeRightAndBottom)
{
    TBitmap b = Filled(10, 10, White);
    b.Canvas().Brush.Color = Black;
    b.Canvas().FillRect({2, 3, 5, 7});
    // {2, 3, 5, 7} paints columns 2 to 4 and rows 3 to 6: 3 by 4 gives 12 pixels. Column 5 and row
    // 7 stay white, as the next checks show.
    EXPECT_EQ(CountColor(b, Black), 3 * 4);
    EXPECT_EQ(b.Pixel(2, 3), Black);
    EXPECT_EQ(b.Pixel(4, 6), Black);
    EXPECT_EQ(b.Pixel(5, 6), White);
    EXPECT_EQ(b.Pixel(4, 7), White);
    // With a clear brush, FillRect paints nothing at all, so no red pixel may appear.
    b.Canvas().Brush.Style = TBrushStyle::bsClear;
    b.Canvas().Brush.Color = Red;
    b.Canvas().FillRect({0, 0, 10, 10});
    EXPECT_EQ(CountColor(b, Red), 0);
}

TEST(Canvas, LinesLeaveOutTheirEndPoint)
{
    // Each case is a line, the number of pixels it sets, the last pixel it sets and the end point
    // it leaves out. Horizontal (1,1) to (8,1) sets x 1..7, which is 7 pixels. The upward line
    // sets y 8 down to 2. The diagonal (0,0) to (5,5) sets (0,0) through (4,4), which is 5 pixels.
    struct Case { int x0, y0, x1, y1, count; TPoint last, missing; } cases[] = {
        {1, 1, 8, 1, 7, {7, 1}, {8, 1}},
        {2, 8, 2, 1, 7, {2, 2}, {2, 1}},
        {0, 0, 5, 5, 5, {4, 4}, {5, 5}},
    };
    for (const Case& c : cases) {
        TBitmap b = Filled(10, 10, White);
        b.Canvas().Pen.Color = Black;
        b.Canvas().MoveTo(c.x0, c.y0);
        b.Canvas().LineTo(c.x1, c.y1);
        EXPECT_EQ(CountColor(b, Black), c.count);
        EXPECT_EQ(b.Pixel(c.x0, c.y0), Black);
        EXPECT_EQ(b.Pixel(c.last.X, c.last.Y), Black);
        EXPECT_EQ(b.Pixel(c.missing.X, c.missing.Y), White);
        // The pen still moves to the end point, although that pixel is not drawn, so a following
        // LineTo starts on the pixel this one left out.
        EXPECT_EQ(b.Canvas().PenPos(), (TPoint{c.x1, c.y1}));
    }
}

TEST(Canvas, RectangleOutlineCoversLeftToRightMinusOne)
{
    TBitmap b = Filled(10, 10, White);
    TCanvas& c = b.Canvas();
    c.Pen.Color = Red;
    c.Brush.Color = Blue;
    // The outline covers columns 1 to 5 and rows 1 to 4. The brush fills only the inside, columns
    // 2 to 4 and rows 2 to 3, so 3 by 2 gives 6 blue pixels.
    c.Rectangle(1, 1, 6, 5);
    EXPECT_EQ(b.Pixel(1, 1), Red);
    EXPECT_EQ(b.Pixel(5, 4), Red);
    EXPECT_EQ(b.Pixel(6, 4), White);
    EXPECT_EQ(b.Pixel(5, 5), White);
    EXPECT_EQ(CountColor(b, Blue), 3 * 2);
    c.Brush.Style = TBrushStyle::bsClear;
    c.Pen.Color = Black;
    c.Pen.Width = 2;
    // A 2-wide pen with a clear brush reaches one pixel further in from each edge, to (1,1) and
    // (8,8). Pixel (2,2) keeps the blue from the first rectangle because the clear brush leaves
    // the inside alone.
    c.Rectangle(0, 0, 10, 10);
    EXPECT_EQ(b.Pixel(1, 1), Black);
    EXPECT_EQ(b.Pixel(8, 8), Black);
    EXPECT_EQ(b.Pixel(2, 2), Blue);   // inside untouched
}

TEST(Canvas, EllipseIsASymmetricDiscInsideItsRectangle)
{
    TBitmap b = Filled(20, 20, White);
    TCanvas& c = b.Canvas();
    c.Pen.Color = Black;
    c.Brush.Color = Black;
    // The bounds exclude the right and bottom edges, as rectangles do. So column 16 stays white,
    // and the corners (5,5) and (15,15) lie outside the disc.
    c.Ellipse(5, 5, 16, 16);   // diameter 11 centred on (10, 10)
    EXPECT_EQ(b.Pixel(10, 10), Black);
    EXPECT_EQ(b.Pixel(5, 10), Black);
    EXPECT_EQ(b.Pixel(15, 10), Black);
    EXPECT_EQ(b.Pixel(10, 5), Black);
    EXPECT_EQ(b.Pixel(16, 10), White);
    EXPECT_EQ(b.Pixel(5, 5), White);
    EXPECT_EQ(b.Pixel(15, 15), White);
    // Symmetry is checked on row 7 and column 7, away from the centre lines, where uneven rounding
    // of the edge would show.
    for (int d = 0; d <= 5; ++d) {   // mirror symmetric
        EXPECT_EQ(b.Pixel(10 - d, 7), b.Pixel(10 + d, 7));
        EXPECT_EQ(b.Pixel(7, 10 - d), b.Pixel(7, 10 + d));
    }
    // White fill with the pen outline.
    TBitmap w = Filled(12, 12, Red);
    w.Canvas().Brush.Color = White;
    w.Canvas().Pen.Color = Black;
    // The corner (0,0) of the bounding box lies outside the ellipse and keeps the red background.
    // The leftmost pixel of the middle row is pen, and the centre is brush.
    w.Canvas().Ellipse(0, 0, 12, 12);
    EXPECT_EQ(w.Pixel(6, 6), White);
    EXPECT_EQ(w.Pixel(0, 6), Black);
    EXPECT_EQ(w.Pixel(0, 0), Red);
}

TEST(Canvas, BitCopiesCombineBitwise)
{
    // The source is two pixels: 0x0F0F0F at x 0 and 0xF0F0F0 at x 1. Each case draws it at (1,1)
    // on a 0x336699 background.
    TBitmap src = Filled(2, 1, 0x0F0F0F);
    src.Canvas().SetPixel(1, 0, 0xF0F0F0);
    // Expected pixels for each copy mode. Copy takes the source as it is, while And and Paint
    // combine it with the destination 0x336699 by bitwise AND and OR.
    struct Case { std::uint32_t mode; TColor a, b; } cases[] = {
        {cmSrcCopy, 0x0F0F0F, 0xF0F0F0},
        {cmSrcAnd, 0x0F0F0F & 0x336699, 0xF0F0F0 & 0x336699},
        {cmSrcPaint, 0x0F0F0F | 0x336699, 0xF0F0F0 | 0x336699},
    };
    for (const Case& c : cases) {
        TBitmap dst = Filled(4, 2, 0x336699);
        dst.Canvas().CopyMode = c.mode;
        dst.Canvas().Draw(1, 1, src);
        EXPECT_EQ(dst.Pixel(1, 1), c.a);
        EXPECT_EQ(dst.Pixel(2, 1), c.b);
        // The pixels left of and above the drawn area keep the background, so Draw touches only
        // its own two pixels.
        EXPECT_EQ(dst.Pixel(0, 1), 0x336699u);
        EXPECT_EQ(dst.Pixel(1, 0), 0x336699u);
    }
}

TEST(Canvas, StretchIsNearestNeighbour)
{
    TBitmap src(2, 2);
    src.Canvas().SetPixel(0, 0, Red);
    src.Canvas().SetPixel(1, 0, Blue);
    src.Canvas().SetPixel(0, 1, Black);
    src.Canvas().SetPixel(1, 1, White);
    TBitmap dst = Filled(6, 6, 0x123456);
    // Stretching 2x2 into {0, 0, 5, 5} maps destination x to source x*2/5. Columns 0 to 2 take
    // source column 0, and columns 3 and 4 take source column 1. Column 5 and row 5 are outside
    // the rectangle and keep 0x123456.
    dst.Canvas().StretchDraw({0, 0, 5, 5}, src);
    EXPECT_EQ(dst.Pixel(0, 0), Red);
    EXPECT_EQ(dst.Pixel(2, 2), Red);     // 2*2/5 = 0
    EXPECT_EQ(dst.Pixel(3, 0), Blue);    // 3*2/5 = 1
    EXPECT_EQ(dst.Pixel(4, 4), White);
    EXPECT_EQ(dst.Pixel(5, 5), 0x123456u);
    // The 5 by 5 rectangle holds only the four source colours, so together they count 25.
    EXPECT_EQ(CountColor(dst, Red) + CountColor(dst, Blue) + CountColor(dst, Black) + CountColor(dst, White), 25);
}

TEST(Canvas, StretchesMatchPlainNearestNeighbourForAnyRectangles)
{
    // Against the rule worked out pixel by pixel: source rectangles reaching outside the source,
    // destinations reaching off the canvas, every copy mode, with and without a clip region.
    std::uint32_t state = 777;
    // A fixed-seed linear congruential generator that yields 15 bits. Every run replays the same
    // 200 rounds, so a reported round number can be reproduced.
    auto next = [&] { return state = state * 1103515245u + 12345u, static_cast<int>((state >> 16) & 0x7FFF); };
    const std::uint32_t modes[3] = {cmSrcCopy, cmSrcAnd, cmSrcPaint};
    for (int round = 0; round < 200; ++round) {
        const int sw = 1 + next() % 9, sh = 1 + next() % 9;
        TBitmap src(sw, sh);
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x)
                src.Canvas().SetPixel(x, y, static_cast<TColor>(next() * 4099 + next()) & 0xFFFFFF);
        // from and dest only supply Left and Top. The source rectangle can start at -2 and reach
        // up to 10 pixels on, past a source as small as 1x1. The destination can start at -3 and
        // run off the 16x16 canvas.
        const TRect from{next() % 5 - 2, next() % 5 - 2, 0, 0};
        const TRect srcRect{from.Left, from.Top, from.Left + 1 + next() % 10, from.Top + 1 + next() % 10};
        const TRect dest{next() % 9 - 3, next() % 9 - 3, 0, 0};
        const TRect destRect{dest.Left, dest.Top, dest.Left + 1 + next() % 20, dest.Top + 1 + next() % 20};
        const std::uint32_t mode = modes[round % 3];
        const bool clipped = round % 4 == 1;
        TBitmap dst = Filled(16, 16, 0x5A3C1E);
        TBitmap want = Filled(16, 16, 0x5A3C1E);
        // The union of two overlapping rectangles: x 2..8 by y 1..9, and x 5..14 by y 6..9. The
        // clip is therefore not a single rectangle.
        const QRegion clip = QRegion(2, 1, 7, 9) + QRegion(5, 6, 10, 4);
        const int dw = destRect.Right - destRect.Left, dh = destRect.Bottom - destRect.Top;
        const int rw = srcRect.Right - srcRect.Left, rh = srcRect.Bottom - srcRect.Top;
        for (int y = std::max(0, destRect.Top); y < std::min(16, destRect.Bottom); ++y) {
            for (int x = std::max(0, destRect.Left); x < std::min(16, destRect.Right); ++x) {
                if (clipped && !clip.contains(QPoint(x, y)))
                    continue;
                // The reference mapping: the offset into the destination, times the source size,
                // over the destination size, rounded down. This is the same rule as the 2x2
                // stretch above.
                const int sx = srcRect.Left + (x - destRect.Left) * rw / dw;
                const int sy = srcRect.Top + (y - destRect.Top) * rh / dh;
                // Pixels that map outside the source bitmap are skipped rather than clamped. Parts
                // of the source rectangle beyond the bitmap leave the destination as it was.
                if (sx < 0 || sy < 0 || sx >= sw || sy >= sh)
                    continue;
                const TColor s = src.Pixel(sx, sy), d = want.Pixel(x, y);
                want.Canvas().SetPixel(x, y, mode == cmSrcAnd ? (d & s) : mode == cmSrcPaint ? (d | s) : s);
            }
        }
        if (clipped)
            dst.Canvas().SetClipRegion(clip);
        dst.Canvas().CopyMode = mode;
        // The result is compared on all 256 pixels, so anything written outside destRect or the
        // clip fails as well.
        dst.Canvas().CopyRect(destRect, src.Canvas(), srcRect);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(dst.Pixel(x, y), want.Pixel(x, y)) << "round " << round << " at " << x << "," << y;
    }
}

TEST(Canvas, FloodFillsAreFourConnected)
{
    // A red ring with a red pixel diagonal to it; black elsewhere.
    TBitmap b = Filled(9, 9, Black);
    TCanvas& c = b.Canvas();
    c.Brush.Style = TBrushStyle::bsClear;
    c.Pen.Color = Red;
    // With a clear brush, Rectangle draws only a red ring on columns and rows 2 to 6, which is 16
    // outline pixels. The pixel at (1,1) touches the ring only at its corner.
    c.Rectangle(2, 2, 7, 7);
    c.SetPixel(1, 1, Red);
    // Surface: the ring's red becomes white; the diagonal pixel is not reached.
    c.Brush.Color = White;
    // fsSurface repaints pixels of the given colour joined to the start left, right, up or down.
    // All 16 ring pixels turn white, but the diagonal (1,1) is not joined and stays red.
    c.FloodFill(2, 2, Red, TFillStyle::fsSurface);
    EXPECT_EQ(CountColor(b, White), 16);
    EXPECT_EQ(b.Pixel(1, 1), Red);
    // Border: inside the ring up to white.
    c.Brush.Color = Blue;
    // fsBorder fills from the start until it meets the given colour. Here that is the 3 by 3
    // inside of the ring, 9 pixels, and the outside stays black.
    c.FloodFill(4, 4, White, TFillStyle::fsBorder);
    EXPECT_EQ(CountColor(b, Blue), 9);
    EXPECT_EQ(b.Pixel(0, 0), Black);
    // Starting on the border colour does nothing.
    c.FloodFill(2, 2, White, TFillStyle::fsBorder);
    EXPECT_EQ(CountColor(b, Blue), 9);
}

TEST(Canvas, FloodFillsReachExactlyTheFourConnectedAreaOfRandomImages)
{
    // Against a plain walk of the same rule, pixel by pixel: images of three colours in blotches,
    // every style, seeds anywhere, with and without a clip region.
    std::uint32_t state = 12345;
    // The same generator as the stretch test, with its own seed, so these 300 rounds are also
    // replayed identically.
    auto next = [&] { return state = state * 1103515245u + 12345u, (state >> 16) & 0x7FFF; };
    const TColor colours[3] = {Red, Black, White};
    for (int round = 0; round < 300; ++round) {
        const int w = 1 + static_cast<int>(next() % 23), h = 1 + static_cast<int>(next() % 23);
        TBitmap b(w, h);
        for (int y = 0; y < h; ++y) {
            unsigned k = 0;
            for (int x = 0; x < w; ++x) {
                if (x == 0 || next() % 3 == 0)   // runs of one colour, so areas have shapes
                    k = next() % 3;
                b.Canvas().SetPixel(x, y, colours[k]);
            }
        }
        const int sx = static_cast<int>(next() % w), sy = static_cast<int>(next() % h);
        // Both styles are given Red. Odd rounds use surface fills, which fill red areas, and even
        // rounds use border fills, which fill everything that is not red.
        const TFillStyle style = round % 2 ? TFillStyle::fsSurface : TFillStyle::fsBorder;
        const bool clip = round % 5 == 0;
        // w/2+1 and h/2+1 are at least 1, so the region is never empty. For a 1x1 image it is the
        // single pixel (0,0).
        const QRegion region(w / 4, h / 4, w / 2 + 1, h / 2 + 1);

        // The area: every pixel reached from the seed through wanted pixels, left, right, up and down.
        auto wanted = [&](int x, int y) { return (b.Pixel(x, y) == Red) == (style == TFillStyle::fsSurface); };
        std::vector<std::vector<bool>> area(h, std::vector<bool>(w, false));
        // A depth-first walk with an explicit stack. A pixel is marked when pushed, so each pixel
        // enters the stack at most once.
        if (wanted(sx, sy)) {
            std::vector<std::pair<int, int>> todo{{sx, sy}};
            area[sy][sx] = true;
            while (!todo.empty()) {
                auto [x, y] = todo.back();
                todo.pop_back();
                const int d[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
                for (const auto& v : d) {
                    const int nx = x + v[0], ny = y + v[1];
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h && !area[ny][nx] && wanted(nx, ny)) {
                        area[ny][nx] = true;
                        todo.push_back({nx, ny});
                    }
                }
            }
        }
        TBitmap expected(b);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (area[y][x] && (!clip || region.contains(QPoint(x, y))))
                    expected.Canvas().SetPixel(x, y, Blue);

        if (clip)
            b.Canvas().SetClipRegion(region);
        b.Canvas().Brush.Color = Blue;
        b.Canvas().FloodFill(sx, sy, Red, style);
        b.Canvas().ClearClip();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(b.Pixel(x, y), expected.Pixel(x, y)) << "round " << round << " at " << x << "," << y;
    }
}

TEST(Canvas, ClipRegionKeepsOtherPixels)
{
    TBitmap b = Filled(10, 10, White);
    // QRegion(2, 2, 3, 3) is a 3 by 3 square at (2,2). A whole-bitmap fill paints 9 pixels through
    // it, and after ClearClip all 100.
    b.Canvas().SetClipRegion(QRegion(2, 2, 3, 3));
    b.Canvas().Brush.Color = Black;
    b.Canvas().FillRect({0, 0, 10, 10});
    EXPECT_EQ(CountColor(b, Black), 9);
    b.Canvas().ClearClip();
    b.Canvas().FillRect({0, 0, 10, 10});
    EXPECT_EQ(CountColor(b, Black), 100);
}

TEST(Canvas, JapaneseGothicFacesMapToIpaGothic)
{
    // The fixed-width and proportional Japanese Gothic face names, given in CP932 through SJ, map
    // to the matching fixed and proportional families.
    EXPECT_EQ(FontFamilyFor(SJ("ＭＳ ゴシック")), "IPAGothic");
    EXPECT_EQ(FontFamilyFor(SJ("ＭＳ Ｐゴシック")), "IPAPGothic");
    TFont f;
    f.Name = SJ("ＭＳ ゴシック");
    f.Height = 16;
    // QFontInfo reports the family Qt actually chose, so this passes only if the mapped font is
    // installed, not merely named.
    EXPECT_EQ(QFontInfo(ResolveFont(f)).family(), "IPAGothic");
}

TEST(Canvas, TextCellHeightAndPlacementWithoutAntialiasing)
{
    TBitmap b = Filled(80, 40, White);
    TCanvas& c = b.Canvas();
    c.Font.Name = SJ("ＭＳ ゴシック");
    c.Font.Height = 16;
    c.Font.Color = Black;
    // For height 16, the cell TextExtent reports is 15 or 16 high. The two digits together are
    // wider than 8.
    const TSize ext = c.TextExtent("18");
    EXPECT_LE(ext.cy, 16);
    EXPECT_GE(ext.cy, 15);
    EXPECT_GT(ext.cx, 8);
    c.Brush.Style = TBrushStyle::bsClear;
    // With a clear brush, only glyph pixels change, so every black pixel belongs to the text.
    c.TextOut(10, 5, "18");
    std::set<TColor> colours;
    int minX = 99, minY = 99, maxX = -1, maxY = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x) {
            colours.insert(b.Pixel(x, y));
            if (b.Pixel(x, y) == Black) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        }
    EXPECT_EQ(colours.size(), 2u);   // no antialiasing greys
    // Every glyph pixel lies inside the cell starting at (10,5) with the measured size.
    EXPECT_GE(minX, 10);
    EXPECT_LT(maxX, 10 + ext.cx);
    EXPECT_GE(minY, 5);
    EXPECT_LT(maxY, 5 + ext.cy);
    // A solid brush fills the whole cell behind the glyphs.
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = Blue;
    c.TextOut(40, 5, "18");
    // With a solid brush, each pixel of the cell is either blue background or black glyph, so
    // together they fill cx*cy. The pixel just right of the cell is still white.
    EXPECT_EQ(CountColor(b, Blue, {40, 5, 40 + ext.cx, 5 + ext.cy}) + CountColor(b, Black, {40, 5, 40 + ext.cx, 5 + ext.cy}),
              ext.cx * ext.cy);
    EXPECT_EQ(b.Pixel(40 + ext.cx, 5), White);
}

TEST(Canvas, VerticalTextRunsDownWithGlyphsLeftOfTheReference)
{
    TBitmap b = Filled(60, 80, White);
    TCanvas& c = b.Canvas();
    c.Font.Name = SJ("ＭＳ ゴシック");
    c.Font.Height = 16;
    c.Font.Color = Black;
    c.Brush.Style = TBrushStyle::bsClear;
    // The horizontal extent measures the vertical run. cx becomes its length downward, and cy its
    // width to the left of x 40.
    const TSize ext = c.TextExtent(SJ("①②③"));
    c.TextOutVertical(40, 10, SJ("①②③"));
    int minX = 99, minY = 99, maxX = -1, maxY = -1;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 60; ++x)
            if (b.Pixel(x, y) == Black) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    // Glyphs lie left of x 40 within one cell height of it, start at or below y 10, and run down
    // beyond half the horizontal width but short of all of it.
    EXPECT_LT(maxX, 40);
    EXPECT_GE(minX, 40 - ext.cy);
    EXPECT_GE(minY, 10);
    EXPECT_GT(maxY, 10 + ext.cx / 2);   // three glyphs downwards
    EXPECT_LT(maxY, 10 + ext.cx);
}

// Widths are kept between calls: measured again, in any order of fonts, each text still has its own
// width in its own font, and a cell filled behind drawn text is that wide.
TEST(Canvas, KeptTextWidthsAreEachFontsOwn)
{
    // A canvas drawn straight onto a QImage, reused for every font and text, so widths kept from
    // earlier calls carry over between them.
    QImage img(200, 40, QImage::Format_RGB32);
    TCanvas c(&img);
    // The texts include the empty string, whose width must be 0, and "A" followed by a lone CP932
    // lead byte.
    const std::string texts[] = {"1", "18", "W", SJ("①②"), SJ("定石"), "", std::string("A\x81")};
    // Fonts differ in name, height sign, size and weight, so a width kept for one font would be
    // wrong for the others.
    const TFont fonts[] = {{"Tahoma", -11, 0}, {"Tahoma", -16, fsBold}, {SJ("ＭＳ ゴシック"), 14, 0}};
    // The second round measures everything again after all fonts have been used, so any width read
    // back from what was kept must still match its own font.
    for (int round = 0; round < 2; ++round) {
        for (const TFont& f : fonts) {
            c.Font = f;
            const QFontMetrics fm(ResolveFont(f));
            for (const std::string& t : texts) {
                SCOPED_TRACE(testtext::Readable(f.Name) + "/" + std::to_string(f.Height) + " " + testtext::Readable(t));
                const TSize e = c.TextExtent(t);
                // The expected width is Qt's advance for the text converted from CP932. The
                // expected height is ascent plus descent.
                EXPECT_EQ(e.cx, fm.horizontalAdvance(Cp932ToQString(t)));
                EXPECT_EQ(e.cy, fm.ascent() + fm.descent());
                img.fill(Qt::black);
                c.Brush.Color = 0xFFFFFF;
                c.Brush.Style = TBrushStyle::bsSolid;
                c.Font.Color = 0xFFFFFF;
                c.TextOut(10, 5, t);
                // Image, brush and glyphs are set up so the cell shows as an unbroken white run on
                // row 5 starting at x 10. Scanning until the first non-white pixel measures the
                // filled width; empty text leaves right at 10, a width of 0.
                int right = 10;
                while (right < img.width() && c.Pixel(right, 5) == 0xFFFFFF)
                    ++right;
                EXPECT_EQ(right - 10, e.cx);
            }
        }
    }
}

TEST(Canvas, InvalidDoubleByteTextStillDraws)
{
    TBitmap b = Filled(40, 20, White);
    b.Canvas().Font.Name = SJ("ＭＳ ゴシック");
    b.Canvas().Font.Height = 12;
    b.Canvas().Brush.Style = TBrushStyle::bsClear;
    // Text ending in a lone lead byte must neither throw nor vanish, and the stray byte adds width
    // beyond "A" alone.
    EXPECT_NO_THROW(b.Canvas().TextOut(0, 0, std::string("A\x81")));
    EXPECT_GT(b.Canvas().TextWidth(std::string("A\x81")), b.Canvas().TextWidth("A"));
}

TEST(ImageList, MaskedImagesAndTheFadedStyle)
{
    TImageList list;
    list.Width = 3;
    list.Height = 1;
    TBitmap img(3, 1);
    img.Canvas().SetPixel(0, 0, Red);
    img.Canvas().SetPixel(1, 0, White);
    img.Canvas().SetPixel(2, 0, Black);
    // Red is the mask colour and this is the first image, so it gets index 0. Red pixels are then
    // left out when drawn.
    EXPECT_EQ(list.AddMasked(img, Red), 0);
    TBitmap dst = Filled(3, 1, 0x808080);
    list.Draw(dst.Canvas(), 0, 0, 0);
    // The masked red pixel lets the grey background through, while the white pixel is drawn.
    EXPECT_EQ(dst.Pixel(0, 0), 0x808080u);
    EXPECT_EQ(dst.Pixel(1, 0), White);
    TBitmap faded = Filled(3, 1, 0x000000);
    list.Draw(faded.Canvas(), 0, 0, 0, true);
    list.Draw(faded.Canvas(), 0, 0, 0, true);
    // Two faded draws over black give 0xBF. This is consistent with each draw averaging image and
    // background: 0x00, then 0x7F, then 0xBF. The masked pixel stays black.
    EXPECT_EQ(faded.Pixel(1, 0), 0xBFBFBFu);   // three quarters image, a quarter background
    EXPECT_EQ(faded.Pixel(0, 0), 0u);
}
