// The skin of the Goboard unit: folder, colours from "Board.cfg", and the images shared by every
// board, loaded once per folder.
#include "board/Goboard.h"

#include "platform/core/Cp932.h"
#include "platform/core/IniFile.h"
#include "platform/core/Paths.h"
#include "platform/gui/ImageFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace goboard {

std::string ImageFolder;
std::string StoneFolder;
TColor BoardLineColor = 0x000000;
TColor CoordinateColor = 0xC0C0C0;
int SkinFlags = 3;
bool HasPalette = false;
bool HasBackground = false;
bool SkinLoaded = false;
BitmapPtr PaletteBitmap;
BitmapPtr BoardBitmap;
BitmapPtr BackgroundBitmap;
std::array<std::array<BitmapPtr, 5>, MaxStoneSize + 2> StoneTable;
std::array<std::array<BitmapPtr, 3>, MaxStoneSize + 2> MaskTable;

bool StoneSizePresent(int N)
{
    if (N < 1 || N > MaxStoneSize)
        return false;
    for (int j = 1; j <= 4; ++j)
        if (!StoneTable[N][j])
            return false;
    return MaskTable[N][1] && MaskTable[N][2];
}

void InitSkinTables()
{
    for (auto& row : StoneTable)
        for (auto& b : row)
            b.reset();
    for (auto& row : MaskTable)
        for (auto& b : row)
            b.reset();
}

void FreeSkinTables()
{
    InitSkinTables();
    PaletteBitmap.reset();
    BoardBitmap.reset();
    BackgroundBitmap.reset();
    ImageFolder.clear();
    StoneFolder.clear();
}

const std::string& ColumnLabelText()
{
    return SJ("ＡＢＣＤＥＦＧＨＪＫＬＭＮＯＰＱＲＳＴ");
}

const std::string& RowLabelText()
{
    return SJ("１２３４５６７８９10111213141516171819");
}

void ReversePairs(const std::string& S, std::string& R)
{
    R.clear();
    for (std::size_t k = 0; k + 1 < S.size(); k += 2)
        R.insert(0, S, k, 2);
}

std::string ReversePairs(const std::string& S)
{
    std::string R;
    ReversePairs(S, R);
    return R;
}

} // namespace goboard

using namespace goboard;

namespace {

// Blanks and control characters off both ends (bytes up to the space; trail bytes of double-byte
// characters are never that low).
std::string TrimBlanks(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

// Equal without regard to the case of single-byte letters; double-byte characters compare exactly.
bool SameTextCp932(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (IsLeadByte(ca)) {
            if (ca != cb || i + 1 >= a.size() || a[i + 1] != b[i + 1])
                return false;
            ++i;
            continue;
        }
        if (std::toupper(ca) != std::toupper(cb))
            return false;
    }
    return true;
}

// "$" + the value read as a hexadecimal number; the default when it does not convert.
TColor HexColor(const std::string& value, TColor def)
{
    if (value.empty())
        return def;
    // Leading zeros add no bits: only the significant digits must fit in 32 bits.
    const std::size_t first = std::min(value.find_first_not_of('0'), value.size() - 1);
    if (value.size() - first > 8)
        return def;
    TColor v = 0;
    for (char ch : value.substr(first)) {
        const int d = std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0'
                      : (ch >= 'a' && ch <= 'f')                    ? ch - 'a' + 10
                      : (ch >= 'A' && ch <= 'F')                    ? ch - 'A' + 10
                                                                    : -1;
        if (d < 0)
            return def;
        v = (v << 4) | static_cast<TColor>(d);
    }
    return v;
}

bool FileThere(const std::string& cp932Path)
{
    return BitmapFileExists(NativePath(cp932Path));
}

BitmapPtr Load(const std::string& cp932Path)
{
    auto b = std::make_unique<TBitmap>();
    b->LoadFromFile(cp932Path);
    return b;
}

std::string StoneFileName(int N, const char* letter)
{
    char name[32];
    std::snprintf(name, sizeof name, "Stn%.2d%s.BMP", N, letter);
    return StoneFolder + name;
}

} // namespace

