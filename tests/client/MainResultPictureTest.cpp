// The main window in result mode, written as a PNG beside the tests for a person to look at: the star
// point approached low in the upper right, the server's node with five candidates (one a pass), a
// mark on the 3-3 point, the title and a comment of three lines.
#include "MainWalkTestUtil.h"
#include "support/TextCompare.h"

#include <QFileInfo>
#include <QImage>

using namespace maintest;
using namespace nodereply;

namespace {

class MainResultPicture : public MainWalk {
protected:
    MainResultPicture()
    {
        // Black on the star point, white's low approach below it on the right side; black to play.
        Params[4] = "PDqf";
        auto u = [](const char* utf8) { return Utf8ToCp932(utf8); };
        Tree.clear();
        // Server points are the user's less one each way (the search answers with no transform).
        Tree[10] = FakeServer::Frame(NodeLines(
            1, u("星・小ゲイマガカリ"),
            u("*右上の星に*白が小ゲイマにかかった形。/m*黒は受けるか挟むのが普通です。/m手を抜くとＡの三々に入られることがあります。"),
            false, {{11, 13, 2, 0}, {12, 13, 3, 0}, {13, 16, 7, 0}, {14, 15, 7, 0}, {15, -1, 0, 0}}, {{16, 2, 65}}));
        Tree[11] = FakeServer::Frame(NodeLines(10, u("ケイマ受け"), u("*黒１と辺を守る。"), false, {}));
        Tree[12] = FakeServer::Frame(NodeLines(10, u("一間受け"), "", false, {}));
        Tree[13] = FakeServer::Frame(NodeLines(10, u("一間挟み"), "", false, {}));
        Tree[14] = FakeServer::Frame(NodeLines(10, u("一間高挟み"), "", false, {}));
        Tree[15] = FakeServer::Frame(NodeLines(10, u("手抜き"), "", false, {}));
    }
};

} // namespace

TEST_F(MainResultPicture, ResultModeWithCandidatesAMarkATitleAndAComment)
{
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral(KOV_BIN_DIR "/BMP256/Board.cfg"))) << "the skin is built with the program";
    SearchAndSettle();
    QTest::qWait(50);
    const QImage shot = F->grab().toImage();
    ASSERT_TRUE(shot.save(QStringLiteral(KOV_BIN_DIR "/../tests/main-result.png"), "PNG"));

    EXPECT_SAME_TEXT(Label(14, 3), SJ("①"));
    EXPECT_SAME_TEXT(Label(14, 4), SJ("②"));
    EXPECT_SAME_TEXT(Label(17, 8), SJ("③"));
    EXPECT_SAME_TEXT(Label(16, 8), SJ("④"));
    EXPECT_SAME_TEXT(UiText(F->btnPass->text()), SJ("⑤手抜き"));
    EXPECT_SAME_TEXT(Label(17, 3), "@2" + SJ("Ａ"));
    EXPECT_SAME_TEXT(Title(), SJ("星・小ゲイマガカリ"));
    EXPECT_TEXT_STARTS_WITH(Comment(), SJ("右上の星に白が小ゲイマにかかった形。\r\n黒は受けるか挟むのが普通です。"));
    EXPECT_TEXT_CONTAINS(Comment(), SJ("①：ケイマ受け\r\n②：一間受け\r\n③：一間挟み\r\n④：一間高挟み\r\n⑤：手抜き"));
    EXPECT_EQ(F->cbNextTurn->currentIndex(), 0);
    // Nothing is cut: the title fits its box, the pass button its caption.
    EXPECT_LE(F->edTitle->fontMetrics().horizontalAdvance(F->edTitle->text()) + 8, F->edTitle->width());
    EXPECT_LE(F->btnPass->fontMetrics().horizontalAdvance(F->btnPass->text()) + 8, F->btnPass->width());
}
