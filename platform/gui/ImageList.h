#pragma once
// A list of equally sized images drawn with a transparent colour, as the class library's masked image
// list: pixels of the mask colour in the added bitmap are never drawn.
#include "platform/gui/Bitmap.h"

#include <vector>

class TImageList {
public:
    int Width = 16;
    int Height = 16;

    void Clear() { FItems.clear(); }
    int Count() const { return static_cast<int>(FItems.size()); }
    // Adds the bitmap (cut or padded to Width x Height) with maskColor as its transparent colour.
    int AddMasked(const TBitmap& bmp, TColor maskColor);
    // Draws image index with its top-left corner at (x, y). Blend25 draws it faded: each drawn pixel
    // becomes the mean of the image and what the target shows, so drawing twice leaves a quarter of
    // the background showing through.
    void Draw(TCanvas& target, int x, int y, int index, bool blend25 = false) const;

private:
    struct Item {
        TBitmap Image;
        std::vector<char> Opaque;
    };
    std::vector<Item> FItems;
};
