#pragma once
// Bitmap files of the skins, read into 32-bit images (QImage::Format_RGB32), so the board code works on
// one pixel layout whatever depth the file was stored in. Plain 24-bit and 256-colour files are converted
// directly; every other file goes through Qt's own BMP reader, and both give the same pixels.
//
// Paths are native (already resolved from the program's "\"-separated code page 932 form).
#include <QImage>
#include <QString>
#include <optional>
#include <string>

// The file is there when a regular file (not a folder) of that name exists.
bool BitmapFileExists(const QString& nativePath);
bool BitmapFileExists(const std::string& nativePath);   // native path bytes, as NativePath gives them

// Reads the bitmap file. A missing file gives no image (nothing is raised: skin files are optional).
// A file that exists but is not a readable bitmap, or holds no pixels, raises Exception with a code
// page 932 message that names the file.
std::optional<QImage> ReadBitmapFile(const QString& nativePath);

// The class library's bitmap loader: as ReadBitmapFile, but a missing file raises Exception as well
// (for files that must exist, such as the white stone beside an existing black one).
QImage LoadBitmapFile(const QString& nativePath);
