#pragma once
// Code page 932 (Shift-JIS) text. System text is std::string holding these bytes; conversion to and
// from Qt's QString happens only here. Decoding never fails: a byte sequence that is not valid code
// page 932 becomes U+FFFD and the rest of the text survives.
#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

// A lead byte opens a double-byte character.
constexpr bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// True when pos does not fall on the second byte of a double-byte character, judged from the start.
bool IsCharBoundary(std::string_view s, std::size_t pos);

// Length in bytes of the character that starts at pos (1 or 2; 1 for a lead byte cut at the end).
inline std::size_t CharLength(std::string_view s, std::size_t pos)
{
    return (IsLeadByte(static_cast<unsigned char>(s[pos])) && pos + 1 < s.size()) ? 2 : 1;
}

QString Cp932ToQString(std::string_view s);
std::string QStringToCp932(const QString& s);    // characters without a code page 932 form become "?"
// The same, telling whether any character became "?" so (lost), for text that must not change silently.
std::string QStringToCp932(const QString& s, bool& lost);
// A malformed UTF-8 sequence becomes one "?" and the bytes after it survive; so does a character
// without a code page 932 form.
std::string Utf8ToCp932(std::string_view utf8);
std::string Cp932ToUtf8(std::string_view s);

// A UTF-8 literal of the source converted once to code page 932: SJ("黒") gives the bytes 0x8D 0x95.
// The result lives for the whole run; the literal must be a string literal (the cache keys on it).
const std::string& SJ(const char* utf8Literal);
