#pragma once
// A tab control whose tabs wrap into as many rows as its width needs (Qt's tab bar has one row only).
// As on the desktop the program imitates, every row but a single one is stretched to the full width,
// and the row of the selected tab is always the one next to the page, the rows keeping their cyclic
// order. The tab control draws the tabs and the page frame; the window places its controls inside
// DisplayRect() and is told through OnResize when that area changes (size or number of rows).
//
// The user changes the tab with the mouse, with Left/Right/Home/End while the tab control has the
// focus, and with Ctrl+Tab / Ctrl+Shift+Tab anywhere in the tab control; each change raises OnChange.
// Setting the tab from the program raises nothing. It publishes its key-down event.
#include "platform/core/Types.h"
#include "platform/gui/CustomControl.h"

#include <QWidget>
#include <string>
#include <vector>

class TTabControlEx : public QWidget {
    Q_OBJECT
public:
    explicit TTabControlEx(QWidget* parent = nullptr);

    // Tab texts are code page 932.
    void ClearTabs();
    int AddTab(const std::string& Text);
    // All the tabs at once (laid out once); the first is selected, none when Texts is empty.
    void SetTabs(const std::vector<std::string>& Texts);
    int TabCount() const { return static_cast<int>(FTabs.size()); }
    std::string TabText(int Index) const;          // empty out of range
    int IndexOfTab(const std::string& Text) const; // exact bytes; -1 when none
    int TabIndex() const { return FIndex; }        // -1 when there is no tab
    // Selects a tab (-1 for none; out of range changes nothing) without raising OnChange.
    void SetTabIndex(int Index);

    bool HotTrack = true;   // the tab under the pointer is drawn highlighted

    int RowCount() const;
    // The page area inside the frame below the tab rows, in client coordinates.
    TRect DisplayRect() const;
    // The tab's rectangle as drawn (empty out of range); the selected tab is drawn 2 pixels larger.
    TRect TabRect(int Index) const;
    // The tab under a client point, -1 for none.
    int IndexOfTabAt(int X, int Y) const;

    TNotifyEvent OnChange;
    TNotifyEvent OnResize;
    TKeyEvent OnKeyDown;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    struct TTab {
        std::string Text;
        QString Shown;
        QRect Rect;
    };
    // The rows and the tab rectangles for the current width (also while the control is hidden and gets
    // no resize events); done again whenever the width has changed since.
    void Relayout() const;
    void EnsureLayout() const;
    // After a change of tabs, selection, size or font: a new layout, OnResize when the page area moved,
    // a repaint.
    void Changed();
    // A change made by the user: selects the tab and raises OnChange.
    void UserSelect(int Index);
    int TabHeight() const;

    mutable std::vector<TTab> FTabs;
    mutable std::vector<std::vector<int>> FRows;   // tab indexes of each row, in wrapping order
    mutable int FLaidOutWidth = -1;
    int FIndex = -1;
    int FHot = -1;
    TRect FLastDisplay;
};
