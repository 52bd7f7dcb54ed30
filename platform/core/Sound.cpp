/*
 * Plays a sound file without waiting by starting the first of paplay or aplay found on the search
 * path as a detached process. Callers reach the player through a service slot, so tests can
 * install their own.
 */
#include "platform/core/Sound.h"

#include "platform/core/QtPaths.h"
#include "platform/core/ServiceSlot.h"

#include <QProcess>
#include <QStandardPaths>

namespace {
using Slot = TServiceSlot<ISoundPlayer, ProcessSoundPlayer>;
}

ISoundPlayer& SoundPlayer() { return Slot::Current(); }

ISoundPlayer* SetSoundPlayer(ISoundPlayer* player) { return Slot::Replace(player); }

void ProcessSoundPlayer::PlayAsync(const std::string& cp932Path)
{
    const QString file = NativeQPath(cp932Path);
    for (const char* program : {"paplay", "aplay"}) {
        const QString exe = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (exe.isEmpty())
            continue;
        QStringList args;
        if (QLatin1String(program) == QLatin1String("aplay"))
            args << QStringLiteral("-q");
        // "--" ends the options, so a path that begins with "-" is read as a file.
        args << QStringLiteral("--") << file;
        QProcess::startDetached(exe, args);
        // Only the first program found is started; if neither exists, no sound plays and no error
        // is raised.
        return;
    }
}
