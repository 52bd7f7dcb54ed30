/*
 * Compares code page 932 texts, lists of lines and Qt texts exactly, and on failure builds a
 * message whose size does not grow with the texts. AppendDecoded turns bytes into readable UTF-8
 * and escapes what it cannot decode. WindowAt cuts about kWindow bytes around the first difference
 * on character boundaries, and WriteWindows prints the actual and expected windows in line, adding
 * hex when the decoded forms hide the difference. Qt texts are converted to code page 932 and take
 * the same path, falling back to UTF-16 code units when the conversion makes them equal.
 */
#include "support/TextCompare.h"

#include "platform/core/Cp932.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace testtext {

namespace {

// Bytes of context shown before the first difference, and the width of the whole window.
constexpr std::size_t kBefore = 24;
constexpr std::size_t kWindow = 64;
// A line longer than this shows as a window around its first difference, like a text.
constexpr std::size_t kLongLine = 160;

// Second bytes of a double-byte pair lie in 0x40–0x7E or 0x80–0xFC; a lead byte followed by
// anything else is escaped alone.
bool IsTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

void AppendEscape(std::string& out, unsigned char c)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", c);
    out += buf;
}

// Appends s decoded for a reader; s starts on a character boundary. Tells whether any byte had to be
// shown as a \xNN escape.
bool AppendDecoded(std::string& out, std::string_view s)
{
    bool escaped = false;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        switch (c) {
        // Quotes, backslashes and line breaks are escaped so that the quoted form around the text
        // stays unambiguous.
        case '\\': out += "\\\\"; ++i; continue;
        case '"': out += "\\\""; ++i; continue;
        case '\r': out += "\\r"; ++i; continue;
        case '\n': out += "\\n"; ++i; continue;
        case '\t': out += "\\t"; ++i; continue;
        default: break;
        }
        if (c >= 0x20 && c <= 0x7E) {
            out += static_cast<char>(c);
            ++i;
        } else if (c >= 0xA1 && c <= 0xDF) {   // half-width katakana: U+FF61..U+FF9F
            // Single-byte katakana map onto one contiguous Unicode range and are encoded as three
            // UTF-8 bytes here: 0xB1 gives U+FF71, bytes EF BD B1.
            const unsigned u = 0xFF61 + (c - 0xA1);
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
            ++i;
        } else if (IsLeadByte(c) && i + 1 < s.size() && IsTrailByte(static_cast<unsigned char>(s[i + 1]))) {
            const std::string u = Cp932ToUtf8(s.substr(i, 2));
            // EF BF BD is the UTF-8 form of U+FFFD, the replacement character; its presence in the
            // result is taken to mean the pair has no character.
            if (u.find("\xEF\xBF\xBD") == std::string::npos) {
                out += u;
                i += 2;
            } else {   // an unassigned code: the lead byte is no character; what follows is read afresh
                AppendEscape(out, c);
                escaped = true;
                ++i;
            }
        } else {
            AppendEscape(out, c);
            escaped = true;
            ++i;
        }
    }
    return escaped;
}

// The start of the character that holds byte pos (pos itself, or one back when pos is a second byte).
std::size_t CharStart(std::string_view s, std::size_t pos)
{
    if (pos >= s.size())
        return s.size();
    // A byte that is not at a boundary is taken as the second byte of a pair, so one step back is
    // its start; a position at or past the end gives the length.
    return IsCharBoundary(s, pos) ? pos : pos - 1;
}

// The end of the window that starts at a character boundary `from`: about kWindow bytes, never cutting
// a double-byte character.
std::size_t WindowEnd(std::string_view s, std::size_t from)
{
    std::size_t i = from;
    // Stepping a whole character at a time can pass kWindow by one byte: from 10, a one-byte
    // character and then two-byte ones reach 11, 13, …, 73 and stop at 75, 65 bytes.
    while (i < s.size() && i - from < kWindow)
        i += CharLength(s, i);
    // The minimum keeps the end inside the text when the last character's length reaches past it.
    return std::min(i, s.size());
}

