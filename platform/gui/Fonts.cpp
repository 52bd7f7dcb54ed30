/*
 * Maps Windows Japanese font names to IPA font families and builds QFonts from them. Both
 * WindowFont and ResolveFont go through FontFamilyFor. It folds spaces and full-width letters
 * before comparing names. ResolveFont keeps one cached QFont per name, height and style. A
 * negative height becomes a pixel size, and a non-negative one a cell height that ascent plus
 * descent must fit.
 */
#include "platform/gui/Fonts.h"

#include "platform/core/Cp932.h"

#include <QFontMetrics>
#include <map>
#include <tuple>

QString FontFamilyFor(const std::string& cp932Name)
{
    const QString name = Cp932ToQString(cp932Name);
    QString compact = name;
    // Drops ASCII and ideographic spaces, so "MS ゴシック" and "MSゴシック" compare equal.
    compact.remove(QChar(' ')).remove(QChar(0x3000));
    // Full-width letters of the Windows names folded to ASCII to compare them.
    QString ascii;
    for (QChar ch : compact) {
        const ushort u = ch.unicode();
        // Full-width forms U+FF01..U+FF5E lie 0xFEE0 above their ASCII counterparts; full-width M
        // (U+FF2D) becomes 0x4D.
        ascii += (u >= 0xFF01 && u <= 0xFF5E) ? QChar(u - 0xFEE0) : ch;
    }
    ascii = ascii.toUpper();
    if (ascii == QString::fromUtf8("MSゴシック") || ascii == QString::fromUtf8("MSGOTHIC"))
        return QStringLiteral("IPAGothic");
    if (ascii == QString::fromUtf8("MSPゴシック") || ascii == QString::fromUtf8("MSPGOTHIC") ||
        ascii == QString::fromUtf8("MSUIGOTHIC"))
        return QStringLiteral("IPAPGothic");
    if (ascii == QString::fromUtf8("MS明朝") || ascii == QString::fromUtf8("MSMINCHO"))
        return QStringLiteral("IPAMincho");
    if (ascii == QString::fromUtf8("MSP明朝") || ascii == QString::fromUtf8("MSPMINCHO"))
        return QStringLiteral("IPAPMincho");
    // A name with no mapping is returned as given, spaces kept.
    return name;
}

QFont WindowFont(const std::string& cp932Name, int pixelHeight, bool bold)
{
    QFont f(FontFamilyFor(cp932Name));
    // Heights below 1 are raised to one pixel.
    f.setPixelSize(pixelHeight < 1 ? 1 : pixelHeight);
    f.setBold(bold);
    return f;
}

namespace {

QFont MakeFont(const QString& family, int pixelSize, TFontStyles style)
{
    QFont f(family);
    f.setPixelSize(pixelSize < 1 ? 1 : pixelSize);
    f.setBold((style & fsBold) != 0);
    f.setItalic((style & fsItalic) != 0);
    f.setUnderline((style & fsUnderline) != 0);
    f.setStrikeOut((style & fsStrikeOut) != 0);
    // Glyphs are drawn without antialiasing, and kerning is off.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    f.setKerning(false);
    return f;
}

} // namespace

const QFont& ResolveFont(const TFont& font)
{
    using Key = std::tuple<std::string, int, TFontStyles>;
    // Entries live for the program's life; the returned references stay valid because std::map
    // nodes do not move when others are added.
    static std::map<Key, QFont> cache;
    const Key key{font.Name, font.Height, font.Style};
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;

    const QString family = FontFamilyFor(font.Name);
    QFont result;
    if (font.Height < 0) {
        result = MakeFont(family, -font.Height, font.Style);
    } else {
        // The cell height asked for: the largest pixel size whose ascent + descent fits in it.
        const int cell = font.Height == 0 ? 16 : font.Height;
        int size = cell;
        result = MakeFont(family, size, font.Style);
        // For a 12-pixel cell, size 12 is tried first. If its ascent plus descent is 14, sizes 11,
        // 10, … follow until the sum fits. Size 1 is kept even when it does not fit.
        while (size > 1) {
            QFontMetrics fm(result);
            if (fm.ascent() + fm.descent() <= cell)
                break;
            --size;
            result = MakeFont(family, size, font.Style);
        }
    }
    return cache.emplace(key, result).first->second;
}
