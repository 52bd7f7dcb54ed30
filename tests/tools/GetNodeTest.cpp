// The batch node-search tool: runs over real loopback TCP against the scriptable server, the merge, the
// rewrite, the file boxes and their settings file.
#include "tools/getnode.h"

#include "GetNodeTestUtil.h"

#include "board/model/movelist.h"
#include "common/LineProtocol.h"
#include "index/model/IndexDB.h"
#include "platform/core/Clock.h"
#include "platform/core/Cp932.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/gui/ClientSocket.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Timer.h"
#include "support/FakeServer.h"
#include "support/FileSizeLimit.h"
#include "support/Unprivileged.h"
#include "support/TextCompare.h"
#include "support/Waiting.h"
#include "support/WholeBoxText.h"

#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <mutex>
#include <optional>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

std::string ReadFile(const std::string& cp932Path)
{
    std::string bytes;
    return ReadWholeFile(cp932Path, bytes) == TReadResult::Ok ? bytes : "<missing>";
}

std::string Text(const QLabel* label) { return QStringToCp932(label->text()); }

// Category A: black at D4 (white to move next), then black D4 and white C6 (black next). Category B: an
// entry without moves, and one of set-up stones only whose last one is black.
void WriteSampleIndex(const std::string& fileName)
{
    TIndexManager index;
    TIndexList* a = index.FindOrAddCategory("A");
    a->AddEntry()->FMoves.SetMove(-1, MakeMoveInfo(4, 4, 1, 1, 0));
    TIndexListItem* a1 = a->AddEntry();
    a1->FMoves.SetMove(-1, MakeMoveInfo(4, 4, 1, 1, 0));
    a1->FMoves.SetMove(-1, MakeMoveInfo(3, 6, 2, 2, 0));
    TIndexList* b = index.FindOrAddCategory("B");
    b->AddEntry();
    TIndexListItem* b1 = b->AddEntry();
    b1->FMoves.SetMove(-1, MakeMoveInfo(3, 3, 2, 0, 0));
    b1->FMoves.SetMove(-1, MakeMoveInfo(16, 4, 1, 0, 0));
    index.SaveToFile(fileName, false);
}

// What the tool sends for the sample index, in order.
const char* const SampleQuestions[] = {
    "+SEARCHNODE\n+DD,\n-1\n",
    "+SEARCHNODE\n+DD,CF\n-0\n",
    "+SEARCHNODE\n+,\n-0\n",
    "+SEARCHNODE\n+PD,CC\n-1\n",
};

std::string FoundAnswer(int node) { return FakeServer::Frame({"NOERROR", "SEARCHNODE", "0", std::to_string(node), "0"}); }
std::string StoredFound(int node) { return "+NOERROR\t+SEARCHNODE\t+0\t+" + std::to_string(node) + "\t-0"; }

struct GetNode : ::testing::Test {
    QTemporaryDir dir;
    std::string base, indexFile, resultFile;
    FakeServer server;
    DialogRecorder boxes;
    std::unique_ptr<TFormGetNode> form;
    std::atomic<int> searches{0};
    std::mutex timesLock;
    std::vector<std::chrono::steady_clock::time_point> questionTimes;

    void SetUp() override
    {
        base = QStringToCp932(dir.path());
        indexFile = base + "/x.idx";
        resultFile = base + "/result.txt";
        WriteSampleIndex(indexFile);
        // Logins succeed; every search question is answered with node 100, 101, ... in order.
        server.SetResponder([this](const FakeServer::TRequest& r) -> std::string {
            const std::vector<std::string> lines = MessageLines(r.Text);
            if (lines.empty())
                return {};
            if (lines[0] == "+LOGIN")
                return FakeServer::Frame({"NOERROR", "LOGIN", "0"});
            if (lines[0] == "+SEARCHNODE") {
                std::lock_guard<std::mutex> lock(timesLock);
                questionTimes.push_back(std::chrono::steady_clock::now());
                return FoundAnswer(100 + searches++);
            }
            return {};
        });
        form = std::make_unique<TFormGetNode>(nullptr, base + "/mksearch.ini");
        form->edHost->SetEditText("127.0.0.1");
        form->edPort->setValue(server.Port());
        form->edAccount->SetEditText("tester");
        form->edPassword->SetEditText("pw;1");
        form->edIndexFileName->SetEditText(indexFile);
        form->edSaveFileName->SetEditText(resultFile);
    }

    // Fills the merge boxes and presses "集計結果をマージ".
    void PressMerge(const std::string& index, const std::string& results, const std::string& target)
    {
        form->edDstIdx->SetEditText(index);
        form->edSearchResult->SetEditText(results);
        form->edMargeSaveFile->SetEditText(target);
        QTest::mouseClick(form->Button6, Qt::LeftButton);
    }

    // Runs the tool modally as the debug menu does, pressing "開始" from inside; true when the window
    // closed by itself before the time ran out.
    bool RunModal(int timeoutMs = testwait::HangMs) { return getnodetest::RunModal(*form, timeoutMs); }

    std::string ExpectedWire() const
    {
        std::string wire = "+LOGIN\n+tester\n+pw;1\n-100\n";
        for (const char* q : SampleQuestions)
            wire += q;
        return wire;
    }
    std::string ExpectedResult() const
    {
        std::string text;
        for (int i = 0; i < 4; ++i)
            text += std::to_string(i) + "=" + StoredFound(100 + i) + "\r\n";
        return text;
    }
    std::vector<std::string> BoxTexts() const { return getnodetest::BoxTexts(boxes); }
};

} // namespace

