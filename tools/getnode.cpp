#include "tools/getnode.h"

#include "common/ArgEx.h"
#include "common/IniHelper.h"
#include "common/TextUtils.h"
#include "index/model/IndexDB.h"
#include "platform/core/Cp932.h"
#include "platform/core/Files.h"
#include "platform/core/IniFile.h"
#include "platform/core/Paths.h"
#include "platform/gui/ClientSocket.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/ModalForm.h"
#include "platform/gui/Timer.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <unordered_map>

namespace {

// A search answer is a few hundred bytes; anything this long is no answer of the server's.
constexpr std::size_t MaxAnswerBytes = 1 << 20;
constexpr int DefaultPort = 6969;
// At most ten questions a second: one leaves no sooner than this after the one before it was wholly
// taken by the socket. The clock counts days in a double, whose step near today's date is about 0.6 µs;
// the few microseconds more keep the rounding of two readings from ever letting a question out early.
constexpr TDateTime QuestionSpacing = 100 * OneMillisecond + 5 * OneMillisecond / 1000;
const char* const DefaultHost = "localhost";

QString Q(const std::string& cp932) { return Cp932ToQString(cp932); }

std::string Format1(const std::string& pattern, const std::string& value)
{
    std::string s = pattern;
    const std::size_t at = s.find("%s");
    if (at != std::string::npos)
        s.replace(at, 2, value);
    return s;
}

// The lines of a text without their LF, and without a CR before it: the server lies outside the program
// and may end its lines with CR LF, and the result file is written with CR LF. A CR anywhere else stays
// in its line.
TStringList LfLines(const std::string& text)
{
    TStringList lines;
    for (std::string line : MessageLines(text)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.Add(line);
    }
    return lines;
}

// Whether the index file was read to its end; otherwise tells the user so, with what is not done.
bool LoadedWhole(const TIndexManager& index, const std::string& fileName, const char* notDone)
{
    if (!index.LoadIncomplete())
        return true;
    MessageDlg(Format1(SJ("目次ファイル %s を最後まで読めませんでした。"), fileName) + SJ(notDone), mtError, mbOKOnly);
    return false;
}

constexpr const char* NothingWritten = "ファイルは書き込みません。";

} // namespace

