// Pixel facts of the variant board: what it paints like the main board (the same pixels on the same
// position), the differences (painting order, no "#" numbers, no dimmed stones, fixed colours, the
// column labels' placement), the tint outside the region, the zoomed grid and star points, and the
// selection colour.
#include "GoboardTestUtil.h"

#include <gtest/gtest.h>

using namespace boardtest;

namespace {

constexpr TColor Red = 0x0000FF, Black = 0x000000, White = 0xFFFFFF, Navy = 0x800000, Blue = 0xFF0000;

struct Goboard2Paint : ::testing::Test {
    void SetUp() override
    {
        ResetSkin();    // no skin on either board: colours and disc stones
        ResetSkin2();
    }
    void TearDown() override
    {
        ResetSkin();
        ResetSkin2();
    }
    static void Put(TBoardControl& b, int x, int y, int stone, int number = 0)
    {
        TBoardCell c = b.Cells().GetCell(x, y);
        c.Stone = stone;
        c.Number = number;
        b.Cells().SetCell(x, y, c);
    }
    template <class F>
    static void Edit(TBoardControl& b, int x, int y, F&& f)
    {
        TBoardCell c = b.Cells().GetCell(x, y);
        f(c);
        b.Cells().SetCell(x, y, c);
    }
    static void Full(TBoardControl& b)
    {
        b.Redraw();
        PaintNow(b);
    }
};

// The pixels where two images differ, as a bounding rectangle (empty when none).
TRect Differences(const QImage& a, const QImage& b)
{
    TRect r{9999, 9999, -1, -1};
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                r.Left = std::min(r.Left, x), r.Top = std::min(r.Top, y);
                r.Right = std::max(r.Right, x + 1), r.Bottom = std::max(r.Bottom, y + 1);
            }
    return r.Right < 0 ? TRect{} : r;
}

bool Inside(const TRect& inner, const TRect& outer)
{
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
           inner.Bottom <= outer.Bottom;
}

} // namespace

