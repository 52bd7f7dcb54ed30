/*
 * Drives a Probe control, a TCustomControl subclass whose overridden paint, mouse and bounds
 * handlers record what they receive, through real Qt events, and checks what it recorded and what
 * it drew. Each fixture test gets a fresh Probe set to 100 by 80, shown and exposed, so paints and
 * input reach it as they would on screen. The tests cover partial repaints from invalidated
 * rectangles, the pending region, reported presses and moves, exceptions from handlers, cursors,
 * keys, and resizes reaching SetBounds.
 */
#include "platform/gui/CustomControl.h"
#include "platform/gui/Dialogs.h"
#include "support/TextCompare.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Fills its update region with a colour chosen by the test, and records what it receives.
class Probe : public TCustomControl {
public:
    // TColor holds red in its low byte: the tests read 0x0000FF back as the pixel qRgb(255, 0, 0).
    TColor FillColor = 0x00FF00;
    // The update region of the latest Paint, compared with the rectangle that was invalidated.
    QRegion LastRegion;
    int Paints = 0;
    std::vector<std::tuple<TMouseButton, TShiftState, int, int>> Downs;
    std::vector<std::pair<int, int>> Moves;
    std::vector<TRect> Bounds;
    // Makes MouseDown throw before it records anything, so a failing handler can be observed.
    bool ThrowOnDown = false;

protected:
    void Paint() override
    {
        ++Paints;
        LastRegion = UpdateRegion();
        Canvas()->Brush.Color = FillColor;
        // Fills the whole client rectangle, yet only pixels inside the update region change, which
        // the repaint test checks pixel by pixel.
        Canvas()->FillRect(ClientRect());   // clipped to the update region
    }
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override
    {
        if (ThrowOnDown)
            throw std::runtime_error("boom");
        Downs.emplace_back(b, s, x, y);
    }
    void MouseMove(TShiftState, int x, int y) override { Moves.emplace_back(x, y); }
public:
    void SetBounds(int l, int t, int w, int h) override
    {
        // The base call runs first so the control already has its new bounds when the call is
        // recorded.
        TCustomControl::SetBounds(l, t, w, h);
        Bounds.push_back({l, t, w, h});
    }
};

