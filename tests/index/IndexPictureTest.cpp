// Pictures of the index window (a page of eight boards of the sample's sequences, one board selected,
// tabs in two rows) and of the sequence editor, with the generated skin, written beside the tests for
// a person to look at.
#include "IndexWindowTestUtil.h"

#include "index/BoardMain.h"
#include "platform/gui/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>

using namespace indextest;

namespace {

std::string Skin()
{
    return std::string(KOV_BIN_DIR) + "/BMP256";
}

// The build always draws the skin beside the programs: a missing one is a fault, not a reason to paint
// plain discs and pass.
testing::AssertionResult SkinBuilt()
{
    if (QFileInfo(QString::fromStdString(Skin() + "/Pal.BMP")).exists())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "no skin in " << Skin();
}

QString Out(const char* name)
{
    return QDir(QString::fromStdString(std::string(KOV_BIN_DIR) + "/../tests")).absoluteFilePath(name);
}

// The sample index, with its first eight entries gathered in a first category and some more names,
// so that a page is full and the tabs take two rows.
void PictureIndex(TIndexManager& index)
{
    TIndexManager sample;
    sample.LoadFromFile(std::string(KOV_SOURCE_DIR) + "/data/joseki.idx");
    ASSERT_GE(sample.TotalCount(), 8);
    TIndexList* first = index.FindOrAddCategory(SJ("星・小目の基本"));
    for (int i = 0; i < 8; ++i) {
        TIndexListItem* entry = first->AddEntry();
        entry->FMoves.AssignChain(sample.GetItem(i)->FMoves.FHead);
        entry->FRegion = sample.GetItem(i)->FRegion;
    }
    for (int c = 0; c < sample.CategoryCount(); ++c)
        index.FindOrAddCategory(sample.Categories().Strings(c));
    for (const char* name : {"大斜", "村正の妖刀", "大ナダレ", "小ナダレ", "二間高ガカリ", "ツケノビ", "ハメ手"})
        index.FindOrAddCategory(SJ(name));
}

} // namespace

TEST(IndexPicture, APageOfEightBoards)
{
    ASSERT_TRUE(SkinBuilt());
    DialogRecorder boxes;
    TFormIndex form;
    // The program's folder of the tests has no skin; the build's own is used.
    ResetSkin2();
    form.Board(1)->SetImageFolder(Skin());
    TIndexManager index;
    PictureIndex(index);
    std::string category;
    int page = 0, selected = 0;
    OnNextModal<TFormIndex>([&](TFormIndex* f) {
        EXPECT_EQ(ShownBoards(*f).size(), 8u);
        EXPECT_GE(f->TabControl->RowCount(), 2);
        QTest::mouseClick(f->Board(3), Qt::LeftButton, {}, Middle(f->Board(3)));
        for (int i = 1; i <= 8; ++i)
            f->Board(i)->repaint();
        EXPECT_GT(f->Board(1)->StoneSize(), 0);
        EXPECT_TRUE(f->grab().save(Out("index-window.png"), "PNG"));
        f->close();
    });
    form.Execute(&index, category, page, selected);
    EXPECT_TRUE(boxes.Requests.empty());
    ResetSkin2();
}

TEST(IndexPicture, TheSequenceEditor)
{
    ASSERT_TRUE(SkinBuilt());
    DialogRecorder boxes;
    ResetSkin2();
    TGoBoard2 skin;
    skin.SetImageFolder(Skin());
    TIndexManager sample;
    sample.LoadFromFile(std::string(KOV_SOURCE_DIR) + "/data/joseki.idx");
    TIndexListItem* entry = sample.GetItem(3);
    ASSERT_NE(entry, nullptr);
    TFormBoardMain editor;
    OnNextModal<TFormBoardMain>([&](TFormBoardMain* e) {
        e->GoBoard->repaint();
        EXPECT_TRUE(e->grab().save(Out("sequence-editor.png"), "PNG"));
        e->close();
    });
    editor.Edit(entry);
    EXPECT_TRUE(boxes.Requests.empty());
    ResetSkin2();
}
