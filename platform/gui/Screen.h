#pragma once
// The screen cursor: the cursor the whole application shows over every window while it is set,
// whatever the controls under the mouse ask for (the hourglass while the program is busy).
#include "platform/gui/CustomControl.h"

// crDefault gives every control its own cursor back.
void SetScreenCursor(TCursor Cursor);
TCursor ScreenCursor();

// Shows the hourglass for its lifetime; the cursor that was shown before comes back on every way out.
class TBusyCursor {
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    TCursor FPrevious;
};
