#include "platform/core/IniFile.h"

#include "platform/core/Cp932.h"
#include "platform/core/Files.h"
#include "platform/core/StringList.h"
#include "platform/core/TextLines.h"

#include <cstdint>
#include <vector>

namespace {

std::string Trim(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return s.substr(b, e - b);
}

// The lines of the file; none for a missing file. unreadable is set for a file that is there but could
// not be read to its end, so a write never replaces settings it could not see.
std::vector<std::string> ReadLines(const std::string& fileName, bool* unreadable = nullptr)
{
    std::vector<std::string> lines;
    std::string text;
    const TReadResult result = ReadWholeFile(fileName, text);
    if (unreadable)
        *unreadable = result == TReadResult::Failed;
    ForEachLine(text, [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

// The name of a "[name]" line, trimmed; false for any other line.
bool SectionName(const std::string& line, std::string& name)
{
    const std::string t = Trim(line);
    if (t.empty() || t[0] != '[')
        return false;
    // The first "]" that starts a character: 0x5D is also the second byte of characters such as ゾ.
    std::size_t close = 1;
    while (close < t.size() && t[close] != ']')
        close += CharLength(t, close);
    name = Trim(t.substr(1, close - 1));
    return true;
}

// The key of a "key=value" line, trimmed; false for a line without "=".
bool KeyOf(const std::string& line, std::string& key, std::string* value = nullptr)
{
    const std::size_t eq = line.find('=');   // "=" (0x3D) is never a second byte
    if (eq == std::string::npos)
        return false;
    key = Trim(line.substr(0, eq));
    if (value)
        *value = Trim(line.substr(eq + 1));
    return true;
}

bool ParseInt(const std::string& text, int& out)
{
    std::string s = Trim(text);
    bool negative = false;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == s.size())
        return false;
    std::uint64_t v = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        if (v > 0xFFFFFFFFull)
            return false;
    }
    if (base == 10 && v > (negative ? 0x80000000ull : 0x7FFFFFFFull))
        return false;
    // Hexadecimal digits give the 32-bit pattern, so $FFFFFFFF reads as -1.
    std::uint32_t u = static_cast<std::uint32_t>(v);
    if (negative)
        u = 0u - u;
    out = static_cast<int>(u);
    return true;
}

// Whether a section and key name written to the file read back as themselves: reading trims blanks
// around names, a header ends at its first "]" (not at the second byte of a character such as ゾ), a key
// ends at its first "=", and a line that begins with "[" is a header. A name that read back as another
// could change another key, or a write would never be read back.
bool Readable(const std::string& section, const std::string& ident)
{
    for (const std::string* name : {&section, &ident})
        if (Trim(*name) != *name)
            return false;
    for (std::size_t i = 0; i < section.size(); i += CharLength(section, i))
        if (section[i] == ']' || (IsLeadByte(static_cast<unsigned char>(section[i])) && i + 1 == section.size()))
            return false;
    return ident.find('=') == std::string::npos && (ident.empty() || ident[0] != '[');
}

} // namespace

std::string TIniFile::ReadString(const std::string& section, const std::string& ident, const std::string& def) const
{
    bool inSection = false;
    for (const std::string& line : ReadLines(FFileName)) {
        std::string name;
        if (SectionName(line, name)) {
            if (inSection)
                break;   // the first section of that name is the one that counts
            inSection = SameText932(name, section);
            continue;
        }
        std::string key, value;
        if (inSection && KeyOf(line, key, &value) && SameText932(key, ident))
            return value;
    }
    return def;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& ident, int def) const
{
    int v = def;
    return ParseInt(ReadString(section, ident, std::string()), v) ? v : def;
}

void TIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value)
{
    // A line break in any part would end the line there and make the rest a line of its own, even a
    // section header: such a write is refused and the file stays as it is.
    for (const std::string* part : {&section, &ident, &value})
        if (part->find_first_of("\r\n") != std::string::npos)
            ThrowCannotWrite();
    if (!Readable(section, ident))
        ThrowCannotWrite();
    bool unreadable = false;
    std::vector<std::string> lines = ReadLines(FFileName, &unreadable);
    const std::string entry = ident + "=" + value;
    int sectionLine = -1, lastContent = -1;   // the section's header and its last non-blank line
    bool done = false;
    for (int i = 0; i < static_cast<int>(lines.size()) && !done; ++i) {
        std::string name;
        if (SectionName(lines[i], name)) {
            if (sectionLine >= 0)
                break;
            if (SameText932(name, section))
                sectionLine = lastContent = i;
            continue;
        }
        if (sectionLine < 0)
            continue;
        std::string key;
        if (KeyOf(lines[i], key) && SameText932(key, ident)) {
            lines[i] = entry;
            done = true;
        } else if (!Trim(lines[i]).empty()) {
            lastContent = i;
        }
    }
    if (!done) {
        if (sectionLine >= 0) {
            lines.insert(lines.begin() + lastContent + 1, entry);
        } else {
            lines.push_back("[" + section + "]");
            lines.push_back(entry);
        }
    }
    std::string text;
    for (const std::string& l : lines) {
        text += l;
        text += "\r\n";
    }
    if (unreadable)
        ThrowCannotWrite();
    try {
        WriteFileAtomic(FFileName, text);
    } catch (const Exception&) {
        ThrowCannotWrite();
    }
}

void TIniFile::ThrowCannotWrite() const
{
    std::string msg = SJ("%s に書き込めません");
    msg.replace(msg.find("%s"), 2, FFileName);
    throw EIniFileException(msg);
}

void TIniFile::WriteInteger(const std::string& section, const std::string& ident, int value)
{
    WriteString(section, ident, std::to_string(value));
}
