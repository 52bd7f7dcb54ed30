#pragma once
// Whole files: reading one to its end, replacing one so that after a crash or a power cut it is either
// the old file or the new one, appending to one, and asking whether one exists.
//
// Paths come in two forms. The program's own paths are code page 932 text that may use "\" and name
// files in another letter case (see NativePath); native paths are the bytes the file system takes, as
// the server gets them from its command line. Every function on program paths converts the path and
// calls its native twin.
#include "platform/core/Exception.h"

#include <string>
#include <string_view>

// A file could not be created: "ファイル %s を作成できません". ErrorCode is the system's error number.
class EFCreateError : public Exception {
public:
    explicit EFCreateError(const std::string& cp932Message, int errorCode = 0)
        : Exception(cp932Message), FErrorCode(errorCode) {}
    int ErrorCode() const { return FErrorCode; }

private:
    int FErrorCode;
};

// Writing to an open file failed: "ストリームへの書き込みエラー". ErrorCode is the system's error number.
class EWriteError : public Exception {
public:
    explicit EWriteError(const std::string& cp932Message, int errorCode = 0)
        : Exception(cp932Message), FErrorCode(errorCode) {}
    int ErrorCode() const { return FErrorCode; }

private:
    int FErrorCode;
};

// A file could not be opened for reading: "ファイル %s は開けません".
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};
// The message of EFOpenError for a file name.
std::string FOpenErrorMessage(const std::string& cp932Name);

enum class TReadResult {
    Ok,        // bytes holds the whole file
    Missing,   // there is no file of that name
    Failed,    // something is there but could not be read to its end (a folder, no permission, an I/O
               // error part-way); bytes is empty
};

// Reads the whole file into bytes, to its end: a short read goes on reading, an error fails the read.
TReadResult ReadWholeFileNative(const std::string& nativePath, std::string& bytes);
TReadResult ReadWholeFile(const std::string& cp932Path, std::string& bytes);

// The permission bits of a replaced file: those of the file it replaces or, for a new file, what any new
// file gets (0666 less the umask). Any other value is used as given (0600 for a file of secrets).
constexpr int KeepFileMode = -1;

// A file written in full beside its target and then put in its place. The bytes go to a temporary file
// made with mkstemp in the target's folder (a new name, never an existing file or link); Commit flushes
// it to the disk, renames it over the target and flushes the folder, so the rename itself survives a
// power cut. Until Commit the target is untouched, and an object destroyed without Commit (an error, a
// thrown exception) removes its temporary file. A target that is a symbolic link is replaced where the
// link points, so the link stays; a link whose file does not exist yet has it made there (a relative link
// leads on from its own folder, a chain of links is followed to its end). An existing target that this
// process may not write (its mode and owner say so; root may write any) is never replaced.
//
// Writes are buffered: memory stays bounded by the buffer whatever the size of the file.
class TAtomicFile {
public:
    // Raises EFCreateError when the target may not be written or the temporary file cannot be made,
    // with the system's error number (EACCES for a read-only target). messageName is the file name for
    // error texts (code page 932); empty means the native path converted.
    explicit TAtomicFile(const std::string& nativePath, int mode = KeepFileMode, const std::string& messageName = {});
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;
    ~TAtomicFile();

    // Raises EWriteError; the target is then untouched.
    void Write(std::string_view bytes);
    // Raises EWriteError when the data cannot be flushed or the rename fails (the target is then
    // untouched), or when the folder cannot be flushed after the rename (the target then holds the new
    // bytes, which may not survive a power cut).
    void Commit();

private:
    void Flush();
    void Discard() noexcept;
    [[noreturn]] void Fail(int errorCode);

    std::string FTarget;     // native path the rename goes to
    std::string FTemp;       // native path of the temporary file
    std::string FFolder;     // native path of the folder flushed after the rename
    std::string FBuffer;
    int FFd = -1;
};

// The whole of bytes through a TAtomicFile.
void WriteFileAtomicNative(const std::string& nativePath, std::string_view bytes, int mode = KeepFileMode);
void WriteFileAtomic(const std::string& cp932Path, std::string_view bytes, int mode = KeepFileMode);

// Appends bytes to the file, creating it when missing; false on any error. All or nothing: an append that
// fails part-way (a full disk) is cut back, so the file keeps exactly the bytes it had, and a file this
// call made is removed again.
bool AppendToFile(const std::string& cp932Path, std::string_view bytes);

// Whether something of that name exists (a file, a folder or anything else).
bool FileExists(const std::string& cp932Path);
// Whether a folder of that name exists (a link to one included).
bool DirectoryExists(const std::string& cp932Path);

// Whether TAtomicFile may put a new file in place of this one: the target (where a link points, whether
// or not a file is there yet) is missing or this process may write it, and this process may make and
// rename files in the target's folder.
// Root may replace any file. Free space is not asked: a full disk still fails the write.
bool MayReplaceFileNative(const std::string& nativePath);
bool MayReplaceFile(const std::string& cp932Path);

// Deletes the file; false when nothing was deleted (a missing file, or one this process may not write,
// included).
bool DeleteFile(const std::string& cp932Path);

// Whether two names lead to one file: when both exist, the same file on the same device (links and
// other spellings of the path included); when neither exists, the same absolute path. An empty name is
// no file.
bool SameFile(const std::string& cp932A, const std::string& cp932B);
