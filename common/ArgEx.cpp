#include "common/ArgEx.h"

#include "platform/core/Cp932.h"
#include "platform/core/Files.h"
#include "platform/core/Shell.h"

#include <QString>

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

TTextScrambler::TTextScrambler(bool encode, int key)
    // Keep the key in 0..223 even for a caller's out-of-range start, so the arithmetic cannot overflow.
    : FKey(static_cast<unsigned>(((key % 224) + 224) % 224)), FEncode(encode)
{
}

void TTextScrambler::Apply(std::string& piece)
{
    unsigned k = FKey;
    for (char& ch : piece) {
        unsigned b = static_cast<unsigned char>(ch);
        if (b < 32)
            continue;
        k = (k + ScrambleStep) % 224;
        b = FEncode ? 32 + ((b - 32 + k) % 224) : 32 + ((b - 32 + 224 - k) % 224);
        ch = static_cast<char>(b);
    }
    FKey = k;
}

void ScrambleText(int key, std::string& s, bool encode) { TTextScrambler(encode, key).Apply(s); }

void EncodeText(std::string& s) { ScrambleText(ScrambleStartKey, s, true); }
void DecodeText(std::string& s) { ScrambleText(ScrambleStartKey, s, false); }

namespace {

// Code page 932 bytes of the full-width form of each single byte 0x20..0xDF (empty: no such form).
struct FullWidthTable {
    std::array<std::string, 256> Single;
    FullWidthTable()
    {
        auto put = [this](int byte, const char* utf8) { Single[byte] = Utf8ToCp932(utf8); };
        put(0x20, "\u3000");
        for (int c = 0x21; c <= 0x7E; ++c) {
            const char32_t cp = 0xFF00 + static_cast<char32_t>(c - 0x20);
            Single[c] = QStringToCp932(QString::fromUcs4(&cp, 1));
        }
        put(0x22, "\u201D");   // ”
        put(0x27, "\u2019");   // ’
        put(0x60, "\u2018");   // ‘
        put(0x5C, "\uFFE5");   // ￥
        // 0xA1..0xDF in order: punctuation, small kana, the long mark, the kana, the two voicing marks.
        static const char* const kana[] = {
            "。", "「", "」", "、", "・", "ヲ", "ァ", "ィ", "ゥ", "ェ", "ォ", "ャ", "ュ", "ョ", "ッ", "ー",
            "ア", "イ", "ウ", "エ", "オ", "カ", "キ", "ク", "ケ", "コ", "サ", "シ", "ス", "セ", "ソ", "タ",
            "チ", "ツ", "テ", "ト", "ナ", "ニ", "ヌ", "ネ", "ノ", "ハ", "ヒ", "フ", "ヘ", "ホ", "マ", "ミ",
            "ム", "メ", "モ", "ヤ", "ユ", "ヨ", "ラ", "リ", "ル", "レ", "ロ", "ワ", "ン", "゛", "゜",
        };
        static_assert(sizeof kana / sizeof kana[0] == 0xDF - 0xA1 + 1);
        for (int c = 0xA1; c <= 0xDF; ++c)
            put(c, kana[c - 0xA1]);
    }
};

// The voiced kana for a half-width kana followed by ﾞ (0xDE) or ﾟ (0xDF); empty when the pair has none.
std::string VoicedPair(unsigned char kana, unsigned char mark)
{
    static const char* const dakuten[] = {   // ｶ (0xB6) .. ﾄ (0xC4)
        "ガ", "ギ", "グ", "ゲ", "ゴ", "ザ", "ジ", "ズ", "ゼ", "ゾ", "ダ", "ヂ", "ヅ", "デ", "ド",
    };
    static const char* const haDakuten[] = {"バ", "ビ", "ブ", "ベ", "ボ"};     // ﾊ (0xCA) .. ﾎ (0xCE)
    static const char* const haHandakuten[] = {"パ", "ピ", "プ", "ペ", "ポ"};
    if (mark == 0xDE && kana >= 0xB6 && kana <= 0xC4)
        return Utf8ToCp932(dakuten[kana - 0xB6]);
    if (kana >= 0xCA && kana <= 0xCE) {
        if (mark == 0xDE)
            return Utf8ToCp932(haDakuten[kana - 0xCA]);
        if (mark == 0xDF)
            return Utf8ToCp932(haHandakuten[kana - 0xCA]);
    }
    return std::string();
}

} // namespace

std::string ToFullWidth(const std::string& s)
{
    static const FullWidthTable table;
    std::string out;
    out.reserve(s.size() * 2);
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t len = CharLength(s, i);
        if (len == 2) {
            out.append(s, i, 2);
            i += 2;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (i + 1 < s.size()) {
            const std::string voiced = VoicedPair(c, static_cast<unsigned char>(s[i + 1]));
            if (!voiced.empty()) {
                out += voiced;
                i += 2;
                continue;
            }
        }
        const std::string& full = table.Single[c];
        if (full.empty())
            out.push_back(static_cast<char>(c));
        else
            out += full;
        ++i;
    }
    return out;
}

void ExecuteFile(const std::string& fileName, const std::string& params, int /*showCmd*/)
{
    try {
        if (fileName.empty()) {
            Shell().OpenDocument(params);
            return;
        }
        // A batch file and any other program both run as a program of their own with the parameters
        // as its arguments; there is no command interpreter to hand them to.
        Shell().StartProgram(fileName, SplitCommandLine(params));
    } catch (...) {
        // Failures have no visible effect.
    }
}

bool AppendTextLine(const std::string& fileName, const std::string& line)
{
    return AppendToFile(fileName, line + "\r\n");
}
