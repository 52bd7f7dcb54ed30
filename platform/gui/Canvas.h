#pragma once
// A drawing surface with the pixel rules of the Windows GDI, over a QImage in RGB32. Colours are
// 0x00BBGGRR; filled rectangles exclude their right and bottom edge; lines exclude their end point;
// text is placed by the top-left corner of its cell; bit copies combine pixels bitwise (SRCCOPY,
// SRCAND, SRCPAINT); stretching is nearest-neighbour. Text is code page 932 bytes.
#include "platform/core/Types.h"

#include <QImage>
#include <QRegion>
#include <cstdint>
#include <string>

class TBitmap;

enum class TBrushStyle { bsSolid, bsClear };
using TFontStyles = unsigned;
constexpr TFontStyles fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8;

constexpr int DEFAULT_CHARSET = 1;
constexpr int SHIFTJIS_CHARSET = 128;

// Raster operations of the bit copies, with the GDI codes.
constexpr std::uint32_t cmSrcCopy = 0x00CC0020;
constexpr std::uint32_t cmSrcAnd = 0x008800C6;
constexpr std::uint32_t cmSrcPaint = 0x00EE0086;

enum class TFillStyle { fsSurface, fsBorder };

struct TPen {
    TColor Color = 0x000000;
    int Width = 1;
};

struct TBrush {
    TColor Color = 0xFFFFFF;
    TBrushStyle Style = TBrushStyle::bsSolid;
};

// Height follows the Windows meaning: positive is the height of the character cell in pixels
// (ascent + descent), negative the character (em) height. Name is a code page 932 face name.
struct TFont {
    std::string Name = "Tahoma";
    int Height = -11;
    TFontStyles Style = 0;
    TColor Color = 0x000000;
    int Charset = DEFAULT_CHARSET;
    friend bool operator==(const TFont&, const TFont&) = default;
};

struct TSize {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};

class TCanvas {
public:
    explicit TCanvas(QImage* target = nullptr) : FImage(target) {}
    virtual ~TCanvas() = default;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    void SetTarget(QImage* target) { FImage = target; }
    QImage* Image() const { return FImage; }
    int Width() const { return FImage ? FImage->width() : 0; }
    int Height() const { return FImage ? FImage->height() : 0; }

    TPen Pen;
    TBrush Brush;
    TFont Font;
    std::uint32_t CopyMode = cmSrcCopy;

    // Drawing outside the clip region leaves the pixels alone; an empty QRegion with no clip set
    // means no clipping at all.
    void SetClipRegion(const QRegion& region);
    void ClearClip();
    bool HasClip() const { return FClipped; }
    const QRegion& ClipRegion() const { return FClip; }

    void FillRect(const TRect& r);                  // with a solid brush; a clear brush paints nothing
    void MoveTo(int x, int y);
    void LineTo(int x, int y);                      // with the pen, end point excluded
    TPoint PenPos() const { return FPenPos; }
    void Rectangle(int l, int t, int r, int b);     // pen outline inside the rectangle, brush fill
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void FrameRect(const TRect& r);                 // 1-pixel outline in the brush colour
    void Ellipse(int l, int t, int r, int b);       // inscribed in the rectangle, right/bottom excluded
    void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }

    virtual void TextOut(int x, int y, const std::string& text);
    // The text runs downward with the tops of the glyphs toward the right (a font with escapement
    // 2700): the cell extends from x to the left and from y downward. The current font is used.
    virtual void TextOutVertical(int x, int y, const std::string& text);
    TSize TextExtent(const std::string& text) const;
    int TextWidth(const std::string& text) const { return TextExtent(text).cx; }
    int TextHeight(const std::string& text) const { return TextExtent(text).cy; }

    void Draw(int x, int y, const TBitmap& bmp);                    // with CopyMode
    void StretchDraw(const TRect& dest, const TBitmap& bmp);        // with CopyMode
    void CopyRect(const TRect& dest, const QImage& src, const TRect& srcRect);   // with CopyMode
    void CopyRect(const TRect& dest, const TCanvas& src, const TRect& srcRect);

    // Fills with the brush colour, 4-connected: fsSurface the area of `color` around (x, y);
    // fsBorder the area around (x, y) bounded by `color`.
    void FloodFill(int x, int y, TColor color, TFillStyle style);

    TColor Pixel(int x, int y) const;               // 0xFFFFFFFF (CLR_INVALID) outside the image
    void SetPixel(int x, int y, TColor c);

private:
    template <class F> void ForEachSpan(const TRect& r, F&& f);
    void FillRectColor(const TRect& r, TColor c);
    void PlotPen(int x, int y);
    void DrawText(int x, int y, const std::string& text, bool vertical);

    QImage* FImage = nullptr;
    QRegion FClip;
    bool FClipped = false;
    TPoint FPenPos;
};

// Conversions between 0x00BBGGRR and the RGB32 pixels of the images.
inline std::uint32_t ColorToPixel(TColor c)
{
    return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(c)) << 8) | static_cast<std::uint32_t>(GetBValue(c));
}
inline TColor PixelToColor(std::uint32_t p)
{
    return RGBColor((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}
