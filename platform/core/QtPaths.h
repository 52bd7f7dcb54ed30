#pragma once
// For the platform layer only: the program's paths as Qt's file classes take them.
#include "platform/core/Paths.h"

#include <QFile>
#include <QString>

inline QString NativeQPath(const std::string& cp932Path) { return QFile::decodeName(QByteArray::fromStdString(NativePath(cp932Path))); }
