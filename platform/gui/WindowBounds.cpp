#include "platform/gui/WindowBounds.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QMargins>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

// Frame widths: left + right, top (title bar) + bottom.
struct TFrame {
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TFrame&, const TFrame&) = default;
};

// The frame of the windows that were on the screen last: what a new window will most likely get.
TFrame& LastFrame()
{
    static TFrame frame;
    return frame;
}

TFrame FrameOf(const QWidget* w)
{
    const QRect outer = w->frameGeometry(), inner = w->geometry();
    return {outer.width() - inner.width(), outer.height() - inner.height()};
}

TFrame ExpectedFrame(const QWidget* self)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != self && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed()) {
            const TFrame f = FrameOf(w);
            if (f.Width > 0 || f.Height > 0)
                return LastFrame() = f;
        }
    return LastFrame();
}

class TWindowBounds : public QObject {
public:
    explicit TWindowBounds(QWidget* window) : QObject(window), FWindow(window) { window->installEventFilter(this); }

    static TWindowBounds* Of(QWidget* window)
    {
        for (QObject* c : window->children())
            if (auto* b = dynamic_cast<TWindowBounds*>(c))
                return b;
        return new TWindowBounds(window);
    }

    void SetOuterSize(int width, int height, bool fixed)
    {
        FOuterWidth = width;
        FOuterHeight = height;
        FFixed = fixed;
        Apply(FWindow->isVisible() ? FrameOf(FWindow) : ExpectedFrame(FWindow));
    }

    void SetCentred() { FCentred = true; }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != FWindow)
            return false;
        switch (e->type()) {
        case QEvent::Show:
            // Before the window reaches the screen: sized for the frame it will most likely get, and
            // placed (a dialog would otherwise centre itself on its owner).
            if (!FWindow->isWindow())
                break;
            Apply(ExpectedFrame(FWindow));
            if (FCentred)
                Centre();
            // Its own frame is known once the window manager has framed it, which it tells no widget:
            // looked at a few times in the first second (a window system that draws no frames leaves
            // it unknown for good).
            FFrameKnown = false;
            for (int ms : {0, 20, 60, 150, 300, 600, 1000})
                QTimer::singleShot(ms, this, [this] {
                    if (!FFrameKnown)
                        Correct();
                });
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            if (FWindow->isVisible())
                Correct();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The client size for the frame, raised to what the contents need.
    void Apply(const TFrame& frame)
    {
        FFrame = frame;
        if (FOuterWidth <= 0 || FOuterHeight <= 0)
            return;
        QSize client(FOuterWidth - frame.Width, FOuterHeight - frame.Height);
        if (QLayout* l = FWindow->layout())
            client = client.expandedTo(l->minimumSize());
        client = client.expandedTo(FWindow->minimumSizeHint()).expandedTo(QSize(1, 1));
        if (FFixed)
            FWindow->setFixedSize(client);
        else
            FWindow->resize(client);
    }

    void Correct()
    {
        if (FCorrecting || !FWindow->isVisible() || FWindow->isMaximized() || FWindow->isFullScreen())
            return;
        // No frame yet: the window system has not framed the window (or draws no frames, and then the
        // windows before it had none either).
        const TFrame frame = FrameOf(FWindow);
        if (frame == TFrame{})
            return;
        // The first frame known since the window was shown: a window placed before it had a frame
        // was placed by its client area, so it is centred again now.
        const bool framed = !FFrameKnown;
        FFrameKnown = true;
        LastFrame() = frame;
        if (frame == FFrame && !(framed && FCentred))
            return;
        FCorrecting = true;
        if (frame != FFrame)
            Apply(frame);
        if (FCentred)
            Centre();
        FCorrecting = false;
    }

    void Centre()
    {
        QScreen* screen = FWindow->screen() ? FWindow->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        const QSize outer(FWindow->width() + FFrame.Width, FWindow->height() + FFrame.Height);
        // The title bar stays on the screen however large the window is.
        FWindow->move(std::max(area.left(), area.left() + (area.width() - outer.width()) / 2),
                      std::max(area.top(), area.top() + (area.height() - outer.height()) / 2));
    }

    QWidget* FWindow;
    int FOuterWidth = 0;
    int FOuterHeight = 0;
    bool FFixed = false;
    bool FCentred = false;
    bool FCorrecting = false;
    bool FFrameKnown = false;
    TFrame FFrame;
};

} // namespace

void SetOuterSize(QWidget* Window, int Width, int Height, bool Fixed)
{
    TWindowBounds::Of(Window)->SetOuterSize(Width, Height, Fixed);
}

void SetOuterBounds(QWidget* Window, int Left, int Top, int Width, int Height)
{
    SetOuterSize(Window, Width, Height, false);
    Window->move(Left, Top);   // a window's position is that of its frame
}

void CenterOnScreenWhenShown(QWidget* Window)
{
    TWindowBounds::Of(Window)->SetCentred();
}
