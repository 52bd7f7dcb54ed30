#include "platform/gui/ModalForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace {

QPointer<QWidget> MainForm;

// Watches one dialog: its key presses that no control took, and its showing.
class TNamedDefaultButton : public QObject {
public:
    explicit TNamedDefaultButton(QDialog* dialog) : QObject(dialog), FDialog(dialog) { dialog->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != FDialog)
            return false;
        if (e->type() == QEvent::Show) {
            // Before the dialog looks for a first "auto default" button to make its default one: there
            // is none, and no button becomes the default one by having had the focus either.
            for (QPushButton* b : Buttons())
                b->setAutoDefault(false);
            return false;
        }
        if (e->type() == QEvent::KeyPress)
            return Enter(static_cast<QKeyEvent*>(e));
        return false;
    }

private:
    QList<QPushButton*> Buttons() const
    {
        QList<QPushButton*> own;
        for (QPushButton* b : FDialog->findChildren<QPushButton*>())
            if (b->window() == FDialog)   // not those of a window it owns
                own << b;
        return own;
    }

    bool Enter(QKeyEvent* e)
    {
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
        if (!enter || mods != Qt::NoModifier)
            return false;
        auto* focused = qobject_cast<QPushButton*>(FDialog->focusWidget());
        if (focused && focused->window() == FDialog && focused->isVisible()) {
            if (focused->isEnabled())
                focused->click();
            return true;
        }
        for (QPushButton* b : Buttons())
            if (b->isDefault() && b->isVisible()) {
                if (b->isEnabled())
                    b->click();
                return true;
            }
        return true;   // no default button: Enter does nothing
    }

    QDialog* FDialog;
};

} // namespace

void UseNamedDefaultButton(QDialog* Dialog)
{
    new TNamedDefaultButton(Dialog);
}

void SetApplicationMainForm(QWidget* Form)
{
    MainForm = Form;
    if (qobject_cast<QDialog*>(Form) && Form->isWindow()) {
        Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
        if (Form->minimumSize() != Form->maximumSize())
            flags |= Qt::WindowMaximizeButtonHint;
        Form->setWindowFlags(flags);
    }
}

QWidget* ApplicationMainForm()
{
    return MainForm;
}

TModalForm::TModalForm(QWidget* owner) : QDialog(owner)
{
    UseNamedDefaultButton(this);
}

TModalForm::~TModalForm()
{
    if (FLoop)
        FLoop->exit();
}

int TModalForm::ShowModal()
{
    FModalResult = mrNone;
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    QEventLoop loop;
    FLoop = &loop;
    while (FModalResult == mrNone)
        loop.exec(QEventLoop::DialogExec);
    FLoop = nullptr;
    hide();
    return FModalResult;
}

void TModalForm::SetModalResult(int Result)
{
    FModalResult = Result;
    if (Result != mrNone && FLoop)
        FLoop->exit();
}

void TModalForm::SetButtonModalResult(QAbstractButton* Button, int Result)
{
    connect(Button, &QAbstractButton::clicked, this, [this, Result] { SetModalResult(Result); });
}

void TModalForm::closeEvent(QCloseEvent* e)
{
    // Closing ends a modal run as a cancel; a window not run modally just hides.
    if (FLoop && FModalResult == mrNone)
        SetModalResult(mrCancel);
    QWidget::closeEvent(e);
}
