#pragma once
// A window shown modally the way the desktop's class library does it: ShowModal runs until the modal
// result is set (by a button that carries one, by the program, or by closing the window, which gives
// mrCancel). Hiding the window during its own modal run does not end the run, so a window can step
// aside for another box and come back, still modal. Escape gives mrCancel; Enter acts as below.
#include "platform/gui/Dialogs.h"

#include <QDialog>

class QAbstractButton;
class QEventLoop;

// Enter in a dialog as the desktop's class library handles it: Enter on a focused push button presses
// that button; anywhere else it presses the button that the window names its default button
// (QPushButton::setDefault), and does nothing when the window has none. Qt's own dialogs would instead
// make their first push button the default one, so that Enter in a spin or edit box closed a window
// that has no default button. Every TModalForm does this; a plain QDialog asks for it once.
void UseNamedDefaultButton(QDialog* Dialog);

// The application's main window: the first window the program creates, whose closing ends the program.
// The program entry names it, before showing it; windows that behave differently as the main window ask
// for it. None until named. A dialog named the main window gets a main window's title bar: a minimise
// button, and a maximise button unless its size is fixed.
void SetApplicationMainForm(QWidget* Form);
QWidget* ApplicationMainForm();

class TModalForm : public QDialog {
    Q_OBJECT
public:
    explicit TModalForm(QWidget* owner = nullptr);
    ~TModalForm() override;

    // Shows the window modally and returns its modal result once one is set; the window is hidden then.
    int ShowModal();
    bool InModalRun() const { return FLoop != nullptr; }
    int ModalResult() const { return FModalResult; }
    // A result other than mrNone ends a running ShowModal.
    void SetModalResult(int Result);
    // A button that sets the modal result when clicked (after its own click handlers).
    void SetButtonModalResult(QAbstractButton* Button, int Result);

    void accept() override { SetModalResult(mrOk); }
    void reject() override { SetModalResult(mrCancel); }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    int FModalResult = mrNone;
    QEventLoop* FLoop = nullptr;
};
