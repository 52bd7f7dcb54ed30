#pragma once
// What every fuzz harness shares: a property check that stops the run with a message, a reader that
// cuts the fuzzer's bytes into the choices a harness makes, and a scratch folder for harnesses that
// must go through files.
//
// A harness is one function, LLVMFuzzerTestOneInput. Built with clang's -fsanitize=fuzzer it is a fuzzer
// (./test --fuzz); built by the normal build it is linked with ReplayMain.cpp into a program that runs it
// over its seed corpus, as a test.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// A broken property: says which and where, then aborts, so the fuzzer keeps the input as a crash and
// the replay test fails.
#define FUZZ_CHECK(cond)                                                                                     \
    do {                                                                                                     \
        if (!(cond))                                                                                         \
            ::kovfuzz::Fail(#cond, __FILE__, __LINE__);                                                      \
    } while (0)

namespace kovfuzz {

[[noreturn]] inline void Fail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "property broken: %s (%s:%d)\n", what, file, line);
    std::fflush(stderr);
    std::abort();
}

// A text as C-escaped bytes, for the message of a broken property.
inline std::string Shown(std::string_view s)
{
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out + "\"";
}

// Takes choices from the front of the input: small numbers, flags, pieces of text. When the input runs
// out every choice reads as 0 and every text as empty, so any input means something.
class TInput {
public:
    TInput(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}

    bool Empty() const { return FPos >= FSize; }
    std::size_t Left() const { return FSize - FPos; }

    std::uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
    bool Flag() { return Byte() & 1; }
    // 0..n-1 (n > 0), from one byte or two.
    unsigned Below(unsigned n)
    {
        unsigned v = Byte();
        if (n > 256)
            v = v << 8 | Byte();
        return v % n;
    }
    // A 32-bit value, little end first.
    std::uint32_t Word()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        return v;
    }
    // A text of at most maxLen bytes, its length taken from the input first.
    std::string Text(std::size_t maxLen)
    {
        std::size_t n = Below(static_cast<unsigned>(maxLen + 1));
        return Bytes(n);
    }
    std::string Bytes(std::size_t n)
    {
        if (n > Left())
            n = Left();
        std::string s(reinterpret_cast<const char*>(FData + FPos), n);
        FPos += n;
        return s;
    }
    // Everything not taken yet.
    std::string Rest() { return Bytes(Left()); }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

// A folder of this process's own for the harnesses that read and write files, on a memory file system
// when the machine has one (a save flushes to the disk), removed when the process ends. Paths end in "/".
const std::string& ScratchFolder();

}  // namespace kovfuzz
