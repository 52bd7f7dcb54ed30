#pragma once
// Helpers of the main window tests: a program folder of the test's own (KOV.ini, index file, skin),
// the command line, and a window started from them.
#include "client/main.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Cp932.h"
#include "platform/core/Paths.h"
#include "support/MoveInfoPrint.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace maintest {

// A temporary folder that stands in for the program's folder while the object lives.
class TAppFolder {
public:
    explicit TAppFolder(bool withSkin = false)
    {
        FScope = std::make_unique<ScopedAppFolder>(Path(""));
        if (withSkin)
            QFile::link(QStringLiteral(KOV_BIN_DIR "/BMP256"), FDir.path() + "/BMP256");
    }
    std::string Path(const std::string& name) const { return FDir.path().toStdString() + "/" + name; }
    void Write(const std::string& name, const std::string& bytes) const
    {
        QFile f(QString::fromStdString(Path(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    std::string Read(const std::string& name) const
    {
        QFile f(QString::fromStdString(Path(name)));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray b = f.readAll();
        return std::string(b.constData(), static_cast<std::size_t>(b.size()));
    }
    bool Exists(const std::string& name) const { return QFile::exists(QString::fromStdString(Path(name))); }
    // The index file the window loads by default: the program's name with ".idx".
    std::string DefaultIndexName() const { return ChangeFileExt(GetAppFileName(), ".idx"); }

private:
    QTemporaryDir FDir;
    std::unique_ptr<ScopedAppFolder> FScope;
};

// The board unit's skin as at program start: nothing loaded, both skin bits on, no folder chosen.
inline void ResetBoardSkin()
{
    TGoBoard::UnloadSkinImages();
    goboard::FreeSkinTables();
    goboard::SkinFlags = 3;
    goboard::HasPalette = false;
    goboard::HasBackground = false;
    goboard::ImageFolder.clear();
    goboard::StoneFolder.clear();
}

// Parameters 1..7 as the host application passes them (code page 932).
inline std::unique_ptr<TForm1> StartWindow(const std::vector<std::string>& params)
{
    ResetBoardSkin();
    SetCommandLineParams(params);
    return std::make_unique<TForm1>();
}

inline std::string UiText(const QString& s) { return QStringToCp932(s); }

// The communication log, one line per entry.
inline std::vector<std::string> LogLines(const TForm1& f)
{
    std::vector<std::string> out;
    for (int i = 0; i < f.FLog->Count(); ++i)
        out.push_back(f.FLog->Strings(i));
    return out;
}

inline int CountLog(const TForm1& f, const std::string& line)
{
    int n = 0;
    for (const std::string& l : LogLines(f))
        n += l == line;
    return n;
}

// Log lines beginning with prefix.
inline std::vector<std::string> LogStartingWith(const TForm1& f, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& l : LogLines(f))
        if (l.rfind(prefix, 0) == 0)
            out.push_back(l);
    return out;
}

// Search answers the window has dispatched so far.
inline int SearchAnswers(const TForm1& f)
{
    int n = 0;
    for (const std::string& l : LogStartingWith(f, SJ("受信処理/")))
        n += l.find(";+SEARCHNODE;") != std::string::npos;
    return n;
}

// The pixel at the middle of board point (x, y) of the main board, as the user sees the point (the
// view symmetry applied). The board must have been painted once, so it has its layout.
inline QPoint BoardPixel(const TForm1& f, int x, int y)
{
    int vx = x, vy = y;
    f.GoBoard1->Cells().MapPoint(vx, vy);
    const TRect r = f.GoBoard1->BoardRect();
    const double dw = (r.Right - r.Left) / 19.0;
    return QPoint(r.Left + static_cast<int>((vx - 0.5) * dw), r.Top + static_cast<int>((vy - 0.5) * dw));
}

// Shows the window and waits for its first paint, so the board has its layout for clicks.
inline void ShowWindow(TForm1& f)
{
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.GoBoard1->repaint();
}

// A left click on board point (x, y).
inline void ClickPoint(TForm1& f, int x, int y)
{
    QTest::mouseClick(f.GoBoard1, Qt::LeftButton, {}, BoardPixel(f, x, y));
}

// The mouse moved onto board point (x, y). It comes from the board's corner, off the board's points,
// so the move is seen even when the mouse stood on that pixel already.
inline void HoverPoint(TForm1& f, int x, int y)
{
    QTest::mouseMove(f.GoBoard1, QPoint(0, 0));
    QTest::mouseMove(f.GoBoard1, BoardPixel(f, x, y));
}

// A right click at a pixel of a widget of the window, as the window system gives it: the press, then
// the request for a context menu, which goes up to the window when the widget has none of its own.
inline void RightClickAt(QWidget* w, QPoint at)
{
    QTest::mousePress(w, Qt::RightButton, {}, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &menu);
    QTest::mouseRelease(w, Qt::RightButton, {}, at);
}

inline void RightClickPoint(TForm1& f, int x, int y) { RightClickAt(f.GoBoard1, BoardPixel(f, x, y)); }

} // namespace maintest
