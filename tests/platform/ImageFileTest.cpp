// Reading skin bitmaps: depth conversion, missing files, and files that are not bitmaps.
#include "platform/gui/ImageFile.h"

#include "platform/core/Cp932.h"
#include "platform/core/Exception.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ImageFileTest : public ::testing::Test {
protected:
    QString PathOf(const QString& name) const { return dir.filePath(name); }

    void WriteBytes(const QString& name, const QByteArray& bytes) const
    {
        QFile f(PathOf(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // A 3 x 2 picture with distinct pixels, so a flipped or shifted reading shows.
    static QImage Sample()
    {
        QImage img(3, 2, QImage::Format_RGB32);
        img.setPixel(0, 0, qRgb(255, 0, 0));
        img.setPixel(1, 0, qRgb(0, 255, 0));
        img.setPixel(2, 0, qRgb(0, 0, 255));
        img.setPixel(0, 1, qRgb(10, 20, 30));
        img.setPixel(1, 1, qRgb(255, 255, 255));
        img.setPixel(2, 1, qRgb(0, 0, 0));
        return img;
    }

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

TEST_F(ImageFileTest, MissingFileIsNoImageForTheReaderAndAnErrorForTheLoader)
{
    EXPECT_FALSE(BitmapFileExists(PathOf("none.bmp")));
    EXPECT_FALSE(ReadBitmapFile(PathOf("none.bmp")).has_value());
    EXPECT_FALSE(ReadBitmapFile(QString()).has_value());
    try {
        LoadBitmapFile(PathOf("none.bmp"));
        FAIL() << "no error for a missing file";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find("none.bmp"), std::string::npos) << e.what();
    }
}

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
        for (int loader = 0; loader < 2; ++loader) {
            try {
                if (loader)
                    LoadBitmapFile(PathOf(c.name));
                else
                    ReadBitmapFile(PathOf(c.name));
                ADD_FAILURE() << "no error";
            } catch (const Exception& e) {
                const std::string msg = e.what();
                EXPECT_NE(msg.find(QStringToCp932(c.name)), std::string::npos) << msg;
            }
        }
    }
}

} // namespace
