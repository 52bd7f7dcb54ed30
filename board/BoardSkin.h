#pragma once
// The pieces of a board skin that both board controls read the same way: the skin folder's name, its
// bitmap files, the stone images ("Stones\Stn%.2d%s.BMP", a stone on pure red) turned into an image on
// black and a mask on white with a copy one pixel larger beside each (when a layout first needs the
// size), the choice of a stone size for a cell, and the four stone bitmaps of a layout. Each control
// keeps its own skin state (folder, loaded images, switches) in its own unit.
#include "platform/core/Paths.h"
#include "platform/gui/Bitmap.h"

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace boardskin {

constexpr int MaxStoneSize = 99;
using BitmapPtr = std::unique_ptr<TBitmap>;
// Per stone size N: [1] black image, [2] white image, [3] black mask, [4] white mask; index 0 unused.
using TStoneSet = std::array<BitmapPtr, 5>;
// Per stone size N: [1] black, [2] white stone with its red background as loaded; index 0 unused.
using TAsLoadedSet = std::array<BitmapPtr, 3>;

// The stone images of one skin unit, per size 1..99. The files of the sizes are read in ascending
// order, either all when the skin is loaded (LoadSize) or, for sizes added to be read later (AddSize),
// those up to a size when a layout first needs that size; either way a file that does not load makes
// its size and every larger one absent, as if the reading had stopped there. What a layout draws is
// made only when a layout first asks for the size: the red turned into image (stone on black) and
// mask (black stone on white) form, and for a size without files of its own the copy one pixel larger
// of the size below (one row and column of background added above and to the left). A size with files
// of its own always uses them.
class TStoneTable {
public:
    // Every size absent, every bitmap freed.
    void Clear();
    // Reads the files of size N in the stone folder Stones (listed in Files), "B" then "W", now;
    // raises the loader's error.
    void LoadSize(const TFolderFiles& Files, const std::string& Stones, int N);
    // Size N has files in the stone folder Stones (listed in Files, which the table keeps): they are
    // read when a size of N or above is first needed. Sizes are added in ascending order.
    void AddSize(const std::shared_ptr<const TFolderFiles>& Files, const std::string& Stones, int N);
    // Reads the files of every added size up to N not read yet, in ascending order; raises the
    // loader's error of the first that fails, after which that size and every larger one are absent.
    void ReadUpTo(int N);
    // The size can be drawn: its files loaded (or are still to be read), or, without files of its own,
    // those of the size below (its copy one pixel larger); or all four bitmaps were put there
    // (WithAsLoaded: and both loaded images too).
    bool Present(int N, bool WithAsLoaded = false) const;
    // The four bitmaps of size N, made from the files when first asked for (reading them first, which
    // may raise the loader's error). Empty slots for a size that is not present. Writable so a test can
    // put bitmaps of its own there.
    TStoneSet& operator[](int N);
    // The black [1] and white [2] stone of size N as loaded, red background kept (for a size without
    // files of its own: the copy one pixel larger, on red), made when first asked for.
    TAsLoadedSet& AsLoaded(int N);

private:
    bool Loaded(int N) const;     // N has files of its own and both loaded
    bool Readable(int N) const;   // N has files of its own that loaded or wait to be read
    void DropBitmaps(int N);      // the files of N and everything made from them

    std::array<bool, MaxStoneSize + 2> FOwn{};            // N has files of its own
    std::array<bool, MaxStoneSize + 2> FRead{};           // and they were read (or tried)
    int FFailed = MaxStoneSize + 1;                       // the smallest size whose files did not load
    std::shared_ptr<const TFolderFiles> FFolder;          // the stone folder of added sizes
    std::string FStones;
    std::array<TAsLoadedSet, MaxStoneSize + 2> FFiles;   // the files of N as loaded
    std::array<TStoneSet, MaxStoneSize + 2> FMade;
    std::array<TAsLoadedSet, MaxStoneSize + 2> FMadeAsLoaded;
};

// Blanks and control characters off both ends, and a final "\" added unless the name already ends in
// one of its own (not the second byte of a character such as 表): an empty name gives "\".
std::string NormalizeFolder(const std::string& Folder);
// Equal without regard to the case of single-byte letters; double-byte characters compare exactly.
bool SameFolder(const std::string& A, const std::string& B);

// A file of the program (code page 932 path, "\" separators, any letter case) is there.
bool FileThere(const std::string& Path);
// Reads a bitmap file of the skin; the bitmap loader's error when it is missing or unreadable.
BitmapPtr LoadSkinBitmap(const std::string& Path);
// The same for the file Name of a folder listed once: the file found there, or, when it is not,
// the loader's error for Folder + Name.
BitmapPtr LoadSkinBitmap(const TFolderFiles& Files, const std::string& Folder, const std::string& Name);
// StoneFolder + "Stn%.2d%s.BMP".
std::string StoneFileName(const std::string& StoneFolder, int N, const char* Letter);
// "Stn%.2d%s.BMP" alone.
std::string StoneFileName(int N, const char* Letter);

// Image (j = 1, 2): the red areas at the four corners become black. Mask (j = 3, 4): the stone inside
// the red outline becomes black, then the red areas at the corners white.
void ReplaceStoneRed(TBitmap& Image, int j);
// A bitmap one pixel larger on each side, filled with Fill, with Source drawn at (1, 1).
BitmapPtr PaddedCopy(const TBitmap& Source, TColor Fill);

// The stone size for a cell of c pixels: c (at most 99) when present, else the nearest present size in
// 2..99, the larger one at equal distance; 0 when none is present.
int ChooseStoneSize(int c, const std::function<bool(int)>& Present);

// The four stone bitmaps of a layout, c x c: the images of Images stretched over them, or without
// images drawn discs (an ellipse inscribed in the square, White for the white image, Black for the
// rest) on black (images) and white (masks).
void MakeStoneBitmaps(TStoneSet& Bitmaps, int c, const TStoneSet* Images, TColor Black, TColor White);
// The stone bitmaps of a layout for a cell of c pixels: the images of the size chosen for c from Table
// (nullptr when skin stones are off) among the sizes Present, or discs when there is none; bitmaps
// without pixels for c below 1. Returns the size chosen, 0 when there is none.
// Reads the stone files a layout for a cell of c pixels needs: those of every size up to the size chosen
// for c among the sizes Present. A file that does not load takes its size and the larger ones away, and
// the size is chosen again among the rest. Returns the loader's first error (none when every file
// read), for the caller to raise once its layout is whole.
std::exception_ptr ReadStonesFor(int c, TStoneTable& Table, const std::function<bool(int)>& Present);
int LayoutStoneBitmaps(TStoneSet& Bitmaps, int c, TStoneTable* Table, const std::function<bool(int)>& Present,
                       TColor Black, TColor White);

} // namespace boardskin
