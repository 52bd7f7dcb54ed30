#pragma once
// The desktop's own services for a program with windows: documents and web addresses open through
// QDesktopServices, and the beep is the desktop's. Start-up calls InstallGuiServices once after the
// application object exists; without it the QtCore defaults of Shell.h and Sound.h are used.
#include "platform/core/Shell.h"
#include "platform/core/Sound.h"

class GuiShell : public ProcessShell {
public:
    void OpenDocument(const std::string& cp932Target) override;
};

// Plays through a player program; a missing file gives the beep, as the desktop's default sound
// stands in for a sound that cannot be found.
class GuiSoundPlayer : public ProcessSoundPlayer {
public:
    void PlayAsync(const std::string& cp932Path) override;
    void Beep() override;
};

void InstallGuiServices();
