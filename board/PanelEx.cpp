/*
 * Gives the panel a raised one-pixel frame and passes its key, focus and double-click events to
 * the optional handlers, each run inside GuardEvent. A key without a virtual-key code, or with no
 * OnKeyDown set, goes to QFrame's own handling.
 */
#include "board/PanelEx.h"

#include "platform/gui/Dialogs.h"

#include <QKeyEvent>
#include <QMouseEvent>

TPanelEx::TPanelEx(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(1);
}

void TPanelEx::keyPressEvent(QKeyEvent* e)
{
    unsigned short key = QtKeyToVirtualKey(e->key());
    if (key == 0 || !OnKeyDown) {
        QFrame::keyPressEvent(e);
        return;
    }
    GuardEvent([&] { OnKeyDown(this, key, ShiftStateOf(e->modifiers())); });
}

void TPanelEx::focusInEvent(QFocusEvent* e)
{
    QFrame::focusInEvent(e);
    if (OnEnter)
        GuardEvent([&] { OnEnter(this); });
}

void TPanelEx::focusOutEvent(QFocusEvent* e)
{
    QFrame::focusOutEvent(e);
    if (OnExit)
        GuardEvent([&] { OnExit(this); });
}

void TPanelEx::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Only a left double click with a handler is taken here; any other double click reaches
    // QFrame.
    if (e->button() == Qt::LeftButton && OnDblClick)
        GuardEvent([&] { OnDblClick(this); });
    else
        QFrame::mouseDoubleClickEvent(e);
}