TFormGetNode::TFormGetNode(QWidget* owner, const std::string& settingsFile)
    : QDialog(owner),
      FSettingsFile(settingsFile.empty() ? DefaultSettingsFileName() : settingsFile),
      FReader(MaxAnswerBytes),
      FIndex(std::make_unique<TIndexManager>())
{
    setObjectName("FormGetNode");
    setWindowTitle(QStringLiteral("FormGetNode"));
    setFont(WindowFont(SJ("ＭＳ ゴシック"), 16));
    resize(594, 480);
    // No button of the tool is a default button: Enter in its boxes presses none.
    UseNamedDefaultButton(this);

    // The connection of the tool: the password box is never saved with the other boxes.
    auto* server = new QGroupBox(Q(SJ("接続先")), this);
    server->setObjectName("gbServer");
    edHost = new TEdit(server, "edHost");
    edHost->setText(DefaultHost);
    edPort = new TSpinEdit(server, "edPort");
    edPort->setRange(1, 65535);
    edPort->setValue(DefaultPort);
    edAccount = new TEdit(server, "edAccount");
    edPassword = new TEdit(server, "edPassword");
    edPassword->setEchoMode(QLineEdit::Password);
    auto* serverGrid = new QGridLayout(server);
    serverGrid->addWidget(new QLabel(Q(SJ("ホスト")), server), 0, 0);
    serverGrid->addWidget(edHost, 0, 1);
    serverGrid->addWidget(new QLabel(Q(SJ("ポート")), server), 0, 2);
    serverGrid->addWidget(edPort, 0, 3);
    serverGrid->addWidget(new QLabel(Q(SJ("アカウント")), server), 1, 0);
    serverGrid->addWidget(edAccount, 1, 1);
    serverGrid->addWidget(new QLabel(Q(SJ("パスワード")), server), 1, 2);
    serverGrid->addWidget(edPassword, 1, 3);
    serverGrid->setColumnStretch(1, 1);

    auto* files = new QGridLayout;
    files->setVerticalSpacing(2);
    const struct {
        const char* label;
        const char* edit;
        TEdit** box;
        const char* button;
        QPushButton** buttonField;
        int tag;
    } rows[] = {
        {"目次ファイル", "edIndexFileName", &edIndexFileName, "Button1", &Button1, 1},
        {"保存ファイル名", "edSaveFileName", &edSaveFileName, "Button3", &Button3, 2},
        {"目次ファイル", "edDstIdx", &edDstIdx, "Button4", &Button4, 3},
        {"ノード検索結果ファイル", "edSearchResult", &edSearchResult, "Button5", &Button5, 4},
        {"保存ファイル名", "edMargeSaveFile", &edMargeSaveFile, "Button7", &Button7, 5},
    };
    int row = 0;
    for (const auto& r : rows) {
        auto* label = new QLabel(Q(SJ(r.label)), this);
        label->setObjectName(QStringLiteral("Label%1").arg(r.tag));
        *r.box = new TEdit(this, r.edit);
        *r.buttonField = new QPushButton(QStringLiteral(".."), this);
        QPushButton* b = *r.buttonField;
        b->setObjectName(r.button);
        b->setProperty("Tag", r.tag);
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
        label->setBuddy(*r.box);
        files->addWidget(label, row, 0, 1, 2);
        files->addWidget(*r.box, row + 1, 0);
        files->addWidget(b, row + 1, 1);
        if (r.tag == 2)   // the run's two files above, the merge's three below
            files->setRowMinimumHeight(row + 2, 10);
        row += r.tag == 2 ? 3 : 2;
        connect(b, &QPushButton::clicked, this, [this, b] { GuardEvent([&] { SelectFile(b); }); });
    }

    lbConState = new QLabel(Q(SJ("未接続")), this);
    lbConState->setObjectName("lbConState");
    lbCount = new QLabel(QStringLiteral("0"), this);
    lbCount->setObjectName("lbCount");
    Button2 = new QPushButton(Q(SJ("開始")), this);
    Button2->setObjectName("Button2");
    Button6 = new QPushButton(Q(SJ("集計結果をマージ")), this);
    Button6->setObjectName("Button6");
    Button8 = new QPushButton(Q(SJ("碁盤状態文字列を追加")), this);
    Button8->setObjectName("Button8");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lbConState);
    bottom->addSpacing(16);
    bottom->addWidget(lbCount);
    bottom->addStretch(1);
    bottom->addWidget(Button2);
    bottom->addWidget(Button6);
    bottom->addWidget(Button8);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(server);
    layout->addLayout(files);
    layout->addStretch(1);
    layout->addLayout(bottom);

    connect(Button2, &QPushButton::clicked, this, [this] { GuardEvent([this] { Button2Click(); }); });
    connect(Button6, &QPushButton::clicked, this, [this] { GuardEvent([this] { Button6Click(); }); });
    connect(Button8, &QPushButton::clicked, this, [this] { GuardEvent([this] { Button8Click(); }); });

    ClientSocket = new TClientSocket(this);
    ClientSocket->OnConnecting = [this](QObject*) { GuardEvent([this] { ClientSocketConnecting(); }); };
    ClientSocket->OnConnect = [this](QObject*) { GuardEvent([this] { ClientSocketConnect(); }); };
    ClientSocket->OnRead = [this](QObject*) { GuardEvent([this] { ClientSocketRead(); }); };
    ClientSocket->OnDisconnect = [this](QObject*) { GuardEvent([this] { ClientSocketDisconnect(); }); };
    // No error handler: a failed connection is shown by the socket's own error box.

    tmSend = new TTimer(this);
    tmSend->SetEnabled(false);
    tmSend->SetInterval(10);
    tmSend->OnTimer = [this](QObject*) { GuardEvent([this] { tmSendTimer(); }); };
    tmCheckNodeIndex = new TTimer(this);
    tmCheckNodeIndex->SetEnabled(false);
    tmCheckNodeIndex->SetInterval(100);
    tmCheckNodeIndex->OnTimer = [this](QObject*) { GuardEvent([this] { tmCheckNodeIndexTimer(); }); };

    TIniFile ini(FSettingsFile);
    LoadEditTexts(ComponentName(this), *ControlTreeOf(this), ini);
}

TFormGetNode::~TFormGetNode()
{
    GuardEvent([this] {
        TIniFile ini(FSettingsFile);
        SaveEditTexts(ComponentName(this), *ControlTreeOf(this), ini);
    });
    tmSend->SetEnabled(false);
    tmCheckNodeIndex->SetEnabled(false);
    ClientSocket->OnDisconnect = nullptr;   // the window is going: nothing to show any more
    ClientSocket->Close();
}

std::string TFormGetNode::DefaultSettingsFileName() { return GetAppPath() + "mksearch.ini"; }

void TFormGetNode::Execute() { exec(); }

