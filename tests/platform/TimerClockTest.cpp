// The timer ticks from the event loop, stops when disabled, and is driven by hand while a TimerDriver
// exists; the clock counts days as a double, and a driven clock moves only when the test moves it.
#include "platform/core/Clock.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Timer.h"
#include "support/TextCompare.h"
#include "support/Waiting.h"

#include <QDateTime>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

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
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, testwait::HangMs));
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
    // The local time of day in days, read from Qt's clock.
    const auto localDays = [] {
        const QDateTime t = QDateTime::currentDateTime();
        return 25569.0 + (t.toMSecsSinceEpoch() + t.offsetFromUtc() * 1000.0) / 86400000.0;
    };
    // Each reading is checked against readings taken around it, so no pause of the test between two
    // readings (a busy machine may stop it for seconds) moves the bounds. The second's slack is for the
    // system clock, which may be set or slewed while the clock runs on from its start.
    const auto t0 = std::chrono::steady_clock::now();
    const double before = localDays();
    const TDateTime a = Now();
    const double after = localDays();
    EXPECT_GE(a, before - OneSecond) << (before - a) / OneSecond << " s behind the local time";
    EXPECT_LE(a, after + OneSecond) << (a - after) / OneSecond << " s ahead of the local time";
    QTest::qWait(20);
    const TDateTime b = Now();
    const auto t1 = std::chrono::steady_clock::now();
    // Between the two readings lie the 20 ms waited and no more than passed around them.
    const double around = std::chrono::duration<double>(t1 - t0).count() * OneSecond;
    const std::string apart = std::to_string((b - a) / OneMillisecond) + " ms between the readings, " +
                              std::to_string(around / OneMillisecond) + " ms around them";
    EXPECT_GE(b - a, 19 * OneMillisecond) << apart;
    EXPECT_LE(b - a, around + OneMillisecond) << apart;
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
