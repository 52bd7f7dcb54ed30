#include "platform/gui/GuiServices.h"

#include "platform/core/Cp932.h"
#include "support/TextCompare.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// Takes what the desktop services are asked to open, in place of the desktop's own handler.
class UrlCatcher : public QObject {
    Q_OBJECT
public slots:
    void Open(const QUrl& url) { Urls.push_back(url); }

public:
    std::vector<QUrl> Urls;
};

// Stand-ins for the desktop's programs, first on the PATH while the object lives: each one notes its
// name and arguments, one line a call, in a log. Calls() gives the lines as code page 932 text.
class FakePrograms {
public:
    FakePrograms()
    {
        for (const char* name : {"paplay", "aplay", "xdg-open"}) {
            QFile f(FDir.filePath(name));
            if (f.open(QIODevice::WriteOnly)) {
                f.write(QByteArray("#!/bin/sh\necho \"") + name + " $*\" >> \"" + Log().toLocal8Bit() + "\"\n");
                f.close();
                f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            }
        }
        FPath = qgetenv("PATH");
        qputenv("PATH", FDir.path().toLocal8Bit() + ":" + FPath);
    }
    ~FakePrograms() { qputenv("PATH", FPath); }

    QString Log() const { return FDir.filePath("calls.log"); }
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> lines;
        QFile f(Log());
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& l : f.readAll().split('\n'))
                if (!l.isEmpty())
                    lines.push_back(Utf8ToCp932(l.toStdString()));
        return lines;
    }
    // The calls once there are n of them, or what there is after a while.
    std::vector<std::string> CallsOnceThereAre(std::size_t n) const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Calls().size() < n && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return Calls();
    }

private:
    QTemporaryDir FDir;
    QByteArray FPath;
};

// The window layer's player with its beep counted, as the desktop's beep leaves no trace to look at.
struct CountedBeeps : GuiSoundPlayer {
    void Beep() override { ++Beeps; }
    int Beeps = 0;
};

// Puts back, however the test ends, what it changed of the process: the installed shell and player and
// the desktop's handlers of web addresses and files.
struct RestoreServices {
    ISoundPlayer* Sound = SetSoundPlayer(nullptr);
    IShell* Shell = SetShell(nullptr);
    ~RestoreServices()
    {
        QDesktopServices::unsetUrlHandler("http");
        QDesktopServices::unsetUrlHandler("file");
        SetSoundPlayer(Sound);
        SetShell(Shell);
    }
};

} // namespace

// Documents and web addresses open through the desktop services, sound files play through the player
// program, and a sound file that is not there gives the beep instead.
TEST(GuiServices, InstallsTheDesktopShellAndSound)
{
    FakePrograms programs;
    UrlCatcher desktop;
    RestoreServices restore;
    QDesktopServices::setUrlHandler("http", &desktop, "Open");
    QDesktopServices::setUrlHandler("file", &desktop, "Open");
    QTemporaryDir dir;
    const QString sound = dir.filePath(QString::fromUtf8("石音.wav"));
    {
        QFile f(sound);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
    }

    InstallGuiServices();
    Shell().OpenDocument("http://example.org/help/joseki/ver100.htm");
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    Shell().OpenDocument(SJ("結果.txt"));
    QDir::setCurrent(before);
    EXPECT_EQ(desktop.Urls.size(), 2u);
    if (desktop.Urls.size() == 2) {
        EXPECT_SAME_TEXT(QStringToCp932(desktop.Urls[0].toString()), "http://example.org/help/joseki/ver100.htm");
        EXPECT_TRUE(desktop.Urls[1].isLocalFile());
        EXPECT_SAME_TEXT(QStringToCp932(desktop.Urls[1].toLocalFile()), QStringToCp932(dir.path()) + "/" + SJ("結果.txt"));
    }

    SoundPlayer().PlayAsync("/no/such/sound.wav");
    SoundPlayer().PlayAsync(QStringToCp932(sound));

    CountedBeeps counted;
    counted.PlayAsync("/no/such/sound.wav");
    EXPECT_EQ(counted.Beeps, 1);
    counted.PlayAsync(QStringToCp932(sound));
    EXPECT_EQ(counted.Beeps, 1);

    // A recorder stands in for a while; then the desktop's player plays again.
    {
        ScopedSoundRecorder rec;
        SoundPlayer().Beep();
        EXPECT_EQ(rec.Recorder.Events.size(), 1u);
    }
    SoundPlayer().PlayAsync(QStringToCp932(sound));

    // Each file that is there played once through the player program; the missing one, the document
    // and the web address started no program.
    const std::string played = "paplay -- " + QStringToCp932(sound);
    programs.CallsOnceThereAre(3);
    QTest::qWait(300);
    EXPECT_SAME_TEXT(programs.Calls(), (std::vector<std::string>{played, played, played}));
}

#include "GuiServicesTest.moc"