TEST_F(GetNode, ARunAsksEveryEntryInOrderOneAtATimeAndWritesTheResultFile)
{
    ASSERT_TRUE(AppendToFile(resultFile, "an old line\r\n"));   // deleted when the run starts
    server.SetAnswerDelay(150ms);
    EXPECT_SAME_TEXT(Text(form->lbConState), SJ("未接続"));
    ASSERT_TRUE(RunModal());

    EXPECT_SAME_TEXT(server.Received(0), ExpectedWire());
    EXPECT_SAME_TEXT(ReadFile(resultFile), ExpectedResult());
    // Each question leaves only after the answer to the one before it.
    ASSERT_EQ(questionTimes.size(), 4u);
    for (std::size_t i = 1; i < questionTimes.size(); ++i)
        EXPECT_GE(questionTimes[i] - questionTimes[i - 1], 150ms) << i;
    ASSERT_EQ(boxes.Requests.size(), 1u);
    EXPECT_SAME_TEXT(boxes.Requests[0].Text, SJ("完了！！"));
    EXPECT_EQ(boxes.Requests[0].Kind, TDialogKind::Message);
    EXPECT_EQ(Text(form->lbCount), "3");
    EXPECT_SAME_TEXT(Text(form->lbConState), SJ("接続済"));
}

TEST_F(GetNode, AnswersInPiecesWithCrLfAreWrittenOnceWithoutTheirCr)
{
    server.SetPieces(3, 2ms);
    server.SetCrLf(true);
    ASSERT_TRUE(RunModal());
    EXPECT_SAME_TEXT(ReadFile(resultFile), ExpectedResult());
    EXPECT_SAME_TEXT(server.Received(0), ExpectedWire());
}

TEST_F(GetNode, ErrorAnswersAreWrittenLikeAnyOther)
{
    server.SetResponder([](const FakeServer::TRequest& r) -> std::string {
        const std::vector<std::string> lines = MessageLines(r.Text);
        if (lines[0] == "+LOGIN")
            return FakeServer::Frame({"NOERROR", "LOGIN", "0"});
        if (lines[1] == "+,")
            return FakeServer::Frame({"ERROR", "SEARCHNODE", "-2"});
        return FakeServer::Frame({"NOERROR", "SEARCHNODE", "0"});   // nothing found
    });
    ASSERT_TRUE(RunModal());
    EXPECT_SAME_TEXT(ReadFile(resultFile), "0=+NOERROR\t+SEARCHNODE\t-0\r\n"
                                    "1=+NOERROR\t+SEARCHNODE\t-0\r\n"
                                    "2=+ERROR\t+SEARCHNODE\t--2\r\n"
                                    "3=+NOERROR\t+SEARCHNODE\t-0\r\n");
}

TEST_F(GetNode, AResultFileThatCannotBeWrittenIsReportedAfterTheEnd)
{
    form->edSaveFileName->SetEditText(base + "/no such folder/result.txt");
    ASSERT_TRUE(RunModal());
    EXPECT_EQ(server.RequestTexts().size(), 5u);   // the run went on to the end
    ASSERT_EQ(boxes.Requests.size(), 2u) << ShownLines(BoxTexts());
    EXPECT_SAME_TEXT(boxes.Requests[0].Text, SJ("完了！！"));
    EXPECT_EQ(boxes.Requests[1].Type, mtError);
    EXPECT_SAME_TEXT(boxes.Requests[1].Text, SJ("4 件の回答を保存ファイル ") + base + "/no such folder/result.txt" +
                                                 SJ(" に書き込めませんでした。\n・書き込みに失敗した回答：4 件"));
}

TEST_F(GetNode, AnswersWithACrInsideALineAreNotStoredAndTheOthersStayPaired)
{
    // The server's text is its own: a CR may stand anywhere in a line. Entry 1's answer holds one inside a
    // line, with text after it that reads like another entry's result line; entry 3's ends its last line
    // with CR CR LF, so a CR is left after the one before the LF goes.
    server.SetResponder([](const FakeServer::TRequest& r) -> std::string {
        const std::vector<std::string> lines = MessageLines(r.Text);
        if (lines[0] == "+LOGIN")
            return FakeServer::Frame({"NOERROR", "LOGIN", "0"});
        if (lines[1] == "+DD,CF")
            return "+NOERROR\n+SEARCHNODE\n+0\n+101\r2=+NOERROR\t+SEARCHNODE\t+0\t-666\n-0\n";
        if (lines[1] == "+PD,CC")
            return "+NOERROR\n+SEARCHNODE\n+0\n+103\n-0\r\r\n";
        return FoundAnswer(lines[1] == "+DD," ? 100 : 102);
    });
    ASSERT_TRUE(RunModal());
    EXPECT_SAME_TEXT(ReadFile(resultFile), "0=" + StoredFound(100) + "\r\n2=" + StoredFound(102) + "\r\n");
    ASSERT_EQ(boxes.Requests.size(), 2u);
    EXPECT_SAME_TEXT(boxes.Requests[0].Text, SJ("完了！！"));
    EXPECT_EQ(boxes.Requests[1].Type, mtError);
    EXPECT_SAME_TEXT(boxes.Requests[1].Text, SJ("2 件の回答を保存ファイル ") + resultFile +
                                                 SJ(" に書き込めませんでした。\n・行の途中に CR を含む回答：2 件"));

    // Merged, every entry kept carries its own answer.
    PressMerge(indexFile, resultFile, base + "/merged.idx");
    TIndexManager merged;
    merged.LoadFromFile(base + "/merged.idx");
    ASSERT_EQ(merged.TotalCount(), 2);
    EXPECT_EQ(merged.GetItem(0)->FBoardText, "DD,");
    EXPECT_SAME_TEXT(merged.GetItem(0)->FReply, StoredFound(100));
    EXPECT_EQ(merged.GetItem(1)->FBoardText, ",");
    EXPECT_SAME_TEXT(merged.GetItem(1)->FReply, StoredFound(102));
}

TEST_F(GetNode, AnAnswerCutAtTheLimitIsNotStoredAsIfWhole)
{
    // The reader keeps at most 1 MiB of an answer: of this one only its first four lines, which look like
    // a found answer of their own.
    const std::string overLong = "+NOERROR\n+SEARCHNODE\n+0\n+101\n+" + std::string((1 << 20) + 100, 'x') + "\n-0\n";
    server.SetResponder([&overLong](const FakeServer::TRequest& r) -> std::string {
        const std::vector<std::string> lines = MessageLines(r.Text);
        if (lines[0] == "+LOGIN")
            return FakeServer::Frame({"NOERROR", "LOGIN", "0"});
        if (lines[1] == "+DD,CF")
            return overLong;
        return FoundAnswer(lines[1] == "+DD," ? 100 : lines[1] == "+," ? 102 : 103);
    });
    ASSERT_TRUE(RunModal());
    EXPECT_EQ(server.RequestTexts().size(), 5u);   // the run went on to the end
    EXPECT_SAME_TEXT(ReadFile(resultFile),
              "0=" + StoredFound(100) + "\r\n2=" + StoredFound(102) + "\r\n3=" + StoredFound(103) + "\r\n");
    ASSERT_EQ(boxes.Requests.size(), 2u);
    EXPECT_SAME_TEXT(boxes.Requests[0].Text, SJ("完了！！"));
    EXPECT_SAME_TEXT(boxes.Requests[1].Text, SJ("1 件の回答を保存ファイル ") + resultFile +
                                                 SJ(" に書き込めませんでした。\n・1 MiB を超える回答：1 件"));
}

