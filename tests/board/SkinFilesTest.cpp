// The skin the build draws into bin/BMP256/: every file the board reads is there and loads, and the
// stones turn into clean images and masks (no red left, no red fringe) the way the board converts them.
#include "GoboardTestUtil.h"
#include "platform/gui/ImageFile.h"
#include "support/TextCompare.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

const QString kSkin = QStringLiteral(KOV_BIN_DIR "/BMP256/");
constexpr QRgb kRed = 0xFFFF0000u;   // RGB(255, 0, 0), the stones' background

// Sizes the layouts pick on common window sizes: the main board's cell (about 20 to 50 px) and the
// small boards of the index window, with the even sizes the variant board reads.
constexpr int kFirstSize = 8;
constexpr int kLastSize = 64;

QString StoneFile(int size, char colour)
{
    return kSkin + QString::asprintf("Stones/Stn%.2d%c.BMP", size, colour);
}

// A stone colour is far from red: a mixture of red with a stone or the rim shows as red above green
// and blue, while slate, shell and the wood-brown rim stay close to neutral.
bool FarFromRed(QRgb p)
{
    return qRed(p) - std::max(qGreen(p), qBlue(p)) <= 40;
}

// 4-connected fill, as the platform's flood fills work: `inside` decides which pixels the fill may enter.
template <typename Pred>
std::vector<char> Fill(const QImage& img, int x0, int y0, Pred inside, std::vector<char> done = {})
{
    const int w = img.width(), h = img.height();
    if (done.empty())
        done.assign(static_cast<size_t>(w) * h, 0);
    std::vector<std::pair<int, int>> todo{{x0, y0}};
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        if (x < 0 || y < 0 || x >= w || y >= h || done[y * w + x] || !inside(img.pixel(x, y)))
            continue;
        done[y * w + x] = 1;
        todo.push_back({x + 1, y});
        todo.push_back({x - 1, y});
        todo.push_back({x, y + 1});
        todo.push_back({x, y - 1});
    }
    return done;
}

TEST(SkinFiles, ColourSettingsAreReadableHexadecimal)
{
    QFile f(kSkin + "Board.cfg");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "no Board.cfg";
    std::map<std::string, std::string> colours;
    std::string section;
    for (QByteArray line : f.readAll().split('\n')) {
        line = line.trimmed();
        if (line.startsWith('['))
            section = line.toStdString();
        else if (section == "[Colors]" && line.contains('='))
            colours[line.left(line.indexOf('=')).toStdString()] = line.mid(line.indexOf('=') + 1).toStdString();
    }
    for (const char* key : {"BoardLine", "CoordinateColor"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(colours.count(key));
        const std::string v = colours[key];
        ASSERT_FALSE(v.empty());
        EXPECT_LE(v.size(), 8u);
        EXPECT_EQ(v.find_first_not_of("0123456789ABCDEFabcdef"), std::string::npos) << v;
    }
    // Grid lines must show on the light wood, coordinates on the dark background.
    const unsigned line = std::stoul(colours["BoardLine"], nullptr, 16);
    const unsigned coord = std::stoul(colours["CoordinateColor"], nullptr, 16);
    EXPECT_LT((line & 0xFF) + ((line >> 8) & 0xFF) + ((line >> 16) & 0xFF), 3u * 80);
    EXPECT_GT((coord & 0xFF) + ((coord >> 8) & 0xFF) + ((coord >> 16) & 0xFF), 3u * 150);
}

TEST(SkinFiles, PaletteBoardAndBackgroundLoad)
{
    QImageReader pal(kSkin + "Pal.BMP", "bmp");
    const QImage palette = pal.read();
    ASSERT_FALSE(palette.isNull()) << "no Pal.BMP";
    EXPECT_EQ(palette.format(), QImage::Format_Indexed8);
    EXPECT_EQ(palette.colorCount(), 256);

    for (const char* name : {"Pal.BMP", "Board.BMP", "BackGround.BMP"}) {
        SCOPED_TRACE(name);
        std::optional<QImage> img = ReadBitmapFile(kSkin + name);
        ASSERT_TRUE(img.has_value());
        EXPECT_GT(img->width(), 0);
        EXPECT_GT(img->height(), 0);
    }
    const QImage board = *ReadBitmapFile(kSkin + "Board.BMP");
    EXPECT_EQ(board.width(), board.height());
    EXPECT_GE(board.width(), 400);   // stretched over the board square; much smaller would look blocky
    // Light wood behind dark grid lines, dark background around light coordinates.
    const QRgb wood = board.pixel(board.width() / 2, board.height() / 2);
    EXPECT_GT(qGray(wood), 150);
    const QImage back = *ReadBitmapFile(kSkin + "BackGround.BMP");
    EXPECT_LT(qGray(back.pixel(0, 0)), 100);
}

// Boards on the skin show no debug overlay (their cell and stone sizes over the picture). A file named
// as the overlay's switch, in any case, turns it on; one left in the skin folder by a debugging session
// goes when the skin is drawn again.
TEST(SkinFiles, NoDebugOverlaySwitch)
{
    auto shown = [](const QString& folder) {
        boardtest::ResetSkin();
        boardtest::ResetSkin2();
        TGoBoard main;
        TGoBoard2 variant;
        main.SetImageFolder(folder.toStdString());
        variant.SetImageFolder(folder.toStdString());
        const std::vector<bool> overlays{main.ShowDebug(), variant.ShowDebug()};
        boardtest::ResetSkin();
        boardtest::ResetSkin2();
        return overlays;
    };
    EXPECT_EQ(shown(kSkin), (std::vector<bool>{false, false}));

    // The switch works whatever its case.
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString folder = tmp.path();
    const QStringList names{"ShowDebug.BMP", "ShowDebug.bmp", "SHOWDEBUG.BMP"};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        EXPECT_EQ(shown(folder), (std::vector<bool>{true, true}));
        QFile::remove(folder + "/" + name);
    }
    // Left in the folder by debugging sessions of both boards, and drawn over.
    for (const QString& name : names) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QProcess mkskin;
    mkskin.start(QStringLiteral(KOV_MKSKIN), {folder});
    ASSERT_TRUE(mkskin.waitForFinished(100000));
    ASSERT_EQ(mkskin.exitCode(), 0) << mkskin.readAllStandardError().toStdString();
    EXPECT_EQ(shown(folder), (std::vector<bool>{false, false})) << "the skin drawn again keeps the switch";
    EXPECT_SAME_TEXT(QDir(folder).entryList(QDir::Files), QStringList({"BackGround.BMP", "Board.BMP", "Board.cfg", "Pal.BMP"}));
}

