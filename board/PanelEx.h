#pragma once
// A panel (a raised frame holding other controls) that publishes its key-down event, so a window can
// hand the keys pressed on it to its own handler. With TabStop set it takes the keyboard focus by
// click and by the Tab key. It also raises the panel's standard events: focus in and out, and the
// double click on the panel itself.
#include "platform/gui/CustomControl.h"

#include <QFrame>

class TPanelEx : public QFrame {
    Q_OBJECT
public:
    explicit TPanelEx(QWidget* parent = nullptr);

    bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
    void SetTabStop(bool V) { setFocusPolicy(V ? Qt::StrongFocus : Qt::NoFocus); }
    int Tag = 0;

    TKeyEvent OnKeyDown;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent OnDblClick;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};
