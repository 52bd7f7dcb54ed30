#pragma once
// Text, section and file helpers: the text form of a rectangle, splitting and joining, a line-wise
// search in a memo, sound, sections headed by "[name]" lines, and whole-file reading and writing.
// All text is code page 932 bytes; lengths and positions count bytes.
#include "platform/core/Memo.h"
#include "platform/core/StringList.h"
#include "platform/core/Types.h"

#include <functional>
#include <string>
#include <string_view>

std::string RectToStr(const TRect& r);              // "%d,%d,%d,%d": Left,Top,Right,Bottom
TRect StrToRect(const std::string& s);              // missing or malformed numbers read as 0
bool SameRect(const TRect& a, const TRect& b);

// Cuts S at the first Sep: true with the text before and after it; false with Left = S and Right empty.
bool SplitAt(const std::string& s, const std::string& sep, std::string& left, std::string& right);
std::string JoinStrings(const TStringList& list, const std::string& sep);

// Called for every line the search looks at: the line with its CR LF, and its 0-based index.
using TSearchLineEvent = std::function<void(const std::string& line, int index)>;
// Finds text in the memo at or after offset startPos, line by line (a hit never spans two lines),
// exactly byte by byte. On a hit selects it, focuses a visible memo and returns the selection start;
// -1 when nothing is found. Offsets count each line break as 2.
int SearchMemo(IMemo& memo, int startPos, const std::string& text, const TSearchLineEvent& onLine = nullptr);
// The smallest 1-based position p >= from at which sub occurs in s; 0 when none.
int FindTextFrom(const std::string& sub, const std::string& s, int from);

// Plays the file in the background and returns at once; an empty name gives the exclamation beep.
void PlaySoundFile(const std::string& fileName);

// A line whose first character is "[" and whose first "]" byte is its last character (a "]" byte that
// is the second byte of a double-byte character such as ゾ counts). The one test of section lines.
bool IsSectionLine(const std::string& s, std::string& name);
bool IsSectionLine(std::string_view s, std::string_view& name);   // name views into s
// Reads the section that starts at or after line index into section; index ends on the next section
// line, or on the number of lines. False when no section line remains (name is then unchanged).
bool ReadNextSection(const TStringList& lines, TStringList& section, int& index, std::string& name);
std::string MakeSectionLine(const std::string& name);   // "[" + name + "]"

// Replaces the file by the bytes of text through a temporary file and a rename, so a failed write
// leaves the old file whole. Raises EFCreateError ("ファイル %s を作成できません") or EWriteError
// ("ストリームへの書き込みエラー").
void SaveTextToFile(const std::string& fileName, const std::string& text);
// The whole file; the empty text on any error.
std::string LoadTextFromFile(const std::string& fileName);
