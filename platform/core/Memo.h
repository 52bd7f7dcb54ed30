#pragma once
// What a text search needs from a multi-line edit box, in the program's own terms: lines of code page
// 932 text, and a selection counted in bytes over the whole text with every line break taken as the
// two characters CR LF. A window's memo implements it and maps these offsets onto its own cursor.
#include <string>

class IMemo {
public:
    virtual ~IMemo() = default;
    virtual int LineCount() const = 0;
    virtual std::string Line(int index) const = 0;   // without its line break
    virtual void SetSelection(int start, int length) = 0;
    virtual int SelStart() const = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetFocus() = 0;
};
