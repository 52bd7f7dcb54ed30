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

private:
    iconv_t cd_;
};

const Converter& Decoder()
{
    thread_local Converter c("UTF-8", "CP932");
    return c;
}

// Encoding from UTF-8: a character without a code page 932 form is dropped by iconv's EILSEQ path one
// byte at a time, so skip the whole UTF-8 sequence and write a single "?".
std::string EncodeUtf8(std::string_view in)
{
    thread_local Converter c("CP932", "UTF-8");
    std::string out;
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        // Convert runs of ASCII directly; they map to themselves.
        unsigned char b = static_cast<unsigned char>(in[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        std::size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        if (i + len > in.size())
            len = in.size() - i;
        std::string piece = c.Run(in.substr(i, len), "\x01");
        if (piece.find('\x01') != std::string::npos || piece.empty())
            out.push_back('?');
        else
            out += piece;
        i += len;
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

std::string Utf8ToCp932(std::string_view utf8) { return EncodeUtf8(utf8); }

std::string QStringToCp932(const QString& s)
{
    QByteArray u = s.toUtf8();
    return EncodeUtf8(std::string_view(u.constData(), static_cast<std::size_t>(u.size())));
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
