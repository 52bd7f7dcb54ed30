// mkskin: draws the program's own board skin into a folder (the build calls it for bin/BMP256/).
//
//   mkskin <skin folder> [--preview <png file>] [--board-preview <png file>]
//
// Everything is computed here from noise and light: a light kaya board with fine straight grain, a dark
// calm background tile, an 8-bit palette image, the colour settings and the black (slate) and white
// (shell) stones of every size the board layouts pick. The optional preview is a sheet that puts the
// stones on the board the way the board control does (red is the background), enlarged, for checking
// the look by eye; the board preview shows a whole board with a few stones.
//
// Stones are written on pure red (RGB 255, 0, 0) with hard edges: the board control turns the red that is
// connected to the corners into the transparent part and fills the stone from its centre up to the red,
// so a pixel that mixed stone and red would stay as a reddish fringe. Every pixel is therefore either
// exactly red or a stone colour; the antialiasing of the rim blends the stone with a neutral dark wood
// tone instead, which reads as the stone's soft shadow edge on the board.
//
// Only QtGui's QImage is used (no display, no fonts), so the tool runs in any build environment.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Stone sizes written. The main board's cell runs from about 20 px (a 400 px window) to above 50 px on
// large screens, the index window's boards use about 8 to 20 px; every size from 4 to 99 (the largest
// the board knows) is drawn so no size ever falls back to a padded copy of its smaller neighbour.
constexpr int kMinStone = 4;
constexpr int kMaxStone = 99;

constexpr int kBoardImageSide = 800;   // stretched over the board square (400-900 px on screen)
constexpr int kBackgroundTile = 256;   // tiled over the control

// Colours of "Board.cfg", hexadecimal 0x00BBGGRR.
constexpr unsigned kBoardLineColor = 0x00141C24;       // dark warm brown, nearly black lacquer
constexpr unsigned kCoordinateColor = 0x00A8D0E0;      // warm cream, readable on the dark background

// ----------------------------------------------------------------------------------------------------
// Deterministic noise (no library random numbers: the skin must be the same on every build).

