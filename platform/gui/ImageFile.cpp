#include "platform/gui/ImageFile.h"

#include "platform/core/Cp932.h"
#include "platform/core/Exception.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string WithFile(std::string message, const QString& nativePath)
{
    message.replace(message.find("%s"), 2, QStringToCp932(nativePath));
    return message;
}

} // namespace

bool BitmapFileExists(const QString& nativePath)
{
    return !nativePath.isEmpty() && QFileInfo(nativePath).isFile();
}

bool BitmapFileExists(const std::string& nativePath)
{
    return BitmapFileExists(QFile::decodeName(QByteArray::fromStdString(nativePath)));
}

namespace {

// Only the BMP reader is asked: a file named .BMP that holds another format is not a bitmap to the
// program, as it was not to the original loader.
QImage Decode(QImageReader& reader, const QString& nativePath)
{
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        throw Exception(WithFile(SJ("ビットマップ イメージが無効です (%s)"), nativePath));
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    return image;
}

// Skins are uncompressed 24-bit or 256-colour bitmaps, and a board bitmap has hundreds of thousands of
// pixels: those two layouts are converted here straight into the 32-bit image, far faster than the
// general reader does it pixel by pixel. Anything else (other depths and headers, compression, short
// files, pixels outside the palette) is left to Qt's reader, which then decides as it always did.
bool DecodePlainBmp(const QByteArray& bytes, QImage& image)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype size = bytes.size();
    constexpr qsizetype FileHeader = 14, InfoHeader = 40;
    if (size < FileHeader + InfoHeader || p[0] != 'B' || p[1] != 'M')
        return false;
    auto u16 = [p](qsizetype at) { return quint32(p[at]) | quint32(p[at + 1]) << 8; };
    auto u32 = [&](qsizetype at) { return u16(at) | u16(at + 2) << 16; };
    const qint64 dataOffset = u32(10);
    const qint32 width = static_cast<qint32>(u32(18));
    const qint32 height = static_cast<qint32>(u32(22));
    const quint32 bits = u16(28);
    if (u32(14) != InfoHeader || u16(26) != 1 || u32(30) != 0 || (bits != 24 && bits != 8))
        return false;
    if (width < 1 || width > 32767 || height == 0 || height < -32767 || height > 32767)
        return false;
    const int rows = height < 0 ? -height : height;
    const qint64 rowBytes = ((qint64(width) * bits + 31) / 32) * 4;
    const quint32 colours = bits == 8 ? (u32(46) ? u32(46) : 256) : 0;
    if (colours > 256 || dataOffset < FileHeader + InfoHeader + 4 * qint64(colours) ||
        dataOffset + rowBytes * rows > size)
        return false;
    // Pictures over the reader's allocation limit stay with the reader, which refuses them.
    if (qint64(width) * rows * 4 > qint64(QImageReader::allocationLimit()) * 1024 * 1024)
        return false;

    QRgb palette[256];
    for (quint32 i = 0; i < colours; ++i) {
        const uchar* c = p + FileHeader + InfoHeader + 4 * i;
        palette[i] = qRgb(c[2], c[1], c[0]);
    }
    QImage out(width, rows, QImage::Format_RGB32);
    if (out.isNull())
        return false;
    for (int y = 0; y < rows; ++y) {
        const uchar* src = p + dataOffset + rowBytes * y;
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(height < 0 ? y : rows - 1 - y));
        if (bits == 24) {
            // Four bytes at a time: blue, green, red and the next pixel's blue, which the opaque alpha
            // replaces. The row's last pixel is read bytewise, as the row may end the file.
            int x = 0;
            for (; x < width - 1; ++x, src += 3) {
                quint32 v;
                std::memcpy(&v, src, 4);
                dst[x] = qFromLittleEndian(v) | 0xff000000u;
            }
            dst[x] = 0xff000000u | quint32(src[2]) << 16 | quint32(src[1]) << 8 | src[0];
        } else {
            for (int x = 0; x < width; ++x) {
                if (src[x] >= colours)
                    return false;
                dst[x] = palette[src[x]];
            }
        }
    }
    // The resolution as the reader takes it (a 0 leaves the image's default).
    out.setDotsPerMeterX(static_cast<qint32>(u32(38)));
    out.setDotsPerMeterY(static_cast<qint32>(u32(42)));
    image = std::move(out);
    return true;
}

enum class TRead { Read, Missing, Unreadable };

// The whole file in few system calls (a skin has a few hundred small files): Missing when there is no
// regular file of that name.
TRead ReadWhole(const QString& nativePath, QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(nativePath);
    int fd;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);   // a pipe of that name must not block
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? TRead::Missing : TRead::Unreadable;
    struct stat st {};
    TRead result = TRead::Read;
    if (::fstat(fd, &st) != 0) {
        result = TRead::Unreadable;
    } else if (!S_ISREG(st.st_mode)) {
        result = TRead::Missing;
    } else {
        bytes.resize(static_cast<qsizetype>(st.st_size));
        qsizetype got = 0;
        for (;;) {
            if (got == bytes.size())
                bytes.resize(got + 4096 + got / 2);   // grew since it was measured
            const ssize_t n = ::read(fd, bytes.data() + got, static_cast<std::size_t>(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result = TRead::Unreadable;
                break;
            }
            if (n == 0)
                break;
            got += n;
        }
        bytes.resize(got);
    }
    ::close(fd);
    return result;
}

} // namespace

std::optional<QImage> ReadBitmapFile(const QString& nativePath)
{
    if (nativePath.isEmpty())
        return std::nullopt;
    QByteArray bytes;
    switch (ReadWhole(nativePath, bytes)) {
    case TRead::Missing:
        return std::nullopt;
    case TRead::Read: {
        QImage image;
        if (DecodePlainBmp(bytes, image))
            return image;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "bmp");
        return Decode(reader, nativePath);
    }
    case TRead::Unreadable:
        break;
    }
    if (!BitmapFileExists(nativePath))
        return std::nullopt;
    // A file that cannot be read: the reader tells it as it tells any file it cannot read.
    QImageReader reader(nativePath, "bmp");
    return Decode(reader, nativePath);
}

QImage LoadBitmapFile(const QString& nativePath)
{
    std::optional<QImage> image = ReadBitmapFile(nativePath);
    if (!image)
        throw Exception(WithFile(SJ("ファイル %s を開けません"), nativePath));
    return *image;
}