TEST_F(Goboard2Paint, TheSamePositionPaintsAsOnTheMainBoardButWhereTheBoardsDiffer)
{
    auto main = ShownBoard<TGoBoard>(400, 400);
    auto var = ShownBoard<TGoBoard2>(400, 400, false);
    var->SetPrintCoordinate(false);
    PaintNow(*var);
    // Stones with numbers, a capture, the last-move mark, a plain label, a red label on a stone and a
    // vertical one: every point is painted by the one painter, so every pixel agrees.
    for (TBoardControl* b : {static_cast<TBoardControl*>(main.get()), static_cast<TBoardControl*>(var.get())}) {
        AddMoves(*b, {{4, 4}, {4, 5}, {16, 3}, {3, 4}, {3, 16}, {5, 4}, {10, 10}, {4, 3}});
        b->SetMoveno(8);
        SetLabel(*b, 6, 6, SJ("①"));
        SetLabel(*b, 10, 10, "@2" + SJ("Ａ"));
        SetLabel(*b, 14, 14, "@V" + SJ("①②"));
        Full(*b);
    }
    EXPECT_EQ(var->BoardRect(), main->BoardRect());
    EXPECT_EQ(var->Cells().GetCell(4, 4).Stone, 0);   // captured
    EXPECT_EQ(Differences(main->BackBuffer()->Image(), var->BackBuffer()->Image()), (TRect{}));

    // Where the boards differ, only that point's square does. Square of (x, y): 20 pixels from
    // (10 + 20 (x - 1), 10 + 20 (y - 1)).
    auto square = [](int x, int y) { return TRect{10 + 20 * (x - 1), 10 + 20 * (y - 1), 30 + 20 * (x - 1), 30 + 20 * (y - 1)}; };
    auto differOnlyAt = [&](int x, int y) {
        Full(*main);
        Full(*var);
        const TRect d = Differences(main->BackBuffer()->Image(), var->BackBuffer()->Image());
        EXPECT_NE(d, (TRect{})) << x << "," << y;
        // A label's cell may reach a few pixels past the point's square.
        const TRect q = square(x, y);
        EXPECT_TRUE(Inside(d, {q.Left - 4, q.Top - 4, q.Right + 4, q.Bottom + 4})) << x << "," << y;
    };
    const TBitmap& mp = *main->BackBuffer();
    const TBitmap& vp = *var->BackBuffer();

    // "#" + text: the main board draws the text like a move number in red; here it is a plain label.
    SetLabel(*main, 12, 6, "#5");
    SetLabel(*var, 12, 6, "#5");
    differOnlyAt(12, 6);
    EXPECT_GT(CountColor(mp, Red, square(12, 6)), 3);
    EXPECT_EQ(CountColor(mp, Navy, square(12, 6)), 0);
    EXPECT_EQ(CountColor(vp, Red, square(12, 6)), 0);
    EXPECT_GT(CountColor(vp, Navy, square(12, 6)), 3);
    SetLabel(*main, 12, 6, "");
    SetLabel(*var, 12, 6, "");

    // A dimmed stone: the main board takes it from its image list (none without a skin); this board
    // draws it as an ordinary stone.
    for (TBoardControl* b : {static_cast<TBoardControl*>(main.get()), static_cast<TBoardControl*>(var.get())})
        Edit(*b, 12, 12, [](TBoardCell& c) { c.Stone = 1, c.Dimmed = true; });
    differOnlyAt(12, 12);
    EXPECT_EQ(mp.Pixel(236, 236), main->BoardColor);
    EXPECT_EQ(vp.Pixel(236, 236), Black);
    Edit(*main, 12, 12, [](TBoardCell& c) { c = TBoardCell{}; });
    Edit(*var, 12, 12, [](TBoardCell& c) { c = TBoardCell{}; });

    // A highlight on a white stone: blue, 0.54 of a cell, on the main board; red, half a cell, here.
    for (TBoardControl* b : {static_cast<TBoardControl*>(main.get()), static_cast<TBoardControl*>(var.get())})
        Edit(*b, 16, 16, [](TBoardCell& c) { c.Stone = 2, c.Highlight = true; });
    differOnlyAt(16, 16);
    EXPECT_EQ(CountColor(mp, Blue, square(16, 16)), 11 * 11);
    EXPECT_EQ(CountColor(vp, Red, square(16, 16)), 10 * 10);
    for (TBoardControl* b : {static_cast<TBoardControl*>(main.get()), static_cast<TBoardControl*>(var.get())})
        Edit(*b, 16, 16, [](TBoardCell& c) { c.Highlight = false, c.Domain = 1, c.Stone = 1, c.Number = 88; });
    // Territory on a numbered stone: drawn before the number on the main board, over it here.
    differOnlyAt(16, 16);
    const TRect domain{10 + 300 + 5, 10 + 300 + 5, 10 + 300 + 15, 10 + 300 + 15};
    EXPECT_EQ(CountColor(vp, 0x393939, domain), 100);
    EXPECT_GT(CountColor(mp, White, domain), 3);
    Edit(*main, 16, 16, [](TBoardCell& c) { c = TBoardCell{}; });
    Edit(*var, 16, 16, [](TBoardCell& c) { c = TBoardCell{}; });

    // The main board's click mark takes its colour and width from properties; this one is red, 1 pixel.
    main->ClickMarkColor = 0x00FF00;
    main->ClickMarkWidth = 2;
    for (TBoardControl* b : {static_cast<TBoardControl*>(main.get()), static_cast<TBoardControl*>(var.get())})
        Edit(*b, 17, 5, [](TBoardCell& c) { c.Mark = 1; });
    differOnlyAt(17, 5);
    EXPECT_EQ(mp.Pixel(330, 90), 0x00FF00u);
    EXPECT_EQ(mp.Pixel(331, 91), 0x00FF00u);
    EXPECT_EQ(vp.Pixel(330, 90), Red);
    EXPECT_EQ(vp.Pixel(331, 91), var->BoardColor);
}

