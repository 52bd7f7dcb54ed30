// The batch tool against our own server program: every entry of the sample index gets the server's
// answer, and the merge gives every entry a stored answer for its final position.
#include "tools/getnode.h"

#include "GetNodeTestUtil.h"

#include "common/ArgEx.h"
#include "index/model/IndexDB.h"
#include "platform/core/Cp932.h"
#include "platform/core/Files.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Edits.h"
#include "support/ServerProcess.h"
#include "support/TextCompare.h"
#include "support/Waiting.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// Runs the tool against a started server process, merges its result file into the sample index,
// then checks the merged index entry by entry against the original.
TEST(GetNodeOwnServer, TheSampleIndexGetsAStoredAnswerForEveryEntry)
{
    // The form logs in with this account and password; a port of zero or less means the server did
    // not start, and Error() says why.
    ServerProcess server("tools", "batch-word");
    ASSERT_GT(server.Port(), 0) << server.Error();
    QTemporaryDir dir;
    const std::string base = QStringToCp932(dir.path());
    std::string sample;
    ASSERT_EQ(ReadWholeFile(std::string(KOV_SOURCE_DIR) + "/data/joseki.idx", sample), TReadResult::Ok);
    // The sample is copied into the temporary folder, so the run and the merge never write to the
    // source tree's copy.
    WriteFileAtomic(base + "/joseki.idx", sample);

    DialogRecorder boxes;
    {
        // The form is scoped, so it is destroyed before the indexes are loaded below.
        TFormGetNode form(nullptr, base + "/mksearch.ini");
        form.edHost->SetEditText("127.0.0.1");
        form.edPort->setValue(server.Port());
        form.edAccount->SetEditText("tools");
        form.edPassword->SetEditText("batch-word");
        form.edIndexFileName->SetEditText(base + "/joseki.idx");
        form.edSaveFileName->SetEditText(base + "/result.txt");
        ASSERT_TRUE(getnodetest::RunModal(form, testwait::HangMs));
        // A second box would be the report of answers that could not be written.
        ASSERT_EQ(boxes.Requests.size(), 1u);
        EXPECT_SAME_TEXT(boxes.Requests[0].Text, SJ("完了！！"));

        form.edDstIdx->SetEditText(base + "/joseki.idx");
        form.edSearchResult->SetEditText(base + "/result.txt");
        form.edMargeSaveFile->SetEditText(base + "/merged.idx");
        QTest::mouseClick(form.Button6, Qt::LeftButton);
        // A merge that fails shows an error box, so the count stays at one only when it succeeded.
        EXPECT_EQ(boxes.Requests.size(), 1u);
    }

    TIndexManager original, merged;
    original.LoadFromFile(base + "/joseki.idx");
    merged.LoadFromFile(base + "/merged.idx");
    ASSERT_EQ(original.TotalCount(), 14);
    ASSERT_EQ(merged.TotalCount(), 14);   // the server knows every position of the sample
    for (int i = 0; i < merged.TotalCount(); ++i) {
        const TIndexListItem* item = merged.GetItem(i);
        EXPECT_TEXT_STARTS_WITH(item->FReply, "+NOERROR\t+SEARCHNODE\t+0\t+") << "entry " << i;
        EXPECT_EQ(CountArgs(item->FReply, "\t\t"), 5) << i;
        // Each merged entry's board text matches the original entry at the same index, so no entry
        // was dropped or shifted.
        EXPECT_EQ(item->FBoardText, FinalBoardState(original.GetItem(i)->FMoves)) << i;
    }
}