// The box after a run says, beside the answers left out, what kept each of them out, with a count for
// each: a CR inside a line and an answer over 1 MiB are the server's doing, a write that failed is the
// result file's. Here the result file turns into a folder while the run goes on.
TEST_F(GetNode, TheReportAfterARunSaysWhatKeptEachAnswerOut)
{
    TIndexManager index;
    TIndexList* a = index.FindOrAddCategory("A");
    for (int i = 0; i < 6; ++i)   // black at C4, D4, ... H4: the questions "+CD,", "+DD,", ...
        a->AddEntry()->FMoves.SetMove(-1, MakeMoveInfo(3 + i, 4, 1, 1, 0));
    index.SaveToFile(indexFile, false);
    const std::string overLong = "+NOERROR\n+SEARCHNODE\n+0\n+103\n+" + std::string((1 << 20) + 100, 'x') + "\n-0\n";
    const std::string moved = resultFile + ".before";
    server.SetResponder([&](const FakeServer::TRequest& r) -> std::string {
        const std::vector<std::string> lines = MessageLines(r.Text);
        if (lines[0] == "+LOGIN")
            return FakeServer::Frame({"NOERROR", "LOGIN", "0"});
        const int entry = lines[1].size() > 1 ? lines[1][1] - 'C' : -1;
        switch (entry) {
        case 1:
        case 2: return "+NOERROR\n+SEARCHNODE\n+0\n+10" + std::to_string(entry) + "\r\n-0\r\r\n";
        case 3: return overLong;
        case 4:   // from here on the result file cannot be written to
            if (::rename(resultFile.c_str(), moved.c_str()) != 0 || ::mkdir(resultFile.c_str(), 0700) != 0)
                return {};
            break;
        default: break;
        }
        return FoundAnswer(100 + entry);
    });
    // Each box is laid out as the Qt dialogs show it.
    std::string cutOff;
    boxes.OnRequest = [&](const TDialogRequest& r) {
        const std::unique_ptr<QMessageBox> box = MakeMessageBox(r, form.get());
        box->show();
        (void)QTest::qWaitForWindowExposed(box.get());
        cutOff += boxtest::WhatTheBoxCutsOff(box.get(), Cp932ToQString(r.Text));
    };
    ASSERT_TRUE(RunModal());
    EXPECT_EQ(server.RequestTexts().size(), 7u);   // the run went on to the end
    EXPECT_SAME_TEXT(ReadFile(moved), "0=" + StoredFound(100) + "\r\n");
    EXPECT_SAME_TEXT(BoxTexts(), (std::vector<std::string>{
                                     SJ("完了！！"),
                                     SJ("5 件の回答を保存ファイル ") + resultFile + SJ(" に書き込めませんでした。\n") +
                                         SJ("・行の途中に CR を含む回答：2 件\n・1 MiB を超える回答：1 件\n") +
                                         SJ("・書き込みに失敗した回答：2 件"),
                                 }));
    EXPECT_EQ(boxes.Requests.back().Type, mtError);
    EXPECT_SAME_TEXT(cutOff, "");
}

// The disk fills up in the middle of entry 1's line, and there is room again for the next ones. The part
// that was written is taken back: the file holds whole lines only, entry 1 has none and is reported as
// not written, and entry 2's line is not glued to a piece of entry 1's, which the merge read as entry
// 1's answer. Merged, every entry kept carries its own answer.
TEST_F(GetNode, AnAnswerWhoseWriteFailsPartWayLeavesNoPieceOfItsLine)
{
    std::optional<TFileSizeLimit> full;   // for entry 1's answer only: lifted when the next question comes
    bool limited = false;
    server.SetResponder([&](const FakeServer::TRequest& r) -> std::string {
        const std::vector<std::string> lines = MessageLines(r.Text);
        if (lines[0] == "+LOGIN")
            return FakeServer::Frame({"NOERROR", "LOGIN", "0"});
        full.reset();
        const int entry = searches++;
        if (entry == 1) {   // entry 0's line is written by now: room for 15 bytes of this one's
            full.emplace(static_cast<off_t>(ReadFile(resultFile).size()) + 15);
            limited = full->Ok();
        }
        return FoundAnswer(100 + entry);
    });
    ASSERT_TRUE(RunModal());
    full.reset();
    ASSERT_TRUE(limited);
    EXPECT_SAME_TEXT(ReadFile(resultFile),
                     "0=" + StoredFound(100) + "\r\n2=" + StoredFound(102) + "\r\n3=" + StoredFound(103) + "\r\n");
    EXPECT_SAME_TEXT(BoxTexts(), (std::vector<std::string>{
                                     SJ("完了！！"),
                                     SJ("1 件の回答を保存ファイル ") + resultFile +
                                         SJ(" に書き込めませんでした。\n・書き込みに失敗した回答：1 件"),
                                 }));

    PressMerge(indexFile, resultFile, base + "/merged.idx");
    TIndexManager merged;
    merged.LoadFromFile(base + "/merged.idx");
    std::vector<std::string> entries;
    for (int i = 0; i < merged.TotalCount(); ++i)
        entries.push_back(merged.GetItem(i)->FBoardText + " " + merged.GetItem(i)->FReply);
    EXPECT_SAME_TEXT(entries, (std::vector<std::string>{"DD, " + StoredFound(100), ", " + StoredFound(102),
                                                        "PD,CC " + StoredFound(103)}));
}

