// The variant board: region and layout in both modes, hit-testing, repaint of changed points, the move
// display without a guard, the stone sound, the scroll bar link and the mouse events, on real widgets.
#include "GoboardTestUtil.h"

#include "platform/core/Sound.h"
#include "platform/gui/Dialogs.h"
#include "support/TextCompare.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace boardtest;

namespace {

struct Goboard2Control : ::testing::Test {
    void SetUp() override { ResetSkin2(); }
    void TearDown() override { ResetSkin2(); }
};

// A board of w x h with the given mode, region and strip, painted once.
std::unique_ptr<TGoBoard2> Board2(int w, int h, bool zoomed, TRect region, bool coords = false)
{
    auto b = ShownBoard<TGoBoard2>(w, h, false);
    b->ShowDisableRect = !zoomed;
    b->SetPrintCoordinate(coords);
    b->SetRegion(region);
    PaintNow(*b);
    return b;
}

} // namespace

TEST_F(Goboard2Control, LayoutTable)
{
    struct Case {
        int w, h;
        bool zoomed, coords;
        TRect region;
        TRect board;
        int c;
    } cases[] = {
        // The index window's thumbnail and the sequence editor's board.
        {190, 190, true, false, {9, 1, 19, 11}, {7, 7, 183, 183}, 16},
        {447, 449, true, true, {9, 1, 19, 11}, {21, 8, 439, 426}, 38},
        // Whole-board mode lays out the whole board whatever the region.
        {190, 190, false, false, {9, 1, 19, 11}, {9, 9, 180, 180}, 9},
        {400, 400, false, true, {1, 1, 19, 19}, {26, 12, 387, 373}, 19},
        // A side, the whole board zoomed, one column, a wide region in a wide control.
        {190, 190, true, false, {1, 5, 6, 15}, {47, 7, 143, 183}, 16},
        {190, 190, true, false, {1, 1, 19, 19}, {9, 9, 180, 180}, 9},
        {190, 190, true, false, {10, 1, 10, 19}, {90, 9, 99, 180}, 9},
        {400, 100, true, false, {1, 1, 19, 5}, {19, 2, 380, 97}, 19},
        // A control just big enough for one pixel a line with its strip.
        {30, 30, true, true, {9, 1, 19, 11}, {16, 2, 27, 13}, 1},
    };
    for (const Case& k : cases) {
        auto b = Board2(k.w, k.h, k.zoomed, k.region, k.coords);
        EXPECT_EQ(b->BoardRect(), k.board) << k.w << "x" << k.h << " " << k.region.Left << "," << k.region.Top;
        EXPECT_EQ(b->StoneRect(), (TRect{0, 0, k.c, k.c}));
        EXPECT_EQ(b->StoneBitmap(1)->Width(), k.c);
        EXPECT_EQ(b->BackBuffer()->Width(), k.w);
        if (k.zoomed) {
            EXPECT_DOUBLE_EQ(b->CellSize(), k.c);
        }
    }
}

TEST_F(Goboard2Control, DegenerateRegionsAndTinyControlsLayOutNothing)
{
    // A region upside down (the sequence editor's spin boxes allow it), and controls too small for the
    // region with or without the strip: nothing is painted on the board, no point is hit, nothing is
    // invalidated, nothing fails.
    struct Case { int w, h; bool coords; TRect region; } cases[] = {
        {190, 190, false, {15, 1, 9, 11}},
        {190, 190, false, {9, 11, 19, 1}},
        {10, 10, false, {9, 1, 19, 11}},
        {20, 20, true, {9, 1, 19, 11}},
        {1, 300, false, {1, 1, 19, 19}},
    };
    for (const Case& k : cases) {
        DialogRecorder boxes;
        auto b = ShownBoard<TGoBoard2>(k.w, k.h, false);
        b->ShowDisableRect = false;
        b->SetPrintCoordinate(k.coords);
        b->FRegion = k.region;   // as a window writes it, without the clamping
        AddMoves(*b, {{10, 2}, {12, 3}});
        b->SetMoveno(2);
        PaintNow(*b);
        EXPECT_TRUE(boxes.Requests.empty()) << k.w;
        EXPECT_EQ(b->BoardRect().Width(), 0);
        EXPECT_EQ(b->StoneRect(), (TRect{}));
        int cx, cy;
        EXPECT_FALSE(b->PointToCell(k.w / 2, k.h / 2, cx, cy));
        b->ClearInvalidatedRects();
        b->SetMoveno(1);
        EXPECT_TRUE(b->InvalidatedRects().empty());
        // Only the background colour was painted.
        EXPECT_EQ(CountColor(*b->BackBuffer(), b->BackColor, {0, 0, k.w, k.h}), k.w * k.h);
        int downs = 0;
        b->OnMouseDown = [&](TMouseButton, int, int, int, int&) { ++downs; };
        QTest::mouseClick(b.get(), Qt::LeftButton, {}, QPoint(k.w / 2, k.h / 2));
        EXPECT_EQ(downs, 0);
    }
}