void TFormGetNode::SelectFile(QObject* sender)
{
    TEdit* target = nullptr;
    switch (sender ? sender->property("Tag").toInt() : 0) {
    case 1: target = edIndexFileName; break;
    case 2: target = edSaveFileName; break;
    case 3: target = edDstIdx; break;
    case 4: target = edSearchResult; break;
    case 5: target = edMargeSaveFile; break;
    default: return;
    }
    TFileDialogOptions options;
    options.InitialDir = GetAppPath();
    std::string fileName;
    // The two files the tool writes may be new: their box takes a name that does not exist yet.
    const bool written = target == edSaveFileName || target == edMargeSaveFile;
    if (written ? SaveFileDialog(options, fileName) : OpenFileDialog(options, fileName))
        target->SetEditText(fileName);
}

void TFormGetNode::Button2Click()
{
    const std::string indexName = edIndexFileName->EditText();
    const std::string resultName = edSaveFileName->EditText();
    // The run deletes the result file before it starts: it must never be the index it searches.
    if (SameFile(indexName, resultName)) {
        MessageDlg(SJ("保存ファイル名に目次ファイルと同じファイルが指定されています。別のファイル名を指定してください。"),
                   mtError, mbOKOnly);
        return;
    }
    // A run over part of an index would end with "完了！！" as if every entry had been asked about.
    auto index = std::make_unique<TIndexManager>();
    index->LoadFromFile(indexName);
    if (!LoadedWhole(*index, indexName, "検索を開始しません。"))
        return;
    // The answers are appended to the result file and the merge takes the first line of each entry, so
    // old lines left in it would win over the new ones. The connection's events come only from the event
    // loop, so deleting before opening is no different from deleting after it.
    DeleteFile(resultName);
    if (FileExists(resultName)) {
        MessageDlg(Format1(SJ("保存ファイル %s を削除できませんでした。検索を開始しません。"), resultName), mtError,
                   mbOKOnly);
        return;
    }
    FIndex = std::move(index);
    FTooLong = FHoldingCr = FWriteFailed = 0;
    ClientSocket->Host = edHost->EditText();
    ClientSocket->Port = edPort->value();
    ClientSocket->Open();
}

void TFormGetNode::ClientSocketConnecting() { lbConState->setText(Q(SJ("接続中"))); }

void TFormGetNode::ClientSocketConnect()
{
    lbConState->setText(Q(SJ("接続済")));
    ResetSession();
    FIndex->LoadFromFile(edIndexFileName->EditText());
    QueueMessage({"LOGIN", edAccount->EditText(), edPassword->EditText(), "100"});
    tmSend->SetEnabled(true);
    tmCheckNodeIndex->SetEnabled(true);
}

void TFormGetNode::ResetSession()
{
    FReader.Clear();
    FSendBuf.clear();
    FQuestion.clear();
    FEntryIndex = -1;
    FLoggedIn = false;
    FWaiting = false;
}

void TFormGetNode::QueueMessage(const std::vector<std::string>& fields) { FSendBuf += FrameFields(fields); }

void TFormGetNode::tmSendTimer()
{
    tmSend->SetEnabled(false);
    auto sendSome = [this](std::string& bytes) {
        const int taken = ClientSocket->SendText(bytes);
        if (taken > 0)
            bytes.erase(0, static_cast<std::size_t>(taken));
    };
    if (!FSendBuf.empty())
        sendSome(FSendBuf);
    // The clock keeps the pace of the questions, here where they are handed to the socket: either timer
    // may tick early or late, and a question that waited for a late tick of this timer could otherwise
    // be followed within a few milliseconds by the next one, queued by an early tick of the 100 ms timer.
    // The next one is due once this one was wholly taken.
    if (FSendBuf.empty() && !FQuestion.empty() && Now() >= FQuestionDue) {
        sendSome(FQuestion);
        if (FQuestion.empty())
            FQuestionDue = Now() + QuestionSpacing;
    }
    tmSend->SetEnabled(true);
}

void TFormGetNode::ClientSocketRead()
{
    FReader.Feed(ClientSocket->ReceiveText());
    TMessageReader::TMessage message;
    while (FReader.Next(message))
        HandleAnswer(message);
}

void TFormGetNode::HandleAnswer(const TMessageReader::TMessage& message)
{
    const TStringList lines = LfLines(message.Text);
    if (!message.Cut && lines.Count() >= 2 && lines[0] == "+NOERROR" && lines[1] == "+LOGIN") {
        FLoggedIn = true;
        return;
    }
    if (!FWaiting || !FIndex->GetItem(FEntryIndex))
        return;
    WriteResult(FEntryIndex, message);
    FWaiting = false;
}

void TFormGetNode::WriteResult(int entryIndex, const TMessageReader::TMessage& message)
{
    // An answer not stored leaves its entry without a result line, and the end of the run says so, and
    // why: an answer the server sent that no line can hold is no fault of the result file.
    switch (AppendResult(edSaveFileName->EditText(), entryIndex, message)) {
    case TResultWrite::Written: break;
    case TResultWrite::TooLong: ++FTooLong; break;
    case TResultWrite::HoldsCr: ++FHoldingCr; break;
    case TResultWrite::WriteFailed: ++FWriteFailed; break;
    }
}

