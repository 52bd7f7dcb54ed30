#pragma once
// The program's command line as the rest of the program reads it: positional parameters as code page
// 932 text. The program entry hands over the raw argument bytes before the application object takes
// its own options out of them; they are converted from the locale's encoding when read.
#include <string>
#include <string_view>
#include <vector>

// Keeps a copy of the raw arguments (argv[0] is the program).
void SetCommandLine(int argc, const char* const* argv);
// For tests: the parameters 1, 2, ... as code page 932 text.
void SetCommandLineParams(const std::vector<std::string>& cp932Params);

// Number of parameters after the program's own name.
int ParamCount();
// Parameter index as code page 932 text: 0 is the program's full name, a missing one the empty text.
std::string ParamStr(int index);

// Bytes in the encoding of the user's locale, as code page 932 text. A locale that names plain ASCII
// is taken as UTF-8, the encoding such a terminal really sends; bytes that do not decode become "?".
std::string LocaleToCp932(std::string_view bytes);