// A run counts only its own answers that could not be written: after a run whose result file could not
// be written at all, a run with a writable one reports no failure.
TEST_F(GetNode, ARunAgainReportsOnlyItsOwnFailedWrites)
{
    form->edSaveFileName->SetEditText(base + "/no such folder/result.txt");
    ASSERT_TRUE(RunModal());
    ASSERT_EQ(boxes.Requests.size(), 2u) << ShownLines(BoxTexts());
    // The connection outlives the run; once it is gone, "開始" connects anew and asks from the first entry.
    server.Drop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Text(form->lbConState) == SJ("未接続"); }, testwait::HangMs))
        << "the tool shows " << Shown(Text(form->lbConState));
    boxes.Requests.clear();
    form->edSaveFileName->SetEditText(resultFile);
    ASSERT_TRUE(RunModal());
    EXPECT_SAME_TEXT(BoxTexts(), std::vector<std::string>{SJ("完了！！")});
    std::string written;
    for (int i = 0; i < 4; ++i)
        written += std::to_string(i) + "=" + StoredFound(104 + i) + "\r\n";
    EXPECT_SAME_TEXT(ReadFile(resultFile), written);
}

TEST_F(GetNode, QuestionsLeaveAtMostTenASecondThoughAnswersComeAtOnce)
{
    // Ten entries answered without delay: only the tool's pacing spaces the questions. The server's
    // arrival stamps tell when each question came off the wire: no two may lie closer than 100 ms,
    // however the timers tick.
    TIndexManager index;
    TIndexList* a = index.FindOrAddCategory("A");
    for (int i = 0; i < 10; ++i)
        a->AddEntry()->FMoves.SetMove(-1, MakeMoveInfo(3 + i, 4, 1, 1, 0));
    index.SaveToFile(indexFile, false);
    ASSERT_TRUE(RunModal());
    std::vector<std::chrono::system_clock::time_point> times;
    for (const FakeServer::TRequest& r : server.Requests()) {
        if (r.Text.rfind("+SEARCHNODE\n", 0) == 0) {
            ASSERT_NE(r.Arrived.time_since_epoch().count(), 0) << "the system gave no arrival stamp";
            times.push_back(r.Arrived);
        }
    }
    ASSERT_EQ(times.size(), 10u);
    std::string spacings;
    std::chrono::nanoseconds smallest = std::chrono::hours(1);
    for (std::size_t i = 1; i < times.size(); ++i) {
        smallest = std::min(smallest, times[i] - times[i - 1]);
        spacings += " " + std::to_string(std::chrono::duration<double, std::milli>(times[i] - times[i - 1]).count());
    }
    EXPECT_GE(smallest, 100ms) << "spacings of the questions on the wire, in ms:" << spacings;
}

TEST_F(GetNode, AQuestionDueEarlyWaitsTillAHundredMillisecondsAfterTheOneBefore)
{
    // The test ticks the timers and moves the clock: the 100 ms timer ticks 50 ms after a question left.
    TimerDriver timers;
    DrivenClock clock;
    form->show();
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    auto questionsOnTheWire = [&] { return static_cast<int>(server.RequestTexts().size()) - 1; };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            form->tmCheckNodeIndex->Fire();
            form->tmSend->Fire();
            return questionsOnTheWire() == 1;
        },
        testwait::HangMs))
        << questionsOnTheWire() << " questions on the wire, not 1";
    const TDateTime firstSent = clock.Now();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReadFile(resultFile) == "0=" + StoredFound(100) + "\r\n"; },
                                testwait::HangMs))
        << "result file: " << Shown(ReadFile(resultFile));

    // Answered at once, and the next entry's tick comes early: its question is due only 100 ms after the
    // first one left, whichever timer ticks before then.
    for (double ms : {50.0, 99.0}) {
        clock.Set(firstSent + ms * OneMillisecond);
        form->tmCheckNodeIndex->Fire();
        for (int i = 0; i < 5; ++i) {
            form->tmSend->Fire();
            QTest::qWait(20);
        }
        EXPECT_EQ(Text(form->lbCount), "1");
        ASSERT_EQ(questionsOnTheWire(), 1) << "the second question left " << ms << " ms after the first";
    }
    clock.Set(firstSent + 101 * OneMillisecond);
    form->tmSend->Fire();
    EXPECT_TRUE(QTest::qWaitFor([&] { return questionsOnTheWire() == 2; }, testwait::HangMs))
        << questionsOnTheWire() << " questions on the wire, not 2";
    EXPECT_SAME_TEXT(server.RequestTexts().back(), SampleQuestions[1]);
}

// A question queued for its slot when the connection drops belongs to the run that stopped: "開始" again
// starts over from the first entry, and the old question never goes out on the new connection, where
// its answer would be taken for the first entry's.
TEST_F(GetNode, AQuestionWaitingForItsSlotIsNotSentAfterARestart)
{
    TimerDriver timers;
    DrivenClock clock;
    form->show();
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    auto questionsOn = [&](int connection) {
        int n = 0;
        for (const FakeServer::TRequest& r : server.Requests())
            n += r.Connection == connection && r.Text.rfind("+SEARCHNODE\n", 0) == 0;
        return n;
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            form->tmCheckNodeIndex->Fire();
            form->tmSend->Fire();
            return questionsOn(0) == 1;
        },
        testwait::HangMs))
        << questionsOn(0) << " questions on the wire, not 1";
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReadFile(resultFile) == "0=" + StoredFound(100) + "\r\n"; },
                                testwait::HangMs))
        << "result file: " << Shown(ReadFile(resultFile));
    // The second entry's question waits for its slot, 100 ms after the first one left; the connection
    // drops meanwhile.
    clock.AdvanceMs(50);
    form->tmCheckNodeIndex->Fire();
    form->tmSend->Fire();
    ASSERT_EQ(Text(form->lbCount), "1");
    server.Drop(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Text(form->lbConState) == SJ("未接続"); }, testwait::HangMs))
        << "the tool shows " << Shown(Text(form->lbConState));
    ASSERT_EQ(questionsOn(0), 1);

    // "開始" again, well after the slot: every entry is asked about once more, from the first, and the run
    // ends.
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            clock.AdvanceMs(101);
            form->tmCheckNodeIndex->Fire();
            form->tmSend->Fire();
            return !boxes.Requests.empty();
        },
        testwait::HangMs))
        << questionsOn(1) << " of 4 questions on the second connection";
    EXPECT_SAME_TEXT(server.Received(1), ExpectedWire());
    EXPECT_SAME_TEXT(BoxTexts(), std::vector<std::string>{SJ("完了！！")});
    std::string fresh;
    for (int i = 0; i < 4; ++i)
        fresh += std::to_string(i) + "=" + StoredFound(101 + i) + "\r\n";
    EXPECT_SAME_TEXT(ReadFile(resultFile), fresh);
}

