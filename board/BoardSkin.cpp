#include "board/BoardSkin.h"

#include "platform/core/Cp932.h"
#include "platform/core/Paths.h"
#include "platform/gui/ImageFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace boardskin {

std::string NormalizeFolder(const std::string& Folder)
{
    // Bytes up to the space are blanks and control characters; the second byte of a double-byte
    // character is never that low.
    std::size_t b = 0, e = Folder.size();
    while (b < e && static_cast<unsigned char>(Folder[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(Folder[e - 1]) <= ' ')
        --e;
    std::string F = Folder.substr(b, e - b);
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

std::string StoneFileName(const std::string& StoneFolder, int N, const char* Letter)
{
    char name[32];
    std::snprintf(name, sizeof name, "Stn%.2d%s.BMP", N, Letter);
    return StoneFolder + name;
}

void ClearStoneTable(TStoneTable& Table)
{
    for (auto& set : Table)
        for (auto& b : set)
            b.reset();
}

bool StoneSetComplete(const TStoneTable& Table, int N)
{
    if (N < 1 || N > MaxStoneSize)
        return false;
    for (int j = 1; j <= 4; ++j)
        if (!Table[N][j])
            return false;
    return true;
}

void ReplaceStoneRed(TBitmap& Image, int j)
{
    TCanvas& cv = Image.Canvas();
    const int L = Image.Width() - 1;
    const int corners[4][2] = {{0, 0}, {L, 0}, {0, L}, {L, L}};
    if (j >= 3) {
        cv.Brush.Color = 0x000000;
        cv.FloodFill(L / 2, L / 2, 0x0000FF, TFillStyle::fsBorder);
    }
    cv.Brush.Color = j <= 2 ? 0x000000 : 0xFFFFFF;
    for (const auto& c : corners)
        cv.FloodFill(c[0], c[1], 0x0000FF, TFillStyle::fsSurface);
}

BitmapPtr PaddedCopy(const TBitmap& Source, TColor Fill)
{
    const int n = Source.Width() + 1, m = Source.Height() + 1;
    auto padded = std::make_unique<TBitmap>(n, m);
    padded->Canvas().Brush.Style = TBrushStyle::bsSolid;
    padded->Canvas().Brush.Color = Fill;
    padded->Canvas().FillRect({0, 0, n, m});
    padded->Canvas().CopyMode = cmSrcCopy;
    padded->Canvas().Draw(1, 1, Source);
    return padded;
}

void LoadStoneSize(TStoneTable& Table, const std::string& StoneFolder, int N,
                   const std::function<void(int j, const TBitmap& AsLoaded)>& OnLoaded)
{
    static const char* letters[5] = {"", "B", "W", "B", "W"};
    for (int j = 1; j <= 4; ++j)
        Table[N][j].reset();
    for (int j = 1; j <= 4; ++j) {
        BitmapPtr bmp = LoadSkinBitmap(StoneFileName(StoneFolder, N, letters[j]));
        if (OnLoaded)
            OnLoaded(j, *bmp);
        ReplaceStoneRed(*bmp, j);
        Table[N][j] = std::move(bmp);
        if (N + 1 <= MaxStoneSize)
            Table[N + 1][j] = PaddedCopy(*Table[N][j], j <= 2 ? 0x000000 : 0xFFFFFF);
    }
}

int ChooseStoneSize(int c, const std::function<bool(int)>& Present)
{
    if (c < 1)
        return 0;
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
        if (Images) {
            cv.CopyMode = cmSrcCopy;
            cv.StretchDraw(square, *(*Images)[i]);
            continue;
        }
        cv.Brush.Style = TBrushStyle::bsSolid;
        cv.Brush.Color = i <= 2 ? 0x000000 : 0xFFFFFF;
        cv.FillRect(square);
        cv.Brush.Color = i == 2 ? White : Black;
        cv.Ellipse(square);
    }
}

int LayoutStoneBitmaps(TStoneSet& Bitmaps, int c, const TStoneTable* Table, const std::function<bool(int)>& Present,
                       TColor Black, TColor White)
{
    if (c < 1) {
        for (int i = 1; i <= 4; ++i)
            if (Bitmaps[i])
                Bitmaps[i]->SetSize(0, 0);
        return 0;
    }
    const int g = Table ? ChooseStoneSize(c, Present) : 0;
    MakeStoneBitmaps(Bitmaps, c, g ? &(*Table)[g] : nullptr, Black, White);
    return g;
}

} // namespace boardskin
