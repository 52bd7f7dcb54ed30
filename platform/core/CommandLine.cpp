/*
 * Stores argv[1..] under a mutex and converts them from the locale's encoding to code page 932
 * once, on the first read, for ParamCount and ParamStr. SetCommandLine clears the converted list
 * so the next read converts again, while SetCommandLineParams stores ready text and marks it
 * converted. ParamStr(0) comes from GetAppFileName, not from the stored arguments.
 */
#include "platform/core/CommandLine.h"

#include "platform/core/Cp932.h"
#include "platform/core/Paths.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <mutex>

namespace {

struct TArgs {
    std::mutex Lock;
    std::vector<std::string> Raw;      // argv[1..], locale bytes
    std::vector<std::string> Cp932;    // set by tests
    bool Converted = false;
};

TArgs& Args()
{
    static TArgs args;
    return args;
}

// Drops '-' and '_' and upper-cases the name, so "utf-8" and "UTF_8" both become "UTF8". ASCII
// names and an empty name count as UTF-8 too.
bool IsUtf8Name(const char* codeset)
{
    std::string c;
    for (const char* p = codeset; *p; ++p)
        if (*p != '-' && *p != '_')
            c += static_cast<char>(*p >= 'a' && *p <= 'z' ? *p - 32 : *p);
    return c == "UTF8" || c == "ANSIX3.41968" || c == "USASCII" || c == "ASCII" || c.empty();
}

} // namespace

std::string LocaleToCp932(std::string_view bytes)
{
    const char* codeset = nl_langinfo(CODESET);
    if (!codeset || IsUtf8Name(codeset))
        return Utf8ToCp932(bytes);
    // A codeset iconv cannot open is handled as UTF-8.
    iconv_t cd = iconv_open("UTF-8", codeset);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return Utf8ToCp932(bytes);
    std::string utf8;
    char* src = const_cast<char*>(bytes.data());
    std::size_t left = bytes.size();
    char buf[1024];
    while (left > 0) {
        char* dst = buf;
        std::size_t room = sizeof buf;
        const std::size_t r = iconv(cd, &src, &left, &dst, &room);
        const int err = errno;
        utf8.append(buf, static_cast<std::size_t>(dst - buf));
        // A full buffer (E2BIG) only loops to convert the rest. Otherwise one '?' is added: a
        // sequence cut at the end (EINVAL) stops the loop, and any other error skips one byte and
        // resets the shift state.
        if (r != static_cast<std::size_t>(-1) || err == E2BIG)
            continue;
        utf8 += '?';
        if (err == EINVAL)
            break;
        ++src;
        --left;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return Utf8ToCp932(utf8);
}

void SetCommandLine(int argc, const char* const* argv)
{
    TArgs& a = Args();
    std::lock_guard<std::mutex> lock(a.Lock);
    a.Raw.clear();
    for (int i = 1; i < argc; ++i)
        a.Raw.emplace_back(argv[i] ? argv[i] : "");
    a.Cp932.clear();
    a.Converted = false;
}

void SetCommandLineParams(const std::vector<std::string>& cp932Params)
{
    TArgs& a = Args();
    std::lock_guard<std::mutex> lock(a.Lock);
    a.Raw.clear();
    a.Cp932 = cp932Params;
    a.Converted = true;
}

namespace {

// Converted on first use, when the application object has set the locale from the environment.
const std::vector<std::string>& Params()
{
    TArgs& a = Args();
    std::lock_guard<std::mutex> lock(a.Lock);
    if (!a.Converted) {
        a.Cp932.clear();
        for (const std::string& raw : a.Raw)
            a.Cp932.push_back(LocaleToCp932(raw));
        a.Converted = true;
    }
    return a.Cp932;
}

} // namespace

int ParamCount() { return static_cast<int>(Params().size()); }

std::string ParamStr(int index)
{
    if (index == 0)
        return GetAppFileName();
    const std::vector<std::string>& p = Params();
    // Index 1 maps to p[0]; a negative index or one past the count gives empty text.
    return index > 0 && index <= static_cast<int>(p.size()) ? p[static_cast<std::size_t>(index - 1)] : std::string();
}
