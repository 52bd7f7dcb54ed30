#pragma once
// The delete-name dialog ("項目名削除") of the category dialog: it borrows the category dialog's own
// list box, shown in the place of its placeholder, and "削除" removes the name chosen there.
#include "platform/gui/ModalForm.h"

class QComboBox;
class QPushButton;
class TFormNewName;

class TfrmDelName : public TModalForm {
    Q_OBJECT
public:
    explicit TfrmDelName(QWidget* owner = nullptr);

    QComboBox* ComboBox1;   // marks the place where the borrowed list is shown
    QPushButton* Button1;   // "削除"
    QPushButton* Button2;   // "キャンセル"

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    static constexpr int Margin = 8, ListHeight = 26, ButtonHeight = 30;
    void LayoutControls();
};

// Hides NameDialog, shows its list box Names in DelDialog in the place of DelDialog's placeholder, runs
// DelDialog modally and, when it was left with "削除" and a name is chosen, deletes that name from the
// list. However DelDialog was left, the list goes back to NameDialog where it was, shown, and NameDialog
// comes back, still in its own modal run.
void ExecuteDelName(TfrmDelName* DelDialog, TFormNewName* NameDialog, QComboBox* Names);
