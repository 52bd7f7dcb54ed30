#include "platform/gui/ModalForm.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>

namespace {
QPointer<QWidget> MainForm;
}

void SetApplicationMainForm(QWidget* Form)
{
    MainForm = Form;
}

QWidget* ApplicationMainForm()
{
    return MainForm;
}

TModalForm::TModalForm(QWidget* owner) : QDialog(owner) {}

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
