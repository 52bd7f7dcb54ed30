#pragma once
// The clipboard's text, as code page 932.
#include <string>

// Puts the text on the clipboard in place of what it held.
void SetClipboardText(const std::string& cp932Text);
// The clipboard's text; empty when it holds none.
std::string ClipboardText();
