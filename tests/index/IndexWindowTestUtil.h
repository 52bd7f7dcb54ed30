#pragma once
// Helpers of the index window tests: small indexes whose entries tell themselves apart, driving the
// windows while they run modally, and the skin of the variant boards.
#include "board/Goboard2.h"
#include "board/PanelEx.h"
#include "board/TabControlEx.h"
#include "index/BoardMain.h"
#include "index/Index.h"
#include "index/NewName.h"
#include "index/model/IndexDB.h"
#include "platform/core/Cp932.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ModalForm.h"
#include "support/Waiting.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace indextest {

// Entry k of a category: one black stone at a point of the default region that only it uses, so a
// board or a file shows which entry it holds.
inline TMoveInfo StoneOf(int k)
{
    return MakeMoveInfo(9 + k % 11, 1 + (k / 11) % 11, 1, 1, 0);
}

// Appends a category of n such entries.
inline TIndexList* AddCategory(TIndexManager& index, const std::string& name, int n)
{
    TIndexList* list = index.FindOrAddCategory(name);
    for (int k = 0; k < n; ++k)
        list->AddEntry()->FMoves.SetMove(1, StoneOf(k));
    return list;
}

// Which entry of the fixture a move list is (-1 for none).
inline int EntryNumberOf(const TMoveList& moves)
{
    const TMoveInfo m = moves.GetMove(1);
    if (m.X < 9)
        return -1;
    return (m.Y - 1) * 11 + (m.X - 9);
}

// Runs Action once on the next window of class W that runs modally (ShowModal), from the event loop
// of that run. A window that never comes fails the test; any window left running is cancelled, so a
// failing test never hangs.
template <class W>
void OnNextModal(std::function<void(W*)> Action, int TimeoutMs = testwait::HangMs)
{
    auto* timer = new QTimer;
    const auto start = std::chrono::steady_clock::now();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, Action, start, TimeoutMs] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* form = qobject_cast<W*>(w);
            if (form && form->InModalRun() && form->isVisible()) {
                timer->stop();
                timer->deleteLater();
                // Exposed and painted, so its boards have their layout before the first click.
                (void)QTest::qWaitForWindowExposed(form);
                form->repaint();
                Action(form);
                return;
            }
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(TimeoutMs)) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal window came";
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<TModalForm*>(w); m && m->InModalRun())
                    m->SetModalResult(mrCancel);
        }
    });
    timer->start(5);
}

// The variant boards' skin: nothing loaded, images allowed, the folder as given.
inline void ResetSkin2(const std::string& folder = "")
{
    goboard2::FreeSkin();
    goboard2::SkinMode = 0;
    goboard2::ImageFolder = folder;
}

// The numbers of the boards whose panels are shown.
inline std::vector<int> ShownBoards(const TFormIndex& f)
{
    std::vector<int> shown;
    for (int i = 1; i <= 8; ++i)
        if (!f.BoardPanel(i)->isHidden())
            shown.push_back(i);
    return shown;
}

// The fixture entry each shown board holds.
inline std::vector<int> EntriesOnBoards(const TFormIndex& f)
{
    std::vector<int> entries;
    for (int i : ShownBoards(f))
        entries.push_back(EntryNumberOf(f.Board(i)->FMoves));
    return entries;
}

inline QPoint Middle(const QWidget* w)
{
    return QPoint(w->width() / 2, w->height() / 2);
}

inline void Click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, Middle(w));
}

// The client pixel of a board point on a zoomed variant board.
inline QPoint PointOn(const TGoBoard2* b, int x, int y)
{
    const TRect r = b->BoardRect();
    const TRect s = b->GetShownRegion();
    const double dw = b->CellSize();
    return QPoint(r.Left + static_cast<int>((x - s.Left + 0.5) * dw), r.Top + static_cast<int>((y - s.Top + 0.5) * dw));
}

// Joins lines with CR LF after each, as the index writer does.
inline std::string Crlf(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    return text;
}

// What a user does in the editing mode of Form: adds an entry in a new category "C" (its name answered
// through Boxes), edits the entry's sequence twice in the sequence editor, a stone each time, and
// deletes the entry again.
inline void AddEditTwiceAndDelete(TFormIndex& Form, DialogRecorder& Boxes)
{
    Boxes.Answer(mrOk, "C");
    OnNextModal<TFormNewName>([&](TFormNewName* d) {
        Click(d->Button1);
        Click(d->BitBtn1);
    });
    Click(Form.btnAdd);
    ASSERT_EQ(Form.CurrentTabName(), "C");
    for (int round = 0; round < 2; ++round) {
        OnNextModal<TFormBoardMain>([&](TFormBoardMain* e) {
            QTest::mouseClick(e->GoBoard, Qt::LeftButton, {}, PointOn(e->GoBoard, 16, 4 + round));
            Click(e->Button2);
        });
        QTest::mouseDClick(Form.Board(1), Qt::LeftButton, {}, Middle(Form.Board(1)));
    }
    EXPECT_EQ(Form.Manager()->FindCategory("C")->GetItem(0)->FMoves.Count(), 2);
    QTest::keyClick(Form.Board(1), Qt::Key_Delete);
    EXPECT_EQ(Form.Manager()->FindCategory("C")->Count(), 0);
}

} // namespace indextest
