#include "platform/gui/Canvas.h"

#include "platform/core/Cp932.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Fonts.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

void TCanvas::SetClipRegion(const QRegion& region)
{
    FClip = region;
    FClipped = true;
}

void TCanvas::ClearClip()
{
    FClip = QRegion();
    FClipped = false;
}

// Calls f(y, x0, x1) for every row span of r that lies inside the image and the clip region
// (x1 exclusive).
template <class F> void TCanvas::ForEachSpan(const TRect& r, F&& f)
{
    if (!FImage || FImage->isNull())
        return;
    const QRect bounds = QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top).intersected(FImage->rect());
    if (bounds.isEmpty())
        return;
    if (!FClipped) {
        for (int y = bounds.top(); y <= bounds.bottom(); ++y)
            f(y, bounds.left(), bounds.right() + 1);
        return;
    }
    for (const QRect& c : FClip.intersected(bounds)) {
        for (int y = c.top(); y <= c.bottom(); ++y)
            f(y, c.left(), c.right() + 1);
    }
}

void TCanvas::FillRectColor(const TRect& r, TColor c)
{
    const std::uint32_t p = ColorToPixel(c);
    ForEachSpan(r, [&](int y, int x0, int x1) {
        auto* line = reinterpret_cast<std::uint32_t*>(FImage->scanLine(y));
        std::fill(line + x0, line + x1, p);
    });
}

void TCanvas::FillRect(const TRect& r)
{
    if (Brush.Style == TBrushStyle::bsClear)
        return;
    FillRectColor(r, Brush.Color);
}

void TCanvas::FrameRect(const TRect& r)
{
    if (r.Right <= r.Left || r.Bottom <= r.Top)
        return;
    FillRectColor({r.Left, r.Top, r.Right, r.Top + 1}, Brush.Color);
    FillRectColor({r.Left, r.Bottom - 1, r.Right, r.Bottom}, Brush.Color);
    FillRectColor({r.Left, r.Top, r.Left + 1, r.Bottom}, Brush.Color);
    FillRectColor({r.Right - 1, r.Top, r.Right, r.Bottom}, Brush.Color);
}

void TCanvas::SetPixel(int x, int y, TColor c)
{
    FillRectColor({x, y, x + 1, y + 1}, c);
}

TColor TCanvas::Pixel(int x, int y) const
{
    if (!FImage || x < 0 || y < 0 || x >= FImage->width() || y >= FImage->height())
        return 0xFFFFFFFFu;
    return PixelToColor(reinterpret_cast<const std::uint32_t*>(FImage->constScanLine(y))[x]);
}

void TCanvas::MoveTo(int x, int y)
{
    FPenPos = {x, y};
}

void TCanvas::PlotPen(int x, int y)
{
    const int w = std::max(1, Pen.Width);
    const int x0 = x - (w - 1) / 2, y0 = y - (w - 1) / 2;
    FillRectColor({x0, y0, x0 + w, y0 + w}, Pen.Color);
}

void TCanvas::LineTo(int x, int y)
{
    // Bresenham from the pen position; the end point itself is not drawn.
    int x0 = FPenPos.X, y0 = FPenPos.Y;
    const int dx = std::abs(x - x0), dy = -std::abs(y - y0);
    const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
    if (Pen.Width <= 1 && dy == 0 && x0 < x) {
        FillRectColor({x0, y0, x, y0 + 1}, Pen.Color);
    } else if (Pen.Width <= 1 && dx == 0 && y0 < y) {
        FillRectColor({x0, y0, x0 + 1, y}, Pen.Color);
    } else {
        int err = dx + dy;
        while (!(x0 == x && y0 == y)) {
            PlotPen(x0, y0);
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
    FPenPos = {x, y};
}

void TCanvas::Rectangle(int l, int t, int r, int b)
{
    if (r < l)
        std::swap(l, r);
    if (b < t)
        std::swap(t, b);
    const int w = std::max(1, Pen.Width);
    if (Brush.Style == TBrushStyle::bsSolid)
        FillRectColor({l + w, t + w, r - w, b - w}, Brush.Color);
    // The outline lies inside the rectangle: left..right-1 and top..bottom-1.
    FillRectColor({l, t, r, std::min(b, t + w)}, Pen.Color);
    FillRectColor({l, std::max(t, b - w), r, b}, Pen.Color);
    FillRectColor({l, t, std::min(r, l + w), b}, Pen.Color);
    FillRectColor({std::max(l, r - w), t, r, b}, Pen.Color);
}

void TCanvas::Ellipse(int l, int t, int r, int b)
{
    if (r < l)
        std::swap(l, r);
    if (b < t)
        std::swap(t, b);
    const int W = r - l, H = b - t;
    if (W <= 0 || H <= 0)
        return;
    // A pixel belongs to the ellipse when its centre lies inside the ellipse inscribed in the
    // rectangle; the outline is the pen's width of pixels along the inside of that edge.
    const double cx = W / 2.0, cy = H / 2.0;
    auto inside = [&](int x, int y, double shrink) {
        const double rx = cx - shrink, ry = cy - shrink;
        if (rx <= 0 || ry <= 0)
            return false;
        const double px = (x + 0.5 - cx) / rx, py = (y + 0.5 - cy) / ry;
        return px * px + py * py < 1.0;
    };
    const int w = std::max(1, Pen.Width);
    std::vector<char> in(static_cast<std::size_t>(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            in[static_cast<std::size_t>(y) * W + x] = inside(x, y, 0.0);
    auto at = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < W && y < H && in[static_cast<std::size_t>(y) * W + x];
    };
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            if (!at(x, y))
                continue;
            bool edge;
            if (w == 1)
                edge = !at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1);
            else
                edge = !inside(x, y, w);
            if (edge)
                FillRectColor({l + x, t + y, l + x + 1, t + y + 1}, Pen.Color);
            else if (Brush.Style == TBrushStyle::bsSolid)
                FillRectColor({l + x, t + y, l + x + 1, t + y + 1}, Brush.Color);
        }
    }
}

