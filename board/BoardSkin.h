#pragma once
// The pieces of a board skin that both board controls read the same way: the skin folder's name, its
// bitmap files, the stone images ("Stones\Stn%.2d%s.BMP", a stone on pure red) turned into an image on
// black and a mask on white with a copy one pixel larger beside each, the choice of a stone size for a
// cell, and the four stone bitmaps of a layout. Each control keeps its own skin state (folder, loaded
// images, switches) in its own unit.
#include "platform/gui/Bitmap.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace boardskin {

constexpr int MaxStoneSize = 99;
using BitmapPtr = std::unique_ptr<TBitmap>;
// Per stone size N: [1] black image, [2] white image, [3] black mask, [4] white mask; index 0 unused.
using TStoneSet = std::array<BitmapPtr, 5>;
using TStoneTable = std::array<TStoneSet, MaxStoneSize + 2>;

// Blanks and control characters off both ends, and a final "\" added unless the name already ends in
// one of its own (not the second byte of a character such as 表): an empty name gives "\".
std::string NormalizeFolder(const std::string& Folder);
// Equal without regard to the case of single-byte letters; double-byte characters compare exactly.
bool SameFolder(const std::string& A, const std::string& B);

// A file of the program (code page 932 path, "\" separators, any letter case) is there.
bool FileThere(const std::string& Path);
// Reads a bitmap file of the skin; the bitmap loader's error when it is missing or unreadable.
BitmapPtr LoadSkinBitmap(const std::string& Path);
// StoneFolder + "Stn%.2d%s.BMP".
std::string StoneFileName(const std::string& StoneFolder, int N, const char* Letter);

// Every slot empty.
void ClearStoneTable(TStoneTable& Table);
// All four images of the size are there, so a size left half loaded by a failed load is never used.
bool StoneSetComplete(const TStoneTable& Table, int N);

// Reads the four files of size N ("B", "W", "B", "W") into Table[N], each with its red replaced, and
// puts the copy one pixel larger (one row and column of black or white added above and to the left)
// into Table[N + 1] below size 99. OnLoaded(j, image) sees each image as loaded, before its red is
// replaced. The size is emptied first, so a failure (the loader's error, raised on) leaves it
// incomplete rather than mixed with the copy made from the size below.
void LoadStoneSize(TStoneTable& Table, const std::string& StoneFolder, int N,
                   const std::function<void(int j, const TBitmap& AsLoaded)>& OnLoaded = nullptr);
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
int LayoutStoneBitmaps(TStoneSet& Bitmaps, int c, const TStoneTable* Table, const std::function<bool(int)>& Present,
                       TColor Black, TColor White);

} // namespace boardskin