TEST_F(Goboard2Control, RegionIsClampedAndLaysOutOnlyOnceBuffersExist)
{
    auto b = ShownBoard<TGoBoard2>(190, 190, false);
    b->ShowDisableRect = false;
    b->SetPrintCoordinate(false);
    b->SetRegion({0, 0, 25, 25});
    EXPECT_EQ(b->FRegion, (TRect{1, 1, 19, 19}));
    EXPECT_EQ(b->BoardRect(), (TRect{}));   // no layout before the first paint
    b->SetRegion({9, 1, 19, 11});
    PaintNow(*b);
    EXPECT_EQ(b->BoardRect(), (TRect{7, 7, 183, 183}));
    b->ClearInvalidatedRects();
    b->SetRegion({1, 1, 11, 11});
    EXPECT_EQ(b->BoardRect(), (TRect{7, 7, 183, 183}));
    EXPECT_EQ(b->InvalidatedRects(), (std::vector<TRect>{{0, 0, 190, 190}}));
    EXPECT_TRUE(b->InRegion(1, 11));
    EXPECT_FALSE(b->InRegion(12, 11));
    EXPECT_EQ(b->GetShownRegion(), (TRect{1, 1, 11, 11}));
    EXPECT_EQ(b->RegionColumns(), 11);
    b->ShowDisableRect = true;
    EXPECT_EQ(b->GetShownRegion(), (TRect{1, 1, 19, 19}));
    EXPECT_EQ(b->RegionColumns(), 19);
    // Clear and a new board size give the whole board back.
    b->SetBoardSize(13);
    EXPECT_EQ(b->FRegion, (TRect{1, 1, 13, 13}));
    b->SetRegion({2, 2, 5, 5});
    b->Clear();
    EXPECT_EQ(b->FRegion, (TRect{1, 1, 13, 13}));
}

TEST_F(Goboard2Control, PixelToPointAtCellBordersInBothModes)
{
    auto b = Board2(190, 190, true, {9, 1, 19, 11});
    struct Case { int x, y; bool inside; int cx, cy; } zoomed[] = {
        {7, 7, true, 9, 1},     {22, 7, true, 9, 1},       {23, 22, true, 10, 1},   {23, 23, true, 10, 2},
        {6, 50, false, 8, 3},   {182, 182, true, 19, 11},  {183, 100, false, 20, 6},
        {100, 183, false, 14, 12},
    };
    for (const Case& k : zoomed) {
        int cx, cy;
        EXPECT_EQ(b->PointToCell(k.x, k.y, cx, cy), k.inside) << k.x << "," << k.y;
        EXPECT_EQ(std::make_pair(cx, cy), std::make_pair(k.cx, k.cy)) << k.x << "," << k.y;
    }
    // Whole-board mode maps as the main board does: 9-pixel cells from (9, 9).
    b->ShowDisableRect = true;
    b->Relayout();
    int cx, cy;
    EXPECT_TRUE(b->PointToCell(9, 17, cx, cy));
    EXPECT_EQ(std::make_pair(cx, cy), std::make_pair(1, 1));
    EXPECT_TRUE(b->PointToCell(18, 179, cx, cy));
    EXPECT_EQ(std::make_pair(cx, cy), std::make_pair(2, 19));
    EXPECT_FALSE(b->PointToCell(180, 100, cx, cy));
}

TEST_F(Goboard2Control, AMoveChangeInvalidatesTheChangedSquaresOfTheRegionOnly)
{
    auto b = Board2(190, 190, true, {9, 1, 19, 11});
    AddMoves(*b, {{10, 2}, {4, 16}});
    b->ClearInvalidatedRects();
    b->SetMoveno(1);
    EXPECT_EQ(b->InvalidatedRects(), (std::vector<TRect>{{21, 21, 41, 41}}));
    // A change outside the region repaints nothing; the mark leaving (10, 2) does.
    b->ClearInvalidatedRects();
    b->SetMoveno(2);
    EXPECT_EQ(b->InvalidatedRects(), (std::vector<TRect>{{21, 21, 41, 41}}));
    // Whole-board mode repaints the point wherever it is.
    b->ShowDisableRect = true;
    b->Relayout();
    b->ClearInvalidatedRects();
    b->SetMoveno(1);
    EXPECT_EQ(b->InvalidatedRects(), (std::vector<TRect>{{88, 16, 101, 29}, {34, 142, 47, 155}}));
}

