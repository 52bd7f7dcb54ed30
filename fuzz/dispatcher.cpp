// The main window's answer dispatcher (TForm1::DispatchReply) and its receiving path
// (TForm1::ProcessReceived), fed arbitrary answers in arbitrary states: logged in or not, in edit or
// result mode, with node requests pending or not, with any transform, following or not, with the stored
// answer of an index entry waiting. Nothing may crash or throw, and after every step the window's state
// holds together: the answer buffer is empty after a dispatch, pending node ids are ids, every stored
// node answer is a node answer, the board's sequence is a sound move list shown at a move it has, in edit
// mode the board's stones are those of the moves, the candidate grid holds colours and the log stays
// within its limit.
#include "fuzz/FuzzSupport.h"

#include "board/model/MngMove.h"
#include "client/main.h"
#include "common/ArgEx.h"
#include "common/LineProtocol.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/gui/Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

QApplication* gApp = nullptr;
DialogRecorder* gDialogs = nullptr;

// An answer put together from the words the dispatcher looks at and the fuzzer's own bytes.
std::string Item(kovfuzz::TInput& in)
{
    static const char* const kWords[] = {"NOERROR", "ERROR", "LOGIN", "SEARCHNODE", "GETTACTICSNODE", "NOP",
                                         "12", "7", "5", "6", "0", "1", "2", "3", "-1", "1,4", "2,4", "0,3",
                                         "1,3", "0,2", "15", "100", "", "x"};
    const unsigned pick = in.Below(32);
    if (pick < 24)
        return kWords[pick];
    if (pick < 28)
        return std::to_string(static_cast<int>(in.Below(40)) - 2);
    return in.Text(12);
}

std::string Answer(kovfuzz::TInput& in)
{
    const char sep = in.Flag() ? '\t' : '\n';
    std::string text;
    switch (in.Below(4)) {
    case 0: {   // a search answer
        text = std::string(in.Flag() ? "+NOERROR" : "+ERROR") + sep + "+SEARCHNODE" + sep + "+0" + sep;
        if (in.Below(4) != 0)
            text += "+" + std::to_string(static_cast<int>(in.Below(12)) - 1) + sep + "-" +
                    std::to_string(in.Below(17));
        else
            text += "-";
        break;
    }
    case 1: {   // a node answer with candidates, marks and erased points from the input
        text = std::string("+NOERROR") + sep + "+GETTACTICSNODE" + sep + "+1,4" + sep + "+" +
               std::to_string(in.Below(10)) + sep + "+" + in.Text(6) + sep + "+" + in.Text(6) + sep +
               (in.Flag() ? "+1" : "+0");
        for (int list = 0; list < 3; ++list) {
            const int rowLength = 4 - list;
            const unsigned count = in.Below(5);
            text += std::string(1, sep) + "+" + std::to_string(count) + "," + std::to_string(rowLength);
            for (unsigned k = 0; k < count; ++k) {
                if (list == 0)
                    text += std::string(1, sep) + "+" + std::to_string(1 + in.Below(9));
                text += std::string(1, sep) + "+" + std::to_string(static_cast<int>(in.Below(22)) - 1);
                text += std::string(1, sep) + "+" + std::to_string(static_cast<int>(in.Below(22)) - 1);
                if (list < 2)
                    text += std::string(1, sep) + "+" + std::to_string(list == 0 ? in.Below(2) : 33 + in.Below(90));
            }
        }
        text[text.rfind(sep) + 1] = '-';
        break;
    }
    default: {  // anything made of the dispatcher's words
        const unsigned n = 1 + in.Below(9);
        for (unsigned i = 0; i < n; ++i) {
            if (i > 0)
                text += sep;
            text += (i + 1 < n ? "+" : "-") + Item(in);
        }
        break;
    }
    }
    if (sep == '\n')
        text += '\n';
    return text;
}

