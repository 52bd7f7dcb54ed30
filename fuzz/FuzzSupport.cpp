#include "fuzz/FuzzSupport.h"

#include <filesystem>
#include <unistd.h>

namespace kovfuzz {

namespace {

struct TScratch {
    std::string Path;
    TScratch()
    {
        for (const char* base : {static_cast<const char*>("/dev/shm"), static_cast<const char*>(std::getenv("TMPDIR")), static_cast<const char*>("/tmp")}) {
            if (base == nullptr || access(base, W_OK) != 0)
                continue;
            std::string pattern = std::string(base) + "/kadorum-fuzz-XXXXXX";
            if (mkdtemp(pattern.data()) != nullptr) {
                Path = pattern + "/";
                return;
            }
        }
        Fail("no scratch folder could be made", __FILE__, __LINE__);
    }
    ~TScratch()
    {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
};

}  // namespace

const std::string& ScratchFolder()
{
    static TScratch scratch;
    return scratch.Path;
}

}  // namespace kovfuzz
