#pragma once
// The mouse pointer's position on the screen, in screen pixels: where a popup menu opens when it opens
// at the pointer. Setting it moves the pointer (the tests put it where they click).
#include "platform/core/Types.h"

TPoint MouseCursorPos();
void SetMouseCursorPos(const TPoint& Pos);
