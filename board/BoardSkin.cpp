/*
 * Loads and prepares stone bitmaps for board skins. TStoneTable keeps, per stone size, the black
 * and white files read from a skin folder and the image/mask sets made from them. Sizes registered
 * with AddSize are read lazily and in ascending order; the first failing size blocks it and every
 * larger one. A size with no files of its own can borrow the next smaller size, padded by one
 * pixel. ChooseStoneSize, ReadStonesFor and LayoutStoneBitmaps pick the size nearest a cell size
 * and fill a board's four bitmaps from it, or draw plain discs when none fits.
 */
#include "board/BoardSkin.h"

#include "platform/core/Cp932.h"
#include "platform/core/Paths.h"
#include "platform/gui/ImageFile.h"

#include <QFile>
#include <cstring>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace boardskin {

std::string NormalizeFolder(const std::string& Folder)
{
    // Bytes up to the space are blanks and control characters; the second byte of a double-byte
    // character is never that low.
    std::size_t b = 0, e = Folder.size();
    // Leading and trailing bytes up to the space are dropped: " C:\skin " becomes "C:\skin" before
    // the separator check.
    while (b < e && static_cast<unsigned char>(Folder[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(Folder[e - 1]) <= ' ')
        --e;
    std::string F = Folder.substr(b, e - b);
    // A final backslash counts only when it is a character of its own, not the second byte of a
    // double-byte character; otherwise one is appended.
    if (F.empty() || F.back() != '\\' || !IsCharBoundary(F, F.size() - 1))
        F += '\\';
    return F;
}

bool SameFolder(const std::string& A, const std::string& B)
{
    if (A.size() != B.size())
        return false;
    for (std::size_t i = 0; i < A.size(); ++i) {
        const unsigned char ca = static_cast<unsigned char>(A[i]), cb = static_cast<unsigned char>(B[i]);
        // Double-byte characters compare exactly, byte for byte; single-byte ones compare without
        // case.
        if (IsLeadByte(ca)) {
            if (ca != cb || i + 1 >= A.size() || A[i + 1] != B[i + 1])
                return false;
            ++i;
            continue;
        }
        if (std::toupper(ca) != std::toupper(cb))
            return false;
    }
    return true;
}

bool FileThere(const std::string& Path)
{
    return BitmapFileExists(NativePath(Path));
}

BitmapPtr LoadSkinBitmap(const std::string& Path)
{
    auto b = std::make_unique<TBitmap>();
    b->LoadFromFile(Path);
    return b;
}

BitmapPtr LoadSkinBitmap(const TFolderFiles& Files, const std::string& Folder, const std::string& Name)
{
    const std::string native = Files.Find(Name);
    // An empty result means the folder listing has no such name.
    if (native.empty())
        return LoadSkinBitmap(Folder + Name);   // raises the loader's error for the missing file
    auto b = std::make_unique<TBitmap>();
    b->Image() = LoadBitmapFile(QFile::decodeName(QByteArray::fromStdString(native)));
    return b;
}

std::string StoneFileName(int N, const char* Letter)
{
    char name[32];
    // The size is printed with at least two digits: N = 7 with "B" gives "Stn07B.BMP".
    std::snprintf(name, sizeof name, "Stn%.2d%s.BMP", N, Letter);
    return name;
}

std::string StoneFileName(const std::string& StoneFolder, int N, const char* Letter)
{
    return StoneFolder + StoneFileName(N, Letter);
}

void ReplaceStoneRed(TBitmap& Image, int j)
{
    TCanvas& cv = Image.Canvas();
    const int L = Image.Width() - 1;
    const int corners[4][2] = {{0, 0}, {L, 0}, {0, L}, {L, L}};
    // For masks the area inside a 0x0000FF border, started at the centre, becomes black, the
    // inside of the stone.
    if (j >= 3) {
        cv.Brush.Color = 0x000000;
        cv.FloodFill(L / 2, L / 2, 0x0000FF, TFillStyle::fsBorder);
    }
    // Corner regions of 0x0000FF become black on images (neutral under OR) and white on masks
    // (neutral under AND).
    cv.Brush.Color = j <= 2 ? 0x000000 : 0xFFFFFF;
    for (const auto& c : corners)
        cv.FloodFill(c[0], c[1], 0x0000FF, TFillStyle::fsSurface);
}

BitmapPtr PaddedCopy(const TBitmap& Source, TColor Fill)
{
    // A plain copy of whole rows: the same pixels as a fill and a source copy through the canvas.
    const QImage& src = Source.Image();
    const int w = Source.Width(), h = Source.Height();
    // The copy is one pixel larger each way with the source at (1, 1): a 20 x 20 bitmap gives 21 x
    // 21 with a Fill-coloured top row and left column.
    QImage out(w + 1, h + 1, QImage::Format_RGB32);
    out.fill(ColorToPixel(Fill));
    for (int y = 0; y < h; ++y)
        std::memcpy(reinterpret_cast<std::uint32_t*>(out.scanLine(y + 1)) + 1, src.constScanLine(y),
                    static_cast<std::size_t>(w) * 4);
    auto padded = std::make_unique<TBitmap>();
    padded->Image() = std::move(out);
    return padded;
}

void TStoneTable::Clear()
{
    // MaxStoneSize + 1 means no size has failed yet, so every size stays eligible.
    FFailed = MaxStoneSize + 1;
    FFolder.reset();
    FStones.clear();
    for (int N = 0; N <= MaxStoneSize + 1; ++N) {
        FOwn[N] = false;
        FRead[N] = false;
        DropBitmaps(N);
    }
}

void TStoneTable::DropBitmaps(int N)
{
    for (auto& b : FFiles[N])
        b.reset();
    for (auto& b : FMade[N])
        b.reset();
    for (auto& b : FMadeAsLoaded[N])
        b.reset();
}

void TStoneTable::LoadSize(const TFolderFiles& Files, const std::string& Stones, int N)
{
    // The size is marked read before loading, so a failure is not retried by later ReadUpTo calls.
    FOwn[N] = true;
    FRead[N] = true;
    DropBitmaps(N);
    try {
        FFiles[N][1] = LoadSkinBitmap(Files, Stones, StoneFileName(N, "B"));
        FFiles[N][2] = LoadSkinBitmap(Files, Stones, StoneFileName(N, "W"));
    } catch (...) {
        // A failure lowers the limit to N, making N and all larger sizes neither Loaded nor
        // Readable, before the error goes to the caller.
        FFailed = std::min(FFailed, N);
        throw;
    }
}

void TStoneTable::AddSize(const std::shared_ptr<const TFolderFiles>& Files, const std::string& Stones, int N)
{
    // Every registered size shares the last folder given; nothing is read until ReadUpTo.
    FFolder = Files;
    FStones = Stones;
    FOwn[N] = true;
    FRead[N] = false;
}

void TStoneTable::ReadUpTo(int N)
{
    // Sizes load in ascending order and stop below the first failure; an exception leaves the
    // larger sizes unread.
    for (int n = 1; n <= std::min(N, MaxStoneSize) && n < FFailed; ++n)
        if (FOwn[n] && !FRead[n] && FFolder)
            LoadSize(*FFolder, FStones, n);
}

bool TStoneTable::Loaded(int N) const
{
    return N >= 1 && N < FFailed && N <= MaxStoneSize && FOwn[N] && FRead[N] && FFiles[N][1] && FFiles[N][2];
}

bool TStoneTable::Readable(int N) const
{
    return N >= 1 && N < FFailed && N <= MaxStoneSize && FOwn[N] && (!FRead[N] || Loaded(N));
}

bool TStoneTable::Present(int N, bool WithAsLoaded) const
{
    if (N < 1 || N > MaxStoneSize)
        return false;
    // A size without its own files is present when the next smaller size is readable, matching the
    // one-step padding of operator[].
    if (N < FFailed && (FOwn[N] ? Readable(N) : Readable(N - 1)))
        return true;
    // Bitmaps put there directly.
    for (int j = 1; j <= 4; ++j)
        if (!FMade[N][j])
            return false;
    return !WithAsLoaded || (FMadeAsLoaded[N][1] && FMadeAsLoaded[N][2]);
}

// A complete set is returned as cached; otherwise it is built once from the files of size N, or
// padded from N - 1. When neither applies the returned set stays partly empty.
TStoneSet& TStoneTable::operator[](int N)
{
    TStoneSet& set = FMade[N];
    if (set[1] && set[2] && set[3] && set[4])
        return set;
    ReadUpTo(N);
    if (Loaded(N)) {
        // Slots 1 and 3 from the black file, 2 and 4 from the white one.
        for (int j = 1; j <= 4; ++j) {
            // j <= 2 ? j : j - 2 maps slots 3 and 4 to files 1 and 2.
            set[j] = std::make_unique<TBitmap>(*FFiles[N][j <= 2 ? j : j - 2]);
            ReplaceStoneRed(*set[j], j);
        }
    } else if (N >= 2 && N <= MaxStoneSize && !FOwn[N] && Loaded(N - 1)) {
        const TStoneSet& below = (*this)[N - 1];
        for (int j = 1; j <= 4; ++j)
            set[j] = PaddedCopy(*below[j], j <= 2 ? 0x000000 : 0xFFFFFF);
    }
    return set;
}

TAsLoadedSet& TStoneTable::AsLoaded(int N)
{
    TAsLoadedSet& set = FMadeAsLoaded[N];
    if (set[1] && set[2])
        return set;
    ReadUpTo(N);
    if (Loaded(N)) {
        for (int j = 1; j <= 2; ++j)
            set[j] = std::make_unique<TBitmap>(*FFiles[N][j]);
    } else if (N >= 2 && N <= MaxStoneSize && !FOwn[N] && Loaded(N - 1)) {
        // Borrowed as-loaded bitmaps are padded with 0x0000FF, the colour ReplaceStoneRed fills
        // over.
        const TAsLoadedSet& below = AsLoaded(N - 1);
        for (int j = 1; j <= 2; ++j)
            set[j] = PaddedCopy(*below[j], 0x0000FF);
    }
    return set;
}

int ChooseStoneSize(int c, const std::function<bool(int)>& Present)
{
    if (c < 1)
        return 0;
    // Sizes above the table's largest search from the largest size.
    const int f = std::min(c, MaxStoneSize);
    if (Present(f))
        return f;
    // Every size of 2..99 lies within 98 of f, so the search ends there.
    for (int d = 1; d <= MaxStoneSize; ++d) {
        if (f + d >= 2 && f + d <= MaxStoneSize && Present(f + d))
            return f + d;
        if (f - d >= 2 && f - d <= MaxStoneSize && Present(f - d))
            return f - d;
    }
    return 0;
}

void MakeStoneBitmaps(TStoneSet& Bitmaps, int c, const TStoneSet* Images, TColor Black, TColor White)
{
    const TRect square{0, 0, c, c};
    for (int i = 1; i <= 4; ++i) {
        if (!Bitmaps[i])
            continue;
        TBitmap& b = *Bitmaps[i];
        b.SetSize(c, c);
        TCanvas& cv = b.Canvas();
        // With source images each slot is a scaled copy of the chosen size's bitmap; without them
        // an image slot is a disc on black and a mask slot a disc on white.
        if (Images) {
            cv.CopyMode = cmSrcCopy;
            cv.StretchDraw(square, *(*Images)[i]);
            continue;
        }
        cv.Brush.Style = TBrushStyle::bsSolid;
        cv.Brush.Color = i <= 2 ? 0x000000 : 0xFFFFFF;
        cv.FillRect(square);
        // Only slot 2 uses White; slot 1 and both masks use Black, so the mask disc is dark enough
        // for the AND step.
        cv.Brush.Color = i == 2 ? White : Black;
        cv.Ellipse(square);
    }
}

std::exception_ptr ReadStonesFor(int c, TStoneTable& Table, const std::function<bool(int)>& Present)
{
    std::exception_ptr first;
    // Each failure takes away the failing size and every larger one, so this ends.
    for (int g = ChooseStoneSize(c, Present); g > 0; g = ChooseStoneSize(c, Present)) {
        try {
            Table.ReadUpTo(g);
            break;
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    // Null when the first chosen size loaded or no size was available; otherwise the first error,
    // even if a smaller size loaded later.
    return first;
}

int LayoutStoneBitmaps(TStoneSet& Bitmaps, int c, TStoneTable* Table, const std::function<bool(int)>& Present,
                       TColor Black, TColor White)
{
    if (c < 1) {
        for (int i = 1; i <= 4; ++i)
            if (Bitmaps[i])
                Bitmaps[i]->SetSize(0, 0);
        return 0;
    }
    // Without a table, or when no size is present, g is 0 and the four bitmaps are drawn as discs.
    const int g = Table ? ChooseStoneSize(c, Present) : 0;
    MakeStoneBitmaps(Bitmaps, c, g ? &(*Table)[g] : nullptr, Black, White);
    return g;
}

} // namespace boardskin