TEST_F(Goboard2Control, SetMovenoClampsNestsAndGivesTheBarAMinimumOfZero)
{
    auto b = ShownBoard<TGoBoard2>(190, 190);
    AddMoves(*b, {{4, 4}, {5, 5}, {6, 6}}, 5);   // moves 5, 6, 7
    TScrollBar bar;
    b->SetScrollMoveno(&bar);
    b->SetMoveno(-3);
    EXPECT_EQ(b->FMoveno, 0);
    b->SetMoveno(b->LastMoveno() + 10);
    EXPECT_EQ(b->FMoveno, 7);
    EXPECT_EQ(std::make_tuple(bar.Position(), bar.Min(), bar.Max()), std::make_tuple(7, 0, 7));
    // A call from inside OnScroll runs in full and raises OnScroll again before the outer call returns.
    std::vector<int> seen;
    b->OnScroll = [&](QObject* s) {
        EXPECT_EQ(s, b.get());
        seen.push_back(b->FMoveno);
        if (b->FMoveno == 7)
            b->SetMoveno(5);
    };
    b->SetMoveno(7);
    EXPECT_EQ(seen, (std::vector<int>{7, 5}));
    EXPECT_EQ(b->FMoveno, 5);
    EXPECT_EQ(b->Cells().GetCell(4, 4).Mark, 3);
    EXPECT_EQ(b->Cells().GetCell(6, 6).Stone, 0);
}

