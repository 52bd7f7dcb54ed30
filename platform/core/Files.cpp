#include "platform/core/Files.h"

#include "platform/core/Cp932.h"
#include "platform/core/Paths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

std::string WithName(const char* utf8Message, const std::string& cp932Name)
{
    std::string msg = SJ(utf8Message);
    msg.replace(msg.find("%s"), 2, cp932Name);
    return msg;
}

// The umask of the process, read without changing it (umask() can only be read by setting it, which
// would race with other threads creating files).
mode_t CurrentUmask()
{
    std::string status;
    if (ReadWholeFileNative("/proc/self/status", status) == TReadResult::Ok) {
        const std::size_t p = status.find("\nUmask:");
        if (p != std::string::npos)
            return static_cast<mode_t>(std::strtoul(status.c_str() + p + 7, nullptr, 8) & 0777);
    }
    return 022;
}

bool WriteAll(int fd, const char* data, std::size_t size, int& err)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

TReadResult ReadWholeFileNative(const std::string& nativePath, std::string& bytes)
{
    bytes.clear();
    int fd;
    do
        fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? TReadResult::Missing : TReadResult::Failed;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    bool ok = true;
    char chunk[kBufferSize];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (!ok) {
        bytes.clear();
        bytes.shrink_to_fit();
        return TReadResult::Failed;
    }
    return TReadResult::Ok;
}

TReadResult ReadWholeFile(const std::string& cp932Path, std::string& bytes)
{
    return ReadWholeFileNative(NativePath(cp932Path), bytes);
}

// ---------------------------------------------------------------------------------------------------
// TAtomicFile

namespace {

// The folder of a native path, where the temporary file is made and which the rename changes.
std::string FolderOf(const std::string& nativePath)
{
    const std::size_t slash = nativePath.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : nativePath.substr(0, slash);
}

// Where a write to path lands: path itself, or, when it is a symbolic link, the end of the chain of links
// it starts, which need not exist yet (a link made for a file still to come). A relative link leads on
// from its own folder. 0, or the error number when the chain cannot be followed.
int FollowLinks(std::string& path)
{
    // As many links as the system follows in one path before it gives up.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return 0;
        char next[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), next, sizeof next);
        if (n < 0)
            return errno;
        if (n == 0)
            return ENOENT;
        if (static_cast<std::size_t>(n) == sizeof next)
            return ENAMETOOLONG;
        const std::string to(next, static_cast<std::size_t>(n));
        path = to.front() == '/' ? to : FolderOf(path) + "/" + to;
    }
    return ELOOP;
}

