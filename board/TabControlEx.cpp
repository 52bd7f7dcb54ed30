/*
 * Draws a tab strip with the current style's tab and frame primitives, wrapping the tabs onto
 * rows. The layout is built by Relayout and cached for one width, so every query first calls
 * EnsureLayout. Each change to the tabs, the size or the font goes through Changed, which rebuilds
 * the layout, raises OnResize when the page area moves and repaints. Clicks, the arrow, Home and
 * End keys and Ctrl+Tab reach UserSelect, the only path that raises OnChange; SetTabIndex, AddTab
 * and SetTabs select without it.
 */
#include "board/TabControlEx.h"

#include "platform/core/Cp932.h"
#include "platform/gui/Dialogs.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <algorithm>

namespace {

constexpr int Margin = 2;       // around the tab rows
constexpr int TextPad = 10;     // left and right of a tab's text
constexpr int MinTabWidth = 40;
constexpr int PageInset = 4;    // between the page frame and the display area

// TRect edges are exclusive: {2, 3, 12, 8} becomes QRect(2, 3, 10, 5).
QRect ToQRect(const TRect& r)
{
    return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

} // namespace

TTabControlEx::TTabControlEx(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    // Adding TabCount keeps the left operand of % non-negative, and no selection counts as tab 0.
    // Example: with three tabs and tab 0 selected, a step of -1 gives (0 - 1 + 3) % 3 = 2.
    auto step = [this](int by) {
        if (!FTabs.empty())
            UserSelect((std::max(FIndex, 0) + by + TabCount()) % TabCount());
    };
    // The shortcuts are children of this control, and they work while the focus is on it or on any
    // of its children.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Tab)})
        connect(new QShortcut(keys, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut), &QShortcut::activated,
                this, [step] { step(1); });
    // Qt may report Shift+Tab as Backtab, so both sequences are registered.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)})
        connect(new QShortcut(keys, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut), &QShortcut::activated,
                this, [step] { step(-1); });
}

void TTabControlEx::ClearTabs()
{
    FTabs.clear();
    FIndex = -1;
    FHot = -1;
    Changed();
}

int TTabControlEx::AddTab(const std::string& Text)
{
    // The raw text is kept for TabText and IndexOfTab, while the converted copy is the one
    // measured and drawn.
    FTabs.push_back({Text, Cp932ToQString(Text), {}});
    if (FIndex < 0)
        FIndex = 0;
    Changed();
    return TabCount() - 1;
}

void TTabControlEx::SetTabs(const std::vector<std::string>& Texts)
{
    FTabs.clear();
    for (const std::string& text : Texts)
        FTabs.push_back({text, Cp932ToQString(text), {}});
    FIndex = FTabs.empty() ? -1 : 0;
    FHot = -1;
    Changed();
}

std::string TTabControlEx::TabText(int Index) const
{
    return Index >= 0 && Index < TabCount() ? FTabs[static_cast<std::size_t>(Index)].Text : std::string();
}

int TTabControlEx::IndexOfTab(const std::string& Text) const
{
    for (int i = 0; i < TabCount(); ++i)
        if (FTabs[static_cast<std::size_t>(i)].Text == Text)
            return i;
    return -1;
}

void TTabControlEx::SetTabIndex(int Index)
{
    if (Index < -1 || Index >= TabCount() || Index == FIndex)
        return;
    FIndex = Index;
    Changed();
}

int TTabControlEx::RowCount() const
{
    EnsureLayout();
    return static_cast<int>(FRows.size());
}

int TTabControlEx::TabHeight() const
{
    return fontMetrics().height() + 8;
}

void TTabControlEx::EnsureLayout() const
{
    // Only the width is checked here. Tab changes rebuild the layout through Changed, and a font
    // change resets FLaidOutWidth.
    if (FLaidOutWidth != width())
        Relayout();
}

void TTabControlEx::Changed()
{
    Relayout();
    const TRect display = DisplayRect();
    // Example: when an added tab no longer fits, it adds a row, the page area's top moves down by
    // one TabHeight, and OnResize fires.
    if (!(display == FLastDisplay)) {
        FLastDisplay = display;
        if (OnResize)
            GuardEvent([&] { OnResize(this); });
    }
    update();
}

void TTabControlEx::Relayout() const
{
    FLaidOutWidth = width();
    const QFontMetrics fm = fontMetrics();
    const int avail = std::max(1, width() - 2 * Margin);
    std::vector<int> widths;
    FRows.clear();
    int rowWidth = 0;
    for (int i = 0; i < TabCount(); ++i) {
        // Each tab is its text's width plus 20, but at least 40.
        const int w = std::max(fm.horizontalAdvance(FTabs[static_cast<std::size_t>(i)].Shown) + 2 * TextPad, MinTabWidth);
        widths.push_back(w);
        // Rows fill greedily, and a tab wider than the whole row starts a row of its own instead
        // of leaving an empty row. Example: with room for 200 and widths 80, 80, 80, the rows are
        // {0, 1} and {2}.
        if (FRows.empty() || (rowWidth + w > avail && !FRows.back().empty())) {
            FRows.emplace_back();
            rowWidth = 0;
        }
        FRows.back().push_back(i);
        rowWidth += w;
    }

    // The row of the selected tab goes next to the page; the rows after it move to the top.
    std::vector<int> order;
    int selectedRow = 0;
    for (std::size_t r = 0; r < FRows.size(); ++r)
        if (std::find(FRows[r].begin(), FRows[r].end(), FIndex) != FRows[r].end())
            selectedRow = static_cast<int>(r);
    // The order starts with the row after the selected one and ends with the selected row.
    // Example: with three rows and row 0 selected, they run 1, 2, 0 from top to bottom.
    for (std::size_t k = 1; k <= FRows.size(); ++k)
        order.push_back(static_cast<int>((static_cast<std::size_t>(selectedRow) + k) % FRows.size()));

    const int h = TabHeight();
    for (std::size_t v = 0; v < order.size(); ++v) {
        const std::vector<int>& row = FRows[static_cast<std::size_t>(order[v])];
        int sum = 0;
        for (int i : row)
            sum += widths[static_cast<std::size_t>(i)];
        // With several rows every row is stretched to the full width.
        const int extra = FRows.size() > 1 ? std::max(0, avail - sum) : 0;
        int x = Margin;
        for (std::size_t k = 0; k < row.size(); ++k) {
            // The spare width is shared evenly, and the first extra % size tabs take one pixel
            // more. Example: 7 spare pixels over 3 tabs give 3, 2, 2.
            const int share = extra / static_cast<int>(row.size()) + (static_cast<int>(k) < extra % static_cast<int>(row.size()) ? 1 : 0);
            const int w = widths[static_cast<std::size_t>(row[k])] + share;
            FTabs[static_cast<std::size_t>(row[k])].Rect = QRect(x, Margin + static_cast<int>(v) * h, w, h);
            x += w;
        }
    }
}

TRect TTabControlEx::DisplayRect() const
{
    EnsureLayout();
    const int top = FRows.empty() ? 0 : Margin + RowCount() * TabHeight();
    // Right and bottom are kept from passing left and top, so a very small control gives an empty
    // area rather than an inverted one.
    return {PageInset, top + PageInset, std::max(PageInset, width() - PageInset),
            std::max(top + PageInset, height() - PageInset)};
}

TRect TTabControlEx::TabRect(int Index) const
{
    if (Index < 0 || Index >= TabCount())
        return {};
    EnsureLayout();
    QRect r = FTabs[static_cast<std::size_t>(Index)].Rect;
    // The selected tab grows by 2 pixels to the left, top and right and by 1 at the bottom, over
    // its neighbours and the page frame. QRect's inclusive right and bottom then become exclusive
    // edges.
    if (Index == FIndex)
        r.adjust(-2, -2, 2, 1);
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

int TTabControlEx::IndexOfTabAt(int X, int Y) const
{
    EnsureLayout();
    // The selected tab lies on top of its neighbours.
    if (FIndex >= 0 && ToQRect(TabRect(FIndex)).contains(X, Y))
        return FIndex;
    for (int i = 0; i < TabCount(); ++i)
        if (FTabs[static_cast<std::size_t>(i)].Rect.contains(X, Y))
            return i;
    return -1;
}

void TTabControlEx::UserSelect(int Index)
{
    // Out-of-range indexes are dropped, so Left on the first tab and Right on the last do nothing.
    // The layout is rebuilt before OnChange runs.
    if (Index < 0 || Index >= TabCount() || Index == FIndex)
        return;
    FIndex = Index;
    Changed();
    if (OnChange)
        GuardEvent([&] { OnChange(this); });
}

QSize TTabControlEx::sizeHint() const
{
    return QSize(400, 300);
}

void TTabControlEx::paintEvent(QPaintEvent*)
{
    EnsureLayout();
    QStylePainter p(this);
    const int top = FRows.empty() ? 0 : Margin + RowCount() * TabHeight();
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.shape = QTabBar::RoundedNorth;
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    frame.rect = QRect(0, top - 1, width(), height() - top + 1);
    if (FIndex >= 0)
        frame.selectedTabRect = FTabs[static_cast<std::size_t>(FIndex)].Rect;
    p.drawPrimitive(QStyle::PE_FrameTabWidget, frame);

    auto drawTab = [&](int i) {
        const TTab& tab = FTabs[static_cast<std::size_t>(i)];
        QStyleOptionTab opt;
        opt.initFrom(this);
        opt.shape = QTabBar::RoundedNorth;
        opt.rect = ToQRect(TabRect(i));
        opt.text = tab.Shown;
        // The inherited focus and hover states are cleared, so only the selected tab shows focus,
        // and only the hot tab shows hover when HotTrack is set.
        opt.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
        if (i == FIndex)
            opt.state |= QStyle::State_Selected;
        if (HotTrack && i == FHot)
            opt.state |= QStyle::State_MouseOver;
        if (i == FIndex && hasFocus())
            opt.state |= QStyle::State_HasFocus;
        // The tabs stand on the page frame: the selected one takes the page's colour and joins it.
        opt.features |= QStyleOptionTab::HasFrame;
        opt.position = QStyleOptionTab::Middle;
        // The style position is chosen within the tab's own row, not across the whole strip.
        for (const auto& row : FRows) {
            if (row.empty() || std::find(row.begin(), row.end(), i) == row.end())
                continue;
            if (row.size() == 1)
                opt.position = QStyleOptionTab::OnlyOneTab;
            else if (row.front() == i)
                opt.position = QStyleOptionTab::Beginning;
            else if (row.back() == i)
                opt.position = QStyleOptionTab::End;
        }
        p.drawControl(QStyle::CE_TabBarTab, opt);
        if (i == FIndex && hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = opt.rect.adjusted(4, 4, -4, -3);
            p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    };
    // The selected tab is drawn last, so its enlarged rectangle covers its neighbours, as the hit
    // test assumes.
    for (int i = 0; i < TabCount(); ++i)
        if (i != FIndex)
            drawTab(i);
    if (FIndex >= 0)
        drawTab(FIndex);
}

void TTabControlEx::resizeEvent(QResizeEvent*)
{
    Changed();
}

void TTabControlEx::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        // Marks the cached layout stale, because the text widths and TabHeight depend on the font.
        FLaidOutWidth = -1;
        Changed();
    }
}

void TTabControlEx::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint pos = e->position().toPoint();
    const int i = IndexOfTabAt(pos.x(), pos.y());
    if (i >= 0) {
        setFocus(Qt::MouseFocusReason);
        UserSelect(i);
    }
}

void TTabControlEx::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    // The hot tab is tracked even without HotTrack, and a repaint follows only when it changes.
    const int hot = IndexOfTabAt(pos.x(), pos.y());
    if (hot != FHot) {
        FHot = hot;
        update();
    }
}

void TTabControlEx::leaveEvent(QEvent*)
{
    if (FHot != -1) {
        FHot = -1;
        update();
    }
}

void TTabControlEx::keyPressEvent(QKeyEvent* e)
{
    unsigned short key = QtKeyToVirtualKey(e->key());
    // OnKeyDown runs first and cannot stop the navigation below; when there are no tabs, every key
    // goes to QWidget.
    if (key != 0 && OnKeyDown)
        GuardEvent([&] { OnKeyDown(this, key, ShiftStateOf(e->modifiers())); });
    if (FTabs.empty()) {
        QWidget::keyPressEvent(e);
        return;
    }
    switch (key) {
    case vk::Left: UserSelect(FIndex - 1); break;
    case vk::Right: UserSelect(FIndex + 1); break;
    case vk::Home: UserSelect(0); break;
    case vk::End: UserSelect(TabCount() - 1); break;
    default: QWidget::keyPressEvent(e); break;
    }
}
