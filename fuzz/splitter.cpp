// The field splitter, the number readers and the small text helpers that read outside text, each against
// a plain model written from their rules: TArgv, CountArgs, StrToIntDef, StrToIntLoose, ToFullWidth, the
// rectangle text, the line splitter, the section-line test and the scrambler.
#include "fuzz/FuzzSupport.h"

#include "common/ArgEx.h"
#include "common/TextUtils.h"
#include "platform/core/Cp932.h"
#include "platform/core/TextLines.h"

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool Lead(char c) { return IsLeadByte(static_cast<unsigned char>(c)); }

// The splitter's rule: the first delimiter cuts field 1, the second every later field, only at
// character boundaries, at most 256 fields with the rest in the last.
std::vector<std::string> ModelSplit(const std::string& text, char first, char later)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    char delim = first;
    for (std::size_t i = 0; i < text.size();) {
        if (fields.size() + 1 < static_cast<std::size_t>(TArgv::MaxArgs) && text[i] == delim) {
            fields.push_back(text.substr(start, i - start));
            start = i + 1;
            delim = later;
            i = start;
            continue;
        }
        i += (Lead(text[i]) && i + 1 < text.size()) ? 2 : 1;
    }
    fields.push_back(text.substr(start));
    return fields;
}

// Whole-text reading: trimmed of codes 32 and below, an optional sign, digits only, in 32 bits.
bool ModelStrictInt(const std::string& s, int& value)
{
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32)
        --e;
    bool negative = false;
    if (b < e && (s[b] == '+' || s[b] == '-'))
        negative = s[b++] == '-';
    if (b == e)
        return false;
    std::int64_t v = 0;
    for (std::size_t i = b; i < e; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        v = v * 10 + (s[i] - '0');
        if (v > static_cast<std::int64_t>(INT_MAX) + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v < INT_MIN || v > INT_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

// Lenient reading, from its rule rather than from the reader's code: blanks (code 32) and TABs skipped,
// nothing else; then minus signs, each one turning the sign; then the digits up to the first other
// character. The reader's 32-bit register keeps the number modulo 2^32, so here each digit is taken at its
// place value modulo 2^32, from the last digit back, and the register's bits are read as a signed number.
int ModelLooseInt(const std::string& s)
{
    static constexpr std::string_view kSkipped = " \t";
    static constexpr std::string_view kDigits = "0123456789";
    static constexpr std::uint64_t kWrap = std::uint64_t{1} << 32;
    const std::size_t n = s.size();
    std::size_t first = 0;
    while (first < n && kSkipped.find(s[first]) != std::string_view::npos)
        ++first;
    std::size_t minus = 0;
    while (first < n && s[first] == '-') {
        ++minus;
        ++first;
    }
    std::size_t end = first;
    while (end < n && kDigits.find(s[end]) != std::string_view::npos)
        ++end;
    std::uint64_t value = 0, place = 1;   // both below 2^32
    for (std::size_t k = end; k > first; --k) {
        value = (value + kDigits.find(s[k - 1]) * place) % kWrap;
        place = place * 10 % kWrap;
    }
    if (minus % 2 == 1)
        value = (kWrap - value) % kWrap;
    const std::int64_t bits = static_cast<std::int64_t>(value);
    return static_cast<int>(value < kWrap / 2 ? bits : bits - static_cast<std::int64_t>(kWrap));
}

std::vector<std::string> ModelLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(line);
            line.clear();
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += text[i];
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

void CheckSplitter(const std::string& text, const std::string& delims)
{
    TArgv argv(delims);
    argv.SetArg(0, text);
    if (delims.size() < 2) {
        FUZZ_CHECK(argv.FCount == 0);
        FUZZ_CHECK(argv.GetArg(0).empty());
        FUZZ_CHECK(CountArgs(text, delims) == 0);
        return;
    }
    const std::vector<std::string> model = ModelSplit(text, delims[0], delims[1]);
    FUZZ_CHECK(argv.FCount == static_cast<int>(model.size()));
    FUZZ_CHECK(CountArgs(text, delims) == argv.FCount);
    FUZZ_CHECK(argv.GetArg(0) == text);
    FUZZ_CHECK(argv.GetArg(-1).empty() && argv.GetArg(argv.FCount + 1).empty());
    FUZZ_CHECK(argv.GetArgInt(argv.FCount + 1) == 0);
    std::string joined;
    for (int i = 1; i <= argv.FCount; ++i) {
        FUZZ_CHECK(argv.GetArg(i) == model[static_cast<std::size_t>(i - 1)]);
        int strict = 0;
        FUZZ_CHECK(argv.GetArgInt(i) == (ModelStrictInt(model[static_cast<std::size_t>(i - 1)], strict) ? strict : 0));
        if (i > 1)
            joined += i == 2 ? delims[0] : delims[1];
        joined += argv.GetArg(i);
    }
    // The fields and the delimiters between them give the text back.
    FUZZ_CHECK(joined == text);

    // Replacing one field touches no other.
    if (argv.FCount >= 2) {
        argv.SetArg(2, "x");
        FUZZ_CHECK(argv.GetArg(2) == "x" && argv.GetArg(1) == model[0]);
        FUZZ_CHECK(argv.FCount == static_cast<int>(model.size()) && argv.GetArg(0) == text);
    }
}

void CheckNumbers(const std::string& s)
{
    int strict = 0;
    const bool isNumber = ModelStrictInt(s, strict);
    FUZZ_CHECK(StrToIntDef(s, -7) == (isNumber ? strict : -7));
    FUZZ_CHECK(StrToIntLoose(s) == ModelLooseInt(s));
}

void CheckFullWidth(const std::string& s)
{
    const std::string wide = ToFullWidth(s);
    // Nothing half-width is left: every single-byte character is a control byte, 0x7F..0xA0, or one of
    // 0xFD..0xFF, which are no characters of the code page and stay as they are.
    for (std::size_t i = 0; i < wide.size();) {
        std::size_t len = CharLength(wide, i);
        if (len == 1 && !Lead(wide[i])) {
            unsigned char c = static_cast<unsigned char>(wide[i]);
            FUZZ_CHECK(c < 0x20 || (c >= 0x7F && c <= 0xA0) || c >= 0xFD);
        }
        i += len;
    }
    // So a second pass changes nothing.
    FUZZ_CHECK(ToFullWidth(wide) == wide);
}

void CheckRect(const std::string& s, kovfuzz::TInput& in)
{
    const TRect r = StrToRect(s);
    FUZZ_CHECK(SameRect(StrToRect(RectToStr(r)), r));
    TRect any{static_cast<int>(in.Word()), static_cast<int>(in.Word()), static_cast<int>(in.Word()),
              static_cast<int>(in.Word())};
    FUZZ_CHECK(SameRect(StrToRect(RectToStr(any)), any));
}

void CheckLines(const std::string& text)
{
    const std::vector<std::string_view> lines = SplitLines(text);
    const std::vector<std::string> model = ModelLines(text);
    FUZZ_CHECK(lines.size() == model.size());
    for (std::size_t i = 0; i < lines.size() && i < model.size(); ++i)
        FUZZ_CHECK(lines[i] == model[i]);
    for (const std::string& line : model) {
        std::string name;
        const bool section = IsSectionLine(line, name);
        const bool expected = line.size() >= 2 && line[0] == '[' && line.find(']') == line.size() - 1;
        FUZZ_CHECK(section == expected);
        FUZZ_CHECK(!section || name == line.substr(1, line.size() - 2));
        FUZZ_CHECK(section || name.empty());
    }
}

void CheckScrambler(const std::string& text, kovfuzz::TInput& in)
{
    std::string scrambled = text;
    EncodeText(scrambled);
    FUZZ_CHECK(scrambled.size() == text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char a = static_cast<unsigned char>(text[i]), b = static_cast<unsigned char>(scrambled[i]);
        FUZZ_CHECK(a < 32 ? a == b : b >= 32);
    }
    if (!text.empty() && text[0] == '[')
        FUZZ_CHECK(scrambled[0] != '[');
    std::string back = scrambled;
    DecodeText(back);
    FUZZ_CHECK(back == text);

    // In pieces, as the index file is written, the same bytes.
    TTextScrambler pieces(true);
    std::string streamed;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t n = 1 + in.Below(64);
        std::string piece = text.substr(pos, n);
        pieces.Apply(piece);
        streamed += piece;
        pos += n;
    }
    FUZZ_CHECK(streamed == scrambled);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kovfuzz::TInput in(data, size);
    // The delimiters the program uses, or any two bytes (or fewer).
    static const char* const kDelims[] = {",,", ";;", "\t\t", ",;", ",", ""};
    const unsigned pick = in.Below(8);
    std::string delims = pick < 6 ? kDelims[pick] : in.Bytes(pick == 6 ? 2 : 1);
    const std::string text = in.Rest();

    CheckSplitter(text, delims);
    CheckNumbers(text);
    TArgv lines("\n\n");
    lines.SetArg(0, text);
    for (int i = 1; i <= lines.FCount && i <= 8; ++i)
        CheckNumbers(lines.GetArg(i));
    CheckFullWidth(text);
    kovfuzz::TInput choices(data, size);
    CheckRect(text, choices);
    CheckLines(text);
    CheckScrambler(text, choices);
    return 0;
}
