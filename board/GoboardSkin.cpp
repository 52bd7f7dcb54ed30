// The skin of the Goboard unit: folder, colours from "Board.cfg", and the images shared by every
// board, loaded once per folder.
#include "board/Goboard.h"

#include "platform/core/IniFile.h"

#include <algorithm>
#include <cctype>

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
boardskin::TStoneTable StoneTable;
TMaskTable MaskTable;

bool StoneSizePresent(int N)
{
    return StoneTable.Present(N, true);
}

void InitSkinTables()
{
    StoneTable.Clear();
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

} // namespace goboard

using namespace goboard;
using boardskin::LoadSkinBitmap;
using boardskin::FileThere;

namespace {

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

} // namespace

void TGoBoard::SetImageFolder(const std::string& Folder)
{
    ChangeSkinFolder(ImageFolder, Folder, "ShowDebug.BMP", [] {
        StoneFolder = ImageFolder + "Stones\\";
        TIniFile cfg(ImageFolder + "Board.cfg");
        BoardLineColor = HexColor(cfg.ReadString("Colors", "BoardLine", "0"), 0x000000);
        CoordinateColor = HexColor(cfg.ReadString("Colors", "CoordinateColor", "00C0C0C0"), 0xC0C0C0);
        UnloadSkinImages();
        LoadSkinImages();
    });
}

void TGoBoard::LoadSkinImages()
{
    if (SkinLoaded)
        return;
    SkinLoaded = true;

    // The palette counts only once its file has really loaded.
    HasPalette = false;
    if (FileThere(ImageFolder + "Pal.BMP")) {
        PaletteBitmap = LoadSkinBitmap(ImageFolder + "Pal.BMP");
        HasPalette = true;
    }

    if (SkinFlags & 1) {
        if (FileThere(ImageFolder + "Board.BMP"))
            BoardBitmap = LoadSkinBitmap(ImageFolder + "Board.BMP");
        else
            SkinFlags &= ~1;
        if (FileThere(ImageFolder + "BackGround.BMP")) {
            BackgroundBitmap = LoadSkinBitmap(ImageFolder + "BackGround.BMP");
            HasBackground = true;
        } else {
            HasBackground = false;
        }
    }

    if (SkinFlags & 2) {
        bool any = false;
        // The stone folder is listed once rather than asked for each of its names; the files of a size
        // are read when a layout first needs it or a larger one.
        const auto stones = std::make_shared<const TFolderFiles>(StoneFolder);
        for (int N = 1; N <= MaxStoneSize; ++N) {
            if (stones->Find(boardskin::StoneFileName(N, "B")).empty())
                continue;
            any = true;
            StoneTable.AddSize(stones, StoneFolder, N);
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
