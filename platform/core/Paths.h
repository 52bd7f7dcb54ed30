#pragma once
// Files beside the program and the bridge from the program's own path text (code page 932, "\" as the
// separator where the program builds a path) to the file system. File reading and writing live in
// platform/core/Files.h.
#include <memory>
#include <string>

// The folder of the executable as code page 932 text, ending in the separator "/".
std::string GetAppPath();

// The full name of the executable as code page 932 text (GetAppPath plus the program's file name).
std::string GetAppFileName();

// For tests: while one exists, the program's folder is the given folder (code page 932, ending in "/"),
// so a test gives the program settings, skin and index files of its own; the program's file name stays.
class ScopedAppFolder {
public:
    explicit ScopedAppFolder(const std::string& folder);
    ~ScopedAppFolder();
    ScopedAppFolder(const ScopedAppFolder&) = delete;
    ScopedAppFolder& operator=(const ScopedAppFolder&) = delete;

private:
    std::string FPrevious;
};

// fileName with its extension replaced by ext (ext includes its "."): the extension is the text from
// the last "." after the last "\" or "/" separator; a name without one gets ext appended ("kadorum"
// gives "kadorum.map", "a.b\c" gives "a.b\c.map"). A 0x5C or "." byte inside a double-byte character
// is neither.
std::string ChangeFileExt(const std::string& fileName, const std::string& ext);

// A native path (the bytes the file system takes) for a path of the program: decoded first, then every
// "\" becomes "/", then each component that exists under another letter case is matched to it
// ("pal.bmp" finds "Pal.BMP"). Components that exist nowhere are kept as written, so the result can name
// a file still to be made.
std::string NativePath(const std::string& cp932Path);

// The regular files of one folder of the program, listed once, for code that looks up many names in
// the same folder (a skin's stone images): each name is then matched as NativePath matches a
// component, an exact name first, without asking the file system again.
class TFolderFiles {
public:
    explicit TFolderFiles(const std::string& cp932Folder);
    ~TFolderFiles();
    TFolderFiles(const TFolderFiles&) = delete;
    TFolderFiles& operator=(const TFolderFiles&) = delete;

    // The native path of the file cp932Name in the folder; empty when the folder holds no such file.
    std::string Find(const std::string& cp932Name) const;

private:
    struct TNames;
    std::unique_ptr<TNames> FNames;
};
