#pragma once
// The batch node-search tool. Over a connection of its own it asks the joseki server the search
// question for the final position of every entry of an index file, one entry at a time, and appends
// each answer to a result file ("%d=%s": the entry's global index and the answer's lines joined by TAB).
// A second command merges a result file into an index file as the entries' stored answers, dropping
// entries without a usable answer; a third rewrites an index file as a plain copy beside it (".dec"
// appended) and the file itself scrambled.
//
// The server's address, port, account and password are boxes of the window. The file names and the
// connection settings are kept in "mksearch.ini" beside the program by the edit-box walk; the
// password box is never saved.
#include "common/LineProtocol.h"
#include "platform/core/Clock.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class TClientSocket;
class TEdit;
class TIndexManager;
class TSpinEdit;
class TTimer;

// The merge of "集計結果をマージ", without the files: every entry of Index takes as its stored answer the text
// after "=" of the first line of ResultText (the whole text of a result file) whose text before its first
// "=" is the entry's global index in decimal. An answer of more than 3 TAB-separated fields that the index
// file carries (StoredAnswerError) is usable; an entry without a usable answer, or without a line, is
// removed. Categories stay, even when they lose every entry.
//
// The lines of ResultText end at LF, a CR before it dropped: a CR anywhere else is a byte of its line, so
// one line of the file never becomes two, and such a line, which the index file cannot carry, counts as
// no answer for its entry.
void MergeSearchResults(TIndexManager& Index, const std::string& ResultText);

// What became of an answer handed to AppendResult.
enum class TResultWrite {
    Written,       // its line was appended
    TooLong,       // longer than the reader's limit (1 MiB for the tool): cut, so only its first lines
                   // arrived
    HoldsCr,       // a CR left inside one of its lines, which readers of text files take for a line
                   // break, so the entry's line would become two and the second be paired with another
                   // entry or none
    WriteFailed,   // the result file could not be written to; nothing of the line was left in it
};

// Appends the result line of an entry's answer to the result file: "%d=%s" of EntryIndex and the
// answer's lines in order, each without its LF and a CR before it, joined by TAB. Message is the answer
// as the reader handed it out. An answer no result line can hold (TooLong, HoldsCr) is not appended.
TResultWrite AppendResult(const std::string& ResultFile, int EntryIndex, const TMessageReader::TMessage& Message);

class TFormGetNode : public QDialog {
    Q_OBJECT
public:
    // settingsFile: where the boxes are kept; empty for "mksearch.ini" in the program's folder.
    explicit TFormGetNode(QWidget* owner = nullptr, const std::string& settingsFile = std::string());
    ~TFormGetNode() override;   // saves the boxes to "mksearch.ini" and closes the connection

    // Shows the window modally; returns when it closes.
    void Execute();

    // Handler of the five ".." buttons: a file chosen in the file box goes into the box named by the
    // button's tag (1 edIndexFileName, 2 edSaveFileName, 3 edDstIdx, 4 edSearchResult, 5 edMargeSaveFile).
    void SelectFile(QObject* sender);
    // "開始": loads the index, deletes the old result file and opens the connection. Refused when the
    // result file is the index file, when the index could not be read to its end, and when the old
    // result file cannot be deleted.
    void Button2Click();
    // "集計結果をマージ": the stored answers of a result file into an index file, written plain.
    void Button6Click();
    // "碁盤状態文字列を追加": an index file rewritten as a plain copy (".dec" appended) and scrambled.
    void Button8Click();

    // The settings file of the tool: "mksearch.ini" in the program's folder.
    static std::string DefaultSettingsFileName();

    TEdit* edHost;
    TSpinEdit* edPort;
    TEdit* edAccount;
    TEdit* edPassword;
    TEdit* edIndexFileName;
    TEdit* edSaveFileName;
    TEdit* edDstIdx;
    TEdit* edSearchResult;
    TEdit* edMargeSaveFile;
    QPushButton* Button1;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;
    QPushButton* Button7;
    QLabel* lbConState;
    QLabel* lbCount;
    QPushButton* Button2;
    QPushButton* Button6;
    QPushButton* Button8;
    TClientSocket* ClientSocket;
    TTimer* tmSend;
    TTimer* tmCheckNodeIndex;

    // The index being searched, for a look from tests.
    const TIndexManager& Index() const { return *FIndex; }

private:
    void ClientSocketConnecting();
    void ClientSocketConnect();
    void ClientSocketRead();
    void ClientSocketDisconnect();
    void tmSendTimer();
    void tmCheckNodeIndexTimer();
    void ResetSession();
    void QueueMessage(const std::vector<std::string>& fields);
    void HandleAnswer(const TMessageReader::TMessage& message);
    void WriteResult(int entryIndex, const TMessageReader::TMessage& message);
    void Finish();

    std::string FSettingsFile;
    std::string FSendBuf;           // bytes queued and not yet taken by the socket
    std::string FQuestion;          // the search question not yet wholly taken by the socket
    TDateTime FQuestionDue = 0;     // no question is handed to the socket before this time
    TMessageReader FReader;         // received bytes cut into answers
    std::unique_ptr<TIndexManager> FIndex;
    int FEntryIndex = -1;           // global index of the entry last asked about
    bool FWaiting = false;          // an answer to a search question is awaited
    bool FLoggedIn = false;
    // Answers of this run that did not reach the result file, by what kept them out (TResultWrite).
    int FTooLong = 0;
    int FHoldingCr = 0;
    int FWriteFailed = 0;
};
