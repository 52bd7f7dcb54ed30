// The index window browsing the main window's index through Execute, offscreen with real clicks and
// keys: tabs from the categories, paging, selection and choice, the remembered category, page and
// board, and the ways of closing without a choice.
#include "IndexWindowTestUtil.h"

#include "board/Goboard.h"
#include "platform/gui/Dialogs.h"
#include "support/TextCompare.h"

#include <QLabel>
#include <QPushButton>

using namespace indextest;

namespace {

struct IndexWindow : ::testing::Test {
    DialogRecorder boxes;
    TIndexManager index;
    std::unique_ptr<TFormIndex> form;
    std::string category;
    int page = 0, selected = 0;

    void SetUp() override
    {
        ResetSkin2();
        AddCategory(index, SJ("星"), 17);
        AddCategory(index, SJ("小目"), 8);
        AddCategory(index, SJ("三々"), 0);
        form = std::make_unique<TFormIndex>();
    }
    void TearDown() override
    {
        form.reset();
        ResetSkin2();
    }
    // Execute, with Action run inside the modal window.
    TIndexListItem* Run(std::function<void(TFormIndex*)> Action)
    {
        OnNextModal<TFormIndex>(Action);
        return form->Execute(&index, category, page, selected);
    }
    std::string Label() const { return QStringToCp932(form->lbPageNo->text()); }
    void DoubleClick(int board)
    {
        QTest::mouseClick(form->Board(board), Qt::LeftButton, {}, Middle(form->Board(board)));
        QTest::mouseDClick(form->Board(board), Qt::LeftButton, {}, Middle(form->Board(board)));
    }
};

} // namespace

TEST_F(IndexWindow, CreatedForEditingWithoutIndexTabsOrBoards)
{
    EXPECT_TRUE(form->EditMode());
    EXPECT_EQ(form->TabControl->TabCount(), 0);   // the designed tabs are gone
    EXPECT_EQ(form->SelectedBoard(), -1);
    EXPECT_EQ(form->Manager(), nullptr);
    EXPECT_SAME_TEXT(Label(), "0/0");
    EXPECT_TRUE(ShownBoards(*form).empty());
    EXPECT_TRUE(form->btnSearch->isHidden());
    EXPECT_FALSE(form->btnAdd->isHidden());
    EXPECT_EQ(form->size(), QSize(792, 449));
    for (int i = 1; i <= 8; ++i) {
        EXPECT_FALSE(form->Board(i)->ShowDisableRect);
        EXPECT_FALSE(form->Board(i)->PrintCoordinate());
        EXPECT_EQ(form->Board(i)->FRegion, DefaultIndexRegion);
        EXPECT_EQ(form->Board(i)->BackColor, 0x008000u);
    }
    // The skin folder of every variant board is the program's "BMP256".
    EXPECT_EQ(TGoBoard2::GetImageFolder().substr(TGoBoard2::GetImageFolder().size() - 7), "BMP256\\");
}