namespace {

// Sets or clears the append-only attribute of a file: such a file takes appended lines but cannot be
// deleted, not even by root. False where the file system or the user's rights do not allow it.
bool SetAppendOnly(const std::string& path, bool on)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_APPEND_FL) : (flags & ~FS_APPEND_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

} // namespace

TEST_F(GetNode, ARunDoesNotStartWhenTheOldResultFileCannotBeDeleted)
{
    // Answers appended after the old lines would lose to them in the merge, where the first line counts.
    ASSERT_TRUE(AppendToFile(resultFile, "0=" + StoredFound(1) + "\r\n"));
    if (!SetAppendOnly(resultFile, true))
        GTEST_SKIP() << "no append-only files here";
    form->show();
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    QTest::qWait(300);
    const std::string after = ReadFile(resultFile);
    SetAppendOnly(resultFile, false);
    ASSERT_EQ(boxes.Requests.size(), 1u);
    EXPECT_EQ(boxes.Requests[0].Type, mtError);
    EXPECT_SAME_TEXT(boxes.Requests[0].Text,
              SJ("保存ファイル ") + resultFile + SJ(" を削除できませんでした。検索を開始しません。"));
    EXPECT_EQ(server.Accepted(), 0);
    EXPECT_FALSE(form->ClientSocket->Active());
    EXPECT_SAME_TEXT(after, "0=" + StoredFound(1) + "\r\n");
}

TEST_F(GetNode, TheResultFileMayNotBeTheIndexFile)
{
    const std::string before = ReadFile(indexFile);
    form->edSaveFileName->SetEditText(base + "\\X.IDX");   // the same file under another spelling
    form->show();
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    QTest::qWait(200);
    ASSERT_EQ(boxes.Requests.size(), 1u);
    EXPECT_EQ(boxes.Requests[0].Type, mtError);
    EXPECT_TEXT_CONTAINS(boxes.Requests[0].Text, SJ("同じファイル"));
    EXPECT_EQ(server.Accepted(), 0);
    EXPECT_FALSE(form->ClientSocket->Active());
    EXPECT_SAME_TEXT(ReadFile(indexFile), before);
}

TEST_F(GetNode, ARunDoesNotStartOnAnIndexThatCouldNotBeReadToItsEnd)
{
    // A section cut short after its region line stops the reader with an error; a folder cannot be read.
    const std::string broken = base + "/broken.idx";
    ASSERT_TRUE(AppendToFile(broken, "[A]\r\n9,1,19,11\r\n\r\nBoard=DD,\r\nDD,B1,1,0\r\n[B]\r\n9,1,19,11\r\n"));
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(base + "/folder.idx")));
    form->show();
    for (const std::string& index : {broken, base + "/folder.idx"}) {
        SCOPED_TRACE(index);
        boxes.Requests.clear();
        ASSERT_TRUE(AppendToFile(resultFile, "0=kept\r\n"));
        form->edIndexFileName->SetEditText(index);
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        QTest::qWait(300);
        ASSERT_EQ(boxes.Requests.size(), 1u);
        EXPECT_EQ(boxes.Requests[0].Type, mtError);
        EXPECT_EQ(server.Accepted(), 0);
        EXPECT_FALSE(form->ClientSocket->Active());
        EXPECT_SAME_TEXT(ReadFile(resultFile), "0=kept\r\n");   // the old results stay
        EXPECT_EQ(form->Index().TotalCount(), 0);
        ASSERT_TRUE(DeleteFile(resultFile));
    }
    // The folder read as nothing at all: the box names it.
    EXPECT_SAME_TEXT(boxes.Requests[0].Text, SJ("目次ファイル ") + base + "/folder.idx" +
                                          SJ(" を最後まで読めませんでした。検索を開始しません。"));
}

TEST_F(GetNode, AServerThatDropsTheConnectionMidRunStopsTheRun)
{
    const std::string indexBefore = ReadFile(indexFile);
    server.SetResponder([this](const FakeServer::TRequest& r) -> std::string {
        const std::vector<std::string> lines = MessageLines(r.Text);
        if (lines[0] == "+LOGIN")
            return FakeServer::Frame({"NOERROR", "LOGIN", "0"});
        return searches++ == 0 ? FoundAnswer(100) : std::string();   // the second question gets no answer
    });
    form->show();
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.RequestTexts().size() == 3; }, testwait::HangMs));
    server.Drop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Text(form->lbConState) == SJ("未接続"); }, testwait::HangMs));
    EXPECT_FALSE(form->tmSend->Enabled());
    EXPECT_FALSE(form->tmCheckNodeIndex->Enabled());
    EXPECT_EQ(form->Index().TotalCount(), 0);
    QTest::qWait(300);
    EXPECT_TRUE(boxes.Requests.empty());   // no "完了！！", nothing reconnects
    EXPECT_EQ(server.Accepted(), 1);
    EXPECT_SAME_TEXT(ReadFile(resultFile), "0=" + StoredFound(100) + "\r\n");
    EXPECT_TRUE(form->isVisible());
    EXPECT_SAME_TEXT(ReadFile(indexFile), indexBefore);   // the run only reads the index

    // "開始" again connects anew and starts over from the first entry, with a fresh result file.
    server.SetResponder([](const FakeServer::TRequest& r) -> std::string {
        const std::vector<std::string> lines = MessageLines(r.Text);
        if (lines[0] == "+LOGIN")
            return FakeServer::Frame({"NOERROR", "LOGIN", "0"});
        return FoundAnswer(200 + (lines[1] == "+DD," ? 0 : lines[1] == "+DD,CF" ? 1 : lines[1] == "+," ? 2 : 3));
    });
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.Requests.empty(); }, testwait::HangMs));
    EXPECT_SAME_TEXT(boxes.Requests[0].Text, SJ("完了！！"));
    EXPECT_EQ(server.Accepted(), 2);
    std::string fresh;
    for (int i = 0; i < 4; ++i)
        fresh += std::to_string(i) + "=" + StoredFound(200 + i) + "\r\n";
    EXPECT_SAME_TEXT(ReadFile(resultFile), fresh);
    EXPECT_SAME_TEXT(ReadFile(indexFile), indexBefore);
}

