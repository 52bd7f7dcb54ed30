#include "index/NewName.h"

#include "index/DelName.h"
#include "index/model/IndexDB.h"
#include "platform/core/Cp932.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/WindowBounds.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace {

QString Q(const std::string& cp932)
{
    return Cp932ToQString(cp932);
}

} // namespace

TFormNewName::TFormNewName(QWidget* owner) : TModalForm(owner)
{
    setObjectName("FormNewName");
    setWindowTitle(Q(SJ("新しい分類名")));
    setFont(WindowFont(SJ("ＭＳ ゴシック"), 16));
    Label1 = new QLabel(Q(SJ("分類名")), this);
    Label1->setObjectName("Label1");
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setEditable(true);
    // Enter in the box confirms the dialog; it never adds the typed text to the list.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    Label1->setBuddy(ComboBox1);
    Button1 = new QPushButton(Q(SJ("分類追加")), this);
    Button1->setObjectName("Button1");
    Button2 = new QPushButton(Q(SJ("分類削除")), this);
    Button2->setObjectName("Button2");
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(Q(SJ("キャンセル")), this);
    BitBtn2->setObjectName("BitBtn2");
    SetButtonModalResult(BitBtn1, mrOk);
    SetButtonModalResult(BitBtn2, mrCancel);
    connect(Button1, &QPushButton::clicked, this, [this] { GuardEvent([&] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { GuardEvent([&] { Button2Click(); }); });
    SetOuterSize(this, 568, 168, true);
    CenterOnScreenWhenShown(this);
    LayoutControls();
}

QSize TFormNewName::minimumSizeHint() const
{
    return {Margin + 460, Margin + RowHeight + Gap + ButtonHeight + Gap + ButtonHeight + Margin};
}

void TFormNewName::resizeEvent(QResizeEvent* e)
{
    TModalForm::resizeEvent(e);
    LayoutControls();
}

void TFormNewName::LayoutControls()
{
    // The name box and its two commands at the top, OK and Cancel in the bottom right corner, whatever
    // client area the desktop's frame leaves.
    const int w = width(), h = height();
    const int left = 84;
    Label1->setGeometry(Margin + 4, Margin + 2, left - Margin - 4, RowHeight - 4);
    ComboBox1->setGeometry(left, Margin, w - left - Margin, RowHeight);
    const int commands = Margin + RowHeight + Gap;
    Button1->setGeometry(left, commands, 110, ButtonHeight);
    Button2->setGeometry(left + 118, commands, 110, ButtonHeight);
    const int bottom = std::max(h - Margin - ButtonHeight, commands + ButtonHeight + Gap);
    BitBtn2->setGeometry(w - Margin - 100, bottom, 100, ButtonHeight);
    BitBtn1->setGeometry(w - Margin - 208, bottom, 100, ButtonHeight);
}

int TFormNewName::Execute(std::vector<std::string>& Names, int Index)
{
    ComboBox1->clear();
    for (const std::string& name : Names)
        ComboBox1->addItem(Q(name));
    ComboBox1->setCurrentIndex(Index >= 0 && Index < ComboBox1->count() ? Index : -1);
    if (ShowModal() != mrOk)
        return -1;
    // A name typed over the chosen one names no entry of the list: nothing is chosen then, unless the
    // text is a name of the list.
    int chosen = ComboBox1->currentIndex();
    if (chosen >= 0 && ComboBox1->itemText(chosen) != ComboBox1->currentText())
        chosen = ComboBox1->findText(ComboBox1->currentText(), Qt::MatchExactly);
    if (chosen < 0)
        return -1;
    Names.clear();
    for (int i = 0; i < ComboBox1->count(); ++i)
        Names.push_back(QStringToCp932(ComboBox1->itemText(i)));
    return chosen;
}

void TFormNewName::Button1Click()
{
    std::string name;
    bool lost = false;
    if (!InputQuery(SJ("新しい分類名"), SJ("ex. 小目・小ゲイマガカリ"), name, lost) || name.empty())
        return;
    // The index file keeps a category name in its section headers, in code page 932: a character it
    // lacks would be stored as "?", and a name the file could not read back would come back as another
    // category, or spoil the entries after it.
    const std::string error = lost ? SJ("分類名にシフトJISにない文字は使えません（目次ファイルに書けません）")
                                   : CategoryNameError(name);
    if (!error.empty()) {
        MessageDlg(error, mtError, mbOKOnly);
        return;
    }
    ComboBox1->addItem(Q(name));
    ComboBox1->setCurrentIndex(ComboBox1->count() - 1);
}

void TFormNewName::Button2Click()
{
    TfrmDelName dialog(this);
    ExecuteDelName(&dialog, this, ComboBox1);
}
