#pragma once
// The class library's timer: while enabled, its handler runs every Interval milliseconds from the event
// loop (never from inside a call). Changing the interval or enabling it again starts a fresh interval.
//
// Tests drive timers themselves: while a TimerDriver exists, no timer ticks by itself, and a test ticks
// one with Fire(), which runs the handler just as an elapsed interval would (only when enabled).
#include "platform/core/Events.h"

#include <QObject>
#include <QTimer>

class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject* owner = nullptr);

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    int Interval() const { return FInterval; }
    void SetInterval(int ms);

    TNotifyEvent OnTimer;

    // A tick now, as if the interval had elapsed; nothing while the timer is disabled.
    void Fire();

private:
    void Restart();
    void Tick();

    QTimer FTimer;
    bool FEnabled = true;
    int FInterval = 1000;
};

// While one exists, timers tick only when a test fires them.
class TimerDriver {
public:
    TimerDriver();
    ~TimerDriver();
    TimerDriver(const TimerDriver&) = delete;
    TimerDriver& operator=(const TimerDriver&) = delete;

    static bool Active();
};