std::string Hex(std::string_view s)
{
    std::string out;
    char buf[4];
    for (unsigned char c : s) {
        std::snprintf(buf, sizeof buf, "%02X", c);
        if (!out.empty())
            out += ' ';
        out += buf;
    }
    return out;
}

// The part of one text around the first difference at byte `diff`, decoded, with "|" where the two
// texts part (at the character that holds the first differing byte).
struct TWindow {
    std::size_t From = 0, To = 0;   // bytes [From, To) of the text
    std::string Shown;              // …"before"|"after"…
    bool Escaped = false;
};

TWindow WindowAt(std::string_view s, std::size_t diff)
{
    TWindow w;
    // Example: diff 100 on a boundary gives split 100, From 76 (75 when byte 76 is a second byte)
    // and To near 140. A diff at or past this text's end, as for the shorter text, gives split
    // equal to the size and an empty part after the bar.
    const std::size_t split = CharStart(s, std::min(diff, s.size()));
    w.From = CharStart(s, split > kBefore ? split - kBefore : 0);
    w.To = WindowEnd(s, w.From);
    if (w.To < split)   // a window always reaches the difference
        w.To = split;
    std::string before, after;
    w.Escaped = AppendDecoded(before, s.substr(w.From, split - w.From));
    w.Escaped = AppendDecoded(after, s.substr(split, w.To - split)) || w.Escaped;
    // An ellipsis outside the quotes marks a side where the window leaves text out.
    w.Shown = (w.From > 0 ? "…\"" : "\"") + before + "\"|\"" + after + (w.To < s.size() ? "\"…" : "\"");
    if (split >= s.size())
        w.Shown += " (the text ends here)";
    return w;
}

std::string Pad(const std::string& label, std::size_t width)
{
    return label + std::string(width > label.size() ? width - label.size() : 0, ' ');
}

// Writes the two windows around the first difference, with their raw bytes when the decoded form
// hides something (an escape, or two windows that read the same).
void WriteWindows(std::ostream& out, const std::string& actualLabel, std::string_view actual,
                  const std::string& expectedLabel, std::string_view expected, std::size_t diff, const char* indent)
{
    const TWindow a = WindowAt(actual, diff), e = WindowAt(expected, diff);
    auto range = [](const TWindow& w) { return " [" + std::to_string(w.From) + ", " + std::to_string(w.To) + ")"; };
    const std::string la = actualLabel + range(a), le = expectedLabel + range(e);
    // Both labels are padded to the longer one plus two, so the two windows start in the same
    // column.
    const std::size_t width = std::max(la.size(), le.size()) + 2;
    out << indent << Pad(la + ":", width) << a.Shown << "\n";
    out << indent << Pad(le + ":", width) << e.Shown << "\n";
    // Hex lines follow when an escape could hide which bytes differ, or when both windows decode
    // to the same text.
    if (a.Escaped || e.Escaped || a.Shown == e.Shown) {
        out << indent << Pad(la + ":", width) << Hex(actual.substr(a.From, a.To - a.From)) << "\n";
        out << indent << Pad(le + ":", width) << Hex(expected.substr(e.From, e.To - e.From)) << "\n";
    }
}

std::size_t FirstDifference(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    // Only the common length is compared; when one text is a prefix of the other, the result is
    // the shorter length.
    return static_cast<std::size_t>(std::mismatch(a.begin(), a.begin() + n, b.begin()).first - a.begin());
}

// A whole line decoded and quoted; tells in `escaped` whether any byte had to be shown as \xNN.
std::string ShownLine(const std::string& line, bool& escaped)
{
    std::string out = "\"";
    escaped = AppendDecoded(out, line);
    return out + "\"";
}

} // namespace

std::string Readable(std::string_view cp932, std::size_t maxBytes)
{
    std::string out = "\"";
    if (cp932.size() <= maxBytes) {
        AppendDecoded(out, cp932);
        return out + "\"";
    }
    // The cut moves back to a character start, so a double-byte pair is never split: 2500 bytes
    // with maxBytes 2000 at a boundary show 2000 bytes and "… (500 more bytes of 2500)".
    const std::size_t cut = CharStart(cp932, maxBytes);
    AppendDecoded(out, cp932.substr(0, cut));
    return out + "\"… (" + std::to_string(cp932.size() - cut) + " more bytes of " + std::to_string(cp932.size()) + ")";
}

