// The board control: layout, hit-testing, repaint of changed points, the move display with its scroll
// bar, and the click protocol, on real widgets.
#include "GoboardTestUtil.h"
#include "support/TextCompare.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace boardtest;

namespace {

struct GoboardControl : ::testing::Test {
    void SetUp() override { ResetSkin(); }
};

} // namespace

TEST_F(GoboardControl, LayoutTable)
{
    struct Case { int w, h; bool coords; int n; TRect board; int c; } cases[] = {
        {400, 400, false, 19, {10, 10, 390, 390}, 20},
        {400, 400, true, 19, {26, 12, 387, 373}, 19},
        {950, 950, false, 19, {19, 19, 931, 931}, 48},
        {600, 400, false, 19, {110, 10, 490, 390}, 20},
        {400, 600, false, 19, {10, 110, 390, 490}, 20},
        {400, 400, false, 9, {10, 10, 390, 390}, 42},
        {400, 400, false, 13, {10, 10, 390, 390}, 29},
        {400, 400, true, 9, {26, 12, 387, 373}, 40},
    };
    for (const Case& k : cases) {
        auto b = ShownBoard(k.w, k.h, false);
        b->SetBoardSize(k.n);
        b->SetPrintCoordinate(k.coords);
        PaintNow(*b);
        EXPECT_EQ(b->BoardRect(), k.board) << k.w << "x" << k.h << " " << k.coords << " " << k.n;
        EXPECT_EQ(b->StoneRect(), (TRect{0, 0, k.c, k.c}));
        EXPECT_EQ(b->StoneBitmap(1)->Width(), k.c);
        EXPECT_EQ(b->BackBuffer()->Width(), k.w);
        EXPECT_EQ(b->BoardImage()->Height(), k.h);
    }
}

TEST_F(GoboardControl, LayoutFollowsBoundsSizeAndCoordinatesOnceBuffersExist)
{
    auto b = ShownBoard(400, 400, false);
    EXPECT_FALSE(b->HasBuffers());
    b->SetBounds(0, 0, 600, 400);   // before the first paint: no layout
    EXPECT_EQ(b->BoardRect(), (TRect{}));
    PaintNow(*b);
    EXPECT_EQ(b->BoardRect(), (TRect{110, 10, 490, 390}));
    b->SetBounds(0, 0, 400, 400);
    EXPECT_EQ(b->BoardRect(), (TRect{10, 10, 390, 390}));
    b->SetPrintCoordinate(true);
    EXPECT_EQ(b->BoardRect(), (TRect{26, 12, 387, 373}));
}

TEST_F(GoboardControl, ControlTooSmallForACellLaysOutAnEmptyBoard)
{
    for (auto [w, h, coords] : {std::tuple{15, 15, false}, std::tuple{30, 30, true}, std::tuple{1, 300, false}}) {
        auto b = ShownBoard(w, h, false);
        b->SetPrintCoordinate(coords);
        AddMoves(*b, {{4, 4}});
        b->SetMoveno(1);
        PaintNow(*b);
        EXPECT_TRUE(b->HasBuffers());
        EXPECT_EQ(b->BoardRect().Width(), 0);
        int cx, cy;
        EXPECT_FALSE(b->PointToCell(w / 2, h / 2, cx, cy));
        b->ClearInvalidatedRects();
        b->SetMoveno(0);
        EXPECT_TRUE(b->InvalidatedRects().empty());
        int downs = 0;
        b->OnMouseDown = [&](TMouseButton, int, int, int, int&) { ++downs; };
        QTest::mouseClick(b.get(), Qt::LeftButton, {}, QPoint(w / 2, h / 2));
        EXPECT_EQ(downs, 0);
    }
}

