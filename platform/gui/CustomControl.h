#pragma once
// The custom control of the class library: a window with its own canvas and a paint hook. Painting
// never erases: invalidated rectangles are repainted by the hook, and outside the update region the
// screen keeps its pixels. The canvas draws into the control's screen image, which is what the
// window shows; during the paint hook the canvas is clipped to the update region.
#include "platform/core/Events.h"
#include "platform/core/Types.h"
#include "platform/gui/Canvas.h"

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <vector>

enum TMouseButton { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

using TShiftState = unsigned;
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64;

// Cursor identities of the class library.
enum TCursor { crDefault = 0, crNo = -18, crHandPoint = -21, crHourGlass = -11 };

// Virtual-key codes of the keys the windows look at.
namespace vk {
constexpr unsigned short Back = 0x08, Tab = 0x09, Return = 0x0D, Escape = 0x1B, Space = 0x20, Prior = 0x21,
                         Next = 0x22, End = 0x23, Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27,
                         Down = 0x28, Insert = 0x2D, Delete = 0x2E, F1 = 0x70;
}

// Key-down: Key is a virtual-key code (letters and digits as their capital ASCII code); a handler may
// set it to 0.
using TKeyEvent = std::function<void(QObject* Sender, unsigned short& Key, TShiftState Shift)>;

// The virtual-key code of a Qt key, 0 for keys without one.
unsigned short QtKeyToVirtualKey(int qtKey);
// The shift state of Qt's modifiers and held buttons.
TShiftState ShiftStateOf(Qt::KeyboardModifiers m, Qt::MouseButtons b = Qt::NoButton);

class TCustomControl : public QWidget {
    Q_OBJECT
public:
    explicit TCustomControl(QWidget* parent = nullptr);
    ~TCustomControl() override;

    TCanvas* Canvas() { return &FCanvas; }

    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    TRect ClientRect() const { return {0, 0, width(), height()}; }
    // Moves and resizes the control. Every change of bounds, also one made by a layout, passes here.
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

    // Marks a rectangle for the next paint, without erasing it first.
    void InvalidateRect(const TRect& r);
    void Invalidate() { InvalidateRect(ClientRect()); }
    // Takes a rectangle out of the pending update region.
    void ValidateRect(const TRect& r);
    // Paints the pending update region now.
    void Update();

    void SetCursor(TCursor c);
    TCursor Cursor() const { return FCursor; }

    TKeyEvent OnKeyDown;
    // The standard events: a left click (press and release inside the control), the second press of a
    // double click (before that press reaches MouseDown), and the keyboard focus coming and going.
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    // For tests: every rectangle passed to InvalidateRect since the last clear, and the pixels the
    // window shows.
    const std::vector<TRect>& InvalidatedRects() const { return FInvalidated; }
    void ClearInvalidatedRects() { FInvalidated.clear(); }
    const QImage& ScreenImage() const { return FScreen; }
    const QRegion& PendingRegion() const { return FPending; }

protected:
    // The paint hook; UpdateRegion() is the area being repainted, to which the canvas is clipped.
    virtual void Paint() {}
    const QRegion& UpdateRegion() const { return FUpdateRegion; }
    // A press of any button; the second press of a double click arrives as a press too.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    // Moves with or without a button held.
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void KeyDown(unsigned short& Key, TShiftState Shift);

    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void ResizeScreen();
    void BoundsChangedByQt();
    template <class F> void Guarded(F&& f);

    QImage FScreen;
    TCanvas FCanvas;
    QRegion FPending;
    QRegion FUpdateRegion;
    std::vector<TRect> FInvalidated;
    TCursor FCursor = crDefault;
    bool FInSetBounds = false;
    bool FClicked = false;   // a left press began inside the control and no double click followed
};
