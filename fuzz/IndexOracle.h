#pragma once
// The index harnesses' own account of what a save must give back. It cuts a file into lines and
// sections and a move line into fields itself, and never asks the index's reader: it compares the
// lines of a file with the lines its save wrote, apart from what the README lists as a save's
// normalisations:
//   - line ends, blank lines (bytes up to the space only), and an entry's "Board=" line in the writer's
//     own place, the first line after the region line and the stored answer, blank lines aside, which is
//     written anew ("Board=" lines anywhere else do not come back);
//   - the rest of a header after its first ":", the case of ASCII letters in category names (a category
//     is written under its name as first met), entries of one category gathered in file order, and a
//     header without lines (of a category, or of an empty name), or the file's last header with nothing
//     but blank lines under it;
//   - blanks around the numbers of the region line;
//   - an entry's move lines in the order of their numbers, set-up lines first, and the writer's gap
//     line "YA,MK1,n,0" for each number the entry does not hold;
//   - the colour field "MK1" written "MK", and the quotation marks around a label.
#include "common/ArgEx.h"
#include "platform/core/Cp932.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace indexoracle {

// The lines of a text: CR LF, LF and CR each end a line; a last line without an end counts.
inline std::vector<std::string> Lines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

inline bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

inline bool Blank(std::string_view line)
{
    return std::all_of(line.begin(), line.end(), IsBlank);
}

inline bool StartsWith(std::string_view line, std::string_view prefix)
{
    return line.substr(0, prefix.size()) == prefix;
}

// A header: "[", then the name, then "]" as the first and last "]" byte of the line.
inline bool Header(std::string_view line, std::string& name)
{
    if (line.empty() || line[0] != '[' || line.find(']') != line.size() - 1)
        return false;
    name = std::string(line.substr(1, line.size() - 2));
    return true;
}

// A category name as the index matches it: ASCII capitals lowered, the second byte of a double-byte
// character kept.
inline std::string Fold(std::string name)
{
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (IsLeadByte(c))
            ++i;
        else if (c >= 'A' && c <= 'Z')
            name[i] = static_cast<char>(c + 32);
    }
    return name;
}

// The fields of a move line: cut at commas, but a comma that follows a lead byte is that character's
// second byte.
inline std::vector<std::string> Fields(std::string_view line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == ',') {
            fields.emplace_back(line.substr(start, i - start));
            start = ++i;
        } else {
            i += IsLeadByte(static_cast<unsigned char>(line[i])) && i + 1 < line.size() ? 2 : 1;
        }
    }
    fields.emplace_back(line.substr(start));
    return fields;
}

// A line of an entry as far as a save may change it: a line of four fields with the colour field "MK1"
// as "MK" and the label field without the quotation marks around it; any other line as it is.
inline std::vector<std::string> Normalised(std::string_view line)
{
    std::vector<std::string> f = Fields(line);
    if (f.size() != 4)
        return {std::string(line)};
    if (f[1] == "MK1")
        f[1] = "MK";
    if (f[2].size() >= 2 && f[2].front() == '"' && f[2].back() == '"')
        f[2] = f[2].substr(1, f[2].size() - 2);
    return f;
}

// A region line without the blanks around its comma-separated parts.
inline std::string NormalisedRegion(std::string_view line)
{
    std::string out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(',', start);
        std::string_view part = line.substr(start, end == std::string_view::npos ? end : end - start);
        while (!part.empty() && IsBlank(part.front()))
            part.remove_prefix(1);
        while (!part.empty() && IsBlank(part.back()))
            part.remove_suffix(1);
        out.append(part);
        if (end == std::string_view::npos)
            return out;
        out += ',';
        start = end + 1;
    }
}

