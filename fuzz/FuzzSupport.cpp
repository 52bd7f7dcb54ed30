#include "fuzz/FuzzSupport.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <unistd.h>

namespace kovfuzz {

namespace {

const std::string ScratchPrefix = "kadorum-fuzz-";

// A harness that aborts on a broken property, or a fork-mode child that the fuzzer kills, never runs
// its destructors; its folder is left behind. The folder's name carries its process's id, so the next
// run removes those whose process is gone.
void RemoveOrphans(const std::string& base)
{
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(base, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(ScratchPrefix, 0) != 0)
            continue;
        const long pid = std::strtol(name.c_str() + ScratchPrefix.size(), nullptr, 10);
        if (pid <= 0 || (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)) {
            std::error_code ignored;
            std::filesystem::remove_all(e.path(), ignored);
        }
    }
}

struct TScratch {
    std::string Path;
    TScratch()
    {
        for (const char* base : {static_cast<const char*>("/dev/shm"), static_cast<const char*>(std::getenv("TMPDIR")), static_cast<const char*>("/tmp")}) {
            if (base == nullptr || access(base, W_OK) != 0)
                continue;
            RemoveOrphans(base);
            std::string pattern = std::string(base) + "/" + ScratchPrefix + std::to_string(getpid()) + "-XXXXXX";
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
