/*
 * Routes shell requests to the installed IShell or, by default, a ProcessShell. ProcessShell opens
 * documents through xdg-open and starts programs as detached processes that get argument lists.
 * IsWebAddress decides whether a target is passed on as an address or turned into an absolute file
 * path. A ShellRecorder installs itself when built and restores the previous shell when destroyed.
 */
#include "platform/core/Shell.h"

#include "platform/core/Cp932.h"
#include "platform/core/QtPaths.h"
#include "platform/core/ServiceSlot.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {
using Slot = TServiceSlot<IShell, ProcessShell>;
}

IShell& Shell() { return Slot::Current(); }

IShell* SetShell(IShell* shell) { return Slot::Replace(shell); }

std::vector<std::string> SplitCommandLine(const std::string& cp932Params)
{
    std::vector<std::string> args;
    for (const QString& a : QProcess::splitCommand(Cp932ToQString(cp932Params)))
        args.push_back(QStringToCp932(a));
    return args;
}

bool IsWebAddress(const std::string& target)
{
    // Only ASCII letters in the first seven bytes are lowered, so "MAILTO:" also counts.
    if (target.size() >= 7) {
        std::string head = target.substr(0, 7);
        for (char& c : head)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c + 32);
        if (head == "mailto:")
            return true;
    }
    std::size_t i = 0;
    // The scheme starts with a letter; later characters may also be digits, "+", "-" or ".".
    // "c:\x" stops at 1, so a drive letter is not taken for a scheme.
    while (i < target.size() && ((target[i] >= 'a' && target[i] <= 'z') || (target[i] >= 'A' && target[i] <= 'Z') ||
                                 (i > 0 && ((target[i] >= '0' && target[i] <= '9') || target[i] == '+' ||
                                            target[i] == '-' || target[i] == '.'))))
        ++i;
    return i >= 2 && target.compare(i, 3, "://") == 0;
}

void ProcessShell::OpenDocument(const std::string& cp932Target)
{
    QString target;
    if (IsWebAddress(cp932Target))
        target = Cp932ToQString(cp932Target);
    else   // an absolute path never starts with "-", so the opener cannot take it for an option
        target = QFileInfo(NativeQPath(cp932Target)).absoluteFilePath();
    // When xdg-open cannot be found, nothing is started and no error is raised.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty())
        QProcess::startDetached(opener, {target});
}

void ProcessShell::StartProgram(const std::string& cp932Program, const std::vector<std::string>& cp932Args)
{
    QStringList args;
    for (const std::string& a : cp932Args)
        args << Cp932ToQString(a);
    QProcess::startDetached(NativeQPath(cp932Program), args);
}

// The recorder must outlive nothing it replaced: recorders built in nested scopes restore in
// reverse order.
ShellRecorder::ShellRecorder() : FPrevious(SetShell(this)) {}

ShellRecorder::~ShellRecorder() { SetShell(FPrevious); }
