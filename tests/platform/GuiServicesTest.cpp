#include "platform/gui/GuiServices.h"

#include <gtest/gtest.h>

TEST(GuiServices, InstallsTheDesktopShellAndSound)
{
    ISoundPlayer* previousSound = SetSoundPlayer(nullptr);
    IShell* previousShell = SetShell(nullptr);
    EXPECT_NE(dynamic_cast<ProcessShell*>(&Shell()), nullptr);
    InstallGuiServices();
    EXPECT_NE(dynamic_cast<GuiShell*>(&Shell()), nullptr);
    EXPECT_NE(dynamic_cast<GuiSoundPlayer*>(&SoundPlayer()), nullptr);
    SoundPlayer().PlayAsync("/no/such/sound.wav");   // falls back to the beep and returns at once
    {
        ScopedSoundRecorder rec;
        SoundPlayer().Beep();
        EXPECT_EQ(rec.Recorder.Events.size(), 1u);
    }
    EXPECT_NE(dynamic_cast<GuiSoundPlayer*>(&SoundPlayer()), nullptr);
    SetSoundPlayer(previousSound);
    SetShell(previousShell);
}
