#pragma once
// The sequence editor ("手順編集"): one large variant board on which the moves, set-up stones and
// shown region of one index entry are edited by mouse. The index window's editing mode creates it for
// one entry, runs Edit and destroys it right after.
#include "platform/gui/CustomControl.h"
#include "platform/gui/ModalForm.h"

#include <array>

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QMenu;
class QPushButton;
class QRadioButton;
class QSplitter;
class TGoBoard2;
class TIndexListItem;
class TSpinEdit;

class TFormBoardMain : public TModalForm {
    Q_OBJECT
public:
    explicit TFormBoardMain(QWidget* owner = nullptr);
    ~TFormBoardMain() override;

    // Edits the entry modally; however the window is closed, the entry then holds the board's sequence
    // and region. Its stored answer and "Board=" text are not touched. The spin boxes always start at
    // 9, 1, 19, 11.
    void Edit(TIndexListItem* Item);

    // A click on a board point: the right button opens the popup menu there; any other button, inside
    // the region, deletes the last entry at the point ("削除") or adds a stone of the chosen colour on an
    // empty point: a set-up stone with "番号なし" ticked, else the move numbered one above the last.
    void GoBoardMouseDown(TMouseButton Button, int cx, int cy, int phase, int& newphase);
    // "置石（黒）" and "置石（白）" (Tag 1 and 2): a set-up stone on the remembered point when it is in the
    // region and empty.
    void mnOkiishiClick(int Tag);
    // "削除": the last entry at the remembered point, when it is in the region and shows a stone.
    void mnDeleteClick();
    // Every change of the shown move: with "交互" ticked and "削除" not chosen, the colour of the next
    // stone follows the board's turn.
    void GoBoardScroll();
    // "領域変更": the region of the four spin boxes, put in order (left not right of right, top not below
    // bottom).
    void Button1Click();
    // "最終手削除": the move with the highest number goes; without numbered moves, all set-up stones.
    void Button4Click();
    void FormClose();

    // The colour of new stones: the chosen item of "手番" (0 "削除", 1 "黒番", 2 "白番").
    int MoveMode() const;
    void SetMoveMode(int Index);

    int FPopupX = 0;
    int FPopupY = 0;

    QWidget* Panel1;
    TGoBoard2* GoBoard;
    QSplitter* Splitter1;
    QWidget* pnlInfo;
    TSpinEdit* spinLeft;
    TSpinEdit* spinTop;
    TSpinEdit* spinRight;
    TSpinEdit* spinBottom;
    QPushButton* Button1;
    QCheckBox* chkNumStone;
    QCheckBox* chkAlternate;
    QGroupBox* rgMove;
    std::array<QRadioButton*, 3> rgMoveItems{};
    QPushButton* Button2;
    QPushButton* Button4;
    QMenu* PopupMenu;
    QAction* N2;
    QAction* N3;
    QAction* mnDelete;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    // After every change of the sequence: the last move shown, the changed points repainted.
    void ShowLastMove();
    bool HasStone(int X, int Y) const;

    QButtonGroup* FMoveGroup;
};