TEST_F(Goboard2Paint, GridColoursAndTheColumnLabelsPlace)
{
    // The grid is black and the labels light grey here, whatever the main board's skin says; on 13
    // lines (cells of 27.77 pixels) the column labels stand one pixel lower, and the vertical lines run
    // one pixel further down, to the last line's own place.
    goboard::BoardLineColor = 0x0000FF;
    auto main = ShownBoard<TGoBoard>(400, 400, false);
    auto var = ShownBoard<TGoBoard2>(400, 400, false);
    for (TBoardControl* b : {static_cast<TBoardControl*>(main.get()), static_cast<TBoardControl*>(var.get())})
        b->SetBoardSize(13);
    main->SetPrintCoordinate(true);
    PaintNow(*main);
    PaintNow(*var);
    ASSERT_EQ(var->BoardRect(), main->BoardRect());
    const TRect r = var->BoardRect();   // (26, 12, 387, 373)
    const int gx = r.Left + 13, gy = r.Top + 13;
    EXPECT_EQ(main->BackBuffer()->Pixel(gx, gy + 5), 0x0000FFu);
    EXPECT_EQ(var->BackBuffer()->Pixel(gx, gy + 5), Black);
    // The last vertical line, at 333 from G: the main board stops it one pixel short of the last line.
    EXPECT_EQ(main->BackBuffer()->Pixel(gx + 333, gy + 332), 0x0000FFu);
    EXPECT_EQ(main->BackBuffer()->Pixel(gx + 333, gy + 333), main->BoardColor);
    EXPECT_EQ(var->BackBuffer()->Pixel(gx + 333, gy + 333), Black);
    EXPECT_EQ(var->BackBuffer()->Pixel(gx + 333, gy + 334), var->BoardColor);
    auto firstLabelRow = [&](const TBitmap& p) {
        for (int y = r.Bottom; y < 400; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (p.Pixel(x, y) == 0xC0C0C0)
                    return y;
        return -1;
    };
    const int mainRow = firstLabelRow(*main->BackBuffer());
    ASSERT_GT(mainRow, 0);
    EXPECT_EQ(firstLabelRow(*var->BackBuffer()), mainRow + 1);
}

TEST_F(Goboard2Paint, TheTintOutsideTheRegionInWholeBoardModeOnly)
{
    auto whole = ShownBoard<TGoBoard2>(400, 400, false);
    auto part = ShownBoard<TGoBoard2>(400, 400, false);
    for (TGoBoard2* b : {whole.get(), part.get()}) {
        b->SetPrintCoordinate(false);
        AddMoves(*b, {{4, 16}, {16, 4}});
        b->SetMoveno(2);
    }
    part->SetRegion({9, 1, 19, 11});
    PaintNow(*whole);
    PaintNow(*part);
    const TBitmap& w = *whole->BackBuffer();
    const TBitmap& p = *part->BackBuffer();
    // Left of column 9 (x below 10 + 160) and below row 11 (y from 10 + 220): ORed with $C0C040;
    // the region itself, and every point in it, unchanged. The points outside are drawn, then tinted.
    int tinted = 0, same = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x) {
            const bool outside = x < 170 || y >= 230;
            if (outside)
                tinted += p.Pixel(x, y) == (w.Pixel(x, y) | 0xC0C040u);
            else
                same += p.Pixel(x, y) == w.Pixel(x, y);
        }
    EXPECT_EQ(tinted, 400 * 400 - 230 * 230);
    EXPECT_EQ(same, 230 * 230);
    EXPECT_EQ(p.Pixel(77, 317), Black | 0xC0C040u);   // the black stone at (4, 16), lightened
    // Zoomed, nothing is tinted and only the region is drawn.
    part->ShowDisableRect = false;
    part->Relayout();
    PaintNow(*part);
    EXPECT_EQ(CountColor(*part->BackBuffer(), part->BackColor | 0xC0C040u, {0, 0, 400, 400}), 0);
}

