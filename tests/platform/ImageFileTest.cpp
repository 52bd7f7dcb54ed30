// Reading skin bitmaps: depth conversion, missing files, and files that are not bitmaps.
#include "platform/gui/ImageFile.h"

#include "platform/core/Cp932.h"
#include "platform/core/Exception.h"
#include "support/TextCompare.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own fixture and so its own temporary folder, which goes away with the
// fixture; every file the tests write lives there.
class ImageFileTest : public ::testing::Test {
protected:
    QString PathOf(const QString& name) const { return dir.filePath(name); }

    // QIODevice::WriteOnly truncates an existing file, so writing "t.bmp" again for each header
    // leaves no bytes from a longer earlier file.
    void WriteBytes(const QString& name, const QByteArray& bytes) const
    {
        QFile f(PathOf(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // A 3 x 2 picture with distinct pixels, so a flipped or shifted reading shows.
    static QImage Sample()
    {
        // Besides pure red, green and blue there is an uneven mix (10, 20, 30), so swapped
        // channels show as well as a flipped or shifted picture.
        QImage img(3, 2, QImage::Format_RGB32);
        img.setPixel(0, 0, qRgb(255, 0, 0));
        img.setPixel(1, 0, qRgb(0, 255, 0));
        img.setPixel(2, 0, qRgb(0, 0, 255));
        img.setPixel(0, 1, qRgb(10, 20, 30));
        img.setPixel(1, 1, qRgb(255, 255, 255));
        img.setPixel(2, 1, qRgb(0, 0, 0));
        return img;
    }

    // The format and size are asserted first, so pixels are compared only once both match and the
    // six reads stay inside the picture.
    static void ExpectSample(const QImage& img)
    {
        ASSERT_EQ(img.format(), QImage::Format_RGB32);
        ASSERT_EQ(img.size(), QSize(3, 2));
        const QImage want = Sample();
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(img.pixel(x, y), want.pixel(x, y)) << x << "," << y;
    }

    QTemporaryDir dir;
};

// The sample is saved once in each stored form, and both readers must give back the same six RGB32
// pixels; the 256-colour case needs the six colours to survive the palette conversion exactly.
TEST_F(ImageFileTest, ReadsEveryStoredDepthAsRgb32)
{
    const QImage sample = Sample();
    struct Case {
        const char* name;
        QImage stored;
    };
    const Case cases[] = {
        {"rgb24.bmp", sample.convertToFormat(QImage::Format_RGB888)},
        {"rgb32.bmp", sample},
        {"argb32.bmp", sample.convertToFormat(QImage::Format_ARGB32)},
        {"indexed8.bmp", sample.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.stored.save(PathOf(c.name), "BMP"));
        std::optional<QImage> img = ReadBitmapFile(PathOf(c.name));
        ASSERT_TRUE(img.has_value());
        ExpectSample(*img);
        ExpectSample(LoadBitmapFile(PathOf(c.name)));
    }
}

// A bitmap file written byte by byte, so that headers Qt's writer never makes can be tried too.
struct TBmpSpec {
    const char* what;
    int bits = 24;
    int width = 3;
    int height = 2;          // negative: rows stored top-down
    int clrUsed = 0;         // the header's colour count
    int paletteEntries = 0;  // palette entries written after the header
    int gap = 0;             // bytes between the palette and the pixels
    int dpmX = 0, dpmY = 0;
    int cut = 0;             // bytes cut off the end
    int maxIndex = 255;      // 256-colour pixels are taken modulo this + 1
};

// Worked example with width 3 and 24 bits: rowBytes is ((72 + 31) / 32) * 4 = 12, which is 9 pixel
// bytes plus 3 of padding; with width 1 it is 4. The pixels start after the 14-byte file header,
// the 40-byte info header, 4 bytes per palette entry and the gap.
QByteArray MakeBmp(const TBmpSpec& s)
{
    const int rows = s.height < 0 ? -s.height : s.height;
    const int rowBytes = ((s.width * s.bits + 31) / 32) * 4;
    const int offset = 54 + 4 * s.paletteEntries + s.gap;
    QByteArray b(offset + rowBytes * rows, '\0');
    auto put16 = [&](int at, int v) {
        b[at] = char(v & 0xFF);
        b[at + 1] = char((v >> 8) & 0xFF);
    };
    // The high half is shifted as unsigned, so a negative height or resolution such as -3 is
    // stored as its two's complement bytes FD FF FF FF.
    auto put32 = [&](int at, qint32 v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, (quint32(v) >> 16) & 0xFFFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    // The sizes are written before the chop at the end, so a cut file's header still claims the
    // whole length.
    put32(2, b.size());
    put32(10, offset);
    // Bytes 30 to 33, the compression field, stay zero from the initial fill, so every file is
    // uncompressed.
    put32(14, 40);
    put32(18, s.width);
    put32(22, s.height);
    put16(26, 1);
    put16(28, s.bits);
    put32(34, rowBytes * rows);
    put32(38, s.dpmX);
    put32(42, s.dpmY);
    put32(46, s.clrUsed);
    // Entries are stored blue, green, red, with the fourth byte left zero.
    for (int i = 0; i < s.paletteEntries; ++i) {
        b[54 + 4 * i] = char(i * 7);
        b[55 + 4 * i] = char(255 - i);
        b[56 + 4 * i] = char(i * 3 + 1);
    }
    // Padding bytes are filled too. For 8 bits the index wraps at maxIndex + 1: with maxIndex 3,
    // row 1, byte 2 gives (5 + 6) % 4 = 3, the last of four entries, while maxIndex 9 points past
    // a 4-entry palette.
    for (int y = 0; y < rows; ++y)
        for (int i = 0; i < rowBytes; ++i)
            b[offset + y * rowBytes + i] = char(s.bits == 8 ? (y * 5 + i * 3) % (s.maxIndex + 1) : y * 40 + i * 11);
    b.chop(s.cut);
    return b;
}

// Qt's own reader on the same bytes is the reference: the reader under test must fail exactly when
// Qt's does and must otherwise match it pixel for pixel.
TEST_F(ImageFileTest, GivesThePixelsOfQtsReaderForEveryHeader)
{
    // The braces fill the fields in declaration order, so "short palette" is 8 bits, 5 x 3,
    // clrUsed 4, four entries and maxIndex 3.
    const TBmpSpec specs[] = {
        {"24-bit, bottom-up"},
        {"24-bit, odd widths pad their rows", 24, 1, 3},
        {"24-bit, width 2", 24, 2, 3},
        {"24-bit, width 5", 24, 5, 4},
        {"24-bit, top-down", 24, 5, -3},
        {"24-bit, resolution", 24, 3, 2, 0, 0, 0, 2835, 3780},
        {"24-bit, negative resolution", 24, 3, 2, 0, 0, 0, -5, -7},
        {"24-bit, gap before the pixels", 24, 3, 2, 0, 0, 6},
        {"24-bit, last row's padding cut", 24, 3, 2, 0, 0, 0, 0, 0, 2},
        {"24-bit, half the pixels cut", 24, 4, 4, 0, 0, 0, 0, 0, 24},
        {"256 colours", 8, 5, 3, 0, 256},
        {"256 colours, top-down", 8, 6, -4, 0, 256},
        {"short palette", 8, 5, 3, 4, 4, 0, 0, 0, 0, 3},
        {"short palette, pixels beyond it", 8, 5, 3, 4, 4, 0, 0, 0, 0, 9},
        {"palette larger than 256", 8, 3, 2, 300, 300},
        {"16 colours", 4, 5, 3, 16, 16},
        {"32-bit", 32, 3, 2},
        {"16-bit", 16, 3, 2},
    };
    for (const TBmpSpec& s : specs) {
        SCOPED_TRACE(s.what);
        const QByteArray bytes = MakeBmp(s);
        WriteBytes("t.bmp", bytes);

        // QBuffer takes a non-const array, hence the copy of the const bytes.
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "bmp");
        QImage want = reader.read();
        const bool wantFails = want.isNull();
        if (!wantFails)
            want = want.convertToFormat(QImage::Format_RGB32);

        std::optional<QImage> got;
        bool gotFails = false;
        // Only a thrown Exception counts as failing; a return without a value is caught by the
        // has_value assertion below.
        try {
            got = ReadBitmapFile(PathOf("t.bmp"));
        } catch (const Exception&) {
            gotFails = true;
        }
        ASSERT_EQ(gotFails, wantFails);
        if (wantFails)
            continue;
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->format(), QImage::Format_RGB32);
        EXPECT_EQ(got->size(), want.size());
        EXPECT_EQ(got->dotsPerMeterX(), want.dotsPerMeterX());
        EXPECT_EQ(got->dotsPerMeterY(), want.dotsPerMeterY());
        // Rows a short file does not hold are left undefined by the reader: only the outcome counts.
        if (s.cut == 0) {
            EXPECT_TRUE(*got == want);
        }
    }
}

// A missing file, like an empty path, reads as no image without an error, while the loader turns
// the same absence into an error naming the file.
TEST_F(ImageFileTest, MissingFileIsNoImageForTheReaderAndAnErrorForTheLoader)
{
    EXPECT_FALSE(BitmapFileExists(PathOf("none.bmp")));
    EXPECT_FALSE(ReadBitmapFile(PathOf("none.bmp")).has_value());
    EXPECT_FALSE(ReadBitmapFile(QString()).has_value());
    try {
        LoadBitmapFile(PathOf("none.bmp"));
        FAIL() << "no error for a missing file";
    } catch (const Exception& e) {
        EXPECT_TEXT_CONTAINS(std::string(e.what()), "none.bmp");
    }
}

// A folder with a bitmap name, here with an upper-case extension, counts as no file at all rather
// than as an unreadable one.
TEST_F(ImageFileTest, FolderIsNotABitmapFile)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("Board.BMP"));
    EXPECT_FALSE(BitmapFileExists(PathOf("Board.BMP")));
    EXPECT_FALSE(ReadBitmapFile(PathOf("Board.BMP")).has_value());
}

