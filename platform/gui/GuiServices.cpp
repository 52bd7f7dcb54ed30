/*
 * Gives the program's shell and sound services the desktop's behaviour: web addresses open as
 * given, other targets as absolute local files, and a missing sound file gives the beep.
 */
#include "platform/gui/GuiServices.h"

#include "platform/core/Cp932.h"
#include "platform/core/QtPaths.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

void GuiShell::OpenDocument(const std::string& cp932Target)
{
    const QUrl url = IsWebAddress(cp932Target) ? QUrl(Cp932ToQString(cp932Target))
                                               : QUrl::fromLocalFile(QFileInfo(NativeQPath(cp932Target)).absoluteFilePath());
    QDesktopServices::openUrl(url);
}

void GuiSoundPlayer::PlayAsync(const std::string& cp932Path)
{
    if (QFileInfo(NativeQPath(cp932Path)).isFile())
        ProcessSoundPlayer::PlayAsync(cp932Path);
    else
        Beep();
}

void GuiSoundPlayer::Beep() { QApplication::beep(); }

void InstallGuiServices()
{
    // Static, so the pointers handed to SetShell and SetSoundPlayer stay valid until the program
    // ends.
    static GuiShell shell;
    static GuiSoundPlayer sound;
    SetShell(&shell);
    SetSoundPlayer(&sound);
}
