#include "platform/gui/ImageFile.h"

#include "platform/core/Cp932.h"
#include "platform/core/Exception.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <cerrno>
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
