#pragma once
// The set-up every program with windows makes once, right after its application object exists: the
// desktop's services (documents, web addresses, the beep), the application's title (the caption of
// plain boxes and of the default error box), the font of the program's Japanese windows, and Qt's own
// Japanese texts for the buttons and labels of its standard boxes and dialogs ("キャンセル", "はい",
// the file dialogs), whatever language the desktop itself speaks: the program's whole interface is
// Japanese.
#include <string>

void InitApplication(const std::string& cp932Title);

// Qt's Japanese texts for its own dialogs and buttons, and the Japanese locale for what they format
// (dates and sizes in the file dialogs). False when the texts are not installed: the boxes then keep
// Qt's English texts. Loading again adds nothing.
bool LoadJapaneseQtTexts();
