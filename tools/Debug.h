#pragma once
// The debug window: a log box filling the window and a line list of its own, which "保存" in the menu
// "ファイル" writes to a file chosen by the user. The list is separate from the box's text. The program
// creates the window hidden at start-up; nothing opens it or writes to it.
#include "platform/core/StringList.h"

#include <QMainWindow>

class QAction;
class QMenu;
class TMemo;

class TFormDebug : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormDebug(QWidget* owner = nullptr);

    // "保存": the save box starts in the program's folder; a confirmed name gets the line list, one CR LF
    // line per entry, replacing the file. Raises the file-creation error when the file cannot be made.
    void N2Click();

    TStringList& Lines() { return FLines; }

    TMemo* mmLog;
    QMenu* N1;     // "ファイル"
    QAction* N2;   // "保存"

private:
    TStringList FLines;
};