struct ControlFixture : ::testing::Test {
    Probe c;
    void SetUp() override
    {
        c.SetBounds(0, 0, 100, 80);
        c.show();
        // Mouse events and ScreenImage need an exposed window; processEvents then flushes the
        // first paints so no test starts with work still pending.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(ControlFixture, PaintsOnlyTheInvalidatedAreaWithoutErasing)
{
    c.repaint();
    EXPECT_EQ(c.ScreenImage().pixel(50, 50), qRgb(0, 255, 0));
    c.FillColor = 0x0000FF;
    // Drops earlier records so only the rectangle below is listed.
    c.ClearInvalidatedRects();
    // As left, top, right, bottom: {10, 10, 20, 30} is QRect(10, 10, 10, 20), so pixel (19, 29)
    // lies inside it and (20, 29) just outside.
    c.InvalidateRect({10, 10, 20, 30});
    ASSERT_EQ(c.InvalidatedRects().size(), 1u);
    EXPECT_EQ(c.InvalidatedRects()[0], (TRect{10, 10, 20, 30}));
    c.Update();
    EXPECT_EQ(c.LastRegion.boundingRect(), QRect(10, 10, 10, 20));
    EXPECT_EQ(c.ScreenImage().pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(c.ScreenImage().pixel(19, 29), qRgb(255, 0, 0));
    EXPECT_EQ(c.ScreenImage().pixel(20, 29), qRgb(0, 255, 0));
    EXPECT_EQ(c.ScreenImage().pixel(50, 50), qRgb(0, 255, 0));
    EXPECT_TRUE(c.PendingRegion().isEmpty());
}

TEST_F(ControlFixture, ValidateTakesARectangleOutOfThePendingRegion)
{
    c.InvalidateRect({0, 0, 50, 50});
    c.ValidateRect({0, 0, 50, 50});
    EXPECT_TRUE(c.PendingRegion().isEmpty());
    c.InvalidateRect({0, 0, 10, 10});
    EXPECT_EQ(c.PendingRegion().boundingRect(), QRect(0, 0, 10, 10));
}

TEST_F(ControlFixture, EveryButtonPressIsReportedAndDoubleClicksToo)
{
    QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(5, 6));
    QTest::mouseClick(&c, Qt::RightButton, {}, QPoint(7, 8));
    QTest::mouseClick(&c, Qt::MiddleButton, {}, QPoint(9, 10));
    QTest::mouseDClick(&c, Qt::LeftButton, {}, QPoint(1, 2));
    // A double click sends a press, a release and a double-click press, so more than four presses
    // may arrive; only the first three and the last are checked.
    ASSERT_GE(c.Downs.size(), 4u);
    EXPECT_EQ(std::get<0>(c.Downs[0]), mbLeft);
    EXPECT_EQ(std::get<2>(c.Downs[0]), 5);
    EXPECT_EQ(std::get<3>(c.Downs[0]), 6);
    EXPECT_EQ(std::get<0>(c.Downs[1]), mbRight);
    EXPECT_EQ(std::get<0>(c.Downs[2]), mbMiddle);
    EXPECT_EQ(static_cast<int>(mbRight), 1);
    EXPECT_EQ(std::get<0>(c.Downs.back()), mbLeft);
    EXPECT_TRUE(std::get<1>(c.Downs.back()) & ssDouble);
}

TEST_F(ControlFixture, MovesWithoutAButtonAreReported)
{
    QTest::mouseMove(&c, QPoint(30, 40));
    QApplication::processEvents();
    ASSERT_FALSE(c.Moves.empty());
    EXPECT_EQ(c.Moves.back(), std::make_pair(30, 40));
}

// Pointers may report positions between pixels (Wayland, tablets, scaled screens): the handlers get
// the pixel that holds the position, never the next one.
TEST_F(ControlFixture, FractionalPointerPositionsGiveThePixelUnderThem)
{
    // Truncation, not rounding: 5.7 and 6.5 must give 5 and 6, not 6 and 7.
    const QPointF at(5.7, 6.5);
    QMouseEvent press(QEvent::MouseButtonPress, at, c.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&c, &press);
    ASSERT_FALSE(c.Downs.empty());
    EXPECT_EQ(std::get<2>(c.Downs.back()), 5);
    EXPECT_EQ(std::get<3>(c.Downs.back()), 6);
    const QPointF to(30.5, 40.9);
    QMouseEvent move(QEvent::MouseMove, to, c.mapToGlobal(to), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&c, &move);
    ASSERT_FALSE(c.Moves.empty());
    EXPECT_EQ(c.Moves.back(), std::make_pair(30, 40));
}

TEST_F(ControlFixture, ErrorsInHandlersGoToTheErrorBoxNotOutOfTheEventLoop)
{
    DialogRecorder boxes;
    c.ThrowOnDown = true;
    // The recorder takes the box, and the click returning at all shows that the exception did not
    // escape the event loop.
    QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(boxes.Requests.size(), 1u);
    EXPECT_EQ(boxes.Requests[0].Kind, TDialogKind::Error);
    EXPECT_SAME_TEXT(boxes.Requests[0].Text, "boom");
}

TEST_F(ControlFixture, CursorsAndKeys)
{
    c.SetCursor(crNo);
    EXPECT_EQ(c.cursor().shape(), Qt::ForbiddenCursor);
    c.SetCursor(crHandPoint);
    EXPECT_EQ(c.cursor().shape(), Qt::PointingHandCursor);
    c.SetCursor(crDefault);
    EXPECT_EQ(c.Cursor(), crDefault);
    std::vector<unsigned short> keys;
    // The key arrives by reference along with the sender, which must be the control itself.
    c.OnKeyDown = [&](QObject* s, unsigned short& k, TShiftState) {
        EXPECT_EQ(s, &c);
        keys.push_back(k);
    };
    QTest::keyClick(&c, Qt::Key_Left);
    QTest::keyClick(&c, Qt::Key_A);
    EXPECT_EQ(keys, (std::vector<unsigned short>{vk::Left, 'A'}));
}

TEST_F(ControlFixture, ResizesByQtPassThroughSetBounds)
{
    // Clears the call made in SetUp so that only the resize below is seen.
    c.Bounds.clear();
    c.resize(120, 90);
    QApplication::processEvents();
    ASSERT_FALSE(c.Bounds.empty());
    EXPECT_EQ(c.Bounds.back().Right, 120);   // (left, top, width, height)
    EXPECT_EQ(c.Bounds.back().Bottom, 90);
    EXPECT_EQ(c.ScreenImage().size(), QSize(120, 90));
}
