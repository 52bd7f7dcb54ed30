#include "support/Unprivileged.h"

#include "support/TextCompare.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr uid_t kNobody = 65534;

// Root's effective ids and groups, put back when the object goes. The real and saved user stay root, so
// the effective user can return. The kernel clears the dumpable flag when the effective user changes;
// it is put back too, so the rest of the tests run in the process as it was.
class TRootIds {
public:
    TRootIds()
        : FGid(::getegid()), FDumpable(::prctl(PR_GET_DUMPABLE))
    {
        const int count = ::getgroups(0, nullptr);
        FGroups.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
        if (count > 0 && ::getgroups(count, FGroups.data()) != count)
            FGroups.clear();
    }
    ~TRootIds()
    {
        // A test process left without root's rights would make every later test meaningless.
        if (::seteuid(0) != 0 || ::setegid(FGid) != 0 || ::setgroups(FGroups.size(), FGroups.data()) != 0)
            std::abort();
        if (FDumpable > 0)
            ::prctl(PR_SET_DUMPABLE, FDumpable);
    }
    TRootIds(const TRootIds&) = delete;
    TRootIds& operator=(const TRootIds&) = delete;

private:
    gid_t FGid;
    int FDumpable;
    std::vector<gid_t> FGroups;
};

} // namespace

std::string AsUnprivileged(const std::function<std::string()>& Body)
{
    if (::geteuid() != 0)
        return Body();
    TRootIds root;
    // The groups first: once the user is no longer root, they cannot be changed.
    if (::setgroups(0, nullptr) != 0 || ::setegid(kNobody) != 0 || ::seteuid(kNobody) != 0) {
        ADD_FAILURE() << "the process could not give up root";
        return {};
    }
    return Body();
}

bool OpenFolderToOthers(const std::string& NativeFolder, bool Writable)
{
    return ::chmod(NativeFolder.c_str(), Writable ? 0777 : 0755) == 0;
}

TFileState FileStateOf(const std::string& NativePath)
{
    TFileState s;
    struct stat st {};
    if (::stat(NativePath.c_str(), &st) != 0)
        return s;
    s.Inode = st.st_ino;
    s.Mode = st.st_mode & 07777;
    std::ifstream in(NativePath, std::ios::binary);
    s.Bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return s;
}

std::ostream& operator<<(std::ostream& os, const TFileState& s)
{
    return os << "inode " << s.Inode << ", mode 0" << std::oct << s.Mode << std::dec << ", " << s.Bytes.size()
              << " bytes " << testtext::Readable(s.Bytes);
}

std::string LinkText(const std::string& NativePath)
{
    char buf[4096];
    const ssize_t n = ::readlink(NativePath.c_str(), buf, sizeof buf);
    return n < 0 ? "<not a link>" : std::string(buf, static_cast<std::size_t>(n));
}
