/*
 * SystemClock fixes one local wall-clock reading on its first use and adds the seconds a steady
 * clock has counted since; DrivenClock installs itself through ClockSlot::Replace and restores
 * what that call returned when it is destroyed.
 */
#include "platform/core/Clock.h"

#include <QDateTime>
#include <chrono>

namespace {

// Days from 30 December 1899 to 1 January 1970.
constexpr double UnixEpochDays = 25569.0;

struct TStart {
    TDateTime Wall;
    std::chrono::steady_clock::time_point Steady;
};

const TStart& Start()
{
    static const TStart start = [] {
        const QDateTime local = QDateTime::currentDateTime();
        // Local time of day, as the user's clock shows it.
        const qint64 ms = local.toMSecsSinceEpoch() + static_cast<qint64>(local.offsetFromUtc()) * 1000;
        // Milliseconds become days at 86400000 a day, so 43200000 ms (noon, 1 January 1970) gives
        // 25569.5.
        return TStart{UnixEpochDays + static_cast<double>(ms) / 86400000.0, std::chrono::steady_clock::now()};
    }();
    return start;
}

} // namespace

TDateTime SystemClock::Now()
{
    const TStart& s = Start();
    const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.Steady).count();
    return s.Wall + elapsed * OneSecond;
}

DrivenClock::DrivenClock(TDateTime start) : FNow(start), FPrevious(ClockSlot::Replace(this)) {}

DrivenClock::~DrivenClock()
{
    ClockSlot::Replace(FPrevious);
}