std::ostream& operator<<(std::ostream& out, const Shown& s) { return out << Readable(s.Text); }

std::ostream& operator<<(std::ostream& out, const ShownLines& s)
{
    out << s.Lines.size() << " lines";
    for (std::size_t i = 0; i < s.Lines.size(); ++i)
        out << "\n  [" << i << "] " << Readable(s.Lines[i], kLongLine * 4);
    return out;
}

::testing::AssertionResult SameText(const char* actualExpr, const char* expectedExpr, std::string_view actual,
                                    std::string_view expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    const std::size_t diff = FirstDifference(actual, expected);
    const std::size_t line = static_cast<std::size_t>(std::count(actual.begin(), actual.begin() + diff, '\n'));
    const std::size_t lineStart = actual.substr(0, diff).rfind('\n');
    const std::size_t column = lineStart == std::string_view::npos ? diff : diff - lineStart - 1;

    std::ostringstream out;
    out << "The texts differ (bytes compared exactly; shown decoded from code page 932, | where they part)\n";
    out << "    actual: " << actualExpr << ", " << actual.size() << " bytes\n";
    out << "  expected: " << expectedExpr << ", " << expected.size() << " bytes\n";
    out << "  first difference at byte " << diff << " (line " << line + 1 << ", byte " << column + 1
        << " of the line)\n";
    WriteWindows(out, "  actual", actual, "expected", expected, diff, "  ");
    return ::testing::AssertionFailure() << out.str();
}

::testing::AssertionResult SameText(const char* actualExpr, const char* expectedExpr,
                                    const std::vector<std::string>& actual, const std::vector<std::string>& expected)
{
    const std::size_t n = std::min(actual.size(), expected.size());
    std::size_t i = 0;
    // i stops at the first unequal line, or at the shorter length when one list is a prefix of the
    // other; equal lengths then mean equal lists.
    while (i < n && actual[i] == expected[i])
        ++i;
    if (i == n && actual.size() == expected.size())
        return ::testing::AssertionSuccess();

    std::ostringstream out;
    out << "The lines differ (bytes compared exactly; shown decoded from code page 932)\n";
    out << "    actual: " << actualExpr << ", " << actual.size() << " lines\n";
    out << "  expected: " << expectedExpr << ", " << expected.size() << " lines\n";
    out << "  first difference at line [" << i << "]\n";
    if (i > 0)
        out << "  [" << i - 1 << "] in both: " << Readable(actual[i - 1], kLongLine) << "\n";
    const std::string la = "  actual[" + std::to_string(i) + "]", le = "expected[" + std::to_string(i) + "]";
    const std::size_t width = std::max(la.size(), le.size()) + 2;
    if (i < n) {
        const std::string& x = actual[i];
        const std::string& y = expected[i];
        // Short lines are shown whole; a longer one shows a window around its first differing
        // byte, as whole texts do.
        if (x.size() <= kLongLine && y.size() <= kLongLine) {
            bool ex = false, ey = false;
            const std::string sx = ShownLine(x, ex), sy = ShownLine(y, ey);
            out << "  " << Pad(la + ":", width) << sx << "\n";
            out << "  " << Pad(le + ":", width) << sy << "\n";
            if (ex || ey || sx == sy) {
                out << "  " << Pad(la + ":", width) << Hex(x) << "\n";
                out << "  " << Pad(le + ":", width) << Hex(y) << "\n";
            }
        } else {
            const std::size_t d = FirstDifference(x, y);
            out << "  the lines have " << x.size() << " and " << y.size() << " bytes; first difference at byte " << d
                << "\n";
            WriteWindows(out, la, x, le, y, d, "  ");
        }
    } else {
        // When one list is a prefix of the other, up to three of the longer list's further lines
        // are shown, then an ellipsis if more remain.
        const bool actualLonger = actual.size() > expected.size();
        const std::vector<std::string>& longer = actualLonger ? actual : expected;
        out << "  " << (actualLonger ? "expected" : "actual") << " ends there; " << (actualLonger ? "actual" : "expected")
            << " goes on with " << longer.size() - i << " more line(s):\n";
        for (std::size_t k = i; k < longer.size() && k < i + 3; ++k)
            out << "  [" << k << "] " << Readable(longer[k], kLongLine) << "\n";
        if (longer.size() > i + 3)
            out << "  …\n";
    }
    return ::testing::AssertionFailure() << out.str();
}