TEST(SkinFiles, EveryStoneSizeIsCleanOnRed)
{
    for (int n = kFirstSize; n <= kLastSize; ++n) {
        std::optional<QImage> stones[2];
        for (int c = 0; c < 2; ++c) {
            SCOPED_TRACE(StoneFile(n, "BW"[c]).toStdString());
            stones[c] = ReadBitmapFile(StoneFile(n, "BW"[c]));
            ASSERT_TRUE(stones[c].has_value());
            const QImage& img = *stones[c];
            ASSERT_EQ(img.size(), QSize(n, n));
            const int l = n - 1;
            for (auto [x, y] : {std::pair{0, 0}, {l, 0}, {0, l}, {l, l}})
                EXPECT_EQ(img.pixel(x, y), kRed) << x << "," << y;
            const QRgb centre = img.pixel(l / 2, l / 2);
            EXPECT_NE(centre, kRed);

            int mixed = 0;
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x)
                    if (img.pixel(x, y) != kRed && !FarFromRed(img.pixel(x, y)))
                        ++mixed;
            EXPECT_EQ(mixed, 0) << "pixels that blend stone and red";

            // The board's conversion: the red reached from the corners becomes background, the fill
            // from the centre bounded by red becomes the stone. Together they must cover every pixel
            // exactly once, or red specks or holes would show on the board.
            std::vector<char> background;
            for (auto [x, y] : {std::pair{0, 0}, {l, 0}, {0, l}, {l, l}})
                background = Fill(img, x, y, [](QRgb p) { return p == kRed; }, std::move(background));
            const std::vector<char> stone = Fill(img, l / 2, l / 2, [](QRgb p) { return p != kRed; });
            int holes = 0, both = 0, area = 0;
            for (size_t i = 0; i < stone.size(); ++i) {
                holes += !stone[i] && !background[i];
                both += stone[i] && background[i];
                area += stone[i];
            }
            EXPECT_EQ(holes, 0);
            EXPECT_EQ(both, 0);
            // A round stone that fills its cell: its middle row runs from edge to edge (an even side
            // keeps its first column red, so the stone is centred on the pixel where the grid line is).
            int across = 0;
            for (int x = 0; x < n; ++x)
                across += img.pixel(x, n / 2) != kRed;
            EXPECT_GE(across, n - 1);
            EXPECT_GT(area, 0.55 * n * n);
            EXPECT_LT(area, 0.85 * n * n);
        }
        // Slate is dark and shell is light.
        double grey[2] = {0, 0};
        int count = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                if (stones[0]->pixel(x, y) != kRed) {
                    grey[0] += qGray(stones[0]->pixel(x, y));
                    grey[1] += qGray(stones[1]->pixel(x, y));
                    ++count;
                }
        EXPECT_LT(grey[0] / count, 80) << n;
        EXPECT_GT(grey[1] / count, 190) << n;
        // The same outline for both colours, so a stone never changes its size when it changes colour.
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                ASSERT_EQ(stones[0]->pixel(x, y) == kRed, stones[1]->pixel(x, y) == kRed) << n << ":" << x << "," << y;
    }
}

} // namespace
