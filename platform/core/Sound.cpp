#include "platform/core/Sound.h"

#include "platform/core/Paths.h"

#include <QProcess>
#include <QStandardPaths>

namespace {
ISoundPlayer* gPlayer = nullptr;
}

ISoundPlayer& SoundPlayer()
{
    static ProcessSoundPlayer fallback;
    return gPlayer ? *gPlayer : fallback;
}

ISoundPlayer* SetSoundPlayer(ISoundPlayer* player)
{
    ISoundPlayer* previous = gPlayer;
    gPlayer = player;
    return previous;
}

void ProcessSoundPlayer::PlayAsync(const std::string& cp932Path)
{
    const QString file = NativePath(cp932Path);
    for (const char* program : {"paplay", "aplay"}) {
        const QString exe = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (exe.isEmpty())
            continue;
        QStringList args;
        if (QLatin1String(program) == QLatin1String("aplay"))
            args << QStringLiteral("-q");
        args << QStringLiteral("--") << file;
        QProcess::startDetached(exe, args);
        return;
    }
}