namespace {

// The advance of a text in a font. Laying the text out for it is the better part of measuring and
// drawing a label, and the board measures and draws the same few labels again and again, so the widths
// are kept, by the font's cache entry and the text's bytes.
int TextAdvance(const QFont& font, const QFontMetrics& fm, const std::string& text, const QString& s)
{
    static std::map<std::pair<const QFont*, std::string>, int> widths;
    auto key = std::make_pair(&font, text);
    auto it = widths.find(key);
    if (it != widths.end())
        return it->second;
    if (widths.size() >= 4096)   // the labels in use are a few dozen; a long run of other texts starts again
        widths.clear();
    const int w = fm.horizontalAdvance(s.isNull() ? Cp932ToQString(text) : s);
    widths.emplace(std::move(key), w);
    return w;
}

} // namespace

TSize TCanvas::TextExtent(const std::string& text) const
{
    const QFont& f = ResolveFont(Font);
    QFontMetrics fm(f);
    return {TextAdvance(f, fm, text, QString()), fm.ascent() + fm.descent()};
}

void TCanvas::DrawText(int x, int y, const std::string& text, bool vertical)
{
    if (!FImage || FImage->isNull())
        return;
    const QFont& f = ResolveFont(Font);
    const QString s = Cp932ToQString(text);
    QFontMetrics fm(f);
    const int w = TextAdvance(f, fm, text, s), h = fm.ascent() + fm.descent();
    QPainter p(FImage);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (FClipped)
        p.setClipRegion(FClip);
    p.translate(x, y);
    if (vertical)
        p.rotate(90);   // clockwise on a y-down surface: the text runs down, glyph tops to the right
    if (Brush.Style == TBrushStyle::bsSolid)
        p.fillRect(QRect(0, 0, w, h), QColor::fromRgb(ColorToPixel(Brush.Color)));
    p.setFont(f);
    p.setPen(QColor::fromRgb(ColorToPixel(Font.Color)));
    // Rotated, the cell's y axis points to the left of the screen: the glyph tops face right.
    p.drawText(QPoint(0, fm.ascent()), s);
}

void TCanvas::TextOut(int x, int y, const std::string& text)
{
    DrawText(x, y, text, false);
}

void TCanvas::TextOutVertical(int x, int y, const std::string& text)
{
    DrawText(x, y, text, true);
}

void TCanvas::Draw(int x, int y, const TBitmap& bmp)
{
    CopyRect({x, y, x + bmp.Width(), y + bmp.Height()}, bmp.Image(), {0, 0, bmp.Width(), bmp.Height()});
}

void TCanvas::StretchDraw(const TRect& dest, const TBitmap& bmp)
{
    CopyRect(dest, bmp.Image(), {0, 0, bmp.Width(), bmp.Height()});
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& src, const TRect& srcRect)
{
    if (src.FImage)
        CopyRect(dest, *src.FImage, srcRect);
}

