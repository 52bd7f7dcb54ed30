// What the main window repaints of the board as answers arrive and the user walks the tree: only the
// points whose labels, marks or stones changed, never the whole board, and the screen always ends up as
// a repaint of the whole board would show it.
#include "MainWalkTestUtil.h"
#include "support/TextCompare.h"

#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QStatusBar>

using namespace maintest;

namespace {

class MainRepaint : public MainWalk {
protected:
    TGoBoard& Board() { return *F->GoBoard1; }

    // Paints what is pending, then tells whether the screen is what a full repaint shows.
    bool ShowsAFullRepaint()
    {
        Board().Update();
        const QImage shown = Board().ScreenImage().copy();
        Board().Redraw();
        Board().Update();
        return shown == Board().ScreenImage();
    }

    // Every rectangle invalidated since the last clear is one point's square with its margin.
    bool OnlyPointsInvalidated()
    {
        const int most = Board().BoardRect().Right - Board().BoardRect().Left;
        for (const TRect& r : Board().InvalidatedRects())
            if (r.Right - r.Left > most / 10 || r.Bottom - r.Top > most / 10)
                return false;
        return true;
    }

    bool Invalidated(int x, int y)
    {
        const QPoint p = BoardPixel(*F, x, y);
        for (const TRect& r : Board().InvalidatedRects())
            if (p.x() >= r.Left && p.x() < r.Right && p.y() >= r.Top && p.y() < r.Bottom)
                return true;
        return false;
    }
};

// Counts the layout requests a widget receives and gathers what it is asked to paint.
class TEventCounter : public QObject {
public:
    int Layouts = 0;
    QRegion Painted;
    bool eventFilter(QObject*, QEvent* e) override
    {
        Layouts += e->type() == QEvent::LayoutRequest;
        if (e->type() == QEvent::Paint)
            Painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

} // namespace

// A new status text repaints its own panel: the status bar is neither laid out nor repainted for it.
// The panels still follow the window's width, and a text that needs more height still makes the bar
// taller.
TEST_F(MainRepaint, AStatusTextRepaintsItsPanelOnly)
{
    QStatusBar* bar = F->statusBar();
    auto* panel0 = F->findChild<QLabel*>("StatusPanel0");
    auto* panel1 = F->findChild<QLabel*>("StatusPanel1");
    ASSERT_TRUE(panel0 && panel1);
    F->SetActivityStatus(SJ("検索中…"));
    F->SetConnectionStatus(SJ("接続中"));
    QApplication::processEvents();
    TEventCounter onBar, on0, on1;
    bar->installEventFilter(&onBar);
    panel0->installEventFilter(&on0);
    panel1->installEventFilter(&on1);
    for (const char* text : {"準備完了", "まず右下の表示手数スクロールバーを使って", "検索"}) {
        F->SetActivityStatus(SJ(text));
        F->SetConnectionStatus(SJ(text));
        QApplication::processEvents();
    }
    auto inBar = [&](QLabel* l) { return QRect(l->mapTo(bar, QPoint(0, 0)), l->size()); };
    EXPECT_EQ(onBar.Layouts, 0);
    EXPECT_TRUE((onBar.Painted - QRegion(inBar(panel0)) - QRegion(inBar(panel1))).isEmpty());
    EXPECT_FALSE(on0.Painted.isEmpty());
    EXPECT_FALSE(on1.Painted.isEmpty());
    EXPECT_SAME_TEXT(F->StatusText(1), " " + SJ("検索"));

    const QRect before0 = inBar(panel0), before1 = inBar(panel1);
    F->resize(F->width() + 100, F->height());
    QApplication::processEvents();
    EXPECT_EQ(inBar(panel0), before0);
    EXPECT_EQ(inBar(panel1), before1.adjusted(0, 0, 100, 0));

    // A text of two lines needs another height: the bar is asked to lay itself out again.
    onBar.Layouts = 0;
    F->SetActivityStatus(SJ("二行の\n文"));
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_GT(onBar.Layouts, 0);
}

TEST_F(MainRepaint, TheSearchsAnswersRepaintTheirPointsOnly)
{
    ASSERT_TRUE(ShowsAFullRepaint());
    Board().ClearInvalidatedRects();
    SearchAndSettle();
    EXPECT_TRUE(OnlyPointsInvalidated());
    // The candidates' numbers and the node's mark.
    EXPECT_TRUE(Invalidated(16, 3));
    EXPECT_TRUE(Invalidated(17, 3));
    EXPECT_TRUE(Invalidated(14, 5));
    EXPECT_FALSE(Invalidated(10, 10));
    EXPECT_TRUE(ShowsAFullRepaint());
}

TEST_F(MainRepaint, HoveringRepaintsNothingOfTheBoard)
{
    SearchAndSettle();
    ASSERT_TRUE(ShowsAFullRepaint());
    Board().ClearInvalidatedRects();
    HoverPoint(*F, 16, 3);
    ASSERT_EQ(F->FHoverNode, 11);
    HoverPoint(*F, 10, 10);
    ASSERT_EQ(F->FHoverNode, 0);
    EXPECT_TRUE(Board().InvalidatedRects().empty());
}

TEST_F(MainRepaint, WalkingTheTreeLeavesNoStalePoint)
{
    SearchAndSettle();
    ASSERT_TRUE(ShowsAFullRepaint());

    // A candidate whose line of lone continuations plays out to the next branch.
    ClickPoint(*F, 16, 3);
    ASSERT_TRUE(Settle());
    EXPECT_SAME_TEXT(Label(14, 3), SJ("①"));
    EXPECT_TRUE(ShowsAFullRepaint());

    // Back to the searched position, then the pass: its node's mark lies over one of its candidates.
    F->ScrollBar1->setSliderPosition(3);
    EXPECT_TRUE(ShowsAFullRepaint());
    Board().ClearInvalidatedRects();
    QTest::mouseClick(F->btnPass, Qt::LeftButton);
    ASSERT_TRUE(Settle());
    EXPECT_SAME_TEXT(Label(16, 5), "@2" + SJ("Ｂ"));
    EXPECT_TRUE(Invalidated(16, 3));   // the first node's numbers went
    EXPECT_TRUE(ShowsAFullRepaint());
}
