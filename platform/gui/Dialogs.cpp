#include "platform/gui/Dialogs.h"

#include "platform/core/ServiceSlot.h"

#include "platform/core/Cp932.h"
#include "platform/core/QtPaths.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <QTimer>

namespace {

std::string& Title()
{
    static std::string title;
    return title;
}

QWidget* ParentWindow()
{
    QWidget* w = QApplication::activeModalWidget();
    return w ? w : QApplication::activeWindow();
}

// "Index (*.idx)|*.idx|All|*.*" becomes Qt's "Index (*.idx) (*.idx);;All (*.*)".
QString QtFilter(const std::string& filter)
{
    const QStringList parts = Cp932ToQString(filter).split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

struct TButtonMap {
    TMsgDlgBtn flag;
    QMessageBox::StandardButton button;
    int result;
};
constexpr TButtonMap ButtonMap[] = {
    {mbYes, QMessageBox::Yes, mrYes}, {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk}, {mbCancel, QMessageBox::Cancel, mrCancel},
};

// The text with places where a line may break added inside long runs that have none: after each path
// separator and, where a stretch is still long, every LongRun characters. A long path has no space to
// break at, and Qt's box, which breaks its text only where a line may break (between words, between
// Japanese characters), let such a run stretch the box past the screen and cut it off at the right edge.
// The places are zero-width spaces, so the text reads as it was; short words and the text's own line
// ends are left alone.
QString WithLineBreakPlaces(const QString& Text)
{
    constexpr qsizetype LongRun = 24;
    const QChar place(0x200B);
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, Text);
    QString out;
    out.reserve(Text.size() + Text.size() / 8);
    for (qsizetype start = 0; start < Text.size();) {
        // One run: from a place where a line may break to the next.
        lines.setPosition(start);
        qsizetype end = lines.toNextBoundary();
        if (end <= start || end > Text.size())
            end = Text.size();
        const QStringView run = QStringView(Text).mid(start, end - start);
        start = end;
        if (run.size() <= LongRun) {
            out += run;
            continue;
        }
        qsizetype sinceBreak = 0;
        for (qsizetype k = 0; k < run.size(); ++k) {
            out += run[k];
            ++sinceBreak;
            if (k + 1 == run.size() || run[k + 1].isLowSurrogate())
                continue;
            const bool separator = run[k] == QLatin1Char('/') || run[k] == QLatin1Char('\\');
            if ((separator && sinceBreak > 1) || sinceBreak >= LongRun) {
                out += place;
                sinceBreak = 0;
            }
        }
    }
    return out;
}

class QtDialogs : public IDialogHandler {
public:
    TDialogAnswer Run(const TDialogRequest& r) override
    {
        switch (r.Kind) {
        case TDialogKind::Message:
        case TDialogKind::Error:
            return Message(r);
        case TDialogKind::Input: {
            bool ok = false;
            const QString text = QInputDialog::getText(ParentWindow(), Cp932ToQString(r.Caption), Cp932ToQString(r.Text),
                                                       QLineEdit::Normal, Cp932ToQString(r.Value), &ok);
            if (!ok)
                return {mrCancel, {}};
            TDialogAnswer answer{mrOk, {}};
            answer.Value = QStringToCp932(text, answer.Lost);
            return answer;
        }
        case TDialogKind::OpenFile:
        case TDialogKind::SaveFile:
            return File(r);
        }
        return {};
    }

private:
    static TDialogAnswer Message(const TDialogRequest& r)
    {
        const std::unique_ptr<QMessageBox> box = MakeMessageBox(r, ParentWindow());
        box->exec();
        const QMessageBox::StandardButton pressed = box->standardButton(box->clickedButton());
        for (const auto& m : ButtonMap)
            if (pressed == m.button)
                return {m.result, {}};
        return {(r.Buttons & mbCancel) ? mrCancel : (r.Buttons & mbNo) ? mrNo : mrOk, {}};
    }

