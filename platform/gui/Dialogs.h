#pragma once
// The one service behind every message box, input box, file dialog and the default error box. All
// texts are code page 932 and shown as plain text. The program calls the free functions below; they
// hand a request to the installed handler, which is the real Qt dialogs unless a test installs a
// DialogRecorder (which captures each request and answers with a scripted result, so no test ever
// blocks on a box).
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons of a box, as a set of flags.
enum TMsgDlgBtn : unsigned { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons mbOKOnly = mbOK;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;

// What a box returns: the button pressed (mrCancel also when the box is closed otherwise).
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

enum class TDialogKind { Message, Input, OpenFile, SaveFile, Error };

struct TDialogRequest {
    TDialogKind Kind = TDialogKind::Message;
    std::string Caption;                  // the window title
    std::string Text;                     // message, or the prompt of an input box
    TMsgDlgType Type = mtCustom;          // icon of a message box (mtError for the error box)
    TMsgDlgButtons Buttons = mbOK;
    std::string Value;                    // input default, or the file name a file dialog starts with
    std::string Filter;                   // file dialogs: "Description|*.idx;*.txt|All|*.*"
    std::string InitialDir;               // file dialogs
    std::string DefaultExt;               // file dialogs, without the dot
};

struct TDialogAnswer {
    int Result = mrCancel;                // a TModalResult
    std::string Value;                    // input text or chosen file (code page 932)
    bool Lost = false;                    // input: characters typed that code page 932 lacks are "?" in
                                          // Value
};

class QMessageBox;
class QWidget;

class IDialogHandler {
public:
    virtual ~IDialogHandler() = default;
    virtual TDialogAnswer Run(const TDialogRequest& request) = 0;
};

// The handler in use, and installing another one (nullptr restores the Qt dialogs); returns the previous.
IDialogHandler& DialogHandler();
IDialogHandler* SetDialogHandler(IDialogHandler* handler);

// The box the Qt dialogs show for a Message or Error request, set up but not shown: its icon, buttons,
// caption and text, the text broken into lines that fit the screen (a long path included; once shown, a
// name of it that fits on a line goes to the next line whole). Tests lay it out to see that it shows its
// whole text.
std::unique_ptr<QMessageBox> MakeMessageBox(const TDialogRequest& request, QWidget* parent = nullptr);

// The application's title, the caption of plain boxes and of the default error box.
void SetApplicationTitle(const std::string& cp932Title);
const std::string& ApplicationTitle();

// A box with the type's icon and caption and the given buttons; returns the TModalResult pressed.
int MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons);
// The same with an explicit caption (the application title when empty).
int MessageBoxDlg(const std::string& msg, const std::string& caption, TMsgDlgType type, TMsgDlgButtons buttons);
// A plain box with OK and the application title as caption.
void ShowMessage(const std::string& msg);

// An input box: true with the text typed when confirmed; value is left as it was when cancelled.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);
// The same, telling whether the text typed held characters that code page 932 lacks (lost): value
// holds "?" in their place, so a caller that keeps the text can refuse it.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value, bool& lost);
// The text typed, or def when cancelled.
std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& def);

struct TFileDialogOptions {
    std::string Title;
    std::string Filter;       // "Description|pattern;pattern|Description|pattern"
    std::string InitialDir;
    std::string DefaultExt;   // added when the chosen name has no extension
    std::string FileName;     // starting name
};
// True with the chosen file (code page 932) when confirmed.
bool OpenFileDialog(const TFileDialogOptions& options, std::string& fileName);
bool SaveFileDialog(const TFileDialogOptions& options, std::string& fileName);

// The default error box: the error's message, an error icon, OK, and the application title as caption.
void ShowErrorBox(const std::string& message);
void ShowException(const std::exception& e);

// Runs an event handler's body and shows any error in the default error box, so no exception crosses
// a Qt event handler.
template <class F>
void GuardEvent(F&& body) noexcept
{
    try {
        body();
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowErrorBox("Unknown error");
    }
}

// Test stand-in: captures every request and answers from a queue of scripted answers; an empty queue
// gives DefaultAnswer. Before answering it can run the event loop for a while, as a modal box would
// keep socket and timer events flowing. Installed for its lifetime; the previous handler comes back.
class DialogRecorder : public IDialogHandler {
public:
    DialogRecorder();
    ~DialogRecorder() override;
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    TDialogAnswer Run(const TDialogRequest& request) override;

    void Answer(int result, const std::string& value = std::string()) { Script.push_back({result, value}); }

    std::vector<TDialogRequest> Requests;
    std::vector<TDialogAnswer> Script;   // answered front first
    TDialogAnswer DefaultAnswer{mrOk, std::string()};
    int EventLoopMs = 0;                 // how long each box keeps the event loop running
    std::function<void(const TDialogRequest&)> OnRequest;   // runs while the "box" is up

private:
    IDialogHandler* FPrevious;
};