TEST_F(ImageFileTest, FileThatIsNoBitmapRaisesAnErrorNamingIt)
{
    QByteArray png;
    {
        QImage img = Sample();
        QFile f(PathOf("real.png"));
        ASSERT_TRUE(img.save(PathOf("real.png"), "PNG"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        png = f.readAll();
    }
    QByteArray cutBmp;
    {
        ASSERT_TRUE(Sample().save(PathOf("whole.bmp"), "BMP"));
        QFile f(PathOf("whole.bmp"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Twenty bytes hold the 14-byte file header and only the start of the info header.
        cutBmp = f.readAll().left(20);
    }
    // A Japanese name checks that the message holds the name as code page 932 bytes.
    const QString japanese = QString::fromUtf8("碁盤.BMP");
    struct Case {
        QString name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty.bmp", QByteArray()},
        {"text.bmp", QByteArray("this is not a picture\r\n")},
        {"png.bmp", png},
        {"cut.bmp", cutBmp},
        {japanese, QByteArray("BM garbage")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        WriteBytes(c.name, c.bytes);
        EXPECT_TRUE(BitmapFileExists(PathOf(c.name)));
        // Unlike a missing file, a file that is there but is not a bitmap makes ReadBitmapFile
        // throw as well (pass 0), not only LoadBitmapFile (pass 1).
        for (int loader = 0; loader < 2; ++loader) {
            try {
                if (loader)
                    LoadBitmapFile(PathOf(c.name));
                else
                    ReadBitmapFile(PathOf(c.name));
                ADD_FAILURE() << "no error";
            } catch (const Exception& e) {
                const std::string msg = e.what();
                // The name is compared as code page 932 bytes, which for "碁盤.BMP" differ from the
                // UTF-8 of the QString.
                EXPECT_TEXT_CONTAINS(msg, QStringToCp932(c.name));
            }
        }
    }
}

} // namespace
