/*
 * Keeps at most one application-wide override cursor and mirrors its setting in ScreenCursorNow,
 * so ScreenCursor can report it. ShapeOf maps the class library's cursor values to Qt shapes.
 * TBusyCursor stores the current setting and puts it back when it is destroyed.
 */
#include "platform/gui/Screen.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

TCursor ScreenCursorNow = crDefault;

Qt::CursorShape ShapeOf(TCursor c)
{
    switch (c) {
    case crNo: return Qt::ForbiddenCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crHourGlass: return Qt::WaitCursor;
    // Any cursor value without a case here, crDefault included, shows the arrow.
    default: return Qt::ArrowCursor;
    }
}

} // namespace

void SetScreenCursor(TCursor Cursor)
{
    // One override at most: the screen cursor is a single setting, not a stack.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    // Recorded before the override is pushed, so crDefault reads back as crDefault even though no
    // override exists.
    ScreenCursorNow = Cursor;
    if (Cursor != crDefault)
        QGuiApplication::setOverrideCursor(QCursor(ShapeOf(Cursor)));
}

TCursor ScreenCursor() { return ScreenCursorNow; }

// Nested busy cursors undo in reverse order: each one restores the value it found, so only the
// outermost one brings back the cursor from before.
TBusyCursor::TBusyCursor() : FPrevious(ScreenCursor()) { SetScreenCursor(crHourGlass); }

TBusyCursor::~TBusyCursor() { SetScreenCursor(FPrevious); }
