#include "platform/gui/Dialogs.h"

#include "platform/core/ServiceSlot.h"

#include "platform/core/Cp932.h"
#include "platform/core/QtPaths.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <QTimer>

#include <functional>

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

bool IsPathSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

// Whether a name of a long run (the stretch after a separator, with the separator that ends it) fits on
// one line of the box.
using TFitsOnALine = std::function<bool(QStringView Name)>;

// The text with places where a line may break added inside long runs that have none: after each path
// separator and, inside a name that does not fit on a line, every LongRun characters. A long path has no
// space to break at, and Qt's box, which breaks its text only where a line may break (between words,
// between Japanese characters), let such a run stretch the box past the screen and cut it off at the
// right edge. Before the box has its size no name is known to fit, so every name longer than LongRun
// gets places inside it; they keep the box from stretching for it. The places are zero-width spaces, so
// the text reads as it was; short words and the text's own line ends are left alone.
QString WithLineBreakPlaces(const QString& Text, const TFitsOnALine& FitsOnALine = {})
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
        bool whole = false;   // the name at k fits on a line: it is kept whole
        for (qsizetype k = 0; k < run.size(); ++k) {
            if (FitsOnALine && (k == 0 || IsPathSeparator(run[k - 1]))) {
                qsizetype nameEnd = k;
                while (nameEnd < run.size() && !IsPathSeparator(run[nameEnd]))
                    ++nameEnd;
                if (nameEnd < run.size())
                    ++nameEnd;
                whole = FitsOnALine(run.mid(k, nameEnd - k));
            }
            out += run[k];
            ++sinceBreak;
            if (k + 1 == run.size() || run[k + 1].isLowSurrogate())
                continue;
            if ((IsPathSeparator(run[k]) && sinceBreak > 1) || (!whole && sinceBreak >= LongRun)) {
                out += place;
                sinceBreak = 0;
            }
        }
    }
    return out;
}

// A message box whose text's break places, once it has its size, are those of its lines: Qt fills a
// line up to the last place where it may break, so a place inside a long name that would fit on the next
// line whole broke that name ("…long_na" / "me_for_the_box") where a break at the separator before it
// would do. Such places go; a name longer than a line keeps its places.
class TMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

    void SetBoxText(const QString& Text)
    {
        FText = Text;
        setText(WithLineBreakPlaces(Text));
    }

protected:
    void showEvent(QShowEvent* e) override
    {
        QMessageBox::showEvent(e);   // sizes the box and its label
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        // A new text sizes the box again; a width that changes with it decides again, a few times at most.
        for (int round = 0; label != nullptr && label->wordWrap() && round < 3; ++round) {
            const QFontMetricsF metrics(label->font());
            const qreal width = label->contentsRect().width() - 2 * label->margin();
            const QString text = WithLineBreakPlaces(
                FText, [&](QStringView name) { return metrics.horizontalAdvance(name.toString()) <= width; });
            if (text == this->text())
                break;
            setText(text);
        }
    }

private:
    QString FText;   // as it reads, without break places
};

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
    auto box = std::make_unique<TMessageBox>(parent);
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
    box->SetBoxText(Cp932ToQString(r.Text));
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