namespace {

std::string Utf16Units(const QString& s)
{
    std::string out;
    char buf[8];
    for (const QChar c : s) {
        // Each UTF-16 code unit is shown as four hex digits separated by spaces, so a surrogate
        // pair shows as two units.
        std::snprintf(buf, sizeof buf, "%s%04X", out.empty() ? "" : " ", static_cast<unsigned>(c.unicode()));
        out += buf;
    }
    return out;
}

std::vector<std::string> Cp932Lines(const QStringList& list)
{
    std::vector<std::string> out;
    for (const QString& s : list)
        out.push_back(QStringToCp932(s));
    return out;
}

} // namespace

::testing::AssertionResult SameText(const char* actualExpr, const char* expectedExpr, const QString& actual,
                                    const QString& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    const std::string a = QStringToCp932(actual), e = QStringToCp932(expected);
    // Distinct QStrings can convert to equal bytes; only then are the code units printed, since
    // the byte comparison would find no difference.
    if (a != e)
        return SameText(actualExpr, expectedExpr, std::string_view(a), std::string_view(e));
    return ::testing::AssertionFailure()
           << "The texts differ in characters that code page 932 shows alike\n"
           << "    actual: " << actualExpr << ": " << Readable(a) << "\n      " << Utf16Units(actual) << "\n"
           << "  expected: " << expectedExpr << ": " << Readable(e) << "\n      " << Utf16Units(expected) << "\n";
}

::testing::AssertionResult SameText(const char* actualExpr, const char* expectedExpr, const QStringList& actual,
                                    const QStringList& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    // If every line converts equal, both lists are printed line by line with their indexes instead
    // of a first difference.
    const std::vector<std::string> a = Cp932Lines(actual), e = Cp932Lines(expected);
    if (a != e)
        return SameText(actualExpr, expectedExpr, a, e);
    return ::testing::AssertionFailure() << "The lines differ in characters that code page 932 shows alike\n"
                                         << "    actual: " << actualExpr << ": " << ShownLines(a) << "\n"
                                         << "  expected: " << expectedExpr << ": " << ShownLines(e) << "\n";
}

::testing::AssertionResult TextStartsWith(const char* textExpr, const char* prefixExpr, std::string_view text,
                                          std::string_view prefix)
{
    // substr stops at the text's end, so a prefix longer than the text never matches; diff can
    // then be the text's length, which WindowAt marks as its end.
    if (text.substr(0, prefix.size()) == prefix)
        return ::testing::AssertionSuccess();
    const std::size_t diff = FirstDifference(text, prefix);
    std::ostringstream out;
    out << "The text does not begin with the prefix (shown decoded from code page 932, | where they part)\n";
    out << "    text: " << textExpr << ", " << text.size() << " bytes\n";
    out << "  prefix: " << prefixExpr << ", " << prefix.size() << " bytes\n";
    out << "  first difference at byte " << diff << "\n";
    WriteWindows(out, "  text", text, "prefix", prefix, diff, "  ");
    return ::testing::AssertionFailure() << out.str();
}

::testing::AssertionResult TextContains(const char* textExpr, const char* partExpr, std::string_view text,
                                        std::string_view part)
{
    // A missing part has no single place where the texts differ, so both are shown from their
    // start, each up to Readable's 2000 bytes.
    if (text.find(part) != std::string_view::npos)
        return ::testing::AssertionSuccess();
    std::ostringstream out;
    out << "The text does not hold the part (shown decoded from code page 932)\n";
    out << "  text: " << textExpr << ", " << text.size() << " bytes: " << Readable(text) << "\n";
    out << "  part: " << partExpr << ": " << Readable(part) << "\n";
    return ::testing::AssertionFailure() << out.str();
}

} // namespace testtext