void TCanvas::CopyRect(const TRect& dest, const QImage& srcImage, const TRect& srcRect)
{
    const int dw = dest.Right - dest.Left, dh = dest.Bottom - dest.Top;
    const int sw = srcRect.Right - srcRect.Left, sh = srcRect.Bottom - srcRect.Top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || srcImage.isNull())
        return;
    const QImage* src = &srcImage;
    QImage converted;
    if (srcImage.format() != QImage::Format_RGB32 && srcImage.format() != QImage::Format_ARGB32) {
        converted = srcImage.convertToFormat(QImage::Format_RGB32);
        src = &converted;
    }
    const bool stretch = dw != sw || dh != sh;
    const std::uint32_t mode = CopyMode;
    // The source column of every destination column, worked out once rather than divided out again
    // for every pixel of every row; -1 where it falls outside the source.
    std::vector<int> columns;
    if (stretch) {
        columns.resize(static_cast<std::size_t>(dw));
        for (int i = 0; i < dw; ++i) {
            const int sx = srcRect.Left + static_cast<int>((static_cast<long long>(i) * sw) / dw);
            columns[static_cast<std::size_t>(i)] = sx < 0 || sx >= src->width() ? -1 : sx;
        }
    }
    ForEachSpan(dest, [&](int y, int x0, int x1) {
        const int sy = srcRect.Top + (stretch ? static_cast<int>((static_cast<long long>(y - dest.Top) * sh) / dh)
                                              : y - dest.Top);
        if (sy < 0 || sy >= src->height())
            return;
        const auto* sline = reinterpret_cast<const std::uint32_t*>(src->constScanLine(sy));
        auto* dline = reinterpret_cast<std::uint32_t*>(FImage->scanLine(y));
        if (!stretch) {
            // Same size: a straight run of the source row, cut to the source.
            const int off = srcRect.Left - dest.Left;
            const int a = std::max(x0, -off), b = std::min(x1, src->width() - off);
            if (mode == cmSrcAnd) {
                for (int x = a; x < b; ++x)
                    dline[x] &= sline[x + off] | 0xFF000000u;
            } else if (mode == cmSrcPaint) {
                for (int x = a; x < b; ++x)
                    dline[x] |= sline[x + off] | 0xFF000000u;
            } else if (b > a) {
                std::memcpy(dline + a, sline + a + off, static_cast<std::size_t>(b - a) * 4);
                if (src->format() != QImage::Format_RGB32)
                    for (int x = a; x < b; ++x)
                        dline[x] |= 0xFF000000u;
            }
            return;
        }
        const int* column = columns.data();
        auto each = [&](auto op) {
            for (int x = x0; x < x1; ++x) {
                const int sx = column[x - dest.Left];
                if (sx >= 0)
                    op(dline[x], sline[sx] | 0xFF000000u);
            }
        };
        if (mode == cmSrcAnd)
            each([](std::uint32_t& d, std::uint32_t s) { d &= s; });
        else if (mode == cmSrcPaint)
            each([](std::uint32_t& d, std::uint32_t s) { d |= s; });
        else
            each([](std::uint32_t& d, std::uint32_t s) { d = s; });
    });
}

void TCanvas::FloodFill(int x, int y, TColor color, TFillStyle style)
{
    if (!FImage || x < 0 || y < 0 || x >= FImage->width() || y >= FImage->height())
        return;
    const int W = FImage->width(), H = FImage->height();
    const std::uint32_t key = ColorToPixel(color) & 0x00FFFFFFu;
    const std::uint32_t fill = ColorToPixel(Brush.Color);
    const bool surface = style == TFillStyle::fsSurface;
    // One detach for the whole fill; then plain pixel access by row.
    std::uint32_t* const bits = reinterpret_cast<std::uint32_t*>(FImage->bits());
    const std::size_t stride = static_cast<std::size_t>(FImage->bytesPerLine()) / 4;
    auto wanted = [key, surface](std::uint32_t p) { return (((p ^ key) & 0x00FFFFFFu) == 0) == surface; };
    if (!wanted(bits[static_cast<std::size_t>(y) * stride + x]))
        return;
    // The area is the four-connected set of wanted pixels around (x, y) as they were before the fill:
    // a pixel is painted only once it is marked seen, and seen pixels are never tested again. It is
    // walked a row span at a time.
    std::vector<unsigned char> seen(static_cast<std::size_t>(W) * H, 0);
    std::vector<std::pair<int, int>> seeds{{x, y}};
    while (!seeds.empty()) {
        const auto [sx, sy] = seeds.back();
        seeds.pop_back();
        unsigned char* seenRow = &seen[static_cast<std::size_t>(sy) * W];
        if (seenRow[sx])
            continue;
        std::uint32_t* row = bits + static_cast<std::size_t>(sy) * stride;
        int l = sx, r = sx;
        while (l > 0 && !seenRow[l - 1] && wanted(row[l - 1]))
            --l;
        while (r < W - 1 && !seenRow[r + 1] && wanted(row[r + 1]))
            ++r;
        for (int px = l; px <= r; ++px) {
            seenRow[px] = 1;
            if (!FClipped || FClip.contains(QPoint(px, sy)))
                row[px] = fill;
        }
        // Every run of wanted, unseen pixels above and below the span starts a new span.
        for (const int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= H)
                continue;
            const unsigned char* seenNext = &seen[static_cast<std::size_t>(ny) * W];
            const std::uint32_t* next = bits + static_cast<std::size_t>(ny) * stride;
            bool inRun = false;
            for (int px = l; px <= r; ++px) {
                const bool take = !seenNext[px] && wanted(next[px]);
                if (take && !inRun)
                    seeds.push_back({px, ny});
                inRun = take;
            }
        }
    }
}