// Why a write through a temporary file and a rename may not replace nativePath: 0 when it may, else the
// error number. Target is the path the rename goes to: a link's own target, so the link stays.
int ReplaceRefusal(const std::string& nativePath, std::string& Target)
{
    Target = nativePath;
    struct stat st {};
    // No name, or the name of a folder, is no file that can be made: said before anything is written, as
    // the rename at the end would only fail with a write error and leave the user guessing.
    if (Target.empty())
        return ENOENT;
    if (Target.back() == '/' || (::stat(Target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
        return EISDIR;
    // A rename over a link would put the file in the link's place. Followed by hand rather than by the
    // system, as a link to a file not made yet leads nowhere the system would resolve.
    if (const int err = FollowLinks(Target))
        return err;
    if (Target.back() == '/')
        return EISDIR;
    // A file the user may not write stays as it is. Writing into it would fail; the rename would pass
    // over its mode, which leaves only the folder's rights to guard it. Asked with the process's
    // effective ids, as opening the file would be, so root may still replace any file; a missing file
    // is a new one.
    if (::faccessat(AT_FDCWD, Target.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        return errno;
    return 0;
}

} // namespace

TAtomicFile::TAtomicFile(const std::string& nativePath, int mode, const std::string& messageName)
{
    const std::string name = messageName.empty() ? Utf8ToCp932(nativePath) : messageName;
    if (const int refusal = ReplaceRefusal(nativePath, FTarget))
        throw EFCreateError(WithName("ファイル %s を作成できません", name), refusal);
    FFolder = FolderOf(FTarget);

    std::string tmpl = FTarget + ".XXXXXX";
    FFd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (FFd < 0)
        throw EFCreateError(WithName("ファイル %s を作成できません", name), errno);
    FTemp = tmpl;

    struct stat st {};
    mode_t bits;
    if (mode >= 0)
        bits = static_cast<mode_t>(mode) & 07777;
    else if (::stat(FTarget.c_str(), &st) == 0)
        bits = st.st_mode & 07777;
    else
        bits = 0666 & ~CurrentUmask();
    if (::fchmod(FFd, bits) != 0) {
        const int err = errno;
        Discard();
        throw EFCreateError(WithName("ファイル %s を作成できません", name), err);
    }
    FBuffer.reserve(kBufferSize);
}

TAtomicFile::~TAtomicFile() { Discard(); }

void TAtomicFile::Discard() noexcept
{
    if (FFd >= 0) {
        ::close(FFd);
        FFd = -1;
    }
    if (!FTemp.empty()) {
        ::unlink(FTemp.c_str());
        FTemp.clear();
    }
}

void TAtomicFile::Fail(int errorCode)
{
    Discard();
    FBuffer.clear();
    throw EWriteError(SJ("ストリームへの書き込みエラー"), errorCode);
}

void TAtomicFile::Flush()
{
    if (FFd < 0)
        Fail(EBADF);
    int err = 0;
    if (!WriteAll(FFd, FBuffer.data(), FBuffer.size(), err))
        Fail(err);
    FBuffer.clear();
}

void TAtomicFile::Write(std::string_view bytes)
{
    if (FFd < 0)
        Fail(EBADF);
    if (FBuffer.size() + bytes.size() <= kBufferSize) {
        FBuffer.append(bytes);
        return;
    }
    Flush();
    if (bytes.size() < kBufferSize) {
        FBuffer.append(bytes);
        return;
    }
    int err = 0;
    if (!WriteAll(FFd, bytes.data(), bytes.size(), err))
        Fail(err);
}

void TAtomicFile::Commit()
{
    Flush();
    int rc;
    do
        rc = ::fsync(FFd);
    while (rc != 0 && errno == EINTR);
    if (rc != 0)
        Fail(errno);
    rc = ::close(FFd);
    FFd = -1;
    if (rc != 0 && errno != EINTR)
        Fail(errno);
    if (::rename(FTemp.c_str(), FTarget.c_str()) != 0)
        Fail(errno);
    FTemp.clear();   // it is the target now

    // The rename is an entry of the folder: flush the folder too, or a power cut can undo it. A file
    // system that cannot flush a folder says EINVAL; there is nothing more to do there.
    const int dir = ::open(FFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        throw EWriteError(SJ("ストリームへの書き込みエラー"), errno);
    do
        rc = ::fsync(dir);
    while (rc != 0 && errno == EINTR);
    const int err = errno;
    ::close(dir);
    if (rc != 0 && err != EINVAL && err != ENOTSUP)
        throw EWriteError(SJ("ストリームへの書き込みエラー"), err);
}

void WriteFileAtomicNative(const std::string& nativePath, std::string_view bytes, int mode)
{
    TAtomicFile f(nativePath, mode);
    f.Write(bytes);
    f.Commit();
}

void WriteFileAtomic(const std::string& cp932Path, std::string_view bytes, int mode)
{
    TAtomicFile f(NativePath(cp932Path), mode, cp932Path);
    f.Write(bytes);
    f.Commit();
}

bool AppendToFile(const std::string& cp932Path, std::string_view bytes)
{
    const std::string path = NativePath(cp932Path);
    if (path.empty())
        return false;
    // Whether this call makes the file: one it made and that got nothing goes again. Opened without
    // O_CREAT first, so an existing file is never taken for a new one; the O_EXCL open settles a race
    // with another writer making it meanwhile.
    int fd = -1;
    bool created = false;
    for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
        do
            fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
        if (fd >= 0 || errno != ENOENT)
            break;
        do
            fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        while (fd < 0 && errno == EINTR);
        created = fd >= 0;
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return false;
    // A file that grows by appends holds whole lines only: a write that stops part-way (a full disk, a
    // size limit) is cut back to where it began, or the next line would be glued to its piece and read
    // as part of it.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return false;
    }
    const off_t before = st.st_size;
    int err = 0;
    bool ok = WriteAll(fd, bytes.data(), bytes.size(), err);
    if (!ok) {
        int rc;
        do
            rc = ::ftruncate(fd, before);
        while (rc != 0 && errno == EINTR);
    }
    // close may report a write that did not reach the file (a network file system's write-back), after
    // the bytes were taken: they are cut back by name then.
    if (::close(fd) != 0 && errno != EINTR && ok) {
        ok = false;
        ::truncate(path.c_str(), before);
    }
    if (!ok && created && before == 0)
        ::unlink(path.c_str());
    return ok;
}

bool FileExists(const std::string& cp932Path)
{
    const std::string path = NativePath(cp932Path);
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool DirectoryExists(const std::string& cp932Path)
{
    const std::string path = NativePath(cp932Path);
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MayReplaceFileNative(const std::string& nativePath)
{
    // What TAtomicFile refuses, and the folder's rights, which its temporary file and the rename need.
    std::string target;
    return ReplaceRefusal(nativePath, target) == 0 &&
           ::faccessat(AT_FDCWD, FolderOf(target).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool MayReplaceFile(const std::string& cp932Path)
{
    return MayReplaceFileNative(NativePath(cp932Path));
}

std::string FOpenErrorMessage(const std::string& cp932Name) { return WithName("ファイル %s は開けません", cp932Name); }

bool DeleteFile(const std::string& cp932Path)
{
    const std::string path = NativePath(cp932Path);
    // A file the user may not write is kept: its mode guards it against deleting as against replacing.
    // A link goes, whatever it points to.
    return !path.empty() && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0 &&
           ::unlink(path.c_str()) == 0;
}

bool SameFile(const std::string& cp932A, const std::string& cp932B)
{
    if (cp932A.empty() || cp932B.empty())
        return false;
    const std::string a = NativePath(cp932A), b = NativePath(cp932B);
    struct stat sa {}, sb {};
    const bool hasA = ::stat(a.c_str(), &sa) == 0, hasB = ::stat(b.c_str(), &sb) == 0;
    if (hasA && hasB)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (hasA || hasB)
        return false;
    std::error_code ea, eb;
    const auto absA = std::filesystem::absolute(a, ea).lexically_normal();
    const auto absB = std::filesystem::absolute(b, eb).lexically_normal();
    return !ea && !eb && absA == absB;
}
