#include "common/ArgEx.h"

#include "platform/core/Cp932.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

TArgv::TArgv(const std::string& delims) : FDelims(delims) {}

void TArgv::SetArg(int index, const std::string& text)
{
    if (FDelims.size() < 2)
        return;
    if (index >= 1 && index <= FCount) {
        FArgs[index] = text;
        return;
    }
    if (index != 0)
        return;

    FArgs[0] = text;
    FCount = 1;
    char delim = FDelims[0];
    std::size_t start = 0;   // the rest begins here
    std::size_t i = 0;
    while (FCount < MaxArgs) {
        // Scan from the start of the rest, stepping over whole characters, so a trail byte never matches.
        std::size_t found = std::string::npos;
        while (i < text.size()) {
            if (text[i] == delim) {
                found = i;
                break;
            }
            i += CharLength(text, i);
        }
        if (found == std::string::npos)
            break;
        FArgs[FCount] = text.substr(start, found - start);
        start = found + 1;
        i = start;
        ++FCount;
        delim = FDelims[1];
    }
    FArgs[FCount] = text.substr(start);
}

std::string TArgv::GetArg(int index) const
{
    if (index < 0 || index > FCount)
        return std::string();
    return FArgs[index];
}

int TArgv::GetArgInt(int index) const { return StrToIntDef(GetArg(index), 0); }

int CountArgs(const std::string& text, const std::string& delims)
{
    if (delims.size() < 2)
        return 0;
    TArgv a(delims);
    a.SetArg(0, text);
    return a.FCount;
}

int StrToIntDef(const std::string& s, int def)
{
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32)
        --e;
    if (b == e)
        return def;
    std::string t = s.substr(b, e - b);
    std::size_t i = 0;
    if (t[0] == '-' || t[0] == '+')
        i = 1;
    if (i == t.size())
        return def;
    for (std::size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9')
            return def;
    errno = 0;
    long long v = std::strtoll(t.c_str(), nullptr, 10);
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return def;
    return static_cast<int>(v);
}

int StrToIntLoose(const std::string& s)
{
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    bool negative = false;
    while (i < s.size() && s[i] == '-') {
        negative = !negative;
        ++i;
    }
    std::uint32_t value = 0;   // wraps like the 32-bit register it stands for
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        value = value * 10u + static_cast<std::uint32_t>(s[i] - '0');
        ++i;
    }
    if (negative)
        value = 0u - value;
    return static_cast<int>(value);
}

void ScrambleText(int key, std::string& s, bool encode)
{
    // Keep the key in 0..223 even for a caller's out-of-range start, so the arithmetic cannot overflow.
    unsigned k = static_cast<unsigned>(((key % 224) + 224) % 224);
    for (char& ch : s) {
        unsigned b = static_cast<unsigned char>(ch);
        if (b < 32)
            continue;
        k = (k + ScrambleStep) % 224;
        b = encode ? 32 + ((b - 32 + k) % 224) : 32 + ((b - 32 + 224 - k) % 224);
        ch = static_cast<char>(b);
    }
}

void EncodeText(std::string& s) { ScrambleText(ScrambleStartKey, s, true); }
void DecodeText(std::string& s) { ScrambleText(ScrambleStartKey, s, false); }
