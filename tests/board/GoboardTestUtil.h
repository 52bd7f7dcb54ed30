#pragma once
// Shared helpers of the board control tests: a shown board of a given size on the offscreen platform,
// painted once so its buffers and layout exist, and a reset of the unit-wide skin.
#include "board/Goboard.h"
#include "board/Goboard2.h"
#include "platform/core/Cp932.h"
#include "support/MoveInfoPrint.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <memory>

namespace boardtest {

// No skin: a folder without files (the program folder has no "images" folder in the build tree),
// both skin bits back on, nothing loaded.
inline void ResetSkin(const std::string& folder = "")
{
    TGoBoard::UnloadSkinImages();
    goboard::FreeSkinTables();
    goboard::SkinFlags = 3;
    goboard::HasPalette = false;
    goboard::HasBackground = false;
    goboard::BoardLineColor = 0x000000;
    goboard::CoordinateColor = 0xC0C0C0;
    goboard::ImageFolder = folder;
    goboard::StoneFolder = folder.empty() ? std::string() : folder + "Stones\\";
}

// The variant boards' skin: nothing loaded, images allowed again, the folder as given.
inline void ResetSkin2(const std::string& folder = "")
{
    goboard2::FreeSkin();
    goboard2::SkinMode = 0;
    goboard2::ImageFolder = folder;
}

// Shows the board (if it is not yet shown) and paints it now.
inline void PaintNow(QWidget& b)
{
    if (!b.isVisible()) {
        b.show();
        (void)QTest::qWaitForWindowExposed(&b);
    }
    b.repaint();
}

// A board of w x h; painted (so shown, with buffers and layout) unless paint is false, in which case
// it is not even shown yet.
template <class Board = TGoBoard>
inline std::unique_ptr<Board> ShownBoard(int w, int h, bool paint = true)
{
    auto b = std::make_unique<Board>();
    b->SetBounds(0, 0, w, h);
    if (paint)
        PaintNow(*b);
    return b;
}

inline void AddMoves(TBoardControl& b, std::initializer_list<std::pair<int, int>> points, int firstNumber = 1)
{
    int n = firstNumber;
    for (auto [x, y] : points) {
        b.FMoves.SetMove(n, MakeMoveInfo(x, y, n % 2 ? 1 : 2, n, 0));
        ++n;
    }
}

// The client pixel at the middle of a view point's square.
inline QPoint CellCentre(const TGoBoard& b, int vx, int vy)
{
    const TRect& r = b.BoardRect();
    const double dw = static_cast<double>(r.Right - r.Left) / b.BoardSize();
    return QPoint(r.Left + static_cast<int>((vx - 0.5) * dw), r.Top + static_cast<int>((vy - 0.5) * dw));
}

// The client pixel at the middle of a view point's square on a variant board, in either mode.
inline QPoint CellCentre(const TGoBoard2& b, int vx, int vy)
{
    const TRect& r = b.BoardRect();
    const TRect s = b.GetShownRegion();
    const double dw = b.CellSize();
    return QPoint(r.Left + static_cast<int>((vx - s.Left + 0.5) * dw), r.Top + static_cast<int>((vy - s.Top + 0.5) * dw));
}

// A stone file of a test skin: pure red with a disc of `stone` in the middle, hard edges.
inline void WriteStone(const QString& dir, int n, char letter, QRgb stone)
{
    QImage img(n, n, QImage::Format_RGB32);
    img.fill(qRgb(255, 0, 0));
    const double c = n / 2.0, r = n / 2.0 - 1;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if ((x + 0.5 - c) * (x + 0.5 - c) + (y + 0.5 - c) * (y + 0.5 - c) < r * r)
                img.setPixel(x, y, stone);
    QDir().mkpath(dir + "/Stones");
    img.save(dir + QString::asprintf("/Stones/Stn%.2d%c.BMP", n, letter), "BMP");
}

inline void SetLabel(TBoardControl& b, int x, int y, const std::string& text)
{
    TBoardCell c = b.Cells().GetCell(x, y);
    c.Label = text;
    b.Cells().SetCell(x, y, c);
}

// Pixels of one colour in a rectangle of an image.
inline int CountColor(const TBitmap& b, TColor c, const TRect& r)
{
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            n += b.Pixel(x, y) == c;
    return n;
}

} // namespace boardtest
