#pragma once
// A window's size and place as window definitions give them. The outer size counts the window system's
// frame and title bar; the client area is what remains. The frame is known only once a window is on the
// screen, so a window is first sized with the frame of the windows shown before it and corrected as soon
// as its own frame is known. A client area never becomes smaller than its contents need, so nothing is
// cut off whatever frame the desktop draws.
class QWidget;

// The window's outer size; Fixed: the user cannot resize it.
void SetOuterSize(QWidget* Window, int Width, int Height, bool Fixed);
// The window's outer rectangle: its frame's top-left corner at Left, Top and the outer size.
void SetOuterBounds(QWidget* Window, int Left, int Top, int Width, int Height);
// The window is centred on the screen each time it is shown.
void CenterOnScreenWhenShown(QWidget* Window);
