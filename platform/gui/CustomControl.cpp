/*
 * Turns Qt widget events into a control with Windows-style handlers, drawn into an off-screen
 * RGB32 image through a TCanvas. On each paint, Paint draws into the image clipped to the region
 * asked for, and that region is then copied to the window. Mouse and key events become button,
 * shift-state and virtual-key values for the overridable handlers. Each handler runs inside
 * Guarded, so an exception never leaves a Qt entry point. Invalidated rectangles collect in a
 * pending region: ValidateRect trims it and Update paints it at once.
 */
#include "platform/gui/CustomControl.h"

#include "platform/gui/Dialogs.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

// Puts modifier keys and held buttons into one set; Shift pressed with the left button held gives
// ssShift | ssLeft.
TShiftState ShiftStateOf(Qt::KeyboardModifiers m, Qt::MouseButtons b)
{
    TShiftState s = 0;
    if (m & Qt::ShiftModifier)
        s |= ssShift;
    if (m & Qt::AltModifier)
        s |= ssAlt;
    if (m & Qt::ControlModifier)
        s |= ssCtrl;
    if (b & Qt::LeftButton)
        s |= ssLeft;
    if (b & Qt::RightButton)
        s |= ssRight;
    if (b & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

namespace {

// Only left, right and middle map to a button; any other button returns false, and the callers
// then ignore the event.
bool ButtonOf(Qt::MouseButton b, TMouseButton& out)
{
    switch (b) {
    case Qt::LeftButton: out = mbLeft; return true;
    case Qt::RightButton: out = mbRight; return true;
    case Qt::MiddleButton: out = mbMiddle; return true;
    default: return false;
    }
}

// The pixel that holds a pointer position; positions may lie between pixels, and rounding would hand
// a position in the right half of a pixel to its neighbour.
QPoint PixelOf(const QPointF& p)
{
    return QPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
}

// TRect's right and bottom edges are exclusive, so the width is Right - Left; (2, 3, 10, 7)
// becomes an 8x4 QRect at (2, 3).
QRect ToQRect(const TRect& r)
{
    return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

} // namespace

// Letters and digits already carry their virtual-key codes and pass through unchanged. F1 to F24
// map by offset, so F3 becomes vk::F1 + 2. An unmapped key gives 0, and keyPressEvent then passes
// it on to QWidget.
unsigned short QtKeyToVirtualKey(int k)
{
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
        return static_cast<unsigned short>(k);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return static_cast<unsigned short>(vk::F1 + (k - Qt::Key_F1));
    switch (k) {
    case Qt::Key_Backspace: return vk::Back;
    case Qt::Key_Tab: return vk::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::Return;
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_PageUp: return vk::Prior;
    case Qt::Key_PageDown: return vk::Next;
    case Qt::Key_End: return vk::End;
    case Qt::Key_Home: return vk::Home;
    case Qt::Key_Left: return vk::Left;
    case Qt::Key_Up: return vk::Up;
    case Qt::Key_Right: return vk::Right;
    case Qt::Key_Down: return vk::Down;
    case Qt::Key_Insert: return vk::Insert;
    case Qt::Key_Delete: return vk::Delete;
    default: return 0;
    }
}

// Every pixel comes from the image, so Qt is told not to clear the background first; mouse
// tracking delivers moves even when no button is held.
TCustomControl::TCustomControl(QWidget* parent) : QWidget(parent), FCanvas(&FScreen)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    ResizeScreen();
}

TCustomControl::~TCustomControl() = default;

// An error never leaves an event entry point: it is shown as the default error box would.
template <class F> void TCustomControl::Guarded(F&& f)
{
    GuardEvent(std::forward<F>(f));
}

// Keeps the image the widget's size and at least 1x1. On a change, the old contents are copied to
// the top-left of a new white image, so what was drawn survives a resize.
void TCustomControl::ResizeScreen()
{
    const int w = std::max(0, width()), h = std::max(0, height());
    if (FScreen.width() == w && FScreen.height() == h && !FScreen.isNull())
        return;
    QImage next(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
    next.fill(0xFFFFFFFFu);
    if (!FScreen.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, FScreen);
    }
    FScreen = next;
    FCanvas.SetTarget(&FScreen);
}

void TCustomControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // FInSetBounds stops the resize and move events that setGeometry raises from calling SetBounds
    // again.
    FInSetBounds = true;
    setGeometry(ALeft, ATop, std::max(0, AWidth), std::max(0, AHeight));
    FInSetBounds = false;
    ResizeScreen();
}

// A size or position changed by Qt rather than by SetBounds is sent through SetBounds, so an
// override of SetBounds sees it too.
void TCustomControl::BoundsChangedByQt()
{
    ResizeScreen();
    if (FInSetBounds)
        return;
    Guarded([&] { SetBounds(x(), y(), width(), height()); });
}

void TCustomControl::resizeEvent(QResizeEvent*)
{
    BoundsChangedByQt();
}

void TCustomControl::moveEvent(QMoveEvent*)
{
    BoundsChangedByQt();
}

void TCustomControl::InvalidateRect(const TRect& r)
{
    // Each rectangle is recorded in FInvalidated, even one outside the widget; only the part
    // inside is queued for painting.
    FInvalidated.push_back(r);
    const QRect q = ToQRect(r).intersected(rect());
    if (q.isEmpty())
        return;
    FPending += q;
    update(q);
}

void TCustomControl::ValidateRect(const TRect& r)
{
    FPending -= ToQRect(r);
}

// Paints the pending region now instead of waiting for the event loop; does nothing when none is
// pending.
void TCustomControl::Update()
{
    if (!FPending.isEmpty())
        repaint(FPending);
}

void TCustomControl::SetCursor(TCursor c)
{
    FCursor = c;
    switch (c) {
    case crNo: setCursor(Qt::ForbiddenCursor); break;
    case crHandPoint: setCursor(Qt::PointingHandCursor); break;
    case crHourGlass: setCursor(Qt::WaitCursor); break;
    default: unsetCursor(); break;
    }
}

void TCustomControl::paintEvent(QPaintEvent* e)
{
    ResizeScreen();
    // The region the window system asks for; rectangles validated since they were invalidated are
    // left out unless something else (an expose) asks for them.
    QRegion region = e->region();
    FPending -= region;
    FUpdateRegion = region;
    // Paint's drawing is clipped to the requested region, so pixels outside it keep the image's
    // earlier contents.
    FCanvas.SetClipRegion(region);
    Guarded([&] { Paint(); });
    FCanvas.ClearClip();
    QPainter p(this);
    p.setClipRegion(region);
    p.drawImage(0, 0, FScreen);
    FUpdateRegion = QRegion();
}

void TCustomControl::MouseDown(TMouseButton, TShiftState, int, int) {}
void TCustomControl::MouseMove(TShiftState, int, int) {}
void TCustomControl::MouseUp(TMouseButton, TShiftState, int, int) {}

void TCustomControl::KeyDown(unsigned short& Key, TShiftState Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TCustomControl::mousePressEvent(QMouseEvent* e)
{
    TMouseButton b;
    if (!ButtonOf(e->button(), b))
        return;
    const QPoint pos = PixelOf(e->position());
    // A left press sets FClicked, so the matching release can count as a click.
    if (b == mbLeft)
        FClicked = true;
    Guarded([&] { MouseDown(b, ShiftStateOf(e->modifiers(), e->buttons()), pos.x(), pos.y()); });
}

void TCustomControl::mouseDoubleClickEvent(QMouseEvent* e)
{
    TMouseButton b;
    if (!ButtonOf(e->button(), b))
        return;
    const QPoint pos = PixelOf(e->position());
    // The double click is told first, and its release is no click.
    if (b == mbLeft) {
        FClicked = false;
        if (OnDblClick)
            Guarded([&] { OnDblClick(this); });
    }
    Guarded([&] { MouseDown(b, ShiftStateOf(e->modifiers(), e->buttons()) | ssDouble, pos.x(), pos.y()); });
}

void TCustomControl::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = PixelOf(e->position());
    Guarded([&] { MouseMove(ShiftStateOf(e->modifiers(), e->buttons()), pos.x(), pos.y()); });
}

void TCustomControl::mouseReleaseEvent(QMouseEvent* e)
{
    TMouseButton b;
    if (!ButtonOf(e->button(), b))
        return;
    const QPoint pos = PixelOf(e->position());
    // A click needs a left press followed by a left release whose position lies inside the
    // control; it is told before MouseUp.
    if (b == mbLeft && FClicked) {
        FClicked = false;
        if (OnClick && rect().contains(pos))
            Guarded([&] { OnClick(this); });
    }
    Guarded([&] { MouseUp(b, ShiftStateOf(e->modifiers(), e->buttons()), pos.x(), pos.y()); });
}

void TCustomControl::keyPressEvent(QKeyEvent* e)
{
    unsigned short key = QtKeyToVirtualKey(e->key());
    if (key == 0) {
        QWidget::keyPressEvent(e);
        return;
    }
    Guarded([&] { KeyDown(key, ShiftStateOf(e->modifiers())); });
}

void TCustomControl::focusInEvent(QFocusEvent* e)
{
    // Qt's own focus handling runs before OnEnter, and likewise before OnExit below.
    QWidget::focusInEvent(e);
    if (OnEnter)
        Guarded([&] { OnEnter(this); });
}

void TCustomControl::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    if (OnExit)
        Guarded([&] { OnExit(this); });
}
