#pragma once
// Fonts of the board painters. The Japanese face names of the Windows system are served by the
// installed IPA Gothic fonts; text is drawn without antialiasing so pixels repeat exactly.
#include "platform/gui/Canvas.h"

#include <QFont>
#include <QString>
#include <string>

// The family that stands in for a code page 932 face name ("ＭＳ ゴシック" -> "IPAGothic").
QString FontFamilyFor(const std::string& cp932Name);

// The font of a window or control: the family standing in for a Windows face name, a character height
// in pixels, bold or not. Window text keeps the desktop's smoothing.
QFont WindowFont(const std::string& cp932Name, int pixelHeight, bool bold = false);

// A QFont for the canvas font, its pixel size fitted so that a positive Height is the height of the
// character cell (ascent + descent) and a negative one the em height. Cached; cheap to call.
const QFont& ResolveFont(const TFont& font);
