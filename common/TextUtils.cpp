/*
 * Small text helpers. Rectangles go through a four-field comma split, and sections are found by
 * scanning lines for "[name]" headers. Memo search walks the lines, tracking each line's offset
 * with its CR LF counted. File I/O is passed to whole-file platform calls.
 */
#include "common/TextUtils.h"

#include "common/ArgEx.h"
#include "platform/core/Files.h"
#include "platform/core/Sound.h"

#include <cstdio>

std::string RectToStr(const TRect& r)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d,%d,%d,%d", r.Left, r.Top, r.Right, r.Bottom);
    return buf;
}

TRect StrToRect(const std::string& s)
{
    TArgv a(",,");
    a.SetArg(0, s);
    return TRect{a.GetArgInt(1), a.GetArgInt(2), a.GetArgInt(3), a.GetArgInt(4)};
}

bool SameRect(const TRect& a, const TRect& b) { return a == b; }

bool SplitAt(const std::string& s, const std::string& sep, std::string& left, std::string& right)
{
    left.clear();
    right.clear();
    std::size_t p = sep.empty() ? std::string::npos : s.find(sep);
    if (p == std::string::npos) {
        left = s;
        return false;
    }
    left = s.substr(0, p);
    right = s.substr(p + 1);
    return true;
}

std::string JoinStrings(const TStringList& list, const std::string& sep)
{
    const int n = list.Count();
    if (n == 0)
        return std::string();
    // n strings have n - 1 separators between them; the n == 0 return above keeps this count from
    // going negative.
    std::size_t total = sep.size() * static_cast<std::size_t>(n - 1);
    for (int i = 0; i < n; ++i)
        total += list[i].size();
    std::string r;
    r.reserve(total);
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            r += sep;
        r += list[i];
    }
    return r;
}

int FindTextFrom(const std::string& sub, const std::string& s, int from)
{
    // Signed lengths keep len - subLen + 1 from wrapping: with s of 2 bytes and sub of 5 it is -2,
    // and the loop does not run.
    const long long len = static_cast<long long>(s.size()), subLen = static_cast<long long>(sub.size());
    if (sub.empty())
        return (from >= 1 && from <= len + 1) ? from : 0;
    long long start = from < 1 ? 1 : from;
    for (long long p = start; p <= len - subLen + 1; ++p)
        if (s.compare(static_cast<std::size_t>(p - 1), sub.size(), sub) == 0)
            return static_cast<int>(p);
    return 0;
}

int SearchMemo(IMemo& memo, int startPos, const std::string& text, const TSearchLineEvent& onLine)
{
    long long lineStart = 0;   // L: offset of the line's first character
    const int lines = memo.LineCount();
    for (int i = 0; i < lines; ++i) {
        const std::string t = memo.Line(i) + "\r\n";
        const long long l = lineStart;
        lineStart += static_cast<long long>(t.size());
        // A line ending before startPos is skipped without calling onLine; a line that contains
        // startPos is searched from inside.
        if (l + static_cast<long long>(t.size()) - 1 < startPos)
            continue;
        if (onLine)
            onLine(t, i);
        // Example: startPos 7 in a line starting at offset 5 gives from 3, the line's third byte;
        // later lines are searched from their first byte.
        const int from = startPos >= l ? static_cast<int>(startPos - l + 1) : 1;
        const int p = FindTextFrom(text, t, from);
        if (p > 0) {
            // l + p - 1 turns the 1-based hit position into a memo offset.
            memo.SetSelection(static_cast<int>(l + p - 1), static_cast<int>(text.size()));
            if (memo.IsVisible())
                memo.SetFocus();
            return memo.SelStart();
        }
    }
    return -1;
}

void PlaySoundFile(const std::string& fileName)
{
    if (fileName.empty())
        SoundPlayer().Beep();
    else
        SoundPlayer().PlayAsync(fileName);
}

bool IsSectionLine(std::string_view s, std::string_view& name)
{
    name = std::string_view();
    if (s.empty() || s[0] != '[')
        return false;
    const std::size_t close = s.find(']');   // bytes: a trail byte 0x5D counts
    // For a non-empty s, npos also differs from size - 1, so a line with no "]" is rejected;
    // "[a]b" has close 2 against 3 and is rejected as well.
    if (close != s.size() - 1)
        return false;
    name = s.substr(1, close - 1);
    return true;
}

bool IsSectionLine(const std::string& s, std::string& name)
{
    std::string_view view;
    const bool section = IsSectionLine(std::string_view(s), view);
    name.assign(view);
    return section;
}

bool ReadNextSection(const TStringList& lines, TStringList& section, int& index, std::string& name)
{
    section.Clear();
    bool found = false;
    const int n = lines.Count();
    for (int i = index < 0 ? 0 : index; i < n; ++i) {
        std::string lineName;
        if (!found) {
            if (IsSectionLine(lines[i], lineName)) {
                name = lineName;
                found = true;
            }
            continue;
        }
        // index follows each body line, so it ends on the next section line, which the next call
        // then reads as its header.
        index = i;
        if (IsSectionLine(lines[i], lineName))
            return true;
        section.Add(lines[i]);
    }
    index = n;
    return found;
}

std::string MakeSectionLine(const std::string& name) { return "[" + name + "]"; }

void SaveTextToFile(const std::string& fileName, const std::string& text) { WriteFileAtomic(fileName, text); }

std::string LoadTextFromFile(const std::string& fileName)
{
    std::string text;
    ReadWholeFile(fileName, text);   // empty unless the whole file was read
    return text;
}