std::uint32_t Hash(std::int32_t x, std::int32_t y, std::uint32_t seed)
{
    std::uint32_t h = seed * 0x9E3779B1u;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

double Lattice(int x, int y, std::uint32_t seed, int periodX, int periodY)
{
    if (periodX > 0)
        x = ((x % periodX) + periodX) % periodX;
    if (periodY > 0)
        y = ((y % periodY) + periodY) % periodY;
    return Hash(x, y, seed) / 4294967296.0;
}

double Smooth(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// Value noise in [0, 1); with periods (in lattice cells) it repeats, for seamless tiles.
double Noise(double x, double y, std::uint32_t seed, int periodX = 0, int periodY = 0)
{
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const double tx = Smooth(x - fx), ty = Smooth(y - fy);
    const double a = Lattice(ix, iy, seed, periodX, periodY);
    const double b = Lattice(ix + 1, iy, seed, periodX, periodY);
    const double c = Lattice(ix, iy + 1, seed, periodX, periodY);
    const double d = Lattice(ix + 1, iy + 1, seed, periodX, periodY);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Fractal sum of octaves, about [0, 1).
double Fbm(double x, double y, std::uint32_t seed, int octaves, int periodX = 0, int periodY = 0)
{
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * Noise(x, y, seed + 101u * i, periodX, periodY);
        norm += amp;
        x *= 2;
        y *= 2;
        periodX *= 2;
        periodY *= 2;
        amp *= 0.5;
    }
    return sum / norm;
}

// ----------------------------------------------------------------------------------------------------
// Colour helpers. Shading is done in linear light and stored in sRGB.

struct Rgb {
    double r, g, b;
};

Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb operator*(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }
Rgb Mix(Rgb a, Rgb b, double t) { return a * (1 - t) + b * t; }

double ToLinear(double srgb8)
{
    const double c = srgb8 / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int ToSrgb8(double linear)
{
    linear = std::clamp(linear, 0.0, 1.0);
    const double c = linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return static_cast<int>(std::lrint(c * 255.0));
}

Rgb Linear(int r, int g, int b) { return {ToLinear(r), ToLinear(g), ToLinear(b)}; }

QRgb Store(Rgb c) { return qRgb(ToSrgb8(c.r), ToSrgb8(c.g), ToSrgb8(c.b)); }

// sRGB colours mixed directly (for textures, where a perceptual blend looks right).
QRgb StoreSrgb(Rgb c)
{
    auto q = [](double v) { return static_cast<int>(std::lrint(std::clamp(v, 0.0, 255.0))); };
    return qRgb(q(c.r), q(c.g), q(c.b));
}

constexpr QRgb kRed = 0xFFFF0000u;   // qRgb(255, 0, 0): $0000FF in the program's 0x00BBGGRR

// ----------------------------------------------------------------------------------------------------
// Board: kaya, light golden, straight fine grain running from top to bottom.

QImage MakeBoard(int side)
{
    QImage img(side, side, QImage::Format_RGB32);
    const Rgb light{238, 207, 148};     // pale golden kaya
    const Rgb deep{224, 184, 118};      // the warmer bands
    const Rgb line{190, 140, 80};       // the fine grain lines
    for (int y = 0; y < side; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < side; ++x) {
            // The grain runs almost straight down; a slow sideways drift keeps it from looking ruled.
            const double drift = 10.0 * (Fbm(x / 500.0, y / 1100.0, 11, 3) - 0.5) + 0.012 * y;
            const double u = x + drift;
            // Local ring spacing, 4.5 to 11 px (closer lines would shimmer when the board is shrunk), changing across the board in bands.
            const double spacing = 4.5 + 6.5 * Fbm(u / 70.0, y / 3000.0, 23, 2);
            const double phase = u / spacing + 3.0 * Fbm(u / 150.0, y / 2500.0, 37, 2);
            const double frac = phase - std::floor(phase);
            // A thin darker line where one ring ends, stronger in some bands than in others.
            const double dist = std::min(frac, 1.0 - frac) * spacing;   // px to the nearest ring line
            const double contrast = 0.15 + 0.45 * Fbm(u / 45.0, y / 700.0, 41, 2);
            const double ringLine = contrast * std::exp(-dist * dist / 0.55);
            // Now and then a marked late-wood line.
            const double strongPhase = u / 57.0 + 1.5 * Fbm(u / 200.0, 0.3, 43, 2);
            const double strongDist = std::min(strongPhase - std::floor(strongPhase), std::ceil(strongPhase) - strongPhase) * 57.0;
            const double strongLine = 0.55 * std::exp(-strongDist * strongDist / 1.2) * Fbm(u / 30.0, y / 500.0, 47, 2);
            // Broad bands of warmer and paler wood, and soft clouds along the board.
            const double band = Fbm(u / 60.0, y / 4000.0, 59, 3);
            const double cloud = Fbm(x / 350.0, y / 600.0, 67, 3) - 0.5;
            const double fibre = Fbm(u / 1.5, y / 80.0, 53, 2) - 0.5;

            Rgb c = Mix(light, deep, std::clamp(0.9 * (band - 0.3) + 0.3 * cloud, 0.0, 1.0));
            c = Mix(c, line, std::min(1.0, ringLine + strongLine));
            c = c * (1.0 + 0.025 * fibre + 0.04 * cloud);
            row[x] = StoreSrgb(c);
        }
    }
    return img;
}

// Background: a dark, calm green-grey cloth, seamless when tiled.
QImage MakeBackground(int side)
{
    QImage img(side, side, QImage::Format_RGB32);
    const Rgb base{44, 52, 50};
    const int coarse = 4;          // lattice cells across the tile for the mottling
    const int fine = 64;           // and for the weave-like fine texture
    for (int y = 0; y < side; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const double mottle = Fbm(x * coarse / double(side), y * coarse / double(side), 71, 3, coarse, coarse) - 0.5;
            const double grain = Fbm(x * fine / double(side), y * fine / double(side), 79, 2, fine, fine) - 0.5;
            const double weave = 0.5 * (std::sin(2 * kPi * x * 64 / side) * std::sin(2 * kPi * y * 64 / side));
            Rgb c = base * (1.0 + 0.16 * mottle + 0.10 * grain + 0.025 * weave);
            row[x] = StoreSrgb(c);
        }
    }
    return img;
}

// Palette image: 16 x 16 pixels, one per palette entry, stored as an 8-bit palette bitmap. The palette
// holds a colour cube and ramps of the skin's own tones (wood, stones, background).
QImage MakePalette()
{
    QVector<QRgb> colours;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                colours.push_back(qRgb(r * 51, g * 51, b * 51));
    for (int i = 0; i < 16; ++i)   // wood ramp
        colours.push_back(qRgb(150 + i * 6, 100 + i * 7, 50 + i * 6));
    for (int i = 0; i < 12; ++i)   // greys between the cube's steps, for stone shading
        colours.push_back(qRgb(8 + i * 21, 8 + i * 21, 8 + i * 21));
    for (int i = 0; i < 12; ++i)   // background and warm white tones
        colours.push_back(i < 6 ? qRgb(30 + i * 6, 36 + i * 6, 34 + i * 6) : qRgb(225 + (i - 6) * 5, 221 + (i - 6) * 5, 210 + (i - 6) * 6));
    QImage img(16, 16, QImage::Format_Indexed8);
    img.setColorTable(colours);
    for (int i = 0; i < 256; ++i)
        img.setPixel(i % 16, i / 16, static_cast<uint>(i));
    return img;
}

// ----------------------------------------------------------------------------------------------------
// Stones.

struct Vec {
    double x, y, z;
};
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Normalize(Vec v)
{
    const double l = std::sqrt(Dot(v, v));
    return {v.x / l, v.y / l, v.z / l};
}

const Vec kLight = Normalize({-0.50, -0.62, 0.78});   // from the upper left, above the board
const Vec kHalf = Normalize({kLight.x, kLight.y, kLight.z + 1.0});

// Neutral tone the rim is antialiased against: a shadowed wood brown, so a partly covered rim pixel reads
// as the stone's soft edge on the board (never red).
const Rgb kRimTone = Linear(112, 92, 66);

// Shaded colour of a stone at (px, py), given in stone radii from the centre (inside the disc).
// The stone is a flattened lens: normals rise steeply near the rim and stay near upright on top.
Rgb ShadeStone(bool white, double px, double py, int size)
{
    const double d2 = px * px + py * py;
    const double zr = std::sqrt(std::max(0.0, 1.0 - d2));
    const Vec n = Normalize({px, py, 1.55 * zr + 0.02});
    const double diffuse = std::max(0.0, Dot(n, kLight));
    const double nh = std::max(0.0, Dot(n, kHalf));
    const double rim = std::pow(std::sqrt(d2), 6.0);   // darkening where the edge turns away

    if (!white) {
        // Slate: nearly black with a faint blue cast, a broad soft sheen and a little bright core.
        const Rgb albedo = Linear(30, 30, 34);
        Rgb c = albedo * (0.55 + 0.60 * diffuse);
        const double sheen = 0.060 * std::pow(nh, 9.0) + 0.11 * std::pow(nh, 60.0);
        c = c + Rgb{sheen, sheen, sheen * 1.05};
        // A faint cool reflection of the room along the lower right rim.
        const double back = std::max(0.0, Dot(n, Normalize({0.6, 0.6, 0.3})));
        c = c + Rgb{0.004, 0.0045, 0.006} * std::pow(back, 3.0);
        return c * (1.0 - 0.35 * rim);
    }

    // Shell: warm white with faint curved growth stripes, a gentle falloff and a small crisp highlight.
    const Rgb albedo = Linear(242, 238, 226);
    double stripe = 0;
    if (size >= 14) {
        const double t = (py + 0.10 * px * px + 1.0) * 7.5;   // about 15 stripes across the stone
        const double s = 0.5 + 0.5 * std::sin(2 * kPi * t + 1.7 * Noise(px * 3, py * 3, 97));
        const double fade = std::min(1.0, (size - 14) / 16.0);
        stripe = 0.045 * fade * std::pow(s, 3.0);
    }
    Rgb c = albedo * (0.74 + 0.30 * diffuse) * (1.0 - stripe);
    const double spec = 0.22 * std::pow(nh, 45.0) + 0.05 * std::pow(nh, 8.0);
    c = c + Rgb{spec, spec, spec * 0.98};
    return c * (1.0 - 0.22 * rim);
}

// One stone of side n on pure red. A pixel belongs to the stone when its centre lies inside the disc;
// its colour averages sub-samples, those outside the disc taking the rim tone. Pixels outside are red.
// The disc is centred on pixel n / 2 (the middle pixel of an odd side, the one right of the middle of an
// even side), where the board draws the grid lines of a cell of n pixels, so the lines run through the
// stone's middle. An even stone thus leaves its first column and row red.
QImage MakeStone(bool white, int n)
{
    QImage img(n, n, QImage::Format_RGB32);
    img.fill(kRed);
    const double c = n / 2 + 0.5;
    // Odd sides use the whole width; even ones the width less the red first column (pixel 0 lies n / 2
    // from the centre and stays out, pixel 1 and the last one are in).
    const double radius = n % 2 ? n / 2.0 - 0.15 : n / 2.0 - 0.3;
    const int ss = n < 24 ? 8 : 5;   // sub-samples per axis; small stones need more to stay round
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const double dx = x + 0.5 - c, dy = y + 0.5 - c;
            if (dx * dx + dy * dy > radius * radius)
                continue;
            Rgb sum{0, 0, 0};
            for (int sy = 0; sy < ss; ++sy) {
                for (int sx = 0; sx < ss; ++sx) {
                    const double qx = (x + (sx + 0.5) / ss - c) / radius;
                    const double qy = (y + (sy + 0.5) / ss - c) / radius;
                    sum = sum + (qx * qx + qy * qy <= 1.0 ? ShadeStone(white, qx, qy, n) : kRimTone);
                }
            }
            img.setPixel(x, y, Store(sum * (1.0 / (ss * ss))));
        }
    }
    return img;
}