TEST_F(IndexWindow, TheFirstCallShowsTheFirstCategoryAndBrowsingOnlyLooksNamesUp)
{
    TIndexListItem* chosen = Run([&](TFormIndex* f) {
        EXPECT_FALSE(f->EditMode());
        EXPECT_FALSE(f->btnSearch->isHidden());
        EXPECT_TRUE(f->btnAdd->isHidden() && f->btnEdit->isHidden() && f->btnOpen->isHidden());
        ASSERT_EQ(f->TabControl->TabCount(), 3);
        EXPECT_SAME_TEXT(f->TabControl->TabText(1), SJ("小目"));
        EXPECT_SAME_TEXT(f->CurrentTabName(), SJ("星"));
        EXPECT_SAME_TEXT(Label(), "1/3");
        EXPECT_EQ(ShownBoards(*f), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
        EXPECT_EQ(EntriesOnBoards(*f), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
        EXPECT_EQ(f->SelectedBoard(), -1);
        // Each board shows its entry to the last move, zoomed to the entry's region.
        EXPECT_EQ(f->Board(2)->FMoveno, 1);
        EXPECT_EQ(f->Board(2)->Cells().GetCell(10, 1).Mark, 3);
        f->close();
    });
    EXPECT_EQ(chosen, nullptr);
    EXPECT_EQ(category, "");
    EXPECT_EQ(page, 0);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(form->Manager(), nullptr);   // the index was only lent
    // A remembered category that is no longer in the index: nothing is shown and nothing created.
    category = SJ("大斜");
    page = 1;
    Run([&](TFormIndex* f) {
        EXPECT_TRUE(ShownBoards(*f).empty());
        f->close();
    });
    EXPECT_EQ(index.CategoryCount(), 3);
    EXPECT_EQ(index.FindCategory(SJ("大斜")), nullptr);
}

TEST_F(IndexWindow, PagingThroughACategoryOfSeventeen)
{
    Run([&](TFormIndex* f) {
        QTest::mouseClick(f->btnPrev, Qt::LeftButton);   // page 1: nothing
        EXPECT_SAME_TEXT(Label(), "1/3");
        QTest::mouseClick(f->btnNext, Qt::LeftButton);
        EXPECT_SAME_TEXT(Label(), "2/3");
        EXPECT_EQ(EntriesOnBoards(*f), (std::vector<int>{8, 9, 10, 11, 12, 13, 14, 15}));
        QTest::mouseClick(f->btnNext, Qt::LeftButton);
        EXPECT_SAME_TEXT(Label(), "3/3");
        EXPECT_EQ(ShownBoards(*f), (std::vector<int>{1}));
        EXPECT_EQ(EntriesOnBoards(*f), (std::vector<int>{16}));
        QTest::mouseClick(f->btnNext, Qt::LeftButton);   // the last page: nothing
        EXPECT_SAME_TEXT(Label(), "3/3");
        QTest::mouseClick(f->btnPrev, Qt::LeftButton);
        EXPECT_SAME_TEXT(Label(), "2/3");
        // A category of exactly eight has one page; an empty one clears the boards and keeps the label.
        QTest::mouseClick(f->TabControl, Qt::LeftButton, {}, [&] {
            const TRect r = f->TabControl->TabRect(1);
            return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        }());
        EXPECT_SAME_TEXT(f->CurrentTabName(), SJ("小目"));
        EXPECT_SAME_TEXT(Label(), "1/1");
        EXPECT_EQ(ShownBoards(*f).size(), 8u);
        f->TabControl->SetTabIndex(2);   // from the program: no page change
        EXPECT_EQ(ShownBoards(*f).size(), 8u);
        f->TabControlChange();
        EXPECT_TRUE(ShownBoards(*f).empty());
        EXPECT_SAME_TEXT(Label(), "1/1");
        f->close();
    });
}

TEST_F(IndexWindow, ADoubleClickChoosesAndTheNextCallReopensThere)
{
    TIndexListItem* chosen = Run([&](TFormIndex* f) {
        QTest::mouseClick(f->btnNext, Qt::LeftButton);
        DoubleClick(3);
    });
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen, index.FindCategory(SJ("星"))->GetItem(10));
    EXPECT_SAME_TEXT(category, SJ("星"));
    EXPECT_EQ(page, 2);
    EXPECT_EQ(selected, 3);

    // The main window puts the chosen entry on its board.
    TGoBoard main;
    main.FMoves.AssignChain(chosen->FMoves.FHead);
    main.SetMoveno(main.LastMoveno());
    EXPECT_EQ(main.Cells().GetCell(StoneOf(10).X, StoneOf(10).Y).Stone, 1);

    // Page 2 again, board 3 red and the others green; "この定石を検索する" chooses it.
    chosen = Run([&](TFormIndex* f) {
        EXPECT_SAME_TEXT(Label(), "2/3");
        EXPECT_SAME_TEXT(f->CurrentTabName(), SJ("星"));
        EXPECT_EQ(f->SelectedBoard(), 3);
        for (int i = 1; i <= 8; ++i)
            EXPECT_EQ(f->Board(i)->BackColor, i == 3 ? 0x0000FFu : 0x008000u) << i;
        QTest::mouseClick(f->btnSearch, Qt::LeftButton);
    });
    EXPECT_EQ(chosen, index.FindCategory(SJ("星"))->GetItem(10));

    // A double click on the last, partly filled page returns the entry shown there.
    chosen = Run([&](TFormIndex* f) {
        QTest::mouseClick(f->btnNext, Qt::LeftButton);
        DoubleClick(1);
    });
    EXPECT_EQ(chosen, index.FindCategory(SJ("星"))->GetItem(16));
    EXPECT_EQ(std::make_tuple(page, selected), std::make_tuple(3, 1));
}

TEST_F(IndexWindow, ClosingWithoutAChoiceLeavesTheMemoryAsItWas)
{
    category = SJ("星");
    page = 2;
    selected = 5;
    // The close box.
    EXPECT_EQ(Run([&](TFormIndex* f) { f->close(); }), nullptr);
    // Escape.
    EXPECT_EQ(Run([&](TFormIndex* f) { QTest::keyClick(f, Qt::Key_Escape); }), nullptr);
    EXPECT_EQ(std::make_tuple(category, page, selected), std::make_tuple(SJ("星"), 2, 5));
    // "この定石を検索する" with no board selected.
    EXPECT_EQ(Run([&](TFormIndex* f) {
                  f->SelectBoard(-1);
                  QTest::mouseClick(f->btnSearch, Qt::LeftButton);
              }),
              nullptr);
    EXPECT_EQ(std::make_tuple(category, page, selected), std::make_tuple(SJ("星"), 2, 5));
    // A restored selection whose board shows no entry: no entry, but the memory is written.
    page = 3;
    selected = 4;
    EXPECT_EQ(Run([&](TFormIndex* f) { QTest::mouseClick(f->btnSearch, Qt::LeftButton); }), nullptr);
    EXPECT_EQ(std::make_tuple(page, selected), std::make_tuple(3, 4));
    // A remembered selection of 0 names no board of the page (it would name the entry before the page).
    page = 2;
    selected = 0;
    EXPECT_EQ(Run([&](TFormIndex* f) { QTest::mouseClick(f->btnSearch, Qt::LeftButton); }), nullptr);
    EXPECT_EQ(std::make_tuple(page, selected), std::make_tuple(2, 0));
    // A restored page out of range keeps what the boards showed.
    page = 9;
    Run([&](TFormIndex* f) {
        EXPECT_SAME_TEXT(Label(), "2/3");
        f->close();
    });
}

TEST_F(IndexWindow, ClickAndEnterSelectAndChoose)
{
    TIndexListItem* chosen = Run([&](TFormIndex* f) {
        QTest::keyClick(f->BoardPanel(2), Qt::Key_Return);   // nothing selected: nothing
        EXPECT_TRUE(f->isVisible());
        QTest::mouseClick(f->Board(6), Qt::LeftButton, {}, Middle(f->Board(6)));
        EXPECT_EQ(f->SelectedBoard(), 6);
        EXPECT_EQ(f->Board(6)->BackColor, 0x0000FFu);
        // A panel that gets the focus selects its board.
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(f->BoardPanel(4), &in);
        EXPECT_EQ(f->SelectedBoard(), 4);
        EXPECT_EQ(f->Board(6)->BackColor, 0x008000u);
        QTest::keyClick(f->Board(4), Qt::Key_Return);
    });
    EXPECT_EQ(chosen, index.FindCategory(SJ("星"))->GetItem(3));
    EXPECT_EQ(selected, 4);
}

TEST_F(IndexWindow, AnEmptyIndexHasNoTabsAndItsPageButtonsDoNothing)
{
    TIndexManager empty;
    OnNextModal<TFormIndex>([&](TFormIndex* f) {
        EXPECT_EQ(f->TabControl->TabCount(), 0);
        QTest::mouseClick(f->btnNext, Qt::LeftButton);
        QTest::mouseClick(f->btnPrev, Qt::LeftButton);
        QTest::mouseClick(f->btnSearch, Qt::LeftButton);
    });
    EXPECT_EQ(form->Execute(&empty, category, page, selected), nullptr);
    EXPECT_TRUE(boxes.Requests.empty());
    EXPECT_EQ(empty.CategoryCount(), 0);
}

TEST_F(IndexWindow, TheSampleIndexFromItsFile)
{
    TIndexManager sample;
    sample.LoadFromFile(std::string(KOV_SOURCE_DIR) + "/data/joseki.idx");
    OnNextModal<TFormIndex>([&](TFormIndex* f) {
        EXPECT_EQ(f->TabControl->TabCount(), sample.CategoryCount());
        for (int i = 0; i < sample.CategoryCount(); ++i)
            EXPECT_SAME_TEXT(f->TabControl->TabText(i), sample.Categories().Strings(i));
        EXPECT_EQ(static_cast<int>(ShownBoards(*f).size()), sample.CategoryAt(0)->Count());
        DoubleClick(2);
    });
    EXPECT_EQ(form->Execute(&sample, category, page, selected), sample.CategoryAt(0)->GetItem(1));
}

TEST_F(IndexWindow, TheNextCallSelectsTheRememberedBoardNotTheOneLastFocused)
{
    ASSERT_NE(Run([&](TFormIndex*) { DoubleClick(3); }), nullptr);
    // Board 5 gets the focus, then the window is closed without a choice: the memory stays at board 3.
    Run([&](TFormIndex* f) {
        QTest::mouseClick(f->Board(5), Qt::LeftButton, {}, Middle(f->Board(5)));
        EXPECT_EQ(f->SelectedBoard(), 5);
        f->close();
    });
    EXPECT_EQ(selected, 3);
    // Shown again, the window gives the focus to none of the boards, so board 3 stays selected.
    Run([&](TFormIndex* f) {
        QTest::qWait(50);
        EXPECT_EQ(f->SelectedBoard(), 3);
        for (int i = 1; i <= 8; ++i)
            EXPECT_EQ(f->Board(i)->BackColor, i == 3 ? 0x0000FFu : 0x008000u) << i;
        QTest::mouseClick(f->btnSearch, Qt::LeftButton);
    });
    EXPECT_EQ(selected, 3);
}