TEST_F(Goboard2Control, TheStoneSoundPlaysOnAOneMoveAdvanceOnly)
{
    QTemporaryDir tmp;
    const std::string wav = tmp.path().toStdString() + "/stone.wav";
    QFile(QString::fromStdString(wav)).open(QIODevice::WriteOnly);
    ScopedSoundRecorder sound;
    auto b = ShownBoard<TGoBoard2>(190, 190);
    b->SetStoneSoundFileName(tmp.path().toStdString() + "/missing.wav");
    EXPECT_SAME_TEXT(b->StoneSoundFileName(), "");
    b->SetStoneSoundFileName(wav);
    EXPECT_SAME_TEXT(b->StoneSoundFileName(), wav);
    AddMoves(*b, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
    struct Step { int from, to; bool sound; } steps[] = {
        {4, 5, true}, {0, 2, false}, {5, 4, false}, {5, 5, false}, {0, 1, true}, {4, 6, true},   // 6 is clamped to 5
        {3, -1, false},
    };
    for (const Step& k : steps) {
        b->SetMoveno(k.from);
        sound.Recorder.Events.clear();
        b->SetMoveno(k.to);
        ASSERT_EQ(sound.Recorder.Events.size(), k.sound ? 1u : 0u) << k.from << "->" << k.to;
        if (k.sound) {
            EXPECT_SAME_TEXT(sound.Recorder.Events[0].File, wav);
        }
    }
    // One step forward on the linked bar plays it too.
    TScrollBar bar;
    b->SetScrollMoveno(&bar);
    b->SetMoveno(2);
    sound.Recorder.Events.clear();
    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(b->FMoveno, 3);
    EXPECT_EQ(sound.Recorder.Events.size(), 1u);
    // No name, no sound.
    b->SetStoneSoundFileName("");
    b->SetMoveno(3);
    sound.Recorder.Events.clear();
    b->SetMoveno(4);
    EXPECT_TRUE(sound.Recorder.Events.empty());
}

TEST_F(Goboard2Control, ScrollingChainsWithoutAGuard)
{
    auto b = ShownBoard<TGoBoard2>(190, 190);
    TScrollBar bar;
    std::vector<std::string> order;
    bar.OnScroll = [&](QObject*, TScrollCode, int& pos) { order.push_back("bar:" + std::to_string(pos)); };
    b->SetScrollMoveno(&bar);
    AddMoves(*b, {{1, 1}, {2, 2}, {3, 3}});
    b->SetMoveno(1);
    b->OnScroll = [&](QObject*) {
        order.push_back("board:" + std::to_string(b->FMoveno));
        if (b->FMoveno == 2)
            b->SetMoveno(3);   // carried out, not dropped
    };
    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(order, (std::vector<std::string>{"bar:2", "board:2", "board:3"}));
    EXPECT_EQ(b->FMoveno, 3);
}

TEST_F(Goboard2Control, LinkingABarTwiceAndDestroyingTheBoardFirst)
{
    // For both boards: a second link of the same bar must not chain the board's hook to itself (the
    // variant board has no guard, so that chain would recurse without end), and a board destroyed
    // before its bar takes its hook out of the bar's chain of handlers.
    TScrollBar bar;
    int own = 0;
    bar.OnScroll = [&](QObject*, TScrollCode, int&) { ++own; };
    {
        auto main = ShownBoard<TGoBoard>(190, 190);
        auto b = ShownBoard<TGoBoard2>(190, 190);
        AddMoves(*b, {{1, 1}, {2, 2}});
        AddMoves(*main, {{1, 1}, {2, 2}});
        int scrolls = 0, mainScrolls = 0;
        b->OnScroll = [&](QObject*) { ++scrolls; };
        main->OnScroll = [&](QObject*) { ++mainScrolls; };
        main->SetScrollMoveno(&bar);
        main->SetScrollMoveno(&bar);
        b->SetScrollMoveno(&bar);
        b->SetScrollMoveno(&bar);
        main->SetScrollMoveno(&bar);
        bar.SetParams(0, 0, 2);
        bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(scrolls, 1);
        EXPECT_EQ(mainScrolls, 1);
        EXPECT_EQ(own, 1);
        EXPECT_EQ(b->FMoveno, 1);
        EXPECT_EQ(main->FMoveno, 1);
        // The main board, linked first, goes first: its hook leaves the middle of the chain.
        main.reset();
        bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(scrolls, 2);
        EXPECT_EQ(own, 2);
    }
    bar.triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(own, 3);
    // The bar's own handler is its handler again, with no hook left in front of it.
    EXPECT_EQ(std::string(bar.OnScroll.target_type().name()).find("BoardScrollHook"), std::string::npos);
}

TEST_F(Goboard2Control, ClicksInTheRegionAndMouseMovesWithTheSender)
{
    auto b = Board2(190, 190, true, {9, 1, 19, 11});
    std::vector<std::tuple<int, int, int>> downs;
    std::vector<std::tuple<QObject*, int, int>> moves;
    int answer = 0;
    b->OnMouseDown = [&](TMouseButton, int cx, int cy, int phase, int& newphase) {
        downs.emplace_back(cx, cy, phase);
        newphase = answer;
    };
    b->OnMouseMove = [&](QObject* s, int cx, int cy) { moves.emplace_back(s, cx, cy); };
    QTest::mouseMove(b.get(), CellCentre(*b, 16, 4));
    QTest::mouseClick(b.get(), Qt::LeftButton, {}, CellCentre(*b, 16, 4));
    QApplication::processEvents();
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0], std::make_tuple(16, 4, 0));
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back(), std::make_tuple(static_cast<QObject*>(b.get()), 16, 4));
    // Play: the move is appended and shown.
    answer = 3;
    QTest::mouseClick(b.get(), Qt::LeftButton, {}, CellCentre(*b, 17, 3));
    EXPECT_EQ(b->LastMoveno(), 1);
    EXPECT_EQ(b->FMoveno, 1);
    EXPECT_EQ(b->Cells().GetCell(17, 3).Stone, 1);
    answer = 0;
    QTest::mouseClick(b.get(), Qt::LeftButton, {}, CellCentre(*b, 17, 3));
    EXPECT_EQ(std::get<2>(downs.back()), -1);
    // Outside the region and on the margins: nothing. ReadOnly stops clicks, not moves.
    downs.clear();
    moves.clear();
    QTest::mouseClick(b.get(), Qt::LeftButton, {}, QPoint(3, 100));
    QTest::mouseMove(b.get(), QPoint(186, 100));
    QApplication::processEvents();
    EXPECT_TRUE(downs.empty());
    EXPECT_TRUE(moves.empty());
    b->ReadOnly = true;
    QTest::mouseClick(b.get(), Qt::LeftButton, {}, CellCentre(*b, 12, 2));
    QTest::mouseMove(b.get(), CellCentre(*b, 12, 2) + QPoint(1, 1));
    QApplication::processEvents();
    EXPECT_TRUE(downs.empty());
    EXPECT_FALSE(moves.empty());
}

