#include "index/DelName.h"

#include "index/NewName.h"
#include "platform/core/Cp932.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/WindowBounds.h"

#include <QComboBox>
#include <QPushButton>
#include <algorithm>

TfrmDelName::TfrmDelName(QWidget* owner) : TModalForm(owner)
{
    setObjectName("frmDelName");
    setWindowTitle(Cp932ToQString(SJ("項目名削除")));
    setFont(WindowFont(SJ("ＭＳ ゴシック"), 16));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    Button1 = new QPushButton(Cp932ToQString(SJ("削除")), this);
    Button1->setObjectName("Button1");
    Button2 = new QPushButton(Cp932ToQString(SJ("キャンセル")), this);
    Button2->setObjectName("Button2");
    SetButtonModalResult(Button1, mrOk);
    SetButtonModalResult(Button2, mrCancel);
    SetOuterSize(this, 347, 116, true);
    CenterOnScreenWhenShown(this);
    LayoutControls();
}

QSize TfrmDelName::minimumSizeHint() const
{
    return {2 * 90 + 8 + 2 * Margin, Margin + ListHeight + 6 + ButtonHeight + Margin};
}

void TfrmDelName::resizeEvent(QResizeEvent* e)
{
    TModalForm::resizeEvent(e);
    LayoutControls();
}

void TfrmDelName::LayoutControls()
{
    // The list across the top, the two buttons in the bottom right corner, whatever client area the
    // desktop's frame leaves. A list borrowed from the category dialog stands where the placeholder is.
    const int w = width(), h = height();
    const int buttons = std::max(h - Margin - ButtonHeight, Margin + ListHeight + 6);
    const int top = std::clamp((buttons - ListHeight) / 2, Margin, 16);
    const QRect list(16, top, w - 32, ListHeight);
    for (QComboBox* c : findChildren<QComboBox*>(Qt::FindDirectChildrenOnly))
        if (c == ComboBox1 || !c->isHidden())
            c->setGeometry(list);
    Button2->setGeometry(w - 16 - 90, buttons, 90, ButtonHeight);
    Button1->setGeometry(w - 16 - 2 * 90 - 8, buttons, 90, ButtonHeight);
}

void ExecuteDelName(TfrmDelName* DelDialog, TFormNewName* NameDialog, QComboBox* Names)
{
    // The list comes back to the name dialog, where it was and shown, however the delete dialog is left
    // (a widget given another parent is hidden until it is shown again).
    struct TGiveBack {
        TFormNewName* dialog;
        QComboBox* names;
        QRect bounds;
        ~TGiveBack()
        {
            names->setParent(dialog);
            names->setGeometry(bounds);
            names->show();
            dialog->show();
        }
    };
    // Hiding the name dialog leaves its modal run going; it is shown again below.
    NameDialog->hide();
    const TGiveBack back{NameDialog, Names, Names->geometry()};
    Names->setParent(DelDialog);
    Names->setGeometry(DelDialog->ComboBox1->geometry());
    DelDialog->ComboBox1->hide();
    Names->show();
    Names->raise();
    Names->setFocus();
    if (DelDialog->ShowModal() == mrOk && Names->currentIndex() >= 0)
        Names->removeItem(Names->currentIndex());
}
