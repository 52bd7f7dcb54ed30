// The skin of the Goboard2 unit: one folder and one set of images for every variant board, gated by
// the palette file.
#include "board/Goboard2.h"

namespace goboard2 {

std::string ImageFolder;
BitmapPtr PaletteBitmap;
BitmapPtr BoardBitmap;
int SkinMode = 0;
boardskin::TStoneTable StoneTable;

bool StoneSizePresent(int N)
{
    return StoneTable.Present(N);
}

void FreeSkin()
{
    TGoBoard2::UnloadSkinImages();
    ImageFolder.clear();
}

} // namespace goboard2

using namespace goboard2;
using boardskin::FileThere;

void TGoBoard2::SetImageFolder(const std::string& Folder)
{
    // No colour settings and no stone folder of its own in this unit.
    ChangeSkinFolder(ImageFolder, Folder, "ShowDebug.bmp", [] {
        UnloadSkinImages();
        LoadSkinImages();
    });
}

void TGoBoard2::LoadSkinImages()
{
    if (PaletteBitmap)
        return;
    // Without the palette file every image stays off for the rest of the run.
    if (!FileThere(ImageFolder + "pal.bmp"))
        SkinMode = 2;
    // The palette image marks the skin as loaded even when a file below fails to load, so the failure
    // is reported once, not at every paint.
    PaletteBitmap = std::make_unique<TBitmap>();
    StoneTable.Clear();
    if (SkinMode < 2)
        PaletteBitmap->LoadFromFile(ImageFolder + "Pal.BMP");
    if (SkinMode != 0)
        return;
    // A skin without a board image gets the plain board colour rather than an error.
    if (FileThere(ImageFolder + "Board.BMP"))
        BoardBitmap = boardskin::LoadSkinBitmap(ImageFolder + "Board.BMP");
    // Only the even sizes have files; each odd size is the one below it, one pixel larger.
    const std::string stones = ImageFolder + "Stones\\";
    const TFolderFiles files(stones);   // listed once rather than asked for each name
    for (int s = 2; s < boardskin::MaxStoneSize; s += 2)
        if (!files.Find(boardskin::StoneFileName(s, "B")).empty())
            StoneTable.LoadSize(files, stones, s);
}

void TGoBoard2::UnloadSkinImages()
{
    if (!PaletteBitmap)
        return;
    PaletteBitmap.reset();
    StoneTable.Clear();
    BoardBitmap.reset();
}
