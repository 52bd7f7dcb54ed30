#pragma once
// An off-screen bitmap: an RGB32 image with its own canvas.
#include "platform/gui/Canvas.h"

#include <QImage>
#include <string>

class TBitmap {
public:
    TBitmap() : FCanvas(&FImage) {}
    TBitmap(int w, int h);
    explicit TBitmap(const QImage& image);
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap& other);

    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    bool Empty() const { return FImage.isNull() || FImage.width() == 0 || FImage.height() == 0; }
    // A new size keeps the pixels that still fit; new pixels are white.
    void SetSize(int w, int h);
    TCanvas& Canvas() { return FCanvas; }
    const TCanvas& Canvas() const { return FCanvas; }
    const QImage& Image() const { return FImage; }
    QImage& Image() { return FImage; }
    void Assign(const QImage& image);               // converted to RGB32

    // Reads a bitmap file through Qt's image reader. Raises Exception (with the file name in the
    // message) when the file is missing or is not a readable image.
    void LoadFromFile(const std::string& cp932Path);

    TColor Pixel(int x, int y) const { return FCanvas.Pixel(x, y); }

private:
    QImage FImage;
    TCanvas FCanvas;
};
