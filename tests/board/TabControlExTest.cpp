// The multi-row tab control and the panel of the index window: tabs wrapping into rows with the
// selected row next to the page, changes by the user raising OnChange and changes by the program not,
// the display area, and the published key-down events.
#include "board/PanelEx.h"
#include "board/TabControlEx.h"
#include "platform/core/Cp932.h"
#include "support/TextCompare.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QPoint Centre(const TTabControlEx& t, int i)
{
    const TRect r = t.TabRect(i);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

} // namespace

TEST(TabControlEx, TabsWrapIntoRowsAndTheSelectedRowLiesNextToThePage)
{
    TTabControlEx t;
    t.resize(300, 200);   // laid out for its width while still hidden
    int resized = 0;
    t.OnResize = [&](QObject*) { ++resized; };
    EXPECT_EQ(t.TabIndex(), -1);
    EXPECT_EQ(t.RowCount(), 0);
    for (const char* name : {"小目", "目外し", "高目", "星", "三々", "小目・小ゲイマガカリ", "星・一間高ガカリ"})
        t.AddTab(SJ(name));
    EXPECT_EQ(t.TabCount(), 7);
    EXPECT_EQ(t.TabIndex(), 0);   // the first tab added is selected
    ASSERT_GE(t.RowCount(), 2);
    EXPECT_GE(resized, 1);        // the page area moved down with the rows
    const TRect page = t.DisplayRect();
    // Every tab lies above the page; with several rows every row spans the width.
    int rightmost = 0;
    for (int i = 0; i < t.TabCount(); ++i) {
        EXPECT_LE(t.TabRect(i).Bottom, page.Top) << i;
        rightmost = std::max(rightmost, t.TabRect(i).Right);
    }
    EXPECT_GE(rightmost, 296);
    // The selected tab's row is the lowest; selecting a tab of another row brings that row down.
    auto lowest = [&](int i) {
        for (int k = 0; k < t.TabCount(); ++k)
            if (t.TabRect(k).Top > t.TabRect(i).Top + 2)
                return false;
        return true;
    };
    EXPECT_TRUE(lowest(0));
    t.SetTabIndex(6);
    EXPECT_TRUE(lowest(6));
    EXPECT_FALSE(lowest(0));
    EXPECT_EQ(t.DisplayRect(), page);
    // A wide control holds them in one row; the page grows.
    t.show();
    (void)QTest::qWaitForWindowExposed(&t);
    resized = 0;
    t.resize(1200, 200);
    EXPECT_EQ(t.RowCount(), 1);
    EXPECT_LT(t.DisplayRect().Top, page.Top);
    EXPECT_EQ(resized, 1);
    EXPECT_EQ(t.IndexOfTab(SJ("星")), 3);
    EXPECT_SAME_TEXT(t.TabText(3), SJ("星"));
    EXPECT_EQ(t.TabText(9), "");
    t.ClearTabs();
    EXPECT_EQ(t.TabIndex(), -1);
    EXPECT_EQ(t.RowCount(), 0);
}

TEST(TabControlEx, OnlyTheUsersChangesRaiseOnChange)
{
    TTabControlEx t;
    t.resize(500, 200);
    t.show();
    (void)QTest::qWaitForWindowExposed(&t);
    for (const char* name : {"星", "小目", "三々"})
        t.AddTab(SJ(name));
    std::vector<int> changes;
    t.OnChange = [&](QObject* s) {
        EXPECT_EQ(s, &t);
        changes.push_back(t.TabIndex());
    };
    t.SetTabIndex(2);   // from the program: nothing
    t.SetTabIndex(7);   // out of range: nothing changes
    EXPECT_EQ(t.TabIndex(), 2);
    EXPECT_TRUE(changes.empty());
    QTest::mouseClick(&t, Qt::LeftButton, {}, Centre(t, 1));
    QTest::mouseClick(&t, Qt::LeftButton, {}, Centre(t, 1));   // the same tab again: no change
    EXPECT_EQ(changes, (std::vector<int>{1}));
    t.setFocus();
    QTest::keyClick(&t, Qt::Key_Right);
    QTest::keyClick(&t, Qt::Key_Right);   // already the last
    QTest::keyClick(&t, Qt::Key_Home);
    EXPECT_EQ(changes, (std::vector<int>{1, 2, 0}));
    // Ctrl+Tab anywhere inside the tab control moves on, and wraps.
    QWidget* child = new QWidget(&t);
    child->setFocusPolicy(Qt::StrongFocus);
    child->show();
    child->setFocus();
    QTest::keyClick(child, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(child, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(child, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(changes, (std::vector<int>{1, 2, 0, 1, 0, 2}));
    // The key-down event sees the keys first.
    std::vector<unsigned short> keys;
    t.OnKeyDown = [&](QObject*, unsigned short& key, TShiftState) { keys.push_back(key); };
    t.setFocus();
    QTest::keyClick(&t, Qt::Key_Return);
    QTest::keyClick(&t, Qt::Key_Left);
    EXPECT_EQ(keys, (std::vector<unsigned short>{vk::Return, vk::Left}));
    EXPECT_EQ(t.TabIndex(), 1);
}

TEST(PanelEx, PublishesKeyDownFocusAndDoubleClick)
{
    TPanelEx p;
    p.resize(100, 100);
    p.SetTabStop(true);
    p.Tag = 3;
    p.show();
    (void)QTest::qWaitForWindowExposed(&p);
    std::vector<std::string> events;
    p.OnKeyDown = [&](QObject* s, unsigned short& key, TShiftState shift) {
        EXPECT_EQ(s, &p);
        events.push_back("key" + std::to_string(key) + (shift & ssShift ? "+shift" : ""));
    };
    p.OnEnter = [&](QObject*) { events.push_back("enter"); };
    p.OnExit = [&](QObject*) { events.push_back("exit"); };
    p.OnDblClick = [&](QObject*) { events.push_back("dbl"); };
    QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
    QApplication::sendEvent(&p, &in);
    QTest::keyClick(&p, Qt::Key_Delete);
    QTest::keyClick(&p, Qt::Key_Return, Qt::ShiftModifier);
    QTest::mouseDClick(&p, Qt::LeftButton, {}, QPoint(50, 50));
    QApplication::sendEvent(&p, &out);
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "key46", "key13+shift", "dbl", "exit"}));
    EXPECT_TRUE(p.TabStop());
    p.SetTabStop(false);
    EXPECT_EQ(p.focusPolicy(), Qt::NoFocus);
}

TEST(TabControlEx, ThePageBelowTheSelectedTabIsPageLikeTheRest)
{
    // The selected tab is joined to the page; the page shows no band of another colour below it.
    TTabControlEx t;
    t.resize(400, 120);
    for (const char* name : {"小目", "星", "三々"})
        t.AddTab(SJ(name));
    t.show();
    (void)QTest::qWaitForWindowExposed(&t);
    const QImage img = t.grab().toImage();
    const TRect page = t.DisplayRect();
    const TRect selected = t.TabRect(0), other = t.TabRect(1);
    for (int y = page.Top; y < page.Top + 30; ++y)
        EXPECT_EQ(img.pixel((selected.Left + selected.Right) / 2, y), img.pixel((other.Left + other.Right) / 2, y)) << y;
}
