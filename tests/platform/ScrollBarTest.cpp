/*
 * Checks that SetParams sets the position, Min and Max without calling OnScroll, clamping the
 * position into the range. It also checks that each user action calls OnScroll exactly once with
 * its scroll code and new position, and that the position the handler writes back is the one the
 * bar keeps.
 */
#include "platform/gui/ScrollBar.h"

#include <QTest>
#include <gtest/gtest.h>

TEST(ScrollBar, SetParamsRaisesNothingAndClamps)
{
    TScrollBar bar;
    int calls = 0;
    bar.OnScroll = [&](QObject*, TScrollCode, int&) { ++calls; };
    // Position 7 lies above Max 5, so it is clamped to 5.
    bar.SetParams(7, 2, 5);
    EXPECT_EQ(bar.Position(), 5);
    EXPECT_EQ(bar.Min(), 2);
    EXPECT_EQ(bar.Max(), 5);
    bar.SetParams(0, 0, 0);
    EXPECT_EQ(bar.Position(), 0);
    EXPECT_EQ(calls, 0);
}

TEST(ScrollBar, OneCallPerUserActionAndTheHandlerMayChangeThePosition)
{
    TScrollBar bar;
    bar.SetParams(3, 0, 10);
    bar.resize(200, 20);
    bar.show();
    std::vector<std::pair<TScrollCode, int>> calls;
    bar.OnScroll = [&](QObject* s, TScrollCode code, int& pos) {
        EXPECT_EQ(s, &bar);
        calls.emplace_back(code, pos);
    };
    // A click on the arrow at the right end.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(bar.width() - 4, bar.height() / 2));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_pair(scLineDown, 4));
    EXPECT_EQ(bar.Position(), 4);
    bar.triggerAction(QAbstractSlider::SliderToMinimum);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], std::make_pair(scTop, 0));
    // The handler overwrites pos with 8, so the page step's own result is dropped.
    bar.OnScroll = [&](QObject*, TScrollCode, int& pos) { pos = 8; };
    bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(bar.Position(), 8);
}
