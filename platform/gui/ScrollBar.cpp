/*
 * Wraps QScrollBar so that a program can set the position and range without side effects. User
 * actions are reported through a single OnScroll call. ActionTriggered turns each Qt slider action
 * into a TScrollCode and passes the pending position by reference. It then applies whatever
 * position the handler leaves, kept within the range. SetParams blocks signals and sets
 * FSettingParams, so programmatic changes never reach the handler.
 */
#include "platform/gui/ScrollBar.h"

#include "platform/gui/Dialogs.h"

#include <QSignalBlocker>
#include <algorithm>

TScrollBar::TScrollBar(QWidget* parent, Qt::Orientation orientation) : QScrollBar(orientation, parent)
{
    // Until SetParams is called the bar runs from 0 to 100, and a line or page step moves it by 1.
    setRange(0, 100);
    setSingleStep(1);
    setPageStep(1);
    connect(this, &QAbstractSlider::actionTriggered, this, &TScrollBar::ActionTriggered);
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax)
{
    if (AMax < AMin)
        AMax = AMin;
    // Signals are blocked and FSettingParams is set, so neither a Qt signal nor ActionTriggered
    // reaches OnScroll during setRange or setValue.
    const QSignalBlocker block(this);
    FSettingParams = true;
    setRange(AMin, AMax);
    // Example: SetParams(15, 0, 10) gives range 0..10 and position 10. SetParams(5, 8, 3) first
    // raises the maximum to 8, which puts the position at 8.
    setValue(std::clamp(APosition, AMin, AMax));
    FSettingParams = false;
}

// Qt reports each user action before the bar takes its new position; the handler sees that position
// and may change it.
void TScrollBar::ActionTriggered(int action)
{
    if (FSettingParams)
        return;
    TScrollCode code;
    switch (action) {
    case SliderSingleStepAdd: code = scLineDown; break;
    case SliderSingleStepSub: code = scLineUp; break;
    case SliderPageStepAdd: code = scPageDown; break;
    case SliderPageStepSub: code = scPageUp; break;
    case SliderToMinimum: code = scTop; break;
    case SliderToMaximum: code = scBottom; break;
    case SliderMove: code = scTrack; break;
    // Any other action, including SliderNoAction, reaches no handler.
    default: return;
    }
    int pos = sliderPosition();
    if (OnScroll)
        GuardEvent([&] { OnScroll(this, code, pos); });
    // The handler may return any number. Example: with range 0..10, a handler that sets pos to 15
    // leaves the bar at 10.
    setSliderPosition(std::clamp(pos, minimum(), maximum()));
}
