#pragma once
// The time of day as the program counts it: a date-time is a number of days (a double) since
// 30 December 1899, its fraction the time of day, so "now + 10 seconds" is Now() + 10 * OneSecond.
//
// The running clock starts at the wall-clock time when it is first asked and then moves with a
// monotonic clock, so deadlines never jump when the system clock is set or summer time begins. Tests
// install a DrivenClock and move time forward themselves, so a 60-second deadline passes in no time.
#include "platform/core/ServiceSlot.h"

using TDateTime = double;

constexpr TDateTime OneDay = 1.0;
constexpr TDateTime OneSecond = 1.0 / 86400.0;
constexpr TDateTime OneMillisecond = OneSecond / 1000.0;

class IClock {
public:
    virtual ~IClock() = default;
    virtual TDateTime Now() = 0;
};

class SystemClock : public IClock {
public:
    TDateTime Now() override;
};

using ClockSlot = TServiceSlot<IClock, SystemClock>;

// The current date-time of the clock in use.
inline TDateTime Now() { return ClockSlot::Current().Now(); }

// A clock that stands still until the test moves it. Installed for its lifetime; the previous clock
// comes back afterwards.
class DrivenClock : public IClock {
public:
    explicit DrivenClock(TDateTime start = 45000.5);   // noon of 15 March 2023
    ~DrivenClock() override;
    DrivenClock(const DrivenClock&) = delete;
    DrivenClock& operator=(const DrivenClock&) = delete;

    TDateTime Now() override { return FNow; }
    void Set(TDateTime t) { FNow = t; }
    void AdvanceSeconds(double seconds) { FNow += seconds * OneSecond; }
    void AdvanceMs(double ms) { FNow += ms * OneMillisecond; }

private:
    TDateTime FNow;
    IClock* FPrevious;
};
