#pragma once
// Small helpers every part of the program leans on: the field splitter, the lenient number reader,
// board-coordinate letters and a few one-liners. All text is code page 932 bytes.
#include "platform/core/Paths.h"   // GetAppPath: the program's folder, ending in the separator

#include <array>
#include <cstdint>
#include <string>

// Splits a delimited text into numbered fields. The first delimiter character splits off field 1,
// the second every later field; a delimiter is never matched at the second byte of a double-byte
// character. At most 256 fields: the 256th keeps the unsplit rest.
class TArgv {
public:
    static constexpr int MaxArgs = 256;

    explicit TArgv(const std::string& delims);

    void SetArg(int index, const std::string& text);
    std::string GetArg(int index) const;
    int GetArgInt(int index) const;

    int FCount = 0;   // fields of the last split; callers loop over 1..FCount

private:
    std::array<std::string, MaxArgs + 1> FArgs;
    std::string FDelims;
};

// The number of fields a fresh TArgv with these delimiters gives for text (0 for a delimiter string
// shorter than two characters).
int CountArgs(const std::string& text, const std::string& delims);

// Strict reading: the whole text, trimmed of characters of code 32 and below, as a signed 32-bit
// decimal integer; def when it is not one.
int StrToIntDef(const std::string& s, int def);

// Lenient reading: leading blanks and TABs skipped, each minus sign toggles the sign, then digits up
// to the first non-digit, in 32-bit wrap-around arithmetic. Never fails.
int StrToIntLoose(const std::string& s);

inline int LetterToCoord(char ch) { return static_cast<int>(static_cast<unsigned char>(ch)) - 64; }
inline char CoordToLetter(int n) { return static_cast<char>(static_cast<unsigned>(n + 64) & 0xFFu); }

// Half-width characters to their full-width code page 932 forms: ASCII 0x20..0x7E and the half-width
// katakana and punctuation 0xA1..0xDF; a half-width kana with a voicing mark becomes one voiced kana for
// the 25 pairs that have one (ｳﾞ stays two characters, ウ゛). Control bytes, 0x7F..0xA0 and double-byte
// characters are copied unchanged.
std::string ToFullWidth(const std::string& s);

// Opens a file or web address (fileName empty: params is the target), or starts fileName as a program
// with params cut into an argument list. No shell command line is built; showCmd (the window state)
// has no meaning here and is ignored. Reports nothing.
void ExecuteFile(const std::string& fileName, const std::string& params, int showCmd);

// Appends line and CR LF to the file, creating it when missing; false on any error, and then nothing of
// the line is in the file: it only ever holds whole lines.
bool AppendTextLine(const std::string& fileName, const std::string& line);

inline int MinOf(int a, int b) { return a < b ? a : b; }
inline int MaxOf(int a, int b) { return a > b ? a : b; }
inline void SwapInt(int& a, int& b) { int t = a; a = b; b = t; }
inline std::string IfThenStr(bool flag, const std::string& s1, const std::string& s2) { return flag ? s1 : s2; }
inline int IfThenInt(bool flag, int a, int b) { return flag ? a : b; }

// Index-file scrambling: every byte of 32 or more is shifted within 32..255 by a running key that
// advances by ScrambleStep before each such byte; control bytes stay and do not advance the key, so
// line breaks survive. This only keeps the text from being plainly readable: it is obfuscation, not
// protection, and must never be used for a password or any other secret.
// The two constants are part of the index file format: files scrambled with other values do not read
// back. (ScrambleStartKey + ScrambleStep) % 224 is not 0, so a scrambled file that began with "[" never
// begins with "[" itself.
constexpr int ScrambleStartKey = 97;
constexpr int ScrambleStep = 61;
static_assert(ScrambleStartKey >= 0 && ScrambleStartKey < 224 && ScrambleStep > 0 && ScrambleStep < 224);
static_assert((ScrambleStartKey + ScrambleStep) % 224 != 0);

void ScrambleText(int key, std::string& s, bool encode);
void EncodeText(std::string& s);   // ScrambleText(ScrambleStartKey, s, true)

// Scrambles a text handed over in pieces exactly as ScrambleText scrambles the whole of it, so a large
// file can be written piece by piece.
class TTextScrambler {
public:
    explicit TTextScrambler(bool encode, int key = ScrambleStartKey);
    void Apply(std::string& piece);

private:
    unsigned FKey;
    bool FEncode;
};
void DecodeText(std::string& s);   // restores exactly what EncodeText scrambled
