#pragma once
// Sound output: a sound file played in the background, and the exclamation beep. The program talks to
// the installed player; tests install a RecordingSoundPlayer and look at what was asked for.
#include <string>
#include <vector>

class ISoundPlayer {
public:
    virtual ~ISoundPlayer() = default;
    // Starts playing the file (code page 932 path) and returns at once.
    virtual void PlayAsync(const std::string& cp932Path) = 0;
    virtual void Beep() = 0;
};

// The player in use. Until one is installed, files are played by a player program started with an
// argument list ("paplay", else "aplay") and the beep does nothing; the window layer installs its own
// beep with InstallGuiSound (platform/gui/GuiSound.h).
ISoundPlayer& SoundPlayer();
// Installs a player (not owned; nullptr restores the default) and returns the previous one.
ISoundPlayer* SetSoundPlayer(ISoundPlayer* player);

// Plays sound files by starting a player program without waiting; no shell is involved.
class ProcessSoundPlayer : public ISoundPlayer {
public:
    void PlayAsync(const std::string& cp932Path) override;
    void Beep() override {}
};

class RecordingSoundPlayer : public ISoundPlayer {
public:
    struct Event {
        bool Beep = false;
        std::string File;   // for a played file
    };
    void PlayAsync(const std::string& cp932Path) override { Events.push_back({false, cp932Path}); }
    void Beep() override { Events.push_back({true, {}}); }
    std::vector<Event> Events;
};

// Installs a recorder for the lifetime of the object and puts the previous player back afterwards.
class ScopedSoundRecorder {
public:
    ScopedSoundRecorder() : FPrevious(SetSoundPlayer(&Recorder)) {}
    ~ScopedSoundRecorder() { SetSoundPlayer(FPrevious); }
    ScopedSoundRecorder(const ScopedSoundRecorder&) = delete;
    ScopedSoundRecorder& operator=(const ScopedSoundRecorder&) = delete;
    RecordingSoundPlayer Recorder;

private:
    ISoundPlayer* FPrevious;
};