TEST_F(GetNode, ARefusedLoginAsksNothing)
{
    server.SetResponder([](const FakeServer::TRequest&) { return FakeServer::Frame({"ERROR", "LOGIN", "-3"}); });
    form->show();
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.RequestTexts().size() == 1; }, testwait::HangMs));
    QTest::qWait(400);
    EXPECT_EQ(server.RequestTexts().size(), 1u);
    EXPECT_SAME_TEXT(Text(form->lbConState), SJ("接続済"));
    EXPECT_TRUE(boxes.Requests.empty());
    EXPECT_SAME_TEXT(ReadFile(resultFile), "<missing>");
}

TEST_F(GetNode, AFailedConnectionShowsTheSocketError)
{
    form->edPort->setValue(FakeServer::UnusedPort());
    form->show();
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.Requests.empty(); }, testwait::HangMs));
    EXPECT_EQ(boxes.Requests[0].Kind, TDialogKind::Error);
    EXPECT_FALSE(form->ClientSocket->Active());
}

TEST_F(GetNode, BoxesAreKeptInTheSettingsFileWithoutThePassword)
{
    const std::string ini = base + "/mksearch.ini";
    form->edHost->SetEditText("joseki.example");
    form->edPort->setValue(7000);
    form->edDstIdx->SetEditText(SJ("定石.idx"));
    form->edSearchResult->SetEditText("r.txt");
    form->edMargeSaveFile->SetEditText("merged.idx");
    form.reset();
    const std::string text = ReadFile(ini);
    for (const char* key : {"FormGetNode_edIndexFileName=", "FormGetNode_edSaveFileName=", "FormGetNode_edDstIdx=",
                            "FormGetNode_edSearchResult=", "FormGetNode_edMargeSaveFile=", "FormGetNode_edHost=",
                            "FormGetNode_edPort=", "FormGetNode_edAccount="})
        EXPECT_TEXT_CONTAINS(text, key) << key;
    EXPECT_TEXT_CONTAINS(text, "[EditText]");
    EXPECT_TEXT_CONTAINS(text, "FormGetNode_edDstIdx=" + SJ("定石.idx") + "\r\n");
    EXPECT_EQ(text.find("edPassword"), std::string::npos);
    EXPECT_EQ(text.find("pw;1"), std::string::npos);

    TFormGetNode again(nullptr, ini);
    EXPECT_SAME_TEXT(again.edIndexFileName->EditText(), indexFile);
    EXPECT_SAME_TEXT(again.edSaveFileName->EditText(), resultFile);
    EXPECT_SAME_TEXT(again.edDstIdx->EditText(), SJ("定石.idx"));
    EXPECT_SAME_TEXT(again.edSearchResult->EditText(), "r.txt");
    EXPECT_SAME_TEXT(again.edMargeSaveFile->EditText(), "merged.idx");
    EXPECT_SAME_TEXT(again.edHost->EditText(), "joseki.example");
    EXPECT_EQ(again.edPort->value(), 7000);
    EXPECT_SAME_TEXT(again.edAccount->EditText(), "tester");
    EXPECT_SAME_TEXT(again.edPassword->EditText(), "");
}

TEST_F(GetNode, ANewToolStartsWithTheDefaultConnectionAndEmptyBoxes)
{
    TFormGetNode fresh(nullptr, base + "/none.ini");
    EXPECT_EQ(fresh.objectName(), "FormGetNode");
    EXPECT_SAME_TEXT(fresh.edHost->EditText(), "localhost");
    EXPECT_EQ(fresh.edPort->value(), 6969);
    EXPECT_SAME_TEXT(fresh.edAccount->EditText(), "");
    EXPECT_SAME_TEXT(fresh.edIndexFileName->EditText(), "");
    EXPECT_SAME_TEXT(Text(fresh.lbConState), SJ("未接続"));
    EXPECT_EQ(Text(fresh.lbCount), "0");
}

TEST_F(GetNode, FileButtonsFillTheBoxOfTheirTag)
{
    const struct {
        QPushButton* button;
        TEdit* box;
        TDialogKind kind;
    } cases[] = {
        {form->Button1, form->edIndexFileName, TDialogKind::OpenFile},
        {form->Button3, form->edSaveFileName, TDialogKind::SaveFile},
        {form->Button4, form->edDstIdx, TDialogKind::OpenFile},
        {form->Button5, form->edSearchResult, TDialogKind::OpenFile},
        {form->Button7, form->edMargeSaveFile, TDialogKind::SaveFile},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string chosen = base + "/file" + std::to_string(++n) + ".txt";
        boxes.Answer(mrOk, chosen);
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_SAME_TEXT(c.box->EditText(), chosen) << n;
        EXPECT_EQ(boxes.Requests.back().Kind, c.kind) << n;
        EXPECT_EQ(boxes.Requests.back().InitialDir, GetAppPath()) << n;
    }
    boxes.Answer(mrCancel);   // cancelled: the box keeps its text
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_SAME_TEXT(form->edIndexFileName->EditText(), base + "/file1.txt");
    QPushButton untagged;
    form->SelectFile(&untagged);   // another tag changes nothing and asks nothing
    EXPECT_EQ(boxes.Requests.size(), 6u);
}

// --- the merge and the rewrite ---

namespace {

std::string FourLines(int node) { return "+NOERROR\t+SEARCHNODE\t+0\t-" + std::to_string(node); }

} // namespace

