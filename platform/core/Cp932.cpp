#include "platform/core/Cp932.h"

#include <iconv.h>
#include <cerrno>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

bool IsCharBoundary(std::string_view s, std::size_t pos)
{
    std::size_t i = 0;
    while (i < pos && i < s.size())
        i += IsLeadByte(static_cast<unsigned char>(s[i])) ? 2 : 1;
    return i == pos;
}

namespace {

// One converter per direction and thread; iconv descriptors keep shift state and are not shareable.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts in; each byte the source cannot take is replaced by `bad` and skipped, so nothing is lost
    // beyond that byte. A sequence cut at the end gives one replacement.
    std::string Run(std::string_view in, std::string_view bad) const
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        out.reserve(in.size() * 2 + 8);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char buf[4096];
        while (srcLeft > 0) {
            char* dst = buf;
            std::size_t dstLeft = sizeof buf;
            std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            const int err = errno;   // read before append, which may allocate
            out.append(buf, dst - buf);
            if (r != static_cast<std::size_t>(-1))
                continue;
            if (err == E2BIG)
                continue;
            out.append(bad);
            if (err == EINVAL) {     // cut at the end
                srcLeft = 0;
                break;
            }
            ++src;                   // EILSEQ: drop one byte and go on
            --srcLeft;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        char* dst = buf;
        std::size_t dstLeft = sizeof buf;
        iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
        out.append(buf, dst - buf);
        return out;
    }

    // Converts well-formed UTF-8 to code page 932, appending to out; a character the target lacks
    // becomes "?" (one for the whole character, not one per byte), and lost is then set.
    void Encode(std::string_view utf8, std::string& out, bool& lost) const
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(utf8.data());
        std::size_t srcLeft = utf8.size();
        char buf[4096];
        while (srcLeft > 0) {
            char* dst = buf;
            std::size_t dstLeft = sizeof buf;
            const std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            const int err = errno;
            out.append(buf, static_cast<std::size_t>(dst - buf));
            if (r != static_cast<std::size_t>(-1) || err == E2BIG)
                continue;
            out.push_back('?');
            lost = true;
            // The input is well formed, so the character is whole: skip all of its bytes.
            const unsigned char lead = static_cast<unsigned char>(*src);
            std::size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (err == EINVAL || len > srcLeft)
                len = srcLeft;
            src += len;
            srcLeft -= len;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
    }

private:
    iconv_t cd_;
};

const Converter& Decoder()
{
    thread_local Converter c("UTF-8", "CP932");
    return c;
}

// The UTF-8 sequence that starts at s[i]: its length when it is a well-formed character, or the
// length of the bytes to replace by one "?" when it is not: the lead byte with the continuation bytes
// that could still belong to it, so a bad sequence never swallows the good bytes after it.
struct TUtf8Step {
    std::size_t Length;
    bool Valid;
};

TUtf8Step Utf8Step(std::string_view s, std::size_t i)
{
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80)
        return {1, true};
    std::size_t need;
    unsigned char lo = 0x80, hi = 0xBF;   // range of the next byte
    if (b >= 0xC2 && b <= 0xDF) {
        need = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
        need = 2;
        if (b == 0xE0)
            lo = 0xA0;   // overlong
        else if (b == 0xED)
            hi = 0x9F;   // surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 3;
        if (b == 0xF0)
            lo = 0x90;   // overlong
        else if (b == 0xF4)
            hi = 0x8F;   // beyond U+10FFFF
    } else {
        return {1, false};   // a continuation byte, an overlong lead or no UTF-8 byte at all
    }
    for (std::size_t n = 1; n <= need; ++n) {
        if (i + n >= s.size())
            return {n, false};   // cut at the end
        const unsigned char c = static_cast<unsigned char>(s[i + n]);
        if (c < lo || c > hi)
            return {n, false};
        lo = 0x80;
        hi = 0xBF;
    }
    return {need + 1, true};
}

// Encoding from UTF-8: ASCII maps to itself; runs of well-formed characters go through iconv, where a
// character without a code page 932 form becomes "?"; a malformed sequence becomes "?" too. Either sets
// lost.
std::string EncodeUtf8(std::string_view in, bool& lost)
{
    thread_local Converter c("CP932", "UTF-8");
    std::string out;
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        const unsigned char b = static_cast<unsigned char>(in[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        TUtf8Step step = Utf8Step(in, i);
        if (!step.Valid) {
            out.push_back('?');
            lost = true;
            i += step.Length;
            continue;
        }
        // The run of well-formed non-ASCII characters that starts here.
        std::size_t end = i;
        while (end < in.size() && static_cast<unsigned char>(in[end]) >= 0x80 && (step = Utf8Step(in, end)).Valid)
            end += step.Length;
        c.Encode(in.substr(i, end - i), out, lost);
        i = end;
    }
    return out;
}

} // namespace

std::string Cp932ToUtf8(std::string_view s)
{
    return Decoder().Run(s, "\xEF\xBF\xBD");
}

QString Cp932ToQString(std::string_view s)
{
    std::string u = Cp932ToUtf8(s);
    return QString::fromUtf8(u.data(), static_cast<qsizetype>(u.size()));
}

std::string Utf8ToCp932(std::string_view utf8)
{
    bool lost = false;
    return EncodeUtf8(utf8, lost);
}

std::string QStringToCp932(const QString& s)
{
    bool lost = false;
    return QStringToCp932(s, lost);
}

std::string QStringToCp932(const QString& s, bool& lost)
{
    lost = !s.isValidUtf16();   // a lone surrogate half goes to UTF-8 as "?" already
    QByteArray u = s.toUtf8();
    return EncodeUtf8(std::string_view(u.constData(), static_cast<std::size_t>(u.size())), lost);
}

const std::string& SJ(const char* utf8Literal)
{
    static std::mutex m;
    static std::unordered_map<const char*, std::string> cache;
    std::lock_guard<std::mutex> lock(m);
    auto it = cache.find(utf8Literal);
    if (it == cache.end())
        it = cache.emplace(utf8Literal, Utf8ToCp932(utf8Literal)).first;
    return it->second;   // node-based map: references stay valid
}