TEST_F(Goboard2Paint, ZoomedGridStarPointsAndSquaresOfTheIndexThumbnail)
{
    auto b = ShownBoard<TGoBoard2>(190, 190, false);
    b->ShowDisableRect = false;
    b->SetPrintCoordinate(false);
    b->SetRegion({9, 1, 19, 11});
    PaintNow(*b);
    ASSERT_EQ(b->BoardRect(), (TRect{7, 7, 183, 183}));
    const TBitmap& p = *b->BackBuffer();
    const TColor board = b->BoardColor;
    // Vertical lines start on the first row's line (the region starts at row 1) and run to the area's
    // bottom edge; horizontal lines start at the area's left edge (the board goes on to the left) and end
    // on column 19's line.
    EXPECT_EQ(p.Pixel(31, 14), board);
    EXPECT_EQ(p.Pixel(31, 15), Black);
    EXPECT_EQ(p.Pixel(31, 182), Black);
    EXPECT_EQ(p.Pixel(31, 183), b->BackColor);
    EXPECT_EQ(p.Pixel(6, 31), b->BackColor);
    EXPECT_EQ(p.Pixel(7, 31), Black);
    EXPECT_EQ(p.Pixel(174, 31), Black);
    EXPECT_EQ(p.Pixel(175, 39), Black);   // column 19's line
    EXPECT_EQ(p.Pixel(176, 31), board);
    // Star points (10, 4), (16, 4), (10, 10), (16, 10) at their own crossings, radius 2; none else.
    int stars = 0;
    for (int c = 9; c <= 19; ++c)
        for (int r = 1; r <= 11; ++r) {
            const int x = 15 + 16 * (c - 9), y = 15 + 16 * (r - 1);
            const bool star = p.Pixel(x + 1, y + 1) == Black;
            stars += star;
            EXPECT_EQ(star, (c == 10 || c == 16) && (r == 4 || r == 10)) << c << "," << r;
        }
    EXPECT_EQ(stars, 4);
    EXPECT_EQ(p.Pixel(31 + 3, 63 + 1), board);
    // The last-move, territory and highlight squares of one point share its square's centre.
    b->Cells().PrintNumber = false;
    AddMoves(*b, {{12, 5}});
    b->SetMoveno(1);
    PaintNow(*b);
    const TRect cell{7 + 48, 7 + 64, 7 + 64, 7 + 80};   // (12, 5)
    const int lastMove = CountColor(p, Red, cell);
    EXPECT_EQ(lastMove, 6 * 6);   // Round(0.4 x 16) = 6, from Round((3.5 - 0.2) x 16) = 53
    EXPECT_EQ(p.Pixel(7 + 53, 7 + 69), Red);
    EXPECT_EQ(p.Pixel(7 + 58, 7 + 74), Red);
    Edit(*b, 12, 5, [](TBoardCell& c) { c.Domain = 2; });
    b->RefreshCells();
    Full(*b);
    EXPECT_EQ(CountColor(p, 0xD9D9D9, cell), 8 * 8);   // Round((3.5 - 0.25) x 16) = 52, side 8
    EXPECT_EQ(p.Pixel(7 + 52, 7 + 68), 0xD9D9D9u);
    EXPECT_EQ(p.Pixel(7 + 59, 7 + 75), 0xD9D9D9u);
}

TEST_F(Goboard2Paint, SelectionColourAroundTheBoardArea)
{
    auto b = ShownBoard<TGoBoard2>(190, 190, false);
    b->ShowDisableRect = false;
    b->SetRegion({9, 1, 19, 11});
    PaintNow(*b);
    EXPECT_EQ(b->BackBuffer()->Pixel(2, 2), b->BackColor);
    b->SetSelected(true);
    PaintNow(*b);
    EXPECT_EQ(b->BackBuffer()->Pixel(2, 2), b->SelectColor);
    EXPECT_EQ(b->ScreenImage().pixel(2, 2) & 0xFFFFFFu, 0x0000FFu);   // blue on the screen
    b->SetSelected(false);
    PaintNow(*b);
    EXPECT_EQ(b->BackBuffer()->Pixel(2, 2), b->BackColor);
}