TEST_F(GetNode, TheMergeKeepsEntriesWithAUsableAnswerAndDropsTheRest)
{
    const std::string results = base + "/results.txt";
    ASSERT_TRUE(AppendToFile(results, "junk without an equals sign\r\n"
                                      "3=" + FourLines(33) + "\r\n"
                                      "0=" + StoredFound(100) + "\r\n"
                                      "1=+NOERROR\t+SEARCHNODE\t-0\r\n"   // three lines: nothing found
                                      "3=" + FourLines(99) + "\r\n"       // the first line of an entry counts
                                      "00=" + FourLines(1) + "\n"));       // not the index 0
    PressMerge(indexFile, results, base + "/merged.idx");
    EXPECT_TRUE(boxes.Requests.empty());

    TIndexManager merged;
    merged.LoadFromFile(base + "/merged.idx");
    ASSERT_EQ(merged.TotalCount(), 2);
    EXPECT_EQ(merged.GetItem(0)->FReply, StoredFound(100));
    EXPECT_EQ(merged.GetItem(0)->FBoardText, "DD,");
    EXPECT_SAME_TEXT(merged.GetItem(1)->FReply, FourLines(33));
    EXPECT_EQ(merged.GetItem(1)->FBoardText, "PD,CC");
    EXPECT_EQ(merged.CategoryCount(), 2);   // categories stay, even when they lose entries
    EXPECT_EQ(merged.CategoryAt(0)->Count(), 1);
    const std::string plain = ReadFile(base + "/merged.idx");
    EXPECT_EQ(plain.substr(0, 3), "[A]");
}

// An answer of more than three fields that the index file could not carry is no usable answer: its entry
// is dropped like the others, and the merged file reads back whole. Kept, the first two came back
// without their answer and "Board=" text, and the third as a new category.
TEST_F(GetNode, TheMergeDropsAnswersThatWouldNotReadBack)
{
    const std::string results = base + "/results.txt";
    ASSERT_TRUE(AppendToFile(results, "0=+NOERROR\t+SEARCHNODE\t+0\t+100\r\n"      // no "-"
                                      "1=-NOERROR\t-SEARCHNODE\t-0\t-101\r\n"      // no "+"
                                      "2=[+NOERROR\t+SEARCHNODE\t+0\t-102]\r\n"    // a header line
                                      "3=" + FourLines(103) + "\r\n"));
    PressMerge(indexFile, results, base + "/merged.idx");
    EXPECT_TRUE(boxes.Requests.empty());

    TIndexManager merged;
    merged.LoadFromFile(base + "/merged.idx");
    EXPECT_FALSE(merged.LoadIncomplete());
    ASSERT_EQ(merged.CategoryCount(), 2);
    EXPECT_SAME_TEXT(merged.Categories().Strings(1), "B");
    ASSERT_EQ(merged.TotalCount(), 1);
    EXPECT_SAME_TEXT(merged.GetItem(0)->FReply, FourLines(103));
    EXPECT_EQ(merged.GetItem(0)->FBoardText, "PD,CC");
}

// A result file is read in lines ended by LF or CR LF: a lone CR, as earlier versions of the tool wrote
// from a server's line, is part of its line. Taken for a line break, it made the rest of the line a
// line of its own, which here gave entry 2 the answer that entry 1's line held.
TEST_F(GetNode, TheMergeNeverReadsOneResultLineAsTwo)
{
    const std::string results = base + "/results.txt";
    ASSERT_TRUE(AppendToFile(results, "0=" + FourLines(100) + "\r\n"
                                      "1=+NOERROR\t+SEARCHNODE\t+0\t+101\r2=" + FourLines(666) + "\r\n"
                                      "2=" + FourLines(102) + "\r\n"
                                      "3=" + FourLines(103) + "\n"));   // LF alone ends a line too
    PressMerge(indexFile, results, base + "/merged.idx");
    EXPECT_TRUE(boxes.Requests.empty());
    TIndexManager merged;
    merged.LoadFromFile(base + "/merged.idx");
    ASSERT_EQ(merged.TotalCount(), 3);
    EXPECT_SAME_TEXT(merged.GetItem(0)->FReply, FourLines(100));
    EXPECT_EQ(merged.GetItem(0)->FBoardText, "DD,");
    EXPECT_SAME_TEXT(merged.GetItem(1)->FReply, FourLines(102));
    EXPECT_EQ(merged.GetItem(1)->FBoardText, ",");
    EXPECT_SAME_TEXT(merged.GetItem(2)->FReply, FourLines(103));
    EXPECT_EQ(merged.GetItem(2)->FBoardText, "PD,CC");
}

TEST_F(GetNode, TheMergeWithoutAResultFileStopsWithTheOpenError)
{
    PressMerge(indexFile, base + "/missing.txt", base + "/merged.idx");
    ASSERT_EQ(boxes.Requests.size(), 1u);
    EXPECT_EQ(boxes.Requests[0].Kind, TDialogKind::Error);
    EXPECT_SAME_TEXT(boxes.Requests[0].Text, SJ("ファイル ") + base + "/missing.txt" + SJ(" は開けません"));
    EXPECT_FALSE(FileExists(base + "/merged.idx"));
}

TEST_F(GetNode, AMergeIntoAFolderSaysTheFileCannotBeMade)
{
    ASSERT_TRUE(AppendToFile(base + "/results.txt", "0=" + FourLines(1) + "\r\n"));
    const std::string folder = base + "/merged.idx";
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(folder)));
    PressMerge(indexFile, base + "/results.txt", folder);
    ASSERT_EQ(boxes.Requests.size(), 1u);
    EXPECT_EQ(boxes.Requests[0].Kind, TDialogKind::Error);
    EXPECT_SAME_TEXT(boxes.Requests[0].Text, SJ("ファイル ") + folder + SJ(" を作成できません"));
    // Nothing is left behind.
    EXPECT_EQ(QDir(QString::fromStdString(base)).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"results.txt", "x.idx"}));
}

