// The timer ticks from the event loop, stops when disabled, and is driven by hand while a TimerDriver
// exists; the clock counts days as a double, and a driven clock moves only when the test moves it.
#include "platform/core/Clock.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Timer.h"
#include "support/TextCompare.h"

#include <QDateTime>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

TEST(Timer, TicksFromTheEventLoopWhileEnabled)
{
    TTimer t;
    int ticks = 0;
    t.OnTimer = [&](QObject* sender) {
        EXPECT_EQ(sender, &t);
        ++ticks;
    };
    t.SetInterval(5);
    EXPECT_EQ(ticks, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 3000));
    t.SetEnabled(false);
    const int stopped = ticks;
    QTest::qWait(40);
    EXPECT_EQ(ticks, stopped);
    t.Fire();   // a disabled timer does not tick, by hand either
    EXPECT_EQ(ticks, stopped);
    t.SetEnabled(true);
    t.SetInterval(0);   // an interval of 0 never ticks
    QTest::qWait(30);
    EXPECT_EQ(ticks, stopped);
}

TEST(Timer, UnderADriverOnlyFireTicks)
{
    TimerDriver driver;
    TTimer t;
    int ticks = 0;
    t.OnTimer = [&](QObject*) { ++ticks; };
    t.SetInterval(2);
    QTest::qWait(40);
    EXPECT_EQ(ticks, 0);
    t.Fire();
    t.Fire();
    EXPECT_EQ(ticks, 2);
}

TEST(Timer, AnErrorInTheHandlerGoesToTheErrorBox)
{
    TimerDriver driver;
    DialogRecorder boxes;
    TTimer t;
    t.OnTimer = [](QObject*) { throw std::runtime_error("tick failed"); };
    t.Fire();
    ASSERT_EQ(boxes.Requests.size(), 1u);
    EXPECT_EQ(boxes.Requests[0].Kind, TDialogKind::Error);
    EXPECT_SAME_TEXT(boxes.Requests[0].Text, "tick failed");
}

TEST(Clock, CountsDaysFrom1899AndMovesForward)
{
    const TDateTime a = Now();
    const double expected =
        25569.0 + (QDateTime::currentDateTime().toMSecsSinceEpoch() +
                   QDateTime::currentDateTime().offsetFromUtc() * 1000.0) / 86400000.0;
    EXPECT_NEAR(a, expected, 5 * OneSecond);
    QTest::qWait(20);
    const TDateTime b = Now();
    EXPECT_GT(b, a);
    EXPECT_LT(b - a, 2 * OneSecond);
}

TEST(Clock, ADrivenClockMovesOnlyByHandAndPutsTheOldOneBack)
{
    {
        DrivenClock c(100.0);
        EXPECT_EQ(Now(), 100.0);
        QTest::qWait(5);
        EXPECT_EQ(Now(), 100.0);
        c.AdvanceSeconds(60);
        EXPECT_DOUBLE_EQ(Now(), 100.0 + 60.0 / 86400.0);
        c.AdvanceMs(500);
        EXPECT_DOUBLE_EQ(Now(), 100.0 + 60.5 / 86400.0);
        {
            DrivenClock inner(5.0);
            EXPECT_EQ(Now(), 5.0);
        }
        EXPECT_DOUBLE_EQ(Now(), 100.0 + 60.5 / 86400.0);
    }
    EXPECT_GT(Now(), 40000.0);   // the running clock again
}
