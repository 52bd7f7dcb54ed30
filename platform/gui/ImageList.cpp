/*
 * Stores each added bitmap as a Width x Height copy with a per-pixel opaque flag, and draws it
 * straight into the target canvas's image, skipping masked, off-image and clipped pixels.
 */
#include "platform/gui/ImageList.h"

int TImageList::AddMasked(const TBitmap& bmp, TColor maskColor)
{
    Item item;
    item.Image.SetSize(Width, Height);
    item.Image.Canvas().CopyMode = cmSrcCopy;
    item.Image.Canvas().Draw(0, 0, bmp);
    // Pixels the source bitmap does not cover stay transparent, so a smaller bitmap is padded with
    // nothing drawn.
    item.Opaque.assign(static_cast<std::size_t>(Width) * Height, 0);
    for (int y = 0; y < Height && y < bmp.Height(); ++y)
        for (int x = 0; x < Width && x < bmp.Width(); ++x)
            item.Opaque[static_cast<std::size_t>(y) * Width + x] = bmp.Pixel(x, y) != maskColor;
    FItems.push_back(std::move(item));
    return Count() - 1;
}

void TImageList::Draw(TCanvas& target, int x, int y, int index, bool blend25) const
{
    // An out-of-range index or a canvas without an image draws nothing.
    if (index < 0 || index >= Count() || !target.Image())
        return;
    const Item& item = FItems[static_cast<std::size_t>(index)];
    QImage& dst = *target.Image();
    for (int iy = 0; iy < Height; ++iy) {
        const int ty = y + iy;
        if (ty < 0 || ty >= dst.height())
            continue;
        auto* dline = reinterpret_cast<std::uint32_t*>(dst.scanLine(ty));
        const auto* sline = reinterpret_cast<const std::uint32_t*>(item.Image.Image().constScanLine(iy));
        for (int ix = 0; ix < Width; ++ix) {
            const int tx = x + ix;
            if (tx < 0 || tx >= dst.width() || !item.Opaque[static_cast<std::size_t>(iy) * Width + ix])
                continue;
            if (target.HasClip() && !target.ClipRegion().contains(QPoint(tx, ty)))
                continue;
            const std::uint32_t s = sline[ix];
            if (!blend25) {
                // The alpha byte is forced to full.
                dline[tx] = s | 0xFF000000u;
                continue;
            }
            const std::uint32_t d = dline[tx];
            // Mean of each channel.
            std::uint32_t out = 0xFF000000u;
            // Shifts 0, 8 and 16 take blue, green and red; for example 0xFF and 0x01 give (255 +
            // 1) / 2 = 128 = 0x80.
            for (int shift = 0; shift <= 16; shift += 8)
                out |= ((((s >> shift) & 0xFF) + ((d >> shift) & 0xFF)) / 2) << shift;
            dline[tx] = out;
        }
    }
}
