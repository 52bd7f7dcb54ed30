/*
 * Reads and moves the mouse pointer through QCursor, in screen pixels.
 */
#include "platform/gui/Mouse.h"

#include <QCursor>

TPoint MouseCursorPos()
{
    const QPoint p = QCursor::pos();
    // Copied field by field because TPoint and QPoint are separate types.
    return {p.x(), p.y()};
}

void SetMouseCursorPos(const TPoint& Pos)
{
    QCursor::setPos(Pos.X, Pos.Y);
}
