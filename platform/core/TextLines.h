#pragma once
// Cutting text into lines: a line ends at CR LF, at a lone LF or at a lone CR. A final line break gives
// no empty line after it, and the empty text gives no line at all. The one splitter of the program:
// settings files, string lists, the index file and the server's files all read their lines here.
#include <string_view>
#include <vector>

// Calls fn(std::string_view line) for every line of text, in order, without copying.
template <class Fn>
void ForEachLine(std::string_view text, Fn&& fn)
{
    const char* data = text.data();
    const std::size_t n = text.size();
    std::size_t pos = 0;
    while (pos < n) {
        std::size_t end = pos;
        while (end < n && data[end] != '\r' && data[end] != '\n')
            ++end;
        fn(text.substr(pos, end - pos));
        pos = end + ((end + 1 < n && data[end] == '\r' && data[end + 1] == '\n') ? 2 : 1);
    }
}

// The lines of text as views into it.
std::vector<std::string_view> SplitLines(std::string_view text);
