#pragma once
// The category dialog of the index window's editing mode ("新しい分類名"): chooses the category of a
// new entry from the tab names, and adds names to the list ("分類追加") or removes them ("分類削除",
// through the delete-name dialog). Only the list of names changes here; categories are made when an
// entry is added to them.
#include "platform/gui/ModalForm.h"

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

class TFormNewName : public TModalForm {
    Q_OBJECT
public:
    explicit TFormNewName(QWidget* owner = nullptr);

    // Lets the user choose a name from a copy of Names, starting at Index. Returns the chosen name's
    // position in the edited list, or -1 (cancelled, closed, or no name of the list chosen); when the
    // result is 0 or more, Names becomes the edited list.
    int Execute(std::vector<std::string>& Names, int Index);

    // "分類追加": a name typed in an input box is appended and chosen. A name the index file could not
    // carry (a character code page 932 lacks, or one that would not read back) is refused with a message
    // that says why.
    void Button1Click();
    // "分類削除": the delete-name dialog over this dialog's list.
    void Button2Click();

    QLabel* Label1;
    QComboBox* ComboBox1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* BitBtn1;   // OK
    QPushButton* BitBtn2;   // Cancel

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    static constexpr int Margin = 10, Gap = 8, RowHeight = 28, ButtonHeight = 30;
    void LayoutControls();
};
