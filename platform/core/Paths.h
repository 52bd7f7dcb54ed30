#pragma once
// Files beside the program and the bridge from the program's own path text (code page 932, "\" as the
// separator where the program builds a path) to the file system.
#include "platform/core/Exception.h"

#include <QString>
#include <string>

// A file could not be created: "ファイル %s を作成できません".
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};

// Writing to an open file failed: "ストリームへの書き込みエラー".
class EWriteError : public Exception {
public:
    using Exception::Exception;
};

// The folder of the executable as code page 932 text, ending in the separator "/".
std::string GetAppPath();

// The full name of the executable as code page 932 text (GetAppPath plus the program's file name).
std::string GetAppFileName();

// fileName with its extension replaced by ext (ext includes its "."): the extension is the text from
// the last "." after the last "\" or "/" separator; a name without one gets ext appended ("kadorum"
// gives "kadorum.map", "a.b\c" gives "a.b\c.map"). A 0x5C or "." byte inside a double-byte character
// is neither.
std::string ChangeFileExt(const std::string& fileName, const std::string& ext);

// A native path for a path of the program: decoded first, then every "\" becomes "/", then each
// component that exists under another letter case is matched to it ("pal.bmp" finds "Pal.BMP").
// Components that exist nowhere are kept as written, so the result can name a file still to be made.
QString NativePath(const std::string& cp932Path);

// Writes the bytes to a temporary file in the same folder and renames it over the target, so a full disk
// or a failed write leaves the old file as it was. Raises EFCreateError when the file cannot be made
// and EWriteError when writing or the final rename fails.
void WriteFileAtomic(const std::string& cp932Path, const std::string& bytes);
