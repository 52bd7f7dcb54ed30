#pragma once
// The exception and map-file viewer: a box for an exception message, a box for the program's linker map
// with a text search in it, and a button that opens the map file with its associated program.
// Offsets of the search are code page 932 bytes over the whole text with each line break counted as
// CR LF.
#include <QFrame>

#include <string>

class QPushButton;
class TEdit;
class TMemo;

class TExceptionSearchFrame : public QFrame {
    Q_OBJECT
public:
    explicit TExceptionSearchFrame(QWidget* parent = nullptr, const QString& name = QString());

    // "検索": finds the text of edFindText from the start of the map box. The file name found is copied
    // into edFileName only for a hit after offset 0.
    void Button1Click();
    // "次を検索": finds it again from one past the start of the box's selection.
    void Button2Click();
    // Finds text in the map box at or after startPos; selects a hit and gives its offset, or -1.
    int FindInMap(int startPos, const std::string& text);
    // The program's full name with its extension replaced by ".map".
    static std::string MapFileName();
    // "mapファイル表示": opens the map file with its associated program; reports nothing.
    void btnFileClick();

    QFrame* Panel1;
    TMemo* mmExceptMsg;
    TEdit* edFileName;
    TEdit* edFindText;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* btnFile;
    TMemo* mmMapFile;

private:
    void TakeFoundFileName(int found);

    // A file name a find may take from the map text for edFileName; the finds run without a line
    // callback, so it stays empty and edFileName holds what the user types.
    std::string FFoundFileName;
};