TEST_F(GoboardControl, PointToCellAtCellBorders)
{
    auto b = ShownBoard(400, 400);
    struct Case { int x; int col; bool inside; } cases[] = {
        {9, 0, false}, {10, 1, true}, {29, 1, true}, {30, 2, true}, {389, 19, true}, {390, 20, false},
    };
    for (const Case& k : cases) {
        int cx, cy;
        EXPECT_EQ(b->PointToCell(k.x, 200, cx, cy), k.inside) << k.x;
        EXPECT_EQ(cx, k.col) << k.x;
        EXPECT_EQ(cy, 10);
    }
    // Nine lines: a fractional cell of 42.22 pixels.
    b->SetBoardSize(9);
    int cx, cy;
    EXPECT_TRUE(b->PointToCell(52, 10, cx, cy));
    EXPECT_EQ(cx, 1);
    EXPECT_TRUE(b->PointToCell(53, 10, cx, cy));
    EXPECT_EQ(cx, 2);
    EXPECT_TRUE(b->PointToCell(389, 389, cx, cy));
    EXPECT_EQ(cx, 9);
    EXPECT_EQ(cy, 9);
}

TEST_F(GoboardControl, ClicksAndMovesCarryModelPointsUnderEveryViewSymmetry)
{
    auto b = ShownBoard(400, 400);
    std::vector<std::pair<int, int>> downs, moves;
    b->OnMouseDown = [&](TMouseButton, int cx, int cy, int, int&) { downs.emplace_back(cx, cy); };
    b->OnMouseMove = [&](int cx, int cy) { moves.emplace_back(cx, cy); };
    int jiggle = 0;   // a new pixel each time, so every move is a real move
    for (TMapAngle angle : {mapaNone, mapaLeft, mapaRight, mapa180}) {
        for (TMapMirror mirror : {TMapMirror(0), mapmVertical, mapmHorizontal, TMapMirror(mapmVertical | mapmHorizontal)}) {
            b->Cells().MapAngle = angle;
            b->Cells().MapMirror = mirror;
            downs.clear();
            moves.clear();
            const int vx = 3, vy = 17;
            jiggle = (jiggle + 1) % 7;
            QTest::mouseMove(b.get(), CellCentre(*b, vx, vy) + QPoint(jiggle - 3, 0));
            QTest::mouseClick(b.get(), Qt::LeftButton, {}, CellCentre(*b, vx, vy));
            QApplication::processEvents();
            ASSERT_EQ(downs.size(), 1u);
            int mx = downs[0].first, my = downs[0].second;
            b->Cells().MapPoint(mx, my);
            EXPECT_EQ(std::make_pair(mx, my), std::make_pair(vx, vy)) << int(angle) << " " << int(mirror);
            ASSERT_FALSE(moves.empty());
            EXPECT_EQ(moves.back(), downs[0]);
        }
    }
    // With mapaLeft and mapmVertical a view point (x, y) is the model point (y, x).
    b->Cells().MapAngle = mapaLeft;
    b->Cells().MapMirror = mapmVertical;
    downs.clear();
    QTest::mouseClick(b.get(), Qt::RightButton, {}, CellCentre(*b, 3, 17));
    EXPECT_EQ(downs.at(0), std::make_pair(17, 3));
    // Off the board: nothing.
    downs.clear();
    moves.clear();
    QTest::mouseClick(b.get(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(b.get(), QPoint(395, 5));
    QApplication::processEvents();
    EXPECT_TRUE(downs.empty());
    EXPECT_TRUE(moves.empty());
}

TEST_F(GoboardControl, AMoveChangeInvalidatesExactlyTheChangedSquaresWithTwoPixels)
{
    auto b = ShownBoard(400, 400);
    AddMoves(*b, {{4, 4}, {16, 16}});
    b->ClearInvalidatedRects();
    b->SetMoveno(1);
    EXPECT_EQ(b->InvalidatedRects(), (std::vector<TRect>{{68, 68, 92, 92}}));
    b->ClearInvalidatedRects();
    b->SetMoveno(2);   // the mark leaves (4, 4); the stone and mark appear at (16, 16)
    EXPECT_EQ(b->InvalidatedRects(), (std::vector<TRect>{{68, 68, 92, 92}, {308, 308, 332, 332}}));
    b->ClearInvalidatedRects();
    b->SetMoveno(2);   // nothing changed but the last-move mark, taken off and put back
    EXPECT_EQ(b->InvalidatedRects(), (std::vector<TRect>{{308, 308, 332, 332}}));
    // A rotated view invalidates the view square of the point; nine lines give fractional cells.
    b->Cells().MapAngle = mapaLeft;   // (4, 4) shows at (4, 16)
    b->ClearInvalidatedRects();
    b->SetMoveno(0);   // row by row in model order: (4, 4) then (16, 16)
    EXPECT_EQ(b->InvalidatedRects(), (std::vector<TRect>{{68, 308, 92, 332}, {308, 68, 332, 92}}));
    b->Cells().MapAngle = mapaNone;
    b->SetBoardSize(9);
    AddMoves(*b, {{2, 3}});
    b->ClearInvalidatedRects();
    b->SetMoveno(1);
    // Left 10 + Trunc(42.22) - 2 = 50, top 10 + Trunc(84.44) - 2 = 92, side 42 + 4.
    EXPECT_EQ(b->InvalidatedRects(), (std::vector<TRect>{{50, 92, 96, 138}}));
}

TEST_F(GoboardControl, NothingIsInvalidatedBeforeTheFirstPaint)
{
    auto b = ShownBoard(400, 400, false);
    AddMoves(*b, {{4, 4}});
    b->ClearInvalidatedRects();
    b->SetMoveno(1);
    EXPECT_TRUE(b->InvalidatedRects().empty());
    EXPECT_EQ(b->Cells().GetCell(4, 4).Mark, 3);
}

TEST_F(GoboardControl, BoundsChangesAndRedrawRepaintTheWholeClient)
{
    auto b = ShownBoard(400, 400);
    b->ClearInvalidatedRects();
    b->SetBounds(10, 20, 300, 320);
    EXPECT_EQ(b->InvalidatedRects(), (std::vector<TRect>{{0, 0, 300, 320}}));
    b->ClearInvalidatedRects();
    b->SetBounds(15, 25, 300, 320);   // a move only
    EXPECT_EQ(b->InvalidatedRects(), (std::vector<TRect>{{0, 0, 300, 320}}));
    b->ClearInvalidatedRects();
    b->Redraw();
    EXPECT_EQ(b->InvalidatedRects(), (std::vector<TRect>{{0, 0, 300, 320}}));
}

TEST_F(GoboardControl, SetMovenoClampsAndRaisesOnScrollOnce)
{
    auto b = ShownBoard(400, 400);
    AddMoves(*b, {{4, 4}, {5, 5}, {6, 6}});
    int scrolls = 0;
    b->OnScroll = [&](QObject* s) {
        EXPECT_EQ(s, b.get());
        ++scrolls;
    };
    b->SetMoveno(-5);
    EXPECT_EQ(b->FMoveno, 0);
    EXPECT_EQ(scrolls, 1);
    b->SetMoveno(13);
    EXPECT_EQ(b->FMoveno, 3);
    EXPECT_EQ(scrolls, 2);
    EXPECT_EQ(b->Cells().GetCell(6, 6).Mark, 3);
    b->SetMoveno(0);
    for (int x = 1; x <= 19; ++x)
        for (int y = 1; y <= 19; ++y)
            ASSERT_EQ(b->Cells().GetCell(x, y).Mark, 0);
    // A pass shows no mark.
    b->FMoves.SetMove(4, MakePassInfo(2, 4, 0));
    b->SetMoveno(4);
    EXPECT_EQ(b->FMoveno, 4);
    EXPECT_EQ(b->Cells().GetCell(6, 6).Mark, 0);
}

TEST_F(GoboardControl, NestedSetMovenoFromOnScrollIsDropped)
{
    auto b = ShownBoard(400, 400);
    AddMoves(*b, {{4, 4}, {5, 5}, {6, 6}});
    int scrolls = 0;
    b->OnScroll = [&](QObject*) {
        ++scrolls;
        b->SetMoveno(1);
    };
    b->SetMoveno(3);
    EXPECT_EQ(b->FMoveno, 3);
    EXPECT_EQ(scrolls, 1);
}

TEST_F(GoboardControl, TheGuardIsFreedWhenAHandlerThrows)
{
    auto b = ShownBoard(400, 400);
    AddMoves(*b, {{4, 4}, {5, 5}});
    bool fail = true;
    b->OnScroll = [&](QObject*) {
        if (fail)
            throw std::runtime_error("handler failed");
    };
    EXPECT_THROW(b->SetMoveno(1), std::runtime_error);
    fail = false;
    b->SetMoveno(2);
    EXPECT_EQ(b->FMoveno, 2);
}

TEST_F(GoboardControl, ScrollBarParameters)
{
    auto b = ShownBoard(400, 400);
    TScrollBar bar;
    b->SetScrollMoveno(&bar);
    b->SetMoveno(0);
    EXPECT_EQ(std::make_tuple(bar.Position(), bar.Min(), bar.Max()), std::make_tuple(0, 0, 0));
    AddMoves(*b, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
    b->SetMoveno(4);
    EXPECT_EQ(std::make_tuple(bar.Position(), bar.Min(), bar.Max()), std::make_tuple(4, 0, 5));
    b->FMoves.Clear();
    AddMoves(*b, {{1, 1}, {2, 2}}, 3);
    b->SetMoveno(99);
    EXPECT_EQ(std::make_tuple(bar.Position(), bar.Min(), bar.Max()), std::make_tuple(4, 2, 4));
}

TEST_F(GoboardControl, ScrollingChainsBoardThenBarHandlerThenOnScroll)
{
    auto b = ShownBoard(400, 400);
    TScrollBar bar;
    bar.resize(200, 20);
    std::vector<std::string> order;
    bar.OnScroll = [&](QObject* s, TScrollCode, int& pos) {
        EXPECT_EQ(s, &bar);
        order.push_back("bar:" + std::to_string(b->FMoveno) + "/" + std::to_string(pos));
    };
    b->SetScrollMoveno(&bar);
    b->OnScroll = [&](QObject*) {
        order.push_back("board:" + std::to_string(b->FMoveno));
        b->SetMoveno(0);   // dropped while the hook runs
    };
    AddMoves(*b, {{1, 1}, {2, 2}, {3, 3}});
    b->SetMoveno(1);
    order.clear();
    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(order, (std::vector<std::string>{"bar:2/2", "board:2"}));
    EXPECT_EQ(b->FMoveno, 2);
    EXPECT_EQ(bar.Position(), 2);
    EXPECT_EQ(b->Cells().GetCell(2, 2).Mark, 3);
    // Unlinking only forgets the bar: it keeps the hook.
    b->SetScrollMoveno(nullptr);
    order.clear();
    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(b->FMoveno, 3);
}

TEST_F(GoboardControl, ABarThatOutlivesItsBoardCallsOnlyItsOwnHandler)
{
    TScrollBar bar;
    int own = 0;
    bar.OnScroll = [&](QObject*, TScrollCode, int&) { ++own; };
    {
        auto b = ShownBoard(400, 400);
        b->SetScrollMoveno(&bar);
        AddMoves(*b, {{1, 1}, {2, 2}});
        b->SetMoveno(1);
    }
    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(own, 1);
    // And a board that outlives its bar no longer touches it.
    auto b = ShownBoard(400, 400);
    {
        TScrollBar shortLived;
        b->SetScrollMoveno(&shortLived);
    }
    b->SetMoveno(0);
    EXPECT_EQ(b->ScrollMoveno(), nullptr);
}

TEST_F(GoboardControl, NextTurn)
{
    TGoBoard b;
    EXPECT_EQ(b.NextTurn(), 1);
    struct Case { int color; bool pair; int next; } cases[] = {
        {1, false, 2}, {2, false, 1}, {3, false, 2}, {4, false, 1}, {0, false, 1},
        {1, true, 2}, {2, true, 3}, {3, true, 4}, {4, true, 1},
    };
    for (const Case& k : cases) {
        b.FMoves.Clear();
        b.FMoves.SetMove(1, MakeMoveInfo(3, 3, k.color, 1, 0));
        b.PairGoFlag = k.pair;
        b.SetMoveno(b.LastMoveno());
        EXPECT_EQ(b.NextTurn(), k.next) << k.color << k.pair;
    }
    // At move 0 the turn follows the last set-up entry; NextTurn2 the last move.
    b.PairGoFlag = false;
    b.FMoves.Clear();
    b.FMoves.SetMove(0, MakeMoveInfo(3, 3, 2, 0, 0));
    b.FMoves.SetMove(1, MakeMoveInfo(4, 4, 1, 1, 0));
    b.SetMoveno(0);
    EXPECT_EQ(b.NextTurn(), 1);
    EXPECT_EQ(b.NextTurn2(), 2);
}

TEST_F(GoboardControl, ClickProtocolPhases)
{
    auto b = ShownBoard(400, 400);
    AddMoves(*b, {{4, 4}, {5, 5}, {6, 6}});
    b->SetMoveno(1);
    std::vector<std::tuple<int, int, int, int>> calls;
    int answer = 0;
    b->OnMouseDown = [&](TMouseButton btn, int cx, int cy, int phase, int& newphase) {
        EXPECT_EQ(newphase, 0);
        calls.emplace_back(btn, cx, cy, phase);
        newphase = answer;
    };
    auto click = [&](int x, int y, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(b.get(), button, {}, CellCentre(*b, x, y));
    };
    click(4, 4);   // the stone with the last-move mark
    EXPECT_EQ(std::get<3>(calls.back()), -1);
    click(10, 10, Qt::RightButton);
    EXPECT_EQ(calls.back(), std::make_tuple(1, 10, 10, 0));

    answer = 1;   // click mark: every other mark goes, the last-move mark too
    b->ClearInvalidatedRects();
    click(10, 10);
    EXPECT_EQ(b->Cells().GetCell(10, 10).Mark, 1);
    EXPECT_EQ(b->Cells().GetCell(4, 4).Mark, 0);
    EXPECT_EQ(b->InvalidatedRects().size(), 2u);
    answer = 0;
    click(10, 10);
    EXPECT_EQ(std::get<3>(calls.back()), 1);

    answer = 2;   // question stone of the next colour, shown only
    click(11, 11);
    EXPECT_EQ(b->Cells().GetCell(11, 11).Stone, 2);
    EXPECT_EQ(b->Cells().GetCell(11, 11).Mark, 2);
    EXPECT_EQ(b->Cells().GetCell(10, 10).Mark, 0);
    EXPECT_EQ(b->LastMoveno(), 3);
    answer = 0;
    click(11, 11);
    EXPECT_EQ(std::get<3>(calls.back()), 2);

    answer = 3;   // play: appended after the last move in the colour after the shown move
    int scrolls = 0;
    b->OnScroll = [&](QObject*) { ++scrolls; };
    click(12, 12);
    EXPECT_EQ(b->LastMoveno(), 4);
    EXPECT_EQ(b->FMoveno, 4);
    EXPECT_EQ(scrolls, 1);
    const TMoveInfo m = b->FMoves.GetMove(4);
    EXPECT_EQ(std::make_tuple(m.X, m.Y, m.Color), std::make_tuple(12, 12, 2));
    EXPECT_EQ(b->Cells().GetCell(11, 11).Stone, 0);   // the question stone went with the replay

    // ReadOnly stops clicks, not moves.
    b->ReadOnly = true;
    int moves = 0;
    b->OnMouseMove = [&](int, int) { ++moves; };
    const std::size_t before = calls.size();
    click(13, 13);
    QTest::mouseMove(b.get(), CellCentre(*b, 14, 14));
    QApplication::processEvents();
    EXPECT_EQ(calls.size(), before);
    EXPECT_GE(moves, 1);
}

TEST_F(GoboardControl, BoardSizeIsClampedAndResetsThePosition)
{
    TGoBoard b;
    AddMoves(b, {{4, 4}});
    b.SetMoveno(1);
    b.SetBoardSize(19);   // same value keeps everything
    EXPECT_EQ(b.LastMoveno(), 1);
    b.SetBoardSize(1);
    EXPECT_EQ(b.BoardSize(), 2);
    EXPECT_EQ(b.Cells().FBoardSize, 2);
    EXPECT_EQ(b.LastMoveno(), 0);
    EXPECT_EQ(b.FMoveno, 0);
    EXPECT_EQ(b.Region(), (TRect{1, 1, 2, 2}));
    b.SetBoardSize(25);
    EXPECT_EQ(b.BoardSize(), 19);
}

// A board as it comes paints with the defaults of its properties: green round an orange board square
// without a coordinate strip, a red last-move square of 0.4 of a cell, a red click frame one pixel wide,
// territory squares of half a cell, white numbers on black stones in "ＭＳ ゴシック", and the skin from
// the "images" folder beside the program when no folder is chosen.
TEST_F(GoboardControl, DefaultsOfTheProperties)
{
    constexpr TColor Green = 0x008000, Orange = 0x0080FF, Red = 0x0000FF, White = 0xFFFFFF;
    auto put = [](TGoBoard& b, int x, int y, int stone, int number, int mark, int domain) {
        TBoardCell c = b.Cells().GetCell(x, y);
        c.Stone = stone;
        c.Number = number;
        c.Mark = mark;
        c.Domain = domain;
        b.Cells().SetCell(x, y, c);
    };
    auto paint = [&](TGoBoard& b) {
        b.SetBounds(0, 0, 400, 400);
        put(b, 4, 4, 0, 0, 3, 0);     // last-move square
        put(b, 16, 16, 0, 0, 1, 0);   // click frame
        put(b, 4, 16, 0, 0, 0, 1);    // black's territory
        put(b, 10, 10, 1, 12, 0, 0);  // a numbered black stone
        PaintNow(b);
    };
    auto b = ShownBoard(400, 400, false);
    paint(*b);
    const TBitmap& p = *b->BackBuffer();
    EXPECT_EQ(p.Pixel(0, 0), Green);
    EXPECT_EQ(b->BoardRect(), (TRect{10, 10, 390, 390}));   // no strip for coordinates
    EXPECT_EQ(p.Pixel(10, 10), Orange);
    EXPECT_EQ(p.Pixel(380, 30), 0u);                          // the 19th line
    // Last move: side Round(0.4 x 20) = 8 from Round((4 - 0.7) x 20) = 66 past the board's corner.
    EXPECT_EQ(CountColor(p, Red, {70, 70, 90, 90}), 64);
    EXPECT_EQ(p.Pixel(76, 76), Red);
    // Click frame round the cell (310, 310)-(330, 330), one pixel wide.
    EXPECT_EQ(CountColor(p, Red, {300, 300, 340, 340}), 76);
    EXPECT_EQ(p.Pixel(310, 310), Red);
    EXPECT_EQ(p.Pixel(311, 311), Orange);
    // Territory: side Round(0.5 x 20) = 10.
    EXPECT_EQ(CountColor(p, 0x393939, {70, 310, 90, 330}), 100);
    // The move number shows, in the numbers' default font.
    EXPECT_GT(CountColor(p, White, {190, 190, 210, 210}), 5);
    TGoBoard named;
    named.NumFontName = SJ("ＭＳ ゴシック");
    paint(named);
    int same = 0;
    for (int y = 190; y < 210; ++y)
        for (int x = 190; x < 210; ++x)
            same += named.BackBuffer()->Pixel(x, y) == p.Pixel(x, y);
    EXPECT_EQ(same, 400) << "pixels of the numbered cell alike on a board whose font was set to " << Shown(named.NumFontName);

    // No folder chosen: the skin comes from "images" beside the program.
    QTemporaryDir program;
    ASSERT_TRUE(QDir(program.path()).mkpath("images"));
    for (const char* name : {"Board.BMP", "BackGround.BMP"}) {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(qRgb(200, 160, 100));
        ASSERT_TRUE(img.save(program.path() + "/images/" + name, "BMP"));
    }
    ScopedAppFolder folder(program.path().toStdString());
    ResetSkin();
    auto skinned = ShownBoard(400, 400);
    EXPECT_EQ(skinned->BoardImage()->Pixel(205, 35), 0x64A0C8u);   // between the lines
    ResetSkin();
}
