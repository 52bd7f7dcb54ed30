/*
 * Keeps an RGB32 QImage together with a canvas that draws into it. Every constructor points the
 * canvas at this object's own image, and copies detach so that two bitmaps do not share pixels.
 */
#include "platform/gui/Bitmap.h"

#include "platform/core/QtPaths.h"
#include "platform/gui/ImageFile.h"

#include <algorithm>
#include <cstring>

TBitmap::TBitmap(int w, int h) : FCanvas(&FImage)
{
    SetSize(w, h);
}

TBitmap::TBitmap(const QImage& image) : FCanvas(&FImage)
{
    Assign(image);
}

TBitmap::TBitmap(const TBitmap& other) : FImage(other.FImage), FCanvas(&FImage)
{
    // QImage copies share pixel data until written; detaching gives this bitmap its own buffer, so
    // drawing on it leaves other untouched.
    FImage.detach();
}

TBitmap& TBitmap::operator=(const TBitmap& other)
{
    if (this != &other) {
        // FCanvas already points at this object's FImage and needs no change.
        FImage = other.FImage;
        FImage.detach();
    }
    return *this;
}

void TBitmap::Assign(const QImage& image)
{
    FImage = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    FImage.detach();
}

void TBitmap::SetSize(int w, int h)
{
    if (w < 0)
        w = 0;
    if (h < 0)
        h = 0;
    // An unchanged size keeps the current pixels as they are.
    if (w == FImage.width() && h == FImage.height() && !FImage.isNull())
        return;
    QImage next(w, h, QImage::Format_RGB32);
    next.fill(0xFFFFFFFFu);
    if (!FImage.isNull() && w > 0 && h > 0) {
        const int cw = std::min(w, FImage.width()), ch = std::min(h, FImage.height());
        for (int y = 0; y < ch; ++y)
            std::memcpy(next.scanLine(y), FImage.constScanLine(y), static_cast<std::size_t>(cw) * 4);
    }
    FImage = next;
}

void TBitmap::LoadFromFile(const std::string& cp932Path)
{
    FImage = LoadBitmapFile(NativeQPath(cp932Path));   // RGB32 already, and held by nobody else
}
