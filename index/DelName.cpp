#include "index/DelName.h"

#include "index/NewName.h"
#include "platform/core/Cp932.h"
#include "platform/gui/Fonts.h"

#include <QComboBox>
#include <QPushButton>

TfrmDelName::TfrmDelName(QWidget* owner) : TModalForm(owner)
{
    setObjectName("frmDelName");
    setWindowTitle(Cp932ToQString(SJ("項目名削除")));
    setFont(WindowFont(SJ("ＭＳ ゴシック"), 16));
    setFixedSize(347, 116);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setGeometry(16, 16, 315, 26);
    Button1 = new QPushButton(Cp932ToQString(SJ("削除")), this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(144, 68, 90, 30);
    Button2 = new QPushButton(Cp932ToQString(SJ("キャンセル")), this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(241, 68, 90, 30);
    Button2->setDefault(true);
    SetButtonModalResult(Button1, mrOk);
    SetButtonModalResult(Button2, mrCancel);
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