TResultWrite AppendResult(const std::string& ResultFile, int EntryIndex, const TMessageReader::TMessage& Message)
{
    if (Message.Cut)
        return TResultWrite::TooLong;
    const std::string answer = JoinStrings(LfLines(Message.Text), "\t");
    if (answer.find_first_of("\r\n") != std::string::npos)
        return TResultWrite::HoldsCr;
    return AppendTextLine(ResultFile, std::to_string(EntryIndex) + "=" + answer) ? TResultWrite::Written
                                                                                 : TResultWrite::WriteFailed;
}

void TFormGetNode::tmCheckNodeIndexTimer()
{
    tmCheckNodeIndex->SetEnabled(false);
    if (FLoggedIn && !FWaiting) {
        ++FEntryIndex;
        if (const TIndexListItem* item = FIndex->GetItem(FEntryIndex)) {
            lbCount->setText(QString::number(FEntryIndex));
            const TMoveList& moves = item->FMoves;
            const bool blackLast = moves.GetMove(moves.FLastMoveno).Color == 1;
            FQuestion = FrameFields({"SEARCHNODE", FinalBoardState(moves), blackLast ? "1" : "0"});
            FWaiting = true;
        } else {
            Finish();
        }
    }
    tmCheckNodeIndex->SetEnabled(true);
}

void TFormGetNode::Finish()
{
    ShowMessage(SJ("完了！！"));
    const int unstored = FTooLong + FHoldingCr + FWriteFailed;
    if (unstored > 0) {
        std::string msg = Format1(SJ("%d 件の回答を保存ファイル %s に書き込めませんでした。"), edSaveFileName->EditText());
        msg.replace(msg.find("%d"), 2, std::to_string(unstored));
        // Which of them the server sent in a form no result line holds, and which the file refused.
        const struct {
            int count;
            const char* what;
        } reasons[] = {
            {FHoldingCr, "・行の途中に CR を含む回答："},
            {FTooLong, "・1 MiB を超える回答："},
            {FWriteFailed, "・書き込みに失敗した回答："},
        };
        for (const auto& r : reasons)
            if (r.count > 0)
                msg += "\n" + SJ(r.what) + std::to_string(r.count) + SJ(" 件");
        MessageDlg(msg, mtError, mbOKOnly);
    }
    done(QDialog::Accepted);
}

void TFormGetNode::ClientSocketDisconnect()
{
    lbConState->setText(Q(SJ("未接続")));
    tmSend->SetEnabled(false);
    tmCheckNodeIndex->SetEnabled(false);
    FIndex->Clear();
}

void TFormGetNode::Button6Click()
{
    const std::string indexName = edDstIdx->EditText();
    const std::string resultName = edSearchResult->EditText();
    TIndexManager index;
    index.LoadFromFile(indexName);
    if (!LoadedWhole(index, indexName, NothingWritten))
        return;
    std::string bytes;
    if (ReadWholeFile(resultName, bytes) != TReadResult::Ok)
        throw EFOpenError(FOpenErrorMessage(resultName));
    MergeSearchResults(index, bytes);
    index.SaveToFile(edMargeSaveFile->EditText(), false);
}

void MergeSearchResults(TIndexManager& Index, const std::string& ResultText)
{
    const TStringList results = LfLines(ResultText);

    // The first line of each entry index counts.
    std::unordered_map<std::string, std::string> answers;
    for (int i = 0; i < results.Count(); ++i) {
        const std::string& line = results[i];
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos)
            answers.emplace(line.substr(0, eq), line.substr(eq + 1));
    }
    // From the last entry to the first, so removing one never moves an entry still to be visited.
    for (int i = Index.TotalCount() - 1; i >= 0; --i) {
        TIndexListItem* item = Index.GetItem(i);
        const auto it = answers.find(std::to_string(i));
        const std::string answer = it == answers.end() ? std::string() : it->second;
        // The server lies outside the program: an answer the index file could not carry would be lost
        // or misread when the merged file is read again, so it counts as no answer.
        if (CountArgs(answer, "\t\t") > 3 && StoredAnswerError(answer).empty())
            item->FReply = answer;
        else
            Index.RemoveItem(item);
    }
}

void TFormGetNode::Button8Click()
{
    const std::string indexName = edIndexFileName->EditText();
    TIndexManager index;
    index.LoadFromFile(indexName);
    if (!LoadedWhole(index, indexName, NothingWritten))
        return;
    index.SaveToFile(indexName + ".dec", false);
    index.SaveToFile(indexName, true);
}