    static TDialogAnswer File(const TDialogRequest& r)
    {
        QFileDialog dlg(ParentWindow(), Cp932ToQString(r.Caption));
        dlg.setAcceptMode(r.Kind == TDialogKind::SaveFile ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dlg.setFileMode(r.Kind == TDialogKind::SaveFile ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (!r.Filter.empty())
            dlg.setNameFilter(QtFilter(r.Filter));
        if (!r.DefaultExt.empty())
            dlg.setDefaultSuffix(Cp932ToQString(r.DefaultExt));
        if (!r.InitialDir.empty())
            dlg.setDirectory(NativeQPath(r.InitialDir));
        if (!r.Value.empty())
            dlg.selectFile(NativeQPath(r.Value));
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return {mrCancel, {}};
        return {mrOk, QStringToCp932(dlg.selectedFiles().first())};
    }
};

using Slot = TServiceSlot<IDialogHandler, QtDialogs>;

TDialogAnswer Ask(const TDialogRequest& r) { return DialogHandler().Run(r); }

// The caption a typed box shows, as the class library chose it from the type.
std::string TypeCaption(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return SJ("警告");
    case mtError: return SJ("エラー");
    case mtInformation: return SJ("情報");
    case mtConfirmation: return SJ("確認");
    case mtCustom: break;
    }
    return ApplicationTitle();
}

bool FileDialog(TDialogKind kind, const TFileDialogOptions& o, std::string& fileName)
{
    TDialogRequest r;
    r.Kind = kind;
    r.Caption = o.Title;
    r.Filter = o.Filter;
    r.InitialDir = o.InitialDir;
    r.DefaultExt = o.DefaultExt;
    r.Value = o.FileName;
    const TDialogAnswer a = Ask(r);
    if (a.Result != mrOk)
        return false;
    fileName = a.Value;
    return true;
}

} // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(const TDialogRequest& r, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(Cp932ToQString(r.Caption));
    switch (r.Type) {
    case mtWarning: box->setIcon(QMessageBox::Warning); break;
    case mtError: box->setIcon(QMessageBox::Critical); break;
    case mtInformation: box->setIcon(QMessageBox::Information); break;
    case mtConfirmation: box->setIcon(QMessageBox::Question); break;
    case mtCustom: box->setIcon(QMessageBox::NoIcon); break;
    }
    QMessageBox::StandardButtons buttons;
    for (const auto& m : ButtonMap)
        if (r.Buttons & m.flag)
            buttons |= m.button;
    if (!buttons)
        buttons = QMessageBox::Ok;
    box->setStandardButtons(buttons);
    box->setText(WithLineBreakPlaces(Cp932ToQString(r.Text)));
    return box;
}

IDialogHandler& DialogHandler() { return Slot::Current(); }

IDialogHandler* SetDialogHandler(IDialogHandler* handler) { return Slot::Replace(handler); }

void SetApplicationTitle(const std::string& cp932Title) { Title() = cp932Title; }

const std::string& ApplicationTitle()
{
    std::string& t = Title();
    if (t.empty() && QCoreApplication::instance())
        t = QStringToCp932(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    return t;
}

int MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons)
{
    return MessageBoxDlg(msg, TypeCaption(type), type, buttons);
}

int MessageBoxDlg(const std::string& msg, const std::string& caption, TMsgDlgType type, TMsgDlgButtons buttons)
{
    TDialogRequest r;
    r.Kind = TDialogKind::Message;
    r.Caption = caption.empty() ? ApplicationTitle() : caption;
    r.Text = msg;
    r.Type = type;
    r.Buttons = buttons;
    return Ask(r).Result;
}

void ShowMessage(const std::string& msg) { MessageBoxDlg(msg, ApplicationTitle(), mtCustom, mbOK); }

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value)
{
    bool lost = false;
    return InputQuery(caption, prompt, value, lost);
}

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value, bool& lost)
{
    lost = false;
    TDialogRequest r;
    r.Kind = TDialogKind::Input;
    r.Caption = caption;
    r.Text = prompt;
    r.Value = value;
    const TDialogAnswer a = Ask(r);
    if (a.Result != mrOk)
        return false;
    value = a.Value;
    lost = a.Lost;
    return true;
}

std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& def)
{
    std::string value = def;
    return InputQuery(caption, prompt, value) ? value : def;
}

bool OpenFileDialog(const TFileDialogOptions& options, std::string& fileName)
{
    return FileDialog(TDialogKind::OpenFile, options, fileName);
}

bool SaveFileDialog(const TFileDialogOptions& options, std::string& fileName)
{
    return FileDialog(TDialogKind::SaveFile, options, fileName);
}

void ShowErrorBox(const std::string& message)
{
    TDialogRequest r;
    r.Kind = TDialogKind::Error;
    r.Caption = ApplicationTitle();
    r.Text = message;
    r.Type = mtError;
    r.Buttons = mbOK;
    Ask(r);
}

void ShowException(const std::exception& e) { ShowErrorBox(e.what()); }

DialogRecorder::DialogRecorder() : FPrevious(SetDialogHandler(this)) {}

DialogRecorder::~DialogRecorder() { SetDialogHandler(FPrevious); }

TDialogAnswer DialogRecorder::Run(const TDialogRequest& request)
{
    Requests.push_back(request);
    if (OnRequest)
        OnRequest(request);
    if (EventLoopMs > 0) {
        QEventLoop loop;
        QTimer::singleShot(EventLoopMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (Script.empty())
        return DefaultAnswer;
    TDialogAnswer a = Script.front();
    Script.erase(Script.begin());
    return a;
}