TEST_F(Goboard2Control, ClickDoubleClickAndFocusEvents)
{
    auto b = Board2(190, 190, true, {9, 1, 19, 11});
    std::vector<std::string> events;
    b->OnClick = [&](QObject* s) { events.push_back(s == b.get() ? "click" : "?"); };
    b->OnDblClick = [&](QObject*) { events.push_back("dbl"); };
    b->OnMouseDown = [&](TMouseButton, int, int, int, int&) { events.push_back("down"); };
    b->OnEnter = [&](QObject*) { events.push_back("enter"); };
    b->OnExit = [&](QObject*) { events.push_back("exit"); };
    QTest::mouseClick(b.get(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(events, (std::vector<std::string>{"down", "click"}));
    events.clear();
    // A real double click: press and release, then the double-click press and its release.
    QTest::mouseClick(b.get(), Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseDClick(b.get(), Qt::LeftButton, {}, QPoint(50, 50));
    // The second press of a double click tells the double click first, and its release is no click.
    EXPECT_EQ(events, (std::vector<std::string>{"down", "click", "dbl", "down"}));
    events.clear();
    QTest::mouseClick(b.get(), Qt::RightButton, {}, QPoint(50, 50));
    EXPECT_EQ(events, (std::vector<std::string>{"down"}));
    events.clear();
    QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
    QApplication::sendEvent(b.get(), &in);
    QApplication::sendEvent(b.get(), &out);
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "exit"}));
}

TEST_F(Goboard2Control, DeleteMoveAtClearMarksSelectedAndPrintCoordinate)
{
    auto b = Board2(190, 190, true, {9, 1, 19, 11});
    AddMoves(*b, {{10, 2}, {11, 3}, {12, 4}});
    b->SetMoveno(3);
    b->DeleteMoveAt(12, 4);   // the shown last move goes; nothing repainted
    EXPECT_EQ(b->LastMoveno(), 2);
    EXPECT_EQ(b->FMoveno, 2);
    EXPECT_EQ(b->Cells().GetCell(12, 4).Stone, 1);   // the points change at the next move display

    // Labels go, marks and stones stay; the points are flagged for the next refresh.
    b->SetMoveno(2);
    TBoardCell c = b->Cells().GetCell(13, 5);
    c.Label = "A";
    c.Mark = 2;
    b->Cells().SetCell(13, 5, c);
    b->ClearMarks();
    EXPECT_EQ(b->Cells().GetCell(13, 5).Label, "");
    EXPECT_EQ(b->Cells().GetCell(13, 5).Mark, 2);
    EXPECT_EQ(b->Cells().GetCell(11, 3).Mark, 3);
    EXPECT_TRUE(b->Cells().GetCell(1, 19).Dirty);
    b->ClearInvalidatedRects();
    b->RefreshCells();
    EXPECT_EQ(b->InvalidatedRects().size(), 121u);   // the region's points only

    b->ClearInvalidatedRects();
    b->SetSelected(false);   // unchanged: nothing
    EXPECT_TRUE(b->InvalidatedRects().empty());
    b->SetSelected(true);
    EXPECT_EQ(b->InvalidatedRects(), (std::vector<TRect>{{0, 0, 190, 190}}));

    // The setter only stores: the strip comes with the next layout.
    b->SetPrintCoordinate(true);
    EXPECT_EQ(b->BoardRect(), (TRect{7, 7, 183, 183}));
    b->Relayout();
    EXPECT_NE(b->BoardRect(), (TRect{7, 7, 183, 183}));
}

TEST_F(Goboard2Control, DefaultsOfTheProperties)
{
    TGoBoard2 b;
    EXPECT_EQ(b.BackColor, 0x008000u);
    EXPECT_EQ(b.BoardColor, 0x0080FFu);
    EXPECT_EQ(b.LastMoveColor, 0x0000FFu);
    EXPECT_EQ(b.SelectColor, 0xFF0000u);
    EXPECT_SAME_TEXT(b.NumFontName, SJ("ＭＳ ゴシック"));
    EXPECT_TRUE(b.PrintCoordinate());
    EXPECT_TRUE(b.ShowDisableRect);
    EXPECT_FALSE(b.Selected());
    EXPECT_SAME_TEXT(b.StoneSoundFileName(), "");
    EXPECT_EQ(b.FRegion, (TRect{1, 1, 19, 19}));
    EXPECT_EQ(b.BoardSize(), 19);
    EXPECT_EQ(b.NextTurn(), 1);
    EXPECT_EQ(goboard2::ImageFolder.substr(goboard2::ImageFolder.size() - 7), "images\\");
}