// The writer's line for a number an entry does not hold: "YA,MK1,<n>,0".
inline bool GapLine(std::string_view line)
{
    if (!StartsWith(line, "YA,MK1,") || line.size() < 10 || line.substr(line.size() - 2) != ",0")
        return false;
    const std::string_view n = line.substr(7, line.size() - 9);
    return std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether a saved move line gives back a file's line: the same, apart from the normalisations.
inline bool SameMoveLine(std::string_view fileLine, std::string_view savedLine)
{
    return Normalised(fileLine) == Normalised(savedLine);
}

struct Section {
    std::string name;                 // the header's name up to its first ":"
    std::vector<std::string> body;    // the lines up to the next header
};

struct File {
    std::vector<std::string> before;  // the lines before the first header
    std::vector<Section> sections;
};

inline File Cut(std::string_view text)
{
    File file;
    for (std::string& line : Lines(text)) {
        std::string name;
        if (Header(line, name)) {
            file.sections.push_back({name.substr(0, name.find(':')), {}});
        } else if (file.sections.empty()) {
            file.before.push_back(std::move(line));
        } else {
            file.sections.back().body.push_back(std::move(line));
        }
    }
    return file;
}

// Where an entry's "Board=" line stands when the writer wrote it: after the region line and the stored
// answer (the line after the region, when it holds a "+" and a "-"), past blank lines. A "Board=" line
// there is written anew from the moves; anywhere else it is a line like any other.
inline std::size_t BoardPlace(const std::vector<std::string>& entry)
{
    std::size_t i = 1;
    if (i < entry.size() && entry[i].find('+') != std::string::npos && entry[i].find('-') != std::string::npos)
        ++i;
    while (i < entry.size() && Blank(entry[i]))
        ++i;
    return i;
}

// An entry's lines in the file and in its save: the region line, then the rest as a multiset.
inline bool EntryComesBack(const std::vector<std::string>& in, const std::vector<std::string>& out)
{
    if (in.empty() || out.size() < 3 || NormalisedRegion(in[0]) != out[0])
        return false;
    const std::size_t inBoard = BoardPlace(in), outBoard = BoardPlace(out);
    auto writtenAnew = [](const std::vector<std::string>& entry, std::size_t i, std::size_t place) {
        return i == place && StartsWith(entry[i], "Board=");
    };
    std::vector<std::vector<std::string>> a, b;
    for (std::size_t i = 1; i < in.size(); ++i)
        if (!Blank(in[i]) && !writtenAnew(in, i, inBoard))
            a.push_back(Normalised(in[i]));
    for (std::size_t i = 1; i < out.size(); ++i)
        if (!Blank(out[i]) && !writtenAnew(out, i, outBoard) && !GapLine(out[i]))
            b.push_back(Normalised(out[i]));
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

struct Category {
    std::string name;   // as first met
    std::vector<const std::vector<std::string>*> entries;
};

inline bool AllBlank(const std::vector<std::string>& lines)
{
    return std::all_of(lines.begin(), lines.end(), [](const std::string& l) { return Blank(l); });
}

// The categories of a cut file in order of first appearance, each with its entries (the sections with
// lines, but the last section when its lines are all blank); false when a section of an empty name holds
// a line that is not blank.
inline bool Gather(const File& file, std::vector<Category>& out)
{
    for (const Section& s : file.sections) {
        if (s.name.empty()) {
            if (!AllBlank(s.body))
                return false;
            continue;
        }
        auto found =
            std::find_if(out.begin(), out.end(), [&](const Category& c) { return Fold(c.name) == Fold(s.name); });
        if (found == out.end()) {
            out.push_back({s.name, {}});
            found = out.end() - 1;
        }
        const bool bare = s.body.empty() || (&s == &file.sections.back() && AllBlank(s.body));
        if (!bare)
            found->entries.push_back(&s.body);
    }
    return true;
}

// Whether Saved, the plain text a save of Input's load wrote, gives back every line of Input (plain or
// scrambled), apart from the normalisations. A file without a header of a name gives back every line
// when its save, that of the empty index, loses only blank lines and headers of an empty name.
inline bool EveryLineComesBack(std::string input, const std::string& saved)
{
    if (!input.empty() && input[0] != '[')
        DecodeText(input);
    const File in = Cut(input), out = Cut(saved);
    std::vector<Category> a, b;
    if (!Gather(in, a) || !Gather(out, b) || !out.before.empty())
        return false;
    if (!AllBlank(in.before))
        return false;
    if (a.size() != b.size())
        return false;
    for (std::size_t c = 0; c < a.size(); ++c) {
        if (a[c].name != b[c].name || a[c].entries.size() != b[c].entries.size())
            return false;
        for (std::size_t e = 0; e < a[c].entries.size(); ++e)
            if (!EntryComesBack(*a[c].entries[e], *b[c].entries[e]))
                return false;
    }
    return true;
}

}  // namespace indexoracle
