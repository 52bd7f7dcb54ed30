// From the batch tool to the main window, against our own server program: the tool collects the
// server's answers for every entry of the sample index and merges them into the index as stored
// answers; the main window, started on that index, then answers a search of each entry from its stored
// answer, without a search question on the wire, and walks on from the node it names.
#include "tools/getnode.h"

#include "GetNodeTestUtil.h"

#include "client/MainTestUtil.h"
#include "common/ArgEx.h"
#include "index/model/IndexDB.h"
#include "platform/core/Files.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Edits.h"
#include "support/ServerProcess.h"
#include "support/TextCompare.h"
#include "support/Waiting.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

using namespace maintest;

TEST(GetNodeEndToEnd, StoredAnswersFromTheToolAnswerTheMainWindowsSearch)
{
    TAppFolder app;
    ServerProcess server("tools", "batch-word");
    ASSERT_GT(server.Port(), 0) << server.Error();
    std::string sample;
    ASSERT_EQ(ReadWholeFile(std::string(KOV_SOURCE_DIR) + "/data/joseki.idx", sample), TReadResult::Ok);
    app.Write("joseki.idx", sample);
    DialogRecorder boxes;

    // The run and the merge, as a developer does them in the tool.
    {
        TFormGetNode tool;
        tool.edHost->SetEditText("127.0.0.1");
        tool.edPort->setValue(server.Port());
        tool.edAccount->SetEditText("tools");
        tool.edPassword->SetEditText("batch-word");
        tool.edIndexFileName->SetEditText(app.Path("joseki.idx"));
        tool.edSaveFileName->SetEditText(app.Path("result.txt"));
        ASSERT_TRUE(getnodetest::RunModal(tool, testwait::HangMs));
        tool.edDstIdx->SetEditText(app.Path("joseki.idx"));
        tool.edSearchResult->SetEditText(app.Path("result.txt"));
        tool.edMargeSaveFile->SetEditText(app.Path("merged.idx"));
        QTest::mouseClick(tool.Button6, Qt::LeftButton);
    }
    ASSERT_EQ(boxes.Requests.size(), 1u) << "the boxes said: " << ShownLines(getnodetest::BoxTexts(boxes));   // "完了！！" only
    EXPECT_TRUE(app.Exists("mksearch.ini"));

    // The main window on the merged index.
    app.Write("KOV.ini", "[Config]\r\nHost=127.0.0.1\r\nPort=" + std::to_string(server.Port()) +
                             "\r\nIndexFileName=" + app.Path("merged.idx") + "\r\n");
    std::unique_ptr<TForm1> f = StartWindow({"", "tools", "batch-word", "", "", "", ""});
    ASSERT_EQ(f->FIndex->TotalCount(), 14);
    // The login's answer enables the search button too: a search is settled only once its own answer
    // was dispatched after the log line it started from.
    auto settle = [&](std::size_t logBefore) {
        return QTest::qWaitFor(
            [&] {
                if (!f->FSendQueue.empty())
                    f->Timer1->Fire();
                const std::vector<std::string> log = LogLines(*f);
                bool answered = false;
                for (std::size_t k = logBefore; k < log.size(); ++k)
                    answered |= log[k].rfind(SJ("受信処理/"), 0) == 0 && log[k].find("+SEARCHNODE") != std::string::npos;
                return answered && f->FSendQueue.empty() && f->FPendingNodes->Count() == 0 &&
                       f->btnSEARCHNODE->isEnabled();
            },
            testwait::HangMs);
    };
    for (int i = 0; i < f->FIndex->TotalCount(); ++i) {
        SCOPED_TRACE(i);
        TIndexListItem* entry = f->FIndex->GetItem(i);
        ASSERT_EQ(CountArgs(entry->FReply, "\t\t"), 5);
        TArgv answer("\t\t");
        answer.SetArg(0, entry->FReply);
        const int node = StrToIntDef(answer.GetArg(4).substr(1), 0);
        ASSERT_GT(node, 0);

        // The entry on the board as the index road puts it there, then the search.
        if (!f->FEditMode)
            f->mnEditModeClick(nullptr);
        f->ClearBoard();
        f->GoBoard1->FMoves.AssignChain(entry->FMoves.FHead);
        f->GoBoard1->SetMoveno(f->GoBoard1->LastMoveno());
        f->FPendingItem = entry;
        const std::size_t logBefore = LogLines(*f).size();
        f->btnSEARCHNODE->click();
        ASSERT_TRUE(settle(logBefore)) << "the communication log: " << ShownLines(LogLines(*f));
        EXPECT_EQ(f->FPendingItem, nullptr);
        EXPECT_FALSE(f->FEditMode);
        // The stored answer is dispatched, and the node it names is the first one asked for.
        const std::vector<std::string> log = LogLines(*f);
        ASSERT_GE(log.size(), logBefore);
        std::vector<std::string> sent, dispatched;
        for (std::size_t k = logBefore; k < log.size(); ++k) {
            if (log[k].rfind("#>", 0) == 0)
                sent.push_back(log[k]);
            if (log[k].rfind(SJ("受信処理/"), 0) == 0)
                dispatched.push_back(log[k]);
        }
        EXPECT_EQ(std::count(dispatched.begin(), dispatched.end(), SJ("受信処理/") + entry->FReply), 1)
            << "the answers dispatched: " << ShownLines(dispatched);
        std::vector<std::string> nodeRequests;
        for (const std::string& l : sent)
            if (l.rfind("#>+GETTACTICSNODE", 0) == 0)
                nodeRequests.push_back(l);
        ASSERT_FALSE(nodeRequests.empty());
        EXPECT_EQ(nodeRequests[0], "#>+GETTACTICSNODE\n-" + std::to_string(node));
        EXPECT_NE(f->FCurrentNode, 0);
    }
    EXPECT_TRUE(LogStartingWith(*f, "#>+SEARCHNODE").empty());   // never asked the server
    EXPECT_FALSE(LogStartingWith(*f, "#>+GETTACTICSNODE").empty());
    EXPECT_EQ(boxes.Requests.size(), 1u) << "the boxes said: " << ShownLines(getnodetest::BoxTexts(boxes));
}

TEST(GetNodeEndToEnd, TheDebugMenuOpensTheToolModallyAndFreesItWhenItCloses)
{
    TAppFolder app;
    app.Write("KOV.ini", "[Config]\r\nDebug=1\r\n");
    DialogRecorder boxes;
    std::unique_ptr<TForm1> f = StartWindow({"", "", "", "", "", "", ""});
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    ASSERT_TRUE(f->mnDebug->menuAction()->isVisible());
    ASSERT_SAME_TEXT(UiText(f->N5->text()), SJ("ノード検索結果を作成"));

    QPointer<TFormGetNode> seen;
    bool modal = false;
    QTimer::singleShot(0, f.get(), [&] {
        seen = qobject_cast<TFormGetNode*>(QApplication::activeModalWidget());
        if (seen) {
            modal = seen->isModal() && seen->parentWidget() == f.get();
            seen->edIndexFileName->SetEditText("kept.idx");
            seen->reject();
        }
    });
    f->N5->trigger();
    EXPECT_TRUE(modal);
    EXPECT_TRUE(seen.isNull());   // freed once it closed
    // Its boxes went to mksearch.ini beside the program when it was freed.
    EXPECT_TEXT_CONTAINS(app.Read("mksearch.ini"), "FormGetNode_edIndexFileName=kept.idx");
    EXPECT_TRUE(boxes.Requests.empty());
}
