#include "platform/gui/ImageFile.h"

#include "platform/core/Cp932.h"
#include "platform/core/Exception.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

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

std::optional<QImage> ReadBitmapFile(const QString& nativePath)
{
    if (!BitmapFileExists(nativePath))
        return std::nullopt;
    // Only the BMP reader is asked: a file named .BMP that holds another format is not a bitmap to the
    // program, as it was not to the original loader.
    QImageReader reader(nativePath, "bmp");
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        throw Exception(WithFile(SJ("ビットマップ イメージが無効です (%s)"), nativePath));
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    return image;
}

QImage LoadBitmapFile(const QString& nativePath)
{
    std::optional<QImage> image = ReadBitmapFile(nativePath);
    if (!image)
        throw Exception(WithFile(SJ("ファイル %s を開けません"), nativePath));
    return *image;
}