// ----------------------------------------------------------------------------------------------------
// Preview: stones put on the board the way the board control does (red is left out), enlarged.

QImage MakePreview(const QImage& board, const std::vector<QImage>& black, const std::vector<QImage>& white)
{
    const int shown[] = {9, 12, 16, 20, 24, 28, 33, 40, 47, 56, 64};
    const int zoom = 3;
    int width = 20, height = 20;
    for (int s : shown)
        width += 2 * s * zoom + 20;
    height += 2 * 99 * zoom;
    width = std::max(width, 2 * 99 * zoom + 40);
    height += 40 + 2 * 99 + 20;
    QImage sheet(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            sheet.setPixel(x, y, board.pixel(x % board.width(), y % board.height()));

    auto put = [&](const QImage& stone, int left, int top, int z) {
        for (int y = 0; y < stone.height(); ++y)
            for (int x = 0; x < stone.width(); ++x) {
                const QRgb p = stone.pixel(x, y);
                if (p == kRed)
                    continue;
                for (int zy = 0; zy < z; ++zy)
                    for (int zx = 0; zx < z; ++zx)
                        sheet.setPixel(left + x * z + zx, top + y * z + zy, p);
            }
    };
    auto gridLines = [&](int left, int top, int cell, int count, int z) {
        const QRgb lineColour = qRgb(kBoardLineColor & 0xFF, (kBoardLineColor >> 8) & 0xFF, (kBoardLineColor >> 16) & 0xFF);
        for (int i = 0; i < count; ++i) {
            const int off = (i * cell + cell / 2) * z;
            for (int t = 0; t < count * cell * z; ++t) {
                for (int k = 0; k < z; ++k) {
                    sheet.setPixel(left + off + k, top + t, lineColour);
                    sheet.setPixel(left + t, top + off + k, lineColour);
                }
            }
        }
    };
    // Top row: each size as a 2 x 2 group (black, white / white, black) on grid lines, enlarged.
    int left = 20;
    for (int s : shown) {
        gridLines(left, 20, s, 2, zoom);
        put(black[s - kMinStone], left, 20, zoom);
        put(white[s - kMinStone], left + s * zoom, 20, zoom);
        put(white[s - kMinStone], left, 20 + s * zoom, zoom);
        put(black[s - kMinStone], left + s * zoom, 20 + s * zoom, zoom);
        left += 2 * s * zoom + 20;
    }
    // Bottom row: natural size, a few sizes on a small grid.
    const int top = 20 + 2 * 99 * zoom + 20;
    left = 20;
    for (int s : {12, 16, 20, 26, 33, 40, 47, 64, 99}) {
        gridLines(left, top, s, 2, 1);
        put(black[s - kMinStone], left, top, 1);
        put(white[s - kMinStone], left + s, top, 1);
        put(white[s - kMinStone], left, top + s, 1);
        left += 2 * s + 16;
    }
    return sheet;
}

// A whole 19 x 19 board as the main window shows it in a 760 x 760 window (cell 36 px), stones included.
QImage MakeBoardPreview(const QImage& board, const QImage& background, const QImage& black, const QImage& white)
{
    const int side = 760, cell = black.width(), boardSide = 19 * cell;
    const int left = 14 + (side - boardSide - 14) / 2, top = (side - boardSide - 14) / 2;
    QImage view(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            view.setPixel(x, y, background.pixel(x % background.width(), y % background.height()));
    for (int y = 0; y < boardSide; ++y)
        for (int x = 0; x < boardSide; ++x)
            view.setPixel(left + x, top + y, board.pixel(x * board.width() / boardSide, y * board.height() / boardSide));
    const QRgb lineColour = qRgb(kBoardLineColor & 0xFF, (kBoardLineColor >> 8) & 0xFF, (kBoardLineColor >> 16) & 0xFF);
    const int g = cell / 2, len = 18 * cell;
    for (int i = 0; i < 19; ++i)
        for (int t = 0; t < len; ++t) {
            view.setPixel(left + g + i * cell, top + g + t, lineColour);
            view.setPixel(left + g + t, top + g + i * cell, lineColour);
        }
    const int rad = static_cast<int>(std::lrint(3 * cell * 0.04));
    for (int cx : {3, 9, 15})
        for (int cy : {3, 9, 15})
            for (int dy = -rad; dy <= rad; ++dy)
                for (int dx = -rad; dx <= rad; ++dx)
                    if (dx * dx + dy * dy <= rad * rad + rad)
                        view.setPixel(left + g + cx * cell + dx, top + g + cy * cell + dy, lineColour);
    const char* moves[] = {"pd", "dp", "qp", "dd", "fq", "cn", "jp", "qj", "oc", "qf", "nq", "pn", "ce", "cg", "ed", "kd"};
    int colour = 0;
    for (const char* m : moves) {
        const QImage& stone = colour++ % 2 ? white : black;
        const int px = left + (m[0] - 'a') * cell, py = top + (m[1] - 'a') * cell;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x)
                if (stone.pixel(x, y) != kRed)
                    view.setPixel(px + x, py + y, stone.pixel(x, y));
    }
    return view;
}

// ----------------------------------------------------------------------------------------------------

bool Save(const QImage& img, const QString& path)
{
    if (!img.save(path, "BMP")) {
        std::fprintf(stderr, "mkskin: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

std::string Hex8(unsigned v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", v);
    return buf;
}

bool WriteConfig(const QString& path)
{
    const std::string text = "[Colors]\r\nBoardLine=" + Hex8(kBoardLineColor) + "\r\nCoordinateColor=" +
                             Hex8(kCoordinateColor) + "\r\n";
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        std::fprintf(stderr, "mkskin: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QString folder, preview, boardPreview;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == "--preview" && i + 1 < argc)
            preview = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--board-preview" && i + 1 < argc)
            boardPreview = QString::fromLocal8Bit(argv[++i]);
        else if (folder.isEmpty())
            folder = arg;
        else
            folder.clear(), i = argc;
    }
    if (folder.isEmpty()) {
        std::fprintf(stderr, "usage: mkskin <skin folder> [--preview <png file>] [--board-preview <png file>]\n");
        return 2;
    }
    QDir dir(folder);
    if (!dir.mkpath("Stones")) {
        std::fprintf(stderr, "mkskin: cannot create %s\n", qPrintable(dir.filePath("Stones")));
        return 1;
    }
    // A debug overlay switch must never come with the skin. The boards find it in any letter case
    // ("ShowDebug.BMP" for one board, "ShowDebug.bmp" for the other), so every such name goes.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.compare(QLatin1String("ShowDebug.BMP"), Qt::CaseInsensitive) == 0)
            dir.remove(name);

    bool ok = WriteConfig(dir.filePath("Board.cfg"));
    ok = Save(MakePalette(), dir.filePath("Pal.BMP")) && ok;
    const QImage board = MakeBoard(kBoardImageSide);
    ok = Save(board, dir.filePath("Board.BMP")) && ok;
    const QImage background = MakeBackground(kBackgroundTile);
    ok = Save(background, dir.filePath("BackGround.BMP")) && ok;

    std::vector<QImage> black, white;
    for (int n = kMinStone; n <= kMaxStone; ++n) {
        black.push_back(MakeStone(false, n));
        white.push_back(MakeStone(true, n));
        const QString base = dir.filePath(QString::asprintf("Stones/Stn%.2d", n));
        ok = Save(black.back(), base + "B.BMP") && ok;
        ok = Save(white.back(), base + "W.BMP") && ok;
    }
    if (!preview.isEmpty() && !MakePreview(board, black, white).save(preview, "PNG")) {
        std::fprintf(stderr, "mkskin: cannot write %s\n", qPrintable(preview));
        ok = false;
    }
    if (!boardPreview.isEmpty() &&
        !MakeBoardPreview(board, background, black[36 - kMinStone], white[36 - kMinStone]).save(boardPreview, "PNG")) {
        std::fprintf(stderr, "mkskin: cannot write %s\n", qPrintable(boardPreview));
        ok = false;
    }
    return ok ? 0 : 1;
}