void CheckState(const TForm1& form)
{
    FUZZ_CHECK(form.FRecvBuf.empty());
    for (int i = 0; i < form.FPendingNodes->Count(); ++i)
        FUZZ_CHECK(StrToIntDef(form.FPendingNodes->Strings(i), 0) > 0);
    for (int i = 0; i < form.FNodeReplies->Count(); ++i) {
        const std::string& line = form.FNodeReplies->Strings(i);
        const std::size_t eq = line.find('=');
        FUZZ_CHECK(eq != std::string::npos);
        FUZZ_CHECK(AnswerItems(line.substr(eq + 1)).GetArg(2) == "+GETTACTICSNODE");
    }
    const TMoveList& moves = form.GoBoard1->FMoves;
    int last = 0;
    for (PMoveArray p = moves.FHead; p != nullptr; p = p->Next) {
        FUZZ_CHECK(p->Info.X > 0 && p->Info.Y > 0);
        FUZZ_CHECK(p->Info.MoveNo == 0 ? last == 0 : p->Info.MoveNo > last);
        last = p->Info.MoveNo;
    }
    FUZZ_CHECK(moves.FLastMoveno == last);
    FUZZ_CHECK(form.GoBoard1->FMoveno >= 0 && form.GoBoard1->FMoveno <= moves.FLastMoveno);
    for (const auto& column : form.FCandidateGrid)
        for (const TCandidatePoint& p : column)
            FUZZ_CHECK(p.Color >= 0 && p.Color <= 2);
    // In edit mode the board shows the position being set up: the stones the moves make up to the one
    // shown, which a search sends and a click edits, whatever points a node erased in the walk before.
    if (form.FEditMode) {
        const TMngMove position = form.Position();
        for (int x = 1; x <= 19; ++x)
            for (int y = 1; y <= 19; ++y)
                FUZZ_CHECK(form.GoBoard1->Cells().CellAt(x, y).Stone == position.CellAt(x, y).Stone);
    }
    FUZZ_CHECK(form.FLog->Count() <= TForm1::MaxLogLines + 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    gApp = new QApplication(*argc, *argv);
    gDialogs = new DialogRecorder;
    // The window's folder: its settings lead to a port where nothing listens, and its index holds an
    // entry without moves whose stored answer a search of the empty board takes.
    const std::string& dir = kovfuzz::ScratchFolder();
    static ScopedAppFolder folder(dir);
    WriteFileAtomicNative(dir + "KOV.ini", "[Config]\r\nHost=127.0.0.1\r\nPort=9\r\nIndexFileName=" + dir +
                                               "fuzz.idx\r\n");
    WriteFileAtomicNative(dir + "fuzz.idx", "[A]\r\n9,1,19,11\r\n+NOERROR\t+SEARCHNODE\t+0\t+3\t-5\r\nBoard=,\r\n"
                                            "[A]\r\n9,1,19,11\r\n\r\nBoard=\r\nPD,B1,1,0\r\n");
    SetCommandLineParams({"", "user", "password", "", "", "B", "0,0,800,600"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kovfuzz::TInput in(data, size);
    gDialogs->Requests.clear();
    auto form = std::make_unique<TForm1>();
    CheckState(*form);
    for (int step = 0; step < 48 && !in.Empty(); ++step) {
        try {
            switch (in.Below(12)) {
            case 0: case 1: case 2: case 3:
                form->FRecvBuf = Answer(in);
                form->DispatchReply();
                break;
            case 4:   // received bytes, cut anywhere
                form->ProcessReceived(in.Flag() ? Answer(in).substr(0, in.Below(64)) : in.Text(24));
                break;
            case 5:
                form->btnSEARCHNODEClick(nullptr);
                break;
            case 6:
                form->mnEditModeClick(nullptr);
                break;
            case 7: {
                TTacticsInfo info;
                form->RequestNode(static_cast<int>(in.Below(10)) - 1, info);
                break;
            }
            case 8:
                form->FTransform = static_cast<int>(in.Below(16));
                form->FFollow = in.Flag();
                form->FCurrentNode = static_cast<int>(in.Below(10)) - 1;
                break;
            case 9:
                form->FLoggedIn = in.Flag();
                form->FGuestMode = static_cast<int>(in.Below(3)) - 1;
                break;
            case 10: {   // the index entry chosen last, with any stored answer
                TIndexListItem* item = form->FIndex->GetItem(static_cast<int>(in.Below(2)));
                if (item != nullptr && in.Flag())
                    item->FReply = Answer(in);
                form->FPendingItem = item;
                break;
            }
            default:   // a stone on the board, as a click in edit mode puts it
                if (form->FEditMode) {
                    TMoveList& moves = form->GoBoard1->FMoves;
                    moves.SetMove(moves.FLastMoveno + 1,
                                  MakeMoveInfo(1 + static_cast<int>(in.Below(19)), 1 + static_cast<int>(in.Below(19)),
                                               1 + static_cast<int>(in.Below(2)), 0, 0));
                    form->GoBoard1->SetMoveno(moves.FLastMoveno);
                }
                break;
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "exception: %s\n", e.what());
            FUZZ_CHECK(!"no exception leaves the dispatcher");
        }
        CheckState(*form);
    }
    return 0;
}
