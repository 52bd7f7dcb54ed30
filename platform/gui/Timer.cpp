/*
 * Each TTimer wraps a QTimer and runs OnTimer on every timeout unless a TimerDriver exists.
 * gDrivers counts the live drivers. Restart is the single place that starts or stops the QTimer
 * from FEnabled and FInterval.
 */
#include "platform/gui/Timer.h"

#include "platform/gui/Dialogs.h"

namespace {
// A count rather than a flag, so that nested drivers keep timers held until the last one is
// destroyed.
int gDrivers = 0;
}

TimerDriver::TimerDriver() { ++gDrivers; }
TimerDriver::~TimerDriver() { --gDrivers; }
bool TimerDriver::Active() { return gDrivers > 0; }

TTimer::TTimer(QObject* owner) : QObject(owner)
{
    FTimer.setTimerType(Qt::CoarseTimer);
    connect(&FTimer, &QTimer::timeout, this, [this] {
        // The QTimer keeps running while a driver exists; only its ticks are dropped.
        if (!TimerDriver::Active())
            Tick();
    });
    // The defaults are enabled and 1000 ms, so a new timer starts counting at once.
    Restart();
}

void TTimer::SetEnabled(bool value)
{
    // Setting the current value again does nothing, so the running interval is not restarted.
    if (value == FEnabled)
        return;
    FEnabled = value;
    Restart();
}

void TTimer::SetInterval(int ms)
{
    if (ms == FInterval)
        return;
    FInterval = ms;
    Restart();
}

void TTimer::Restart()
{
    // A timer of interval 0 never runs, as in the class library.
    if (FEnabled && FInterval > 0)
        FTimer.start(FInterval);
    else
        FTimer.stop();
}

void TTimer::Fire()
{
    // Ignores TimerDriver, so tests can tick a timer while drivers hold it. A disabled timer or
    // one with a zero interval does not tick.
    if (FEnabled && FInterval > 0)
        Tick();
}

void TTimer::Tick()
{
    if (OnTimer)
        GuardEvent([this] { OnTimer(this); });
}