void TGoBoard::SetImageFolder(const std::string& Folder)
{
    std::string F = TrimBlanks(Folder);
    // The final "\" must be a separator of its own, not the second byte of a character such as 表.
    if (F.empty() || F.back() != '\\' || !IsCharBoundary(F, F.size() - 1))
        F += '\\';
    if (SameTextCp932(F, ImageFolder))
        return;
    ImageFolder = F;
    StoneFolder = F + "Stones\\";
    FShowDebug = FileThere(ImageFolder + "ShowDebug.BMP");
    TIniFile cfg(ImageFolder + "Board.cfg");
    BoardLineColor = HexColor(cfg.ReadString("Colors", "BoardLine", "0"), 0x000000);
    CoordinateColor = HexColor(cfg.ReadString("Colors", "CoordinateColor", "00C0C0C0"), 0xC0C0C0);
    UnloadSkinImages();
    try {
        LoadSkinImages();
    } catch (...) {
        FreeBuffers();
        throw;
    }
    FreeBuffers();
}

void TGoBoard::LoadSkinImages()
{
    if (SkinLoaded)
        return;
    SkinLoaded = true;

    // The palette counts only once its file has really loaded.
    HasPalette = false;
    if (FileThere(ImageFolder + "Pal.BMP")) {
        PaletteBitmap = Load(ImageFolder + "Pal.BMP");
        HasPalette = true;
    }

    if (SkinFlags & 1) {
        if (FileThere(ImageFolder + "Board.BMP"))
            BoardBitmap = Load(ImageFolder + "Board.BMP");
        else
            SkinFlags &= ~1;
        if (FileThere(ImageFolder + "BackGround.BMP")) {
            BackgroundBitmap = Load(ImageFolder + "BackGround.BMP");
            HasBackground = true;
        } else {
            HasBackground = false;
        }
    }

    if (SkinFlags & 2) {
        bool any = false;
        static const char* letters[5] = {"", "B", "W", "B", "W"};
        for (int N = 1; N <= MaxStoneSize; ++N) {
            if (!FileThere(StoneFileName(N, "B")))
                continue;
            any = true;
            // A size with files of its own starts empty, so a failed load leaves it incomplete
            // (and so unused) rather than mixed with the padded copy of the size below.
            for (int j = 1; j <= 4; ++j)
                StoneTable[N][j].reset();
            MaskTable[N][1].reset();
            MaskTable[N][2].reset();
            for (int j = 1; j <= 4; ++j) {
                BitmapPtr bmp = Load(StoneFileName(N, letters[j]));
                if (j <= 2) {
                    MaskTable[N][j] = std::make_unique<TBitmap>(*bmp);
                    if (N + 1 <= MaxStoneSize) {
                        auto padded = std::make_unique<TBitmap>(N + 1, N + 1);
                        padded->Canvas().Brush.Color = 0x0000FF;
                        padded->Canvas().FillRect({0, 0, N + 1, N + 1});
                        padded->Canvas().CopyMode = cmSrcCopy;
                        padded->Canvas().Draw(1, 1, *MaskTable[N][j]);
                        MaskTable[N + 1][j] = std::move(padded);
                    }
                }
                TCanvas& cv = bmp->Canvas();
                const int L = bmp->Width() - 1;
                const int corners[4][2] = {{0, 0}, {L, 0}, {0, L}, {L, L}};
                if (j >= 3) {
                    cv.Brush.Color = 0x000000;
                    cv.FloodFill(L / 2, L / 2, 0x0000FF, TFillStyle::fsBorder);
                }
                cv.Brush.Color = j <= 2 ? 0x000000 : 0xFFFFFF;
                for (const auto& c : corners)
                    cv.FloodFill(c[0], c[1], 0x0000FF, TFillStyle::fsSurface);
                StoneTable[N][j] = std::move(bmp);
                if (N + 1 <= MaxStoneSize) {
                    auto padded = std::make_unique<TBitmap>(N + 1, N + 1);
                    padded->Canvas().Brush.Color = j <= 2 ? 0x000000 : 0xFFFFFF;
                    padded->Canvas().FillRect({0, 0, N + 1, N + 1});
                    padded->Canvas().CopyMode = cmSrcCopy;
                    padded->Canvas().Draw(1, 1, *StoneTable[N][j]);
                    StoneTable[N + 1][j] = std::move(padded);
                }
            }
        }
        if (!any)
            SkinFlags &= ~2;
    }
}

void TGoBoard::UnloadSkinImages()
{
    if (!SkinLoaded)
        return;
    SkinLoaded = false;
    PaletteBitmap.reset();
    InitSkinTables();
    BoardBitmap.reset();
    BackgroundBitmap.reset();
}