TEST_F(GetNode, TheRewriteWritesAPlainCopyAndScramblesTheFile)
{
    form->edIndexFileName->SetEditText(indexFile);
    QTest::mouseClick(form->Button8, Qt::LeftButton);
    EXPECT_TRUE(boxes.Requests.empty());
    const std::string plain = ReadFile(indexFile + ".dec"), scrambled = ReadFile(indexFile);
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain[0], '[');
    EXPECT_NE(scrambled[0], '[');
    EXPECT_TEXT_CONTAINS(plain, "\r\nBoard=PD,CC\r\n");   // every entry's board-state string
    // The scrambled file reads back as the same index.
    TIndexManager back;
    back.LoadFromFile(indexFile);
    ASSERT_EQ(back.TotalCount(), 4);
    back.SaveToFile(base + "/again.idx", false);
    EXPECT_SAME_TEXT(ReadFile(base + "/again.idx"), plain);
}

TEST_F(GetNode, MergeAndRewriteNeverWriteAnIndexThatLoadedOnlyInPart)
{
    // A section cut short after its region line stops the reader part-way.
    const std::string broken = base + "/broken.idx";
    ASSERT_TRUE(AppendToFile(broken, "[A]\r\n9,1,19,11\r\n\r\nBoard=DD,\r\nDD,B1,1,0\r\n[B]\r\n9,1,19,11\r\n"));
    const std::string before = ReadFile(broken);
    ASSERT_TRUE(AppendToFile(base + "/results.txt", "0=" + FourLines(1) + "\r\n"));
    PressMerge(broken, base + "/results.txt", broken);
    form->edIndexFileName->SetEditText(broken);
    QTest::mouseClick(form->Button8, Qt::LeftButton);
    EXPECT_EQ(boxes.Requests.size(), 2u);
    EXPECT_SAME_TEXT(ReadFile(broken), before);
    EXPECT_FALSE(FileExists(broken + ".dec"));

    // A file that is there but holds no index at all.
    const std::string garbage = base + "/garbage.idx";
    ASSERT_TRUE(AppendToFile(garbage, std::string("\x01\x02 not an index\r\n")));
    const std::string garbageBefore = ReadFile(garbage);
    form->edIndexFileName->SetEditText(garbage);
    QTest::mouseClick(form->Button8, Qt::LeftButton);
    ASSERT_EQ(boxes.Requests.size(), 3u);
    EXPECT_EQ(boxes.Requests[2].Type, mtError);
    EXPECT_SAME_TEXT(ReadFile(garbage), garbageBefore);
    EXPECT_FALSE(FileExists(garbage + ".dec"));
}

namespace {

// The boxes shown, one line each: the default error box, a message box with the error icon, or another.
std::string BoxLines(const std::vector<TDialogRequest>& requests)
{
    std::string lines;
    for (const TDialogRequest& r : requests)
        lines += std::string(r.Kind == TDialogKind::Error ? "error box: "
                             : r.Type == mtError          ? "error message: "
                                                          : "other box: ") +
                 r.Text + "\n";
    return lines;
}

} // namespace

// Files their user may not write, in a folder where new files could take their places: the merge's
// target and the index file that the rewrite scrambles stay as they were, and each command says that
// the file cannot be created, in the default error box.
TEST_F(GetNode, TheMergeAndTheRewriteLeaveReadOnlyFilesAsTheyWere)
{
    ASSERT_TRUE(AppendToFile(base + "/results.txt", "0=" + FourLines(1) + "\r\n"));
    const std::string merged = base + "/merged.idx", readOnlyIndex = base + "/ro.idx";
    ASSERT_TRUE(AppendToFile(merged, "[old]\r\n"));
    WriteSampleIndex(readOnlyIndex);
    for (const std::string& f : {merged, readOnlyIndex})
        ASSERT_EQ(::chmod(f.c_str(), 0444), 0);
    ASSERT_TRUE(OpenFolderToOthers(dir.path().toStdString(), true));
    const TFileState mergedBefore = FileStateOf(merged), indexBefore = FileStateOf(readOnlyIndex);

    const std::string shown = AsUnprivileged([&] {
        PressMerge(indexFile, base + "/results.txt", merged);
        form->edIndexFileName->SetEditText(readOnlyIndex);
        QTest::mouseClick(form->Button8, Qt::LeftButton);
        return BoxLines(boxes.Requests);
    });
    EXPECT_SAME_TEXT(shown, "error box: " + SJ("ファイル ") + merged + SJ(" を作成できません") + "\n" +
                         "error box: " + SJ("ファイル ") + readOnlyIndex + SJ(" を作成できません") + "\n");
    EXPECT_EQ(FileStateOf(merged), mergedBefore);
    EXPECT_EQ(FileStateOf(readOnlyIndex), indexBefore);
    EXPECT_EQ(indexBefore.Mode, 0444u);
    // The plain copy, a new file written before the scrambled one, is there.
    EXPECT_SAME_TEXT(ReadFile(readOnlyIndex + ".dec").substr(0, 3), "[A]");
}

// A read-only result file is one the run cannot delete, so the run does not start and the file stays.
TEST_F(GetNode, ARunDoesNotStartWhenTheOldResultFileIsReadOnly)
{
    ASSERT_TRUE(AppendToFile(resultFile, "0=" + StoredFound(1) + "\r\n"));
    ASSERT_EQ(::chmod(resultFile.c_str(), 0444), 0);
    ASSERT_TRUE(OpenFolderToOthers(dir.path().toStdString(), true));
    const TFileState before = FileStateOf(resultFile);

    const std::string shown = AsUnprivileged([&] {
        form->show();
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        return BoxLines(boxes.Requests) + (form->ClientSocket->Active() ? "connecting" : "not connecting");
    });
    EXPECT_SAME_TEXT(shown, "error message: " + SJ("保存ファイル ") + resultFile +
                         SJ(" を削除できませんでした。検索を開始しません。") + "\nnot connecting");
    EXPECT_EQ(FileStateOf(resultFile), before);
}

// A picture of the window for a look: build/tests/getnode.png.
TEST_F(GetNode, WritesAPictureOfTheWindow)
{
    form->edDstIdx->SetEditText(indexFile);
    form->edSearchResult->SetEditText(resultFile);
    form->edMargeSaveFile->SetEditText(base + "/merged.idx");
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QString out = QString::fromStdString(std::string(KOV_BIN_DIR) + "/../tests/getnode.png");
    EXPECT_TRUE(form->grab().save(out, "PNG"));
}
